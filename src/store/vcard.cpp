/*
 * Reads vCard files as a stream, turns each card into destination entries and writes a person out
 * as a vCard. Bytes become physical lines, then unfolded properties, then decoded and unescaped
 * fields of a VCard. The reader keeps one line of look-ahead, because a value ends only where the
 * next line is not a continuation. Problems within a card go into its faults and the card is still
 * returned; a reader failure is kept and stops all later calls. Entries are built from a finished
 * card, one for each distinct fax number, so a card without a fax number gives none.
 */
#include "vcard.h"

#include "cp932.h"
#include "csvfile.h"

#include <QIODevice>

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// ---- Physical lines ----------------------------------------------------------------------

// The bytes of one line of the file without its line end. Bytes past the cap are not kept.
struct PhysLine {
    QByteArray bytes;
    bool cut = false;        // longer than the cap
    bool hasNul = false;
    int number = 0;          // line number, from 1
    bool valid = false;
};

// A line longer than this is kept only up to it: room for a kept value and its parameters.
constexpr qsizetype kLineCap = VCardReader::kMaxValueBytes + 1024;
constexpr qint64 kBlock = 64 * 1024;
// Lines of one card shown in the conversion log, and characters of each.
constexpr int kRawLines = 40;
constexpr int kRawChars = 200;

// Cuts the device's bytes into lines while holding one block at a time. Memory stays bounded
// however long a line is, since bytes past the cap are counted but not stored.
class LineSource {
public:
    explicit LineSource(QIODevice* device) : device_(device) {}

    // The next line; false at the end of the file (or when the device fails).
    bool read(PhysLine& out)
    {
        out = PhysLine{};
        // Tells an empty last line from the end of the file: a file ending in a line end gives no
        // extra line, while a last line without one is still returned.
        bool any = false;
        for (;;) {
            // A line may run over several blocks. Each pass appends the part found in the current
            // block and comes back here for the next one. If the device fails in mid-line, the
            // part read so far is returned and the next call gives false.
            if (pos_ >= buf_.size() && !fill()) {
                if (!any)
                    return false;
                break;
            }
            any = true;
            const char* data = buf_.constData();
            qsizetype i = pos_;
            const qsizetype end = buf_.size();
            while (i < end && data[i] != '\n' && data[i] != '\r')
                ++i;
            append(out, data + pos_, i - pos_);
            consumed_ += i - pos_;
            pos_ = i;
            if (i < end) {
                // A line end: LF, CR LF or CR alone.
                const bool cr = data[i] == '\r';
                ++pos_;
                ++consumed_;
                if (cr) {
                    // A CR may be the last byte of a block. Without this refill its LF would open
                    // the next block and be taken for an empty line, which would also put all
                    // later line numbers off by one.
                    if (pos_ >= buf_.size())
                        fill();
                    if (pos_ < buf_.size() && buf_.at(pos_) == '\n') {
                        ++pos_;
                        ++consumed_;
                    }
                }
                break;
            }
        }
        out.number = ++lineNo_;
        out.valid = true;
        // The UTF-8 byte order mark has to go, or the first line would not compare equal to BEGIN.
        if (out.number == 1 && out.bytes.startsWith("\xEF\xBB\xBF"))
            out.bytes.remove(0, 3);
        return true;
    }

    // Counts line ends and bytes dropped past the cap too, so it follows the position in the file
    // rather than the amount of text kept.
    qint64 consumed() const { return consumed_; }
    int lineNumber() const { return lineNo_; }
    bool failed() const { return failed_; }

private:
    // Replaces the whole buffer, so it may be called only when pos_ has reached its end. An empty
    // read means either the end or an error, and atEnd() tells them apart. After an error the
    // device is not read again.
    bool fill()
    {
        if (failed_ || !device_)
            return false;
        buf_ = device_->read(kBlock);
        pos_ = 0;
        if (buf_.isEmpty()) {
            failed_ = !device_->atEnd();
            return false;
        }
        return true;
    }

    static void append(PhysLine& out, const char* p, qsizetype n)
    {
        if (n <= 0)
            return;
        // Looks at the full piece before it is shortened, so a NUL past the cap is still noticed.
        if (!out.hasNul && std::memchr(p, 0, std::size_t(n)))
            out.hasNul = true;
        const qsizetype room = kLineCap - out.bytes.size();
        if (n > room) {
            out.cut = true;
            n = std::max<qsizetype>(room, 0);
        }
        out.bytes.append(p, n);
    }

    QIODevice* device_;
    QByteArray buf_;
    qsizetype pos_ = 0;
    qint64 consumed_ = 0;
    int lineNo_ = 0;
    bool failed_ = false;
};

// ---- Properties --------------------------------------------------------------------------

struct Params {
    // Filled both from TYPE= parameters and from the bare words of vCard 2.1, so later code need
    // not know which form the file used.
    QStringList types;       // lower case
    QString encoding;        // upper case: QUOTED-PRINTABLE, BASE64, B, 8BIT ...
    QString charset;         // as given
    QString sortAs;          // SORT-AS of N and ORG (4.0), undecoded escapes
    bool uri = false;        // VALUE=uri: a telephone number written as "tel:..."
    bool irmcN = false;      // SOUND;X-IRMC-N
};

struct PropHead {
    QString name;            // upper case, without its group
    QString group;           // lower case
    Params params;
    qsizetype valueStart = -1;   // offset of the value in the line; -1: no property line
};

bool isQuotedPrintable(const Params& p) { return p.encoding == QLatin1String("QUOTED-PRINTABLE"); }

