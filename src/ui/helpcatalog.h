// What a help folder holds besides the pages, read once: the contents, the keyword index and
// the context topics, with the captions of the pages they lead to.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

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
