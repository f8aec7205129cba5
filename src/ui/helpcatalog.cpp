/*
 * Loads a help folder's three text files into lists and finds captions in its HTML pages. load()
 * empties the catalog, checks for the start page and runs the three readers, which share
 * readLines() for splitting and checking. A bad line goes into problems_ and is skipped, so
 * loading carries on with the rest. Pages are read later, when a caption is asked for, and stay in
 * pageCache_ until the next load(). foldForSearch() needs no catalog: it turns a text into the
 * form in which searches compare it.
 */
#include "ui/helpcatalog.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString indexPage = QStringLiteral("index.html");

// Plain text of a piece of HTML: tags dropped, the few entities that the pages use resolved,
// runs of white space made one blank.
QString plainText(QString html)
{
    // Tags go before the entities are resolved, so that a written "&lt;b&gt;" survives as the text
    // "<b>" instead of being dropped as a tag.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    html.remove(tag);
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    html.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    // The ampersand comes last: "&amp;lt;" must end as "&lt;", but resolved first it would turn
    // into "<" in the other replacements.
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html.simplified();
}

} // namespace

QString foldForSearch(const QString& text)
{
    // Form KC makes full-width letters plain and half-width kana full-width, and joins a separate
    // voicing mark to its kana (ﾌﾞ becomes ブ), so the loop below sees one character per kana.
    QString folded = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    QString out;
    out.reserve(folded.size());
    for (QChar ch : folded) {
        // White space is dropped, not merged, so "ab cd" is found by "abcd". The result therefore
        // never holds a line break, and a caller can use one as a separator.
        if (ch.isSpace())
            continue;
        const char16_t u = ch.unicode();
        // Katakana ァ … ヶ to hiragana ぁ … ゖ.
        if (u >= 0x30A1 && u <= 0x30F6)
            ch = QChar(char16_t(u - 0x60));
        out.append(ch);
    }
    return out;
}

// ---- The catalog --------------------------------------------------------------------------------

bool HelpCatalog::load(const QString& directory)
{
    // Cached pages go too: they are keyed by their name within the folder, so the same name in a
    // new folder would return the old text.
    directory_ = directory;
    contents_.clear();
    keywords_.clear();
    contexts_.clear();
    problems_.clear();
    pageCache_.clear();
    // An empty name is refused by itself because QDir takes it as the current directory. On false
    // the lists stay empty.
    if (directory.isEmpty() || !QFileInfo::exists(QDir(directory).filePath(indexPage)))
        return false;
    readContents();
    readKeywords();
    readContexts();
    return true;
}

// Returns the trimmed fields of the accepted lines. When indents is given it gets one entry per
// returned row, so both lists share their index.
QList<QStringList> HelpCatalog::readLines(const QString& fileName, int fields, QList<int>* indents)
{
    QList<QStringList> rows;
    QFile file(QDir(directory_).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // A file that cannot be opened counts as an empty one with a problem noted; load() still
        // succeeds.
        problems_ << fileName + QStringLiteral(": cannot be read");
        return rows;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        QStringList parts = trimmed.split(QLatin1Char('|'));
        for (QString& part : parts)
            part = part.trimmed();
        // split() keeps empty parts, so "a||b" gives three fields, the middle one empty, and is
        // refused even where three are expected.
        const bool emptyField = std::any_of(parts.begin(), parts.end(),
                                            [](const QString& p) { return p.isEmpty(); });
        if (parts.size() != fields || emptyField) {
            // n counts blank and comment lines as well, so n + 1 is the line's number in the file.
            problems_ << QStringLiteral("%1:%2: %3").arg(fileName).arg(n + 1).arg(trimmed);
            continue;
        }
        // This stands after the checks so that a refused line leaves no indent behind. The
        // untrimmed line is measured: four blanks give level 2, three give level 1, and a tab ends
        // the count.
        if (indents) {
            int blanks = 0;
            while (blanks < line.size() && line[blanks] == QLatin1Char(' '))
                ++blanks;
            indents->append(blanks / 2);
        }
        rows << parts;
    }
    return rows;
}

void HelpCatalog::readContents()
{
    QList<int> indents;
    const QList<QStringList> rows = readLines(QStringLiteral("contents.txt"), 2, &indents);
    for (int k = 0; k < rows.size(); ++k)
        contents_.append({indents[k], rows[k][0], rows[k][1]});
}

void HelpCatalog::readKeywords()
{
    const QList<QStringList> rows = readLines(QStringLiteral("keywords.txt"), 3);
    for (const QStringList& row : rows) {
        HelpKeyword k;
        k.word = row[0];
        k.reading = row[1];
        // Blanks separate the targets, so a target cannot contain one. readLines() refuses an
        // empty field, which leaves at least one target here.
        k.targets = row[2].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        keywords_.append(k);
    }
    // The locale is fixed so that the order of the readings does not depend on the user's system
    // settings.
    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(keywords_.begin(), keywords_.end(),
                     [&](const HelpKeyword& a, const HelpKeyword& b) {
                         const int byReading = collator.compare(a.reading, b.reading);
                         if (byReading != 0)
                             return byReading < 0;
                         return collator.compare(a.word, b.word) < 0;
                     });
}

void HelpCatalog::readContexts()
{
    const QList<QStringList> rows = readLines(QStringLiteral("context.txt"), 2);
    for (const QStringList& row : rows) {
        bool ok = false;
        const int number = row[0].toInt(&ok);
        if (!ok) {
            problems_ << QStringLiteral("context.txt: %1 is not a number").arg(row[0]);
            continue;
        }
        // insert() replaces, so the last line for a number wins.
        contexts_.insert(number, row[1]);
    }
}

// A page that cannot be read is cached as an empty text and is not tried again before the next
// load().
QString HelpCatalog::readPage(const QString& page) const
{
    auto it = pageCache_.find(page);
    if (it != pageCache_.end())
        return it.value();
    QFile file(QDir(directory_).filePath(page));
    QString text;
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    pageCache_.insert(page, text);
    return text;
}

QString HelpCatalog::pageTitle(const QString& target) const
{
    const QString page = target.section(QLatin1Char('#'), 0, 0);
    // The lazy group stops at the first closing tag, and the option lets a title run over several
    // lines.
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = title.match(readPage(page));
    const QString text = m.hasMatch() ? plainText(m.captured(1)) : QString();
    // A title that holds nothing but tags or blanks also falls back to the file name.
    return text.isEmpty() ? page : text;
}

QString HelpCatalog::topicCaption(const QString& target) const
{
    const QString title = pageTitle(target);
    const QString anchor = target.section(QLatin1Char('#'), 1);
    if (anchor.isEmpty())
        return title;
    static const QRegularExpression heading(QStringLiteral("<h[1-6][^>]*>(.*?)</h[1-6]>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QString html = readPage(target.section(QLatin1Char('#'), 0, 0));
    // The closing quote is part of the pattern, so the anchor "a1" does not match a heading named
    // "a10".
    const QString nameAttr = QStringLiteral("name=\"%1\"").arg(anchor);
    const QString idAttr = QStringLiteral("id=\"%1\"").arg(anchor);
    for (auto it = heading.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The whole heading is searched, its opening tag included, so an id on the heading itself
        // counts as well as a named element inside it. An anchor outside the headings leaves the
        // page title alone.
        const QString whole = m.captured(0);
        if (whole.contains(nameAttr) || whole.contains(idAttr))
            return title + QStringLiteral(" － ") + plainText(m.captured(1));
    }
    return title;
}
