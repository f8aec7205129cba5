// The help window: the program's HTML help pages with contents, keyword index and the
// context topics that the entry and search windows open.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

// Opens (or raises) the help window. command is one of the HelpCommand values of desktop.h:
// helpContents shows the contents, helpPartialKey the keyword index with `keyword` typed in,
// helpContext the topic of `context` (1000 individual, 2000 group, 3000 search window).
void openHelpWindow(int command, int context, const QString& keyword);

// The folder that holds the help pages: the first of $KARUMIO_HELP_DIR, "help" beside the
// program and "../share/karumio/help" beside the program that holds an index.html; empty when
// none does.
QString helpDirectory();

// The help window of the program while it is open, else nullptr.
class HelpWindow;
HelpWindow* helpWindow();

// Folds the width, letter case and kana kind of a text, so that ﾌｧｸｽ, ファクス and ふぁくす,
// or ＣＳＶ and csv, compare equal.
QString foldForSearch(const QString& text);

// One line of the contents: its depth (0 for a chapter), its caption and the page it shows.
struct HelpTopic {
    int level = 0;
    QString title;
    QString target;     // "page.html" or "page.html#anchor"
};

// One word of the keyword index, its reading (for the order and for finding it by kana) and
// the topics it leads to.
struct HelpKeyword {
    QString word;
    QString reading;
    QStringList targets;
};

// What a help folder holds besides the pages: contents.txt, keywords.txt and context.txt, lines
// of fields separated by "|", "#" beginning a comment line. The contents are indented by two
// blanks per level.
class HelpCatalog {
public:
    // Reads the folder; false when it holds no index.html.
    bool load(const QString& directory);

    QString directory() const { return directory_; }
    const QList<HelpTopic>& contents() const { return contents_; }
    // Sorted by reading, then by word.
    const QList<HelpKeyword>& keywords() const { return keywords_; }
    const QMap<int, QString>& contexts() const { return contexts_; }
    // Lines of the three files that could not be understood, as "file:line: text".
    const QStringList& problems() const { return problems_; }

    // The <title> of a page, or of the page a target points into; the file name when it has none.
    QString pageTitle(const QString& target) const;
    // The caption under which a target is listed: the page's title, and for a target with an
    // anchor also the heading that holds the anchor.
    QString topicCaption(const QString& target) const;

private:
    QString readPage(const QString& page) const;
    void readContents();
    void readKeywords();
    void readContexts();
    QList<QStringList> readLines(const QString& fileName, int fields, QList<int>* indents = nullptr);

    QString directory_;
    QList<HelpTopic> contents_;
    QList<HelpKeyword> keywords_;
    QMap<int, QString> contexts_;
    QStringList problems_;
    mutable QMap<QString, QString> pageCache_;
};

// The help window: contents and keyword index on the left, the page on the right, back and
// forward buttons above. Controls carry these objectNames: helpTabs, helpContents,
// helpKeywordEdit, helpKeywordList, helpShowButton, helpBrowser, helpBack, helpForward, helpHome.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const QString& directory, QWidget* parent = nullptr);

    const HelpCatalog& catalog() const { return catalog_; }
    bool hasPages() const { return loaded_; }

    // The contents tab with the contents page.
    void showContents();
    // The keyword tab with `keyword` typed in and the first matching word selected.
    void showKeywordIndex(const QString& keyword);
    // The topic of a context number; the contents page for an unknown number.
    void showContext(int context);
    // A page of the folder, "page.html" or "page.html#anchor".
    void showTopic(const QString& target);
    // The page shown, relative to the help folder, with its anchor when it has one.
    QString currentTopic() const;

    // The keyword list after filtering: the visible words, top to bottom.
    QStringList visibleKeywords() const;

private:
    void buildContents();
    void buildKeywords();
    void filterKeywords(const QString& text);
    void showKeywordItem(QTreeWidgetItem* item);
    void moveKeywordSelection(int step);
    void syncContents(const QUrl& url);
    void showMissingHelp();
    bool eventFilter(QObject* watched, QEvent* event) override;

    HelpCatalog catalog_;
    bool loaded_ = false;
    bool syncing_ = false;

    QTabWidget* tabs_ = nullptr;
    QTreeWidget* contentsTree_ = nullptr;
    QLineEdit* keywordEdit_ = nullptr;
    QTreeWidget* keywordList_ = nullptr;
    QPushButton* showButton_ = nullptr;
    QTextBrowser* browser_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* forwardButton_ = nullptr;
    QPushButton* homeButton_ = nullptr;
};