// Splits `text` at `sep` outside double quotes.
QList<QByteArray> splitOutsideQuotes(const QByteArray& text, char sep)
{
    // Gives at least one part, even for empty text; parseHead relies on that when it takes the
    // first. The loop runs one step past the last byte to store the final part, and the size test
    // comes first so that this step reads nothing.
    QList<QByteArray> parts;
    bool quoted = false;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || (!quoted && text.at(i) == sep)) {
            parts << text.mid(from, i - from);
            from = i + 1;
        } else if (text.at(i) == '"') {
            quoted = !quoted;
        }
    }
    return parts;
}

QString latinText(const QByteArray& b) { return QString::fromLatin1(b).trimmed(); }

// The name, group and parameters of a property line, up to the colon outside quotes.
PropHead parseHead(const QByteArray& line)
{
    // For "item1.TEL;TYPE=WORK,FAX:03-1234" the group is "item1", the name "TEL", the types "work"
    // and "fax", and valueStart is 24, just after the colon. A line without a colon outside
    // quotes, or without a name, keeps valueStart at -1, which callers test to pass it over.
    PropHead h;
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon < 0)
        return h;
    const QByteArray head = line.left(colon);
    QList<QByteArray> parts = splitOutsideQuotes(head, ';');
    QString name = latinText(parts.takeFirst()).toUpper();
    // Cuts at the last dot, so everything before it counts as the group.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        h.group = name.left(dot).toLower();
        name = name.mid(dot + 1);
    }
    if (name.isEmpty())
        return h;
    h.name = name;
    for (const QByteArray& part : std::as_const(parts)) {
        const qsizetype eq = part.indexOf('=');
        QString key;
        QByteArray value = part;
        if (eq >= 0) {
            key = latinText(part.left(eq)).toUpper();
            value = part.mid(eq + 1);
        }
        value = value.trimmed();
        // Handled ahead of the Latin-1 conversion below, which would garble Japanese text. Its
        // commas stay too, because next() splits the value there and removes the escapes
        // afterwards.
        if (key == QLatin1String("SORT-AS")) {
            // Text of the card's own script, in the file's encoding.
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            h.params.sortAs = isValidUtf8(value) ? QString::fromUtf8(value) : fromSjis(value);
            continue;
        }
        // Latin-1 maps every byte to one character, so this cannot fail. The quotes go before the
        // split, so TYPE="work,fax" gives two types just as TYPE=work,fax does.
        QString text = QString::fromLatin1(value);
        text.remove(QLatin1Char('"'));
        const QStringList values = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (key.isEmpty()) {
            // vCard 2.1 gives types and the encoding as bare words.
            const QString word = text.trimmed().toUpper();
            if (word == QLatin1String("QUOTED-PRINTABLE") || word == QLatin1String("BASE64")
                || word == QLatin1String("8BIT") || word == QLatin1String("7BIT"))
                h.params.encoding = word;
            else if (word == QLatin1String("X-IRMC-N"))
                h.params.irmcN = true;
            else if (!word.isEmpty())
                h.params.types << word.toLower();
        } else if (key == QLatin1String("TYPE")) {
            for (const QString& v : values)
                h.params.types << v.trimmed().toLower();
        } else if (key == QLatin1String("ENCODING")) {
            h.params.encoding = text.trimmed().toUpper();
        } else if (key == QLatin1String("CHARSET")) {
            h.params.charset = text.trimmed();
        } else if (key == QLatin1String("VALUE")) {
            h.params.uri = text.trimmed().compare(QLatin1String("uri"), Qt::CaseInsensitive) == 0;
        }
    }
    h.valueStart = colon + 1;
    return h;
}

// The properties whose values become fields; every other one passes by unkept.
enum class Kept { none, version, begin, end, fn, n, org, tel, email, note, phLast, phFirst, phMiddle, phOrg, irmcN, sortString, abLabel };

// Needs the upper-case name that parseHead makes, as the comparison is exact. SOUND counts only
// with its X-IRMC-N parameter, where it holds a reading; a SOUND without it is passed by.
Kept keptKind(const PropHead& h)
{
    static const std::pair<const char*, Kept> names[] = {
        {"VERSION", Kept::version}, {"BEGIN", Kept::begin}, {"END", Kept::end}, {"FN", Kept::fn},
        {"N", Kept::n}, {"ORG", Kept::org}, {"TEL", Kept::tel}, {"EMAIL", Kept::email}, {"NOTE", Kept::note},
        {"X-PHONETIC-LAST-NAME", Kept::phLast}, {"X-PHONETIC-FIRST-NAME", Kept::phFirst},
        {"X-PHONETIC-MIDDLE-NAME", Kept::phMiddle}, {"X-PHONETIC-ORG", Kept::phOrg},
        {"SORT-STRING", Kept::sortString}, {"X-ABLABEL", Kept::abLabel},
    };
    if (h.name == QLatin1String("SOUND"))
        return h.params.irmcN ? Kept::irmcN : Kept::none;
    for (const auto& [n, k] : names)
        if (h.name == QLatin1String(n))
            return k;
    return Kept::none;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Turns "=E3=81=82" into the three bytes E3 81 82. An "=" without two hex digits after it is
// copied as it stands, so malformed input loses nothing. Soft line breaks have already been joined
// by readValue.
QByteArray decodeQuotedPrintable(const QByteArray& in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '=' && i + 2 < in.size() && hexValue(in.at(i + 1)) >= 0 && hexValue(in.at(i + 2)) >= 0) {
            out += char(hexValue(in.at(i + 1)) * 16 + hexValue(in.at(i + 2)));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Expects `key` in lower case.
bool isSjisName(const QString& key)
{
    static const char* const names[] = {"shift_jis", "shift-jis", "sjis", "x-sjis", "cp932", "windows-31j",
                                        "ms932", "ms_kanji", "csshiftjis", "x-ms-cp932"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return key == QLatin1String(n); });
}

// Text of `bytes` in an encoding that ICU knows by `name`; false when it does not know it or
// the bytes are not valid in it.
bool icuDecode(const QByteArray& bytes, const QString& name, QString& out)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(name.toLatin1().constData(), &status);
    if (U_FAILURE(status) || !conv)
        return false;
    status = U_ZERO_ERROR;
    // By default ICU puts a substitute character in place of invalid bytes and reports success.
    // With the STOP callback the conversion fails instead, so that bad bytes are noticed.
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // Two UTF-16 units for each byte and a few spare. Should a result not fit, ICU reports an
    // overflow error and the function returns false, so no shortened text gets out.
    std::vector<UChar> buffer(std::size_t(bytes.size()) * 2 + 4);
    // ICU functions do nothing when they are handed a failed status, so it is set back before the
    // conversion.
    status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(conv, buffer.data(), int32_t(buffer.size()), bytes.constData(),
                                    int32_t(bytes.size()), &status);
    ucnv_close(conv);
    if (U_FAILURE(status))
        return false;
    out = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), n);
    return true;
}

