// The help window: the program's HTML help pages with contents, keyword index and the
// context topics that the entry and search windows open.
#pragma once

#include "ui/helpcatalog.h"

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
// Closes the help window if it is open. The main window does so when it closes: the help
// window belongs to the editor and must not keep the program running on its own.
void closeHelpWindow();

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
