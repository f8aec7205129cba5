/*
 * Turns text fields and numbers into "key=value" lines and back. Writer escapes each text so that
 * it fits on one line; parse stores values still escaped, and Reader::text undoes the escapes when
 * a value is fetched. Reader keeps a reference to the parsed Data, which must therefore outlive
 * it. Writer::section has to come before the keys that belong to it, since parse drops lines that
 * precede any section.
 */
#include "inicodec.h"

#include "cp932.h"

#include <QStringList>

namespace ini {

QString escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            // The code is padded to two hex digits, the count that unescape takes: character 1
            // becomes "\x01".
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text.at(++i);
        if (n == u'r') {
            out += u'\r';
        } else if (n == u'n') {
            out += u'\n';
        } else if (n == u't') {
            out += u'\t';
        } else if (n == u'x' && i + 2 < text.size()) {
            // In "\x1f" i stands on the x; the value is 31 and i then skips both digits. When they
            // are no hex number, the x alone is kept and they are read on as ordinary text.
            bool ok = false;
            const int value = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(value));
                i += 2;
            } else {
                out += n;
            }
        } else {
            out += n;   // "\\" and any other escaped character stand for themselves
        }
    }
    return out;
}

Data parse(const QByteArray& bytes)
{
    Data data;
    Section* section = nullptr;
    const QString text = QString::fromUtf8(bytes);
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            // Map entries do not move, so the pointer stays valid as sections are added; a section
            // named twice goes on filling the same entry.
            section = &data[trimmed.mid(1, trimmed.size() - 2).trimmed()];
            continue;
        }
        // Cut at the first "=" of the untrimmed line: "a = b=c" gives key "a" and value " b=c", so
        // blanks in a value survive.
        const qsizetype eq = line.indexOf(u'=');
        if (!section || eq <= 0)
            continue;
        (*section)[line.left(eq).trimmed()] = line.mid(eq + 1);
    }
    return data;
}

int16_t Reader::number(const QString& section, const QString& key, int16_t fallback) const
{
    const QString* v = value(section, key);
    if (!v)
        return fallback;
    bool ok = false;
    const int n = v->trimmed().toInt(&ok);
    return ok && n >= INT16_MIN && n <= INT16_MAX ? int16_t(n) : fallback;
}

void Reader::text(const QString& section, const QString& key, char* field, std::size_t width) const
{
    if (const QString* v = value(section, key))
        setFieldText(unescape(*v), field, width - 1);
}

const QString* Reader::value(const QString& section, const QString& key) const
{
    const auto s = data_.find(section);
    if (s == data_.end())
        return nullptr;
    const auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

void Writer::section(const QString& name)
{
    if (!text_.isEmpty())
        text_ += u'\n';
    text_ += u'[' + name + QStringLiteral("]\n");
}

void Writer::number(const QString& key, int value)
{
    text_ += key + u'=' + QString::number(value) + u'\n';
}

void Writer::text(const QString& key, const char* field, std::size_t width)
{
    text_ += key + u'=' + escape(fieldText(field, width)) + u'\n';
}

} // namespace ini