// The text of a value's bytes: decoded from its transfer encoding, then from its charset.
// Without a charset, valid UTF-8 is UTF-8 and anything else Shift-JIS (Japanese phones of
// vCard 2.1 often leave the charset out). False when the bytes are not valid in the charset.
bool decodeValue(QByteArray bytes, const Params& p, QString& out)
{
    // The transfer encoding has to come off first: the charset describes the bytes beneath it.
    if (isQuotedPrintable(p))
        bytes = decodeQuotedPrintable(bytes);
    else if (p.encoding == QLatin1String("B") || p.encoding == QLatin1String("BASE64"))
        bytes = QByteArray::fromBase64(bytes);
    const QString cs = p.charset.toLower();
    // UTF-8 is tried first because its strict byte patterns seldom fit Shift-JIS text by chance,
    // while the reverse test would tell little. U+FFFD in the Shift-JIS result marks bytes that
    // could not be decoded.
    const auto automatic = [&] {
        if (isValidUtf8(bytes)) {
            out = QString::fromUtf8(bytes);
            return true;
        }
        out = fromSjis(bytes);
        return !out.contains(QChar(0xFFFD));
    };
    // A value labelled ASCII is judged by its bytes as well, so Japanese text under a wrong ASCII
    // label can still be read.
    if (cs.isEmpty() || cs == QLatin1String("us-ascii") || cs == QLatin1String("ascii"))
        return automatic();
    if (cs == QLatin1String("utf-8") || cs == QLatin1String("utf8")) {
        if (!isValidUtf8(bytes))
            return false;
        out = QString::fromUtf8(bytes);
        return true;
    }
    if (isSjisName(cs)) {
        out = fromSjis(bytes);
        return !out.contains(QChar(0xFFFD));
    }
    if (cs == QLatin1String("iso-8859-1") || cs == QLatin1String("latin1")) {
        // Each byte is a character in Latin-1, so this branch has no failure case.
        out = QString::fromLatin1(bytes);
        return true;
    }
    QString decoded;
    if (icuDecode(bytes, p.charset, decoded)) {
        out = decoded;
        return true;
    }
    // A charset nobody knows: the bytes as they look.
    return automatic();
}

// Splits a structured value at the semicolons that are not escaped.
QStringList splitStructured(const QString& value, QChar sep)
{
    // Escape pairs are copied whole, backslash included, so the parts must go through unescape
    // afterwards: "a\;b;c" gives "a\;b" and "c", and then "a;b" and "c". Unescaping first would
    // turn the escaped semicolon into a separator. Empty text gives one empty part. This works on
    // decoded text, since the second byte of a Shift-JIS character can be 0x5C, the code of the
    // backslash.
    QStringList parts;
    QString cur;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            cur += c;
            cur += value.at(++i);
        } else if (c == sep) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << cur;
    return parts;
}

