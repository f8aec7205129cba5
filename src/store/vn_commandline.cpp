// The batch parameter, path splitting, the window resize check and the department check.
// docs/batch.md describes the batch parameter.
#include "vn.h"

#include "recordrules.h"

#include <QDir>

#include <cstring>
#include <map>

namespace {

// The path outputs here end in a NUL that counts in their size, so a text handed back in is cut at
// its first NUL before use.
QString beforeNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString withNul(const QString& text) { return text + QChar(0); }

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A switch "/x=" begins at `at`: at the start of the text or after a blank.
bool switchAt(const QString& text, qsizetype at)
{
    // The size test comes first so that the two characters after `at` can be read. The blank rule
    // keeps a slash inside a path from starting a switch: in "/i=/a/b=1" only the first slash
    // does.
    return at + 2 < text.size() && text.at(at) == u'/' && isAsciiLetter(text.at(at + 1))
        && text.at(at + 2) == u'=' && (at == 0 || isBlank(text.at(at - 1)));
}

QString chopBlanks(QString text)
{
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

} // namespace

int16_t VN_batchMain(const QString& param, QString& inPath, QString& outPath, int16_t& kind,
                     int16_t& showMsg, int16_t* quiet)
{
    const QString text = beforeNul(param).trimmed();
    if (text.isEmpty())
        return -1;

    // A file path rather than a batch parameter: it does not begin with "/", or a second "/"
    // stands before its first "=" (/home/u/table.mrv).
    const qsizetype firstEq = text.indexOf(u'=');
    // Without "=" the whole text is the head: "/home/u" has a second slash and is taken as a path,
    // while "/tmp" goes on to the switch check and gives -1.
    const QString head = firstEq < 0 ? text : text.left(firstEq);
    if (!text.startsWith(u'/') || head.indexOf(u'/', 1) >= 0) {
        inPath = withNul(text);
        outPath = withNul(QString());
        return 1;
    }

    // Switches "/x=value"; a value runs up to the blank before the next switch.
    if (!switchAt(text, 0))
        return -1;
    std::map<QChar, QString> values;
    qsizetype start = 0;
    while (start < text.size()) {
        // The scan starts behind "/x=", so a value may hold blanks and slashes: "/i=/a b.csv /o=x"
        // gives "/a b.csv" for i.
        qsizetype next = start + 3;
        while (next < text.size() && !switchAt(text, next))
            ++next;
        // Lower case makes "/C=1 /c=2" a repeated switch, which is refused below.
        const QChar letter = text.at(start + 1).toLower();
        const QString value = chopBlanks(text.mid(start + 3, next - start - 3));
        if (values.count(letter) || value.isEmpty())
            return -1;
        values[letter] = value;
        start = next;
    }

    int16_t conversion = -1;
    int16_t window = 1;
    int16_t silent = 0;
    // Each value is checked before the required switches are looked for, so "/c=9" alone gives -1,
    // not -3.
    for (const auto& [letter, value] : values) {
        if (letter == u'c') {
            if (value.size() != 1 || value.at(0) < u'1' || value.at(0) > u'4')
                return -1;
            conversion = int16_t(value.toInt());
        } else if (letter == u'w') {
            if (value != QLatin1String("0") && value != QLatin1String("1"))
                return -1;
            window = int16_t(value.toInt());
        } else if (letter == u'q') {
            if (value != QLatin1String("0") && value != QLatin1String("1"))
                return -1;
            silent = int16_t(value.toInt());
        } else if (letter != u'i' && letter != u'o') {
            return -1;
        }
    }
    if (conversion < 0 || !values.count(u'i') || !values.count(u'o'))
        return -3;

    // The outputs are first assigned here, after the last check that can fail. Relative paths are
    // resolved against the current directory of this moment; absolute ones keep their place.
    const QDir here = QDir::current();
    inPath = withNul(here.absoluteFilePath(values[u'i']));
    outPath = withNul(here.absoluteFilePath(values[u'o']));
    kind = conversion;
    showMsg = window;
    if (quiet)
        *quiet = silent;
    return 0;
}

int16_t VN_GetFileName(const QString& path, QString& dir, QString& name)
{
    const QString text = beforeNul(path);
    const qsizetype slash = text.lastIndexOf(u'/');
    // Without a slash the index is -1, so the directory is empty and the name is the whole text;
    // "/a/b.mrv" splits into "/a/" and "b.mrv".
    dir = withNul(text.left(slash + 1));
    name = withNul(text.mid(slash + 1));
    return kVnOk;
}

int16_t VN_checkDriveName(const QString& dir)
{
    const QString text = beforeNul(dir);
    if (text.isEmpty())
        return kVnBadArgument;
    const QString absolute = QDir::current().absoluteFilePath(text);
    if (!QDir::isAbsolutePath(absolute))
        return kVnBadArgument;
    // Only the root is tested, so a directory that does not exist still gives 0.
    return QDir(QDir::rootPath()).exists() ? kVnOk : kVnNotFound;
}

int16_t VN_ResizeCheck(quintptr windowHandle)
{
    return windowHandle != 0 ? 1 : 0;
}

int16_t VN_checkComField(const char* text, int16_t mode)
{
    if (mode != 0)
        return -1;
    if (!text)
        return 0;
    // The bytes are copied up to the first NUL, so `text` must be terminated.
    return checkDepartment(QByteArray(text)) ? 1 : 0;
}