// Backslash escapes of text values: \\ \, \; \: \n \N. A backslash before anything else
// stays as it is.
QString unescape(const QString& value)
{
    if (!value.contains(u'\\'))
        return value;
    // A single pass from left to right, so an escaped backslash followed by "n" comes out as a
    // backslash and an "n", not as a line break. Separate replacements one after another would mix
    // the two up.
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar e = value.at(i + 1);
        if (e == u'n' || e == u'N') {
            out += u'\n';
            ++i;
        } else if (e == u'\\' || e == u',' || e == u';' || e == u':') {
            out += e;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QStringList unescapeAll(const QStringList& parts)
{
    QStringList out;
    out.reserve(parts.size());
    for (const QString& p : parts)
        out << unescape(p);
    return out;
}

// Lines of a card for the log: shown as they stand, decoded as the file is.
QString rawLine(const QByteArray& bytes)
{
    // Each line is decoded by itself and before any transfer decoding, so a quoted-printable value
    // appears in the log in its encoded form.
    QString text = isValidUtf8(bytes) ? QString::fromUtf8(bytes) : fromSjis(bytes);
    if (text.size() > kRawChars)
        text = text.left(kRawChars) + QStringLiteral("…");
    return text;
}

} // namespace

// ---- The reader ----------------------------------------------------------------------------

struct VCardReader::Impl {
    explicit Impl(QIODevice* device) : lines(device) {}

    LineSource lines;
    // The line read ahead but not yet taken; it means something only while havePeek is true.
    PhysLine peeked;
    bool havePeek = false;
    int cards = 0;
    // Number of the last line taken by nextLine. A line that was only peeked at does not count.
    int lastLine = 0;
    // Once set, it makes every later call of next() return false.
    QString failure;
    bool seenCard = false;

    // Hands out the peeked line before it reads a new one. All taking of lines has to go through
    // here, or a line would be lost and lastLine would be wrong.
    bool nextLine(PhysLine& l)
    {
        if (havePeek) {
            l = std::move(peeked);
            havePeek = false;
        } else if (!lines.read(l)) {
            return false;
        }
        lastLine = l.number;
        return true;
    }
    // The pointer refers to `peeked`, whose content nextLine moves away, so it must not be read
    // after the line has been taken.
    const PhysLine* peek()
    {
        if (!havePeek) {
            if (!lines.read(peeked))
                return nullptr;
            havePeek = true;
        }
        return &peeked;
    }

    // One property line with its continuation lines: the folded lines of every version and
    // the soft line breaks of quoted-printable values. The value is kept only when `keep`;
    // `tooLong` tells that it was longer than the limit (and so is not whole).
    void readValue(const PhysLine& first, const PropHead& head, bool keep, bool fold21, QByteArray& value,
                   bool& tooLong, QStringList* raw)
    {
        // Continuation lines are taken even when `keep` is false. Otherwise the folded data of an
        // unkept photo would come back to next() line by line as if it were properties.
        tooLong = first.cut;
        value = keep ? first.bytes.mid(head.valueStart) : QByteArray();
        // A quoted-printable line ending in "=" goes on in the next line. "=E3=81=" followed by
        // "=82" becomes "=E3=81=82".
        bool softBreak = isQuotedPrintable(head.params) && first.bytes.endsWith('=');
        for (;;) {
            const PhysLine* next = peek();
            if (!next)
                break;
            qsizetype skip = 0;
            // After a soft break the next line belongs to the value whatever it begins with, and a
            // leading blank is data, so skip stays 0. Only the "=" that marked the break is
            // removed.
            if (softBreak) {
                if (keep && value.endsWith('='))
                    value.chop(1);
            } else if (!next->bytes.isEmpty() && (next->bytes.at(0) == ' ' || next->bytes.at(0) == '\t')) {
                // In vCard 2.1 the blank of a folded line is part of the text, and in later
                // versions it is only the fold mark. "ab" followed by " cd" gives "ab cd" in 2.1
                // and "abcd" otherwise.
                skip = fold21 ? 0 : 1;
            } else {
                break;
            }
            PhysLine l;
            (void)nextLine(l);
            if (l.cut)
                tooLong = true;
            softBreak = isQuotedPrintable(head.params) && l.bytes.endsWith('=');
            if (raw && raw->size() < kRawLines)
                *raw << rawLine(l.bytes);
            // The size is tested before appending, so a huge folded value cannot fill the memory.
            // Once the value is too long nothing more is added, yet the loop runs on to take the
            // rest of its lines.
            if (keep && !tooLong) {
                if (value.size() + l.bytes.size() - skip > VCardReader::kMaxValueBytes)
                    tooLong = true;
                else
                    value.append(l.bytes.constData() + skip, l.bytes.size() - skip);
            }
        }
        // Covers a value on a single line: a line may hold 1024 bytes more than the limit, so it
        // can be too long without having been cut.
        if (keep && value.size() > VCardReader::kMaxValueBytes)
            tooLong = true;
    }
};

VCardReader::VCardReader(QIODevice* device) : d(std::make_unique<Impl>(device)) {}
VCardReader::~VCardReader() = default;

// Bytes taken from the device's blocks so far. This includes a line that is peeked at and not yet
// handed out, so it can run ahead of line().
qint64 VCardReader::position() const { return d->lines.consumed(); }
int VCardReader::line() const { return d->lastLine + 1; }
int VCardReader::cardsSeen() const { return d->cards; }
QString VCardReader::failure() const { return d->failure; }

bool VCardReader::next(VCard& card)
{
    // The caller's card is emptied first, so nothing of the card before it remains, even when
    // false is returned.
    card = VCard{};
    if (!d->failure.isEmpty())
        return false;
    PhysLine l;
    // Up to the next BEGIN:VCARD; lines outside cards are passed over.
    for (;;) {
        if (!d->nextLine(l)) {
            if (d->lines.failed())
                d->failure = QStringLiteral("ﾌｧｲﾙを読み取れませんでした。");
            return false;
        }
        // A NUL before the first card is taken as the sign of a binary file. Once a card has been
        // seen, a NUL no longer stops the reading.
        if (l.hasNul && !d->seenCard) {
            d->failure = QStringLiteral("vCardﾌｧｲﾙではありません(ﾃｷｽﾄﾌｧｲﾙではありません)。");
            return false;
        }
        const PropHead h = parseHead(l.bytes);
        if (h.name == QLatin1String("BEGIN")
            && QString::fromLatin1(l.bytes.mid(h.valueStart)).trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0)
            break;
    }
    d->seenCard = true;
    ++d->cards;
    card.line = l.number;
    QStringList raw{rawLine(l.bytes)};
    int depth = 0;               // cards nested inside this one (AGENT of vCard 2.1)
    bool ended = false;
    // Filled only after a value has been decoded, see below.
    std::set<Kept> taken;        // single properties already taken
    // Kept until the card ends, since a label may stand before or after the number it belongs to.
    std::vector<std::pair<QString, QString>> labels;   // X-ABLabel by group
    bool tooManyTels = false;
    QStringList tooLongNames;
    bool badText = false;

    // Each turn handles one property: its first line is taken here and its continuation lines by
    // readValue. The loop ends at the card's own END, or when no line is left, and then `ended`
    // stays false.
    while (d->nextLine(l)) {
        const PropHead h = parseHead(l.bytes);
        if (h.valueStart < 0) {
            // No property (the unindented data of a 2.1 photo, a blank line).
            continue;
        }
        Kept kind = keptKind(h);
        // Telephone numbers and labels may repeat, and BEGIN and END steer the nesting. Of the
        // other kinds a card keeps one value each.
        const bool single = kind != Kept::tel && kind != Kept::abLabel && kind != Kept::begin && kind != Kept::end;
        // Inside a nested card only BEGIN and END still count. Otherwise the name or number of an
        // agent would end up in the outer card.
        if (depth > 0 && kind != Kept::begin && kind != Kept::end)
            kind = Kept::none;
        if (single && kind != Kept::none && taken.count(kind))
            kind = Kept::none;
        // Further numbers are dropped and reported once after the loop. Numbers of nested cards
        // have already become Kept::none and do not count towards the limit.
        if (kind == Kept::tel && int(card.tels.size()) >= kMaxTels) {
            tooManyTels = true;
            kind = Kept::none;
        }
        const bool keep = kind != Kept::none;
        if (keep && raw.size() < kRawLines)
            raw << rawLine(l.bytes);
        QByteArray value;
        bool tooLong = false;
        // Rests on the VERSION line having been read already. For lines before it the version is
        // empty and the fold blank is removed.
        const bool fold21 = card.version == QLatin1String("2.1");
        d->readValue(l, h, keep, fold21, value, tooLong, keep ? &raw : nullptr);
        if (!keep)
            continue;
        // Only a nested VCARD raises the depth. BEGIN of another object is passed over, and its
        // END likewise leaves the depth alone.
        if (kind == Kept::begin) {
            if (QString::fromLatin1(value).trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0)
                ++depth;
            continue;
        }
        if (kind == Kept::end) {
            if (QString::fromLatin1(value).trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0) {
                if (depth == 0) {
                    ended = true;
                    break;
                }
                --depth;
            }
            continue;
        }
        // A value cut short is not used at all, because a shortened number or name would look
        // valid. The property is named in the faults instead.
        if (tooLong) {
            tooLongNames << h.name;
            continue;
        }
        QString text;
        if (!decodeValue(value, h.params, text)) {
            badText = true;
            continue;
        }
        // Marked only now, so a first value that was too long or badly encoded leaves room for a
        // later one of the same kind. Among good values the first one wins.
        if (single)
            taken.insert(kind);
        switch (kind) {
        case Kept::version: card.version = text.trimmed(); break;
        case Kept::fn: card.fn = unescape(text); break;
        case Kept::n:
            card.n = unescapeAll(splitStructured(text, u';'));
            // SORT-AS separates its parts with commas, unlike the semicolons of the value itself.
            if (!h.params.sortAs.isEmpty())
                card.nSortAs = unescapeAll(splitStructured(h.params.sortAs, u','));
            break;
        case Kept::org:
            card.org = unescapeAll(splitStructured(text, u';'));
            if (!h.params.sortAs.isEmpty())
                card.orgSortAs = unescapeAll(splitStructured(h.params.sortAs, u','));
            break;
        case Kept::tel:
            // Version 4 numbers are treated as URIs even without VALUE=uri. The flag only allows
            // phoneText to remove a leading "tel:", so a plain number passes unchanged. The label
            // is left empty and filled in after the loop.
            card.tels.push_back(VCardTel{unescape(text), h.params.types, h.group, {},
                                         h.params.uri || card.version.startsWith(u'4')});
            break;
        case Kept::email: card.email = unescape(text).trimmed(); break;
        case Kept::note: card.note = unescape(text); break;
        case Kept::phLast: card.phoneticLast = unescape(text); break;
        case Kept::phFirst: card.phoneticFirst = unescape(text); break;
        case Kept::phMiddle: card.phoneticMiddle = unescape(text); break;
        case Kept::phOrg: card.phoneticOrg = unescape(text); break;
        case Kept::irmcN: card.irmcN = unescapeAll(splitStructured(text, u';')); break;
        case Kept::sortString: card.sortString = unescape(text); break;
        case Kept::abLabel:
            // A label without a group cannot be matched to a number. The limit keeps a card with
            // endless labels from growing the list.
            if (!h.group.isEmpty() && labels.size() < std::size_t(kMaxTels))
                labels.emplace_back(h.group, unescape(text));
            break;
        default: break;
        }
    }
    if (raw.size() >= kRawLines)
        raw << QStringLiteral("…");
    card.raw = raw.join(QLatin1Char('\n'));
    // Joins "item1.TEL" with "item1.X-ABLabel" by their group. If a group has several labels, the
    // last one stays.
    for (VCardTel& t : card.tels) {
        for (const auto& [group, label] : labels)
            if (!t.group.isEmpty() && group == t.group)
                t.label = label;
    }
    // From here on faults are only noted and the card is still returned, so the caller can show
    // what was read along with what was wrong. After a device error this card comes first, and the
    // next call then sets the failure.
    if (!ended)
        card.faults << QStringLiteral("END:VCARD がありません(ﾌｧｲﾙの途中で終わっています)。");
    if (!tooLongNames.isEmpty())
        card.faults << QStringLiteral("%1 の値が長すぎます(%2ﾊﾞｲﾄまで)。")
                           .arg(tooLongNames.join(QStringLiteral(", ")))
                           .arg(kMaxValueBytes);
    if (tooManyTels)
        card.faults << QStringLiteral("電話番号が多すぎます(%1件まで)。").arg(kMaxTels);
    if (badText)
        card.faults << QStringLiteral("文字ｺｰﾄﾞが正しくない値があります。");
    return true;
}

// ---- A card as destinations ----------------------------------------------------------------

bool VCardTel::fax() const
{
    // A partial match, so a type that merely contains "fax" counts too. Numbers without a fax type
    // can still qualify through their label, in full-width, half-width or Latin spelling.
    for (const QString& t : types)
        if (t.contains(QLatin1String("fax")))
            return true;
    const QString l = label.toLower();
    return l.contains(QLatin1String("fax")) || label.contains(QStringLiteral("ファクス"))
        || label.contains(QStringLiteral("ファックス")) || label.contains(QStringLiteral("ﾌｧｸｽ"))
        || label.contains(QStringLiteral("ﾌｧｯｸｽ")) || label.contains(QStringLiteral("ＦＡＸ"));
}

// Digits, blanks and punctuation belong to the Common script and do not speak against a Latin
// name. Empty text therefore counts as Latin, and callers that care test for text first.
bool isLatinName(const QString& text)
{
    for (const QChar c : text) {
        const QChar::Script s = c.script();
        if (s != QChar::Script_Latin && s != QChar::Script_Common && s != QChar::Script_Inherited)
            return false;
    }
    return true;
}

namespace {

bool hasText(const QString& s) { return !s.trimmed().isEmpty(); }

// Blank parts are left out so that a missing middle name does not leave two blanks in a row.
QString joinParts(const QStringList& parts)
{
    QStringList kept;
    for (const QString& p : parts)
        if (hasText(p))
            kept << p;
    return kept.join(QLatin1Char(' '));
}

// True for an empty list as well, so a card without N counts as having no personal name.
bool allEmpty(const QStringList& parts)
{
    return std::none_of(parts.begin(), parts.end(), hasText);
}

// A telephone number as the table holds it: without the "tel:" of a URI, full-width digits
// and signs made half-width, the dashes of Japanese input made "-".
QString phoneText(const VCardTel& tel, CsvCol col, std::vector<CsvFault>& warnings)
{
    QString value = tel.number.trimmed();
    if (tel.uri && value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        value = value.mid(4);
    // An ASCII number goes back unchanged and without a warning, whatever punctuation it holds.
    const bool ascii = std::all_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return value;
    // NFKC makes full-width digits and signs half-width, but leaves several dashes alone.
    // "０３ー１２３４" first becomes "03ー1234", and the loop below then makes it "03-1234". The long
    // vowel mark is among the dashes because it is often typed in their place.
    QString n = value.normalized(QString::NormalizationForm_KC);
    for (QChar& c : n) {
        const ushort u = c.unicode();
        if ((u >= 0x2010 && u <= 0x2015) || u == 0x2212 || u == 0x30FC || u == 0xFF70 || u == 0xFE63)
            c = u'-';
    }
    if (n != value)
        warnings.push_back({col, QStringLiteral("全角の数字や記号を半角にしました(%1 → %2)。").arg(value, n)});
    return n;
}

// The name a fax number of a card with several is told apart by.
QString telLabel(const VCardTel& t)
{
    if (!t.label.isEmpty()) {
        QString l = t.label;
        // Predefined labels come wrapped in these marks. In "_$!<WorkFAX>!$_" four characters are
        // removed at each end, "workfax" remains, and that gives the label for work.
        if (l.startsWith(QLatin1String("_$!<")) && l.endsWith(QLatin1String(">!$_"))) {
            const QString k = l.mid(4, l.size() - 8).toLower();
            if (k.contains(QLatin1String("home")))
                return QStringLiteral("自宅");
            if (k.contains(QLatin1String("work")))
                return QStringLiteral("勤務先");
            return QStringLiteral("その他");
        }
        return l.trimmed();
    }
    // The order decides when a number has several of these types: one marked both "work" and
    // "cell" is labelled as work.
    if (t.types.contains(QLatin1String("work")))
        return QStringLiteral("勤務先");
    if (t.types.contains(QLatin1String("home")))
        return QStringLiteral("自宅");
    if (t.types.contains(QLatin1String("cell")))
        return QStringLiteral("携帯");
    if (t.types.contains(QLatin1String("other")))
        return QStringLiteral("その他");
    return {};
}

// A number without types counts as voice; only fax, pager, modem and bbs are ruled out.
bool isVoice(const VCardTel& t)
{
    if (t.fax())
        return false;
    for (const QString& ty : t.types)
        if (ty == QLatin1String("pager") || ty == QLatin1String("modem") || ty == QLatin1String("bbs"))
            return false;
    return true;
}

// A character that Shift-JIS cannot hold becomes "?" when the field is stored.
void warnIfLost(const QString& text, CsvCol col, std::vector<CsvFault>& warnings)
{
    if (text.isEmpty())
        return;
    // Compares counts, because the text may hold question marks of its own. The second byte of a
    // Shift-JIS character is 0x40 or higher and so is never taken for "?" (0x3F).
    const QByteArray bytes = toSjis(text);
    if (bytes.count('?') > text.count(u'?'))
        warnings.push_back({col, QStringLiteral("ｼﾌﾄJISにない文字を「?」にしました。")});
}

} // namespace

std::vector<VCardEntry> vcardEntries(const VCard& card)
{
    std::vector<VCardEntry> out;
    // Warnings about fields that all entries of the card share; each entry receives a copy.
    std::vector<CsvFault> warnings;

    // A card of a company: no person's name, the organisation names it.
    const QString orgName = card.org.value(0);
    const bool company = allEmpty(card.n) && hasText(orgName) && (!hasText(card.fn) || card.fn == orgName);

    QString name = card.fn;
    if (!hasText(name)) {
        const QString family = card.n.value(0), given = card.n.value(1), middle = card.n.value(2);
        // "Smith;John;Q" gives "John Q Smith", while "山田;太郎" gives "山田 太郎". The middle name is
        // used only in the Latin order.
        if (!allEmpty(card.n))
            name = isLatinName(family + given + middle) ? joinParts({given, middle, family}) : joinParts({family, given});
        else if (company)
            name = orgName;
        else
            name.clear();
    }

    QString yomi;
    // The sources of the reading are tried from the most explicit to the least, each only while
    // the ones before gave no text. A reading of the organisation comes first, and only for a
    // company card, as it would be wrong for a person.
    if (company)
        yomi = hasText(card.phoneticOrg) ? card.phoneticOrg : joinParts(card.orgSortAs);
    if (!hasText(yomi))
        yomi = joinParts({card.phoneticLast, card.phoneticMiddle, card.phoneticFirst});
    if (!hasText(yomi))
        yomi = joinParts(card.irmcN.mid(0, 3));
    if (!hasText(yomi))
        yomi = joinParts(card.nSortAs);
    if (!hasText(yomi) && hasText(card.sortString))
        yomi = card.sortString;
    // Readings made only of blanks say nothing.
    if (!hasText(yomi))
        yomi.clear();
    bool yomiMissing = false;
    // A Latin name serves as its own reading. For any other name the gap is only marked, since a
    // reading cannot be worked out from the characters.
    if (yomi.isEmpty() && hasText(name)) {
        if (isLatinName(name))
            yomi = name;
        else
            yomiMissing = true;
    }

    QString busho;
    if (!card.org.isEmpty()) {
        const QString units = joinParts(card.org.mid(1));
        // The organisation is already the name here, so only its units are left for this field.
        if (company && name == orgName)
            busho = units;
        else if (units.isEmpty())
            busho = orgName;
        else
            busho = orgName + QStringLiteral("\r\n") + units;
    }

    QString telNo;
    // The first voice number with text wins; further ones are not carried over.
    for (const VCardTel& t : card.tels) {
        if (isVoice(t) && hasText(t.number)) {
            telNo = phoneText(t, CsvCol::telNo, warnings);
            break;
        }
    }

    QString memo = card.note;
    if (memo.contains(u'\n') || memo.contains(u'\r')) {
        // CR LF is replaced first so that it becomes one blank instead of two.
        memo.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        memo.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        warnings.push_back({CsvCol::memo, QStringLiteral("改行を空白にしました。")});
    }

    // One destination for each distinct fax number.
    std::vector<const VCardTel*> faxes;
    // Runs parallel to `faxes` and `faxWarnings`: the same index means the same number in all
    // three.
    std::vector<QString> numbers;
    std::vector<std::vector<CsvFault>> faxWarnings;
    for (const VCardTel& t : card.tels) {
        if (!t.fax() || !hasText(t.number))
            continue;
        std::vector<CsvFault> w;
        // Compared after normalising, so the same number in full-width and half-width form gives
        // one entry. The warnings wait in `w`, so those of a repeated number are dropped with it.
        // Spellings that differ in their dashes stay separate.
        const QString number = phoneText(t, CsvCol::faxNo, w);
        if (std::find(numbers.begin(), numbers.end(), number) != numbers.end())
            continue;
        faxes.push_back(&t);
        numbers.push_back(number);
        faxWarnings.push_back(std::move(w));
    }
    if (faxes.empty())
        return out;

    QStringList labels;
    // With a single fax number `labels` stays empty, and the name is later used without a suffix.
    if (faxes.size() > 1) {
        std::set<QString> seen;
        bool distinct = true;
        for (const VCardTel* t : faxes) {
            const QString l = telLabel(*t);
            labels << l;
            if (l.isEmpty() || !seen.insert(l).second)
                distinct = false;
        }
        // If a single label is missing or repeated, all are replaced by FAX1, FAX2 and so on.
        // Mixing both kinds would leave some entries hard to tell apart.
        if (!distinct)
            for (int i = 0; i < labels.size(); ++i)
                labels[i] = QStringLiteral("FAX%1").arg(i + 1);
    }

    for (std::size_t i = 0; i < faxes.size(); ++i) {
        VCardEntry e;
        // arg() applies to the suffix alone, before the joining, so a "%1" within the name is left
        // as it is.
        e.name = labels.isEmpty() || !hasText(name) ? name : name + QStringLiteral("(%1)").arg(labels[qsizetype(i)]);
        e.yomi = yomi;
        e.yomiMissing = yomiMissing;
        e.busho = busho;
        e.faxNo = numbers[i];
        e.telNo = telNo;
        e.email = card.email;
        e.memo = memo;
        e.warnings = warnings;
        e.warnings.insert(e.warnings.end(), faxWarnings[i].begin(), faxWarnings[i].end());
        // Checked on the finished fields, so the suffix of the name is covered too.
        warnIfLost(e.name, CsvCol::name, e.warnings);
        warnIfLost(e.yomi, CsvCol::yomi, e.warnings);
        warnIfLost(e.busho, CsvCol::busho, e.warnings);
        warnIfLost(e.telNo, CsvCol::telNo, e.warnings);
        warnIfLost(e.email, CsvCol::email, e.warnings);
        warnIfLost(e.memo, CsvCol::memo, e.warnings);
        out.push_back(std::move(e));
    }
    return out;
}

// ---- Writing ---------------------------------------------------------------------------------

namespace {

// The counterpart of unescape. CR is dropped and LF written as "\n", so a CR LF becomes one
// escaped line break and no raw line break can end the property early.
QString escapeText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case ',': out += QStringLiteral("\\,"); break;
        case ';': out += QStringLiteral("\\;"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': break;
        default: out += c;
        }
    }
    return out;
}

// A telephone number: commas are pauses of the dialler and stay as they are.
QString escapeTel(const QString& text)
{
    // Only the backslash is doubled, which is enough for unescape to give the same text back: a
    // bare comma passes through it unchanged.
    QString out = text;
    return out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

// A content line folded at 75 bytes, never inside a UTF-8 character.
void appendLine(QByteArray& out, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    qsizetype start = 0;
    qsizetype limit = 75;
    // While this holds, start + limit is a valid index, so the byte looked at below exists.
    while (bytes.size() - start > limit) {
        qsizetype cut = start + limit;
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to its first
        // byte. For "NOTE:" followed by three-byte characters, index 75 lies inside the character
        // that starts at 74, and the cut falls at 74.
        while (cut > start && (uchar(bytes.at(cut)) & 0xC0) == 0x80)
            --cut;
        out.append(bytes.constData() + start, cut - start);
        out += "\r\n ";
        start = cut;
        limit = 74;   // the blank that begins a folded line counts
    }
    out.append(bytes.constData() + start, bytes.size() - start);
    out += "\r\n";
}

bool isBlankChar(QChar c) { return c == u' ' || c == QChar(0x3000); }

// Family and given name of a name written as one text: a Latin name ends with its family name,
// a Japanese one begins with it.
std::pair<QString, QString> splitName(const QString& name)
{
    // "John Q Smith" gives "Smith" and "John Q". A name of one word becomes the family name and
    // the given name stays empty.
    if (isLatinName(name)) {
        const qsizetype at = name.trimmed().lastIndexOf(u' ');
        if (at > 0) {
            const QString t = name.trimmed();
            return {t.mid(at + 1), t.left(at)};
        }
        return {name, {}};
    }
    // Looks for the first blank, ASCII or full-width, that has text before it and at least one
    // character after it. "山田 太郎" gives "山田" and "太郎".
    for (qsizetype i = 1; i + 1 < name.size(); ++i)
        if (isBlankChar(name.at(i)) && !isBlankChar(name.at(i - 1)))
            return {name.left(i), name.mid(i + 1).trimmed()};
    return {name, {}};
}

} // namespace

QByteArray vcardText(const VCardPerson& p)
{
    QByteArray out;
    out.reserve(512);
    appendLine(out, QStringLiteral("BEGIN:VCARD"));
    appendLine(out, QStringLiteral("VERSION:3.0"));
    // vcardEntries takes the name from FN whenever it has text, so a wrong guess by splitName
    // affects N but not the name read back.
    appendLine(out, QStringLiteral("FN:") + escapeText(p.name));
    const auto [family, given] = splitName(p.name);
    appendLine(out, QStringLiteral("N:%1;%2;;;").arg(escapeText(family), escapeText(given)));
    // The reading, unless the name reads as itself. It is split at its first blank (family
    // name, given name) only where reading it back joins the two with that blank again.
    if (!p.yomi.isEmpty() && !(isLatinName(p.name) && p.yomi == p.name)) {
        const qsizetype at = p.yomi.indexOf(u' ');
        // For "ﾔﾏﾀﾞ ﾀﾛｳ" the two parts are written separately, and joinParts puts the same single
        // blank between them again. If the blank is doubled or stands at an end, the reading goes
        // whole into the last-name field.
        if (at > 0 && at + 1 < p.yomi.size() && p.yomi.at(at + 1) != u' ' && !p.yomi.endsWith(u' ')
            && !p.yomi.left(at).trimmed().isEmpty() && !p.yomi.mid(at + 1).trimmed().isEmpty()) {
            appendLine(out, QStringLiteral("X-PHONETIC-LAST-NAME:") + escapeText(p.yomi.left(at)));
            appendLine(out, QStringLiteral("X-PHONETIC-FIRST-NAME:") + escapeText(p.yomi.mid(at + 1)));
        } else {
            appendLine(out, QStringLiteral("X-PHONETIC-LAST-NAME:") + escapeText(p.yomi));
        }
    }
    if (!p.busho.isEmpty()) {
        const QStringList lines = p.busho.split(QStringLiteral("\r\n"));
        QStringList parts;
        // Each line is escaped by itself and the semicolon between them is added afterwards, so it
        // stays a separator. On reading, the first part is the organisation and the second its
        // unit. Lines after the second are not written.
        for (const QString& l : lines.mid(0, 2))
            parts << escapeText(l);
        appendLine(out, QStringLiteral("ORG:") + parts.join(QLatin1Char(';')));
    }
    // The FAX type is what makes fax() recognise this number on reading, and the VOICE number
    // below passes isVoice.
    if (!p.faxNo.isEmpty())
        appendLine(out, QStringLiteral("TEL;TYPE=WORK,FAX:") + escapeTel(p.faxNo));
    if (!p.telNo.isEmpty())
        appendLine(out, QStringLiteral("TEL;TYPE=WORK,VOICE:") + escapeTel(p.telNo));
    if (!p.email.isEmpty())
        appendLine(out, QStringLiteral("EMAIL;TYPE=INTERNET:") + escapeText(p.email));
    if (!p.memo.isEmpty())
        appendLine(out, QStringLiteral("NOTE:") + escapeText(p.memo));
    // Here the commas separate the categories, so each one is escaped before joining. The reader
    // in this file does not keep this property.
    if (!p.categories.isEmpty()) {
        QStringList parts;
        for (const QString& c : p.categories)
            parts << escapeText(c);
        appendLine(out, QStringLiteral("CATEGORIES:") + parts.join(QLatin1Char(',')));
    }
    appendLine(out, QStringLiteral("END:VCARD"));
    return out;
}
