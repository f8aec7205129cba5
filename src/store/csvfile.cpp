#include "csvfile.h"

#include "cp932.h"

#include <QIODevice>

#include <algorithm>

namespace {

// Bytes read from the device at a time.
constexpr qint64 kChunk = 64 * 1024;

// UTF-8 checked a byte at a time, so that a file can be checked in pieces.
struct Utf8Check {
    int need = 0;             // continuation bytes still expected
    uchar lo = 0x80;
    uchar hi = 0xBF;
    bool ok = true;
    bool wide = false;        // a sequence of three or four bytes (kana and kanji are)

    void feed(uchar c)
    {
        if (!ok)
            return;
        if (need == 0) {
            if (c < 0x80)
                return;
            lo = 0x80;
            hi = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                need = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                need = 2;
                if (c == 0xE0)
                    lo = 0xA0;
                else if (c == 0xED)
                    hi = 0x9F;   // no surrogates
            } else if (c >= 0xF0 && c <= 0xF4) {
                need = 3;
                if (c == 0xF0)
                    lo = 0x90;
                else if (c == 0xF4)
                    hi = 0x8F;
            } else {
                ok = false;
                return;
            }
            wide = wide || need >= 2;
            return;
        }
        if (c < lo || c > hi) {
            ok = false;
            return;
        }
        lo = 0x80;
        hi = 0xBF;
        --need;
    }
    bool valid() const { return ok && need == 0; }
};

// The first line that holds something: its tabs and commas tell the separator.
struct FirstLine {
    bool done = false;
    bool content = false;
    int tabs = 0;
    int commas = 0;

    void feed(char32_t u)
    {
        if (done)
            return;
        if (u == '\r' || u == '\n') {
            if (content)
                done = true;
            else
                tabs = commas = 0;
            return;
        }
        if (u == '\t')
            ++tabs;
        else if (u == ',')
            ++commas;
        else if (u != ' ')
            content = true;
    }
};

// Lines of a file without a byte order mark, sorted by how they are written.
struct LineKinds {
    Utf8Check line;
    bool nonAscii = false;
    bool sawUtf8 = false;          // a line that is UTF-8 (valid, with kana or kanji)
    bool sawOther = false;         // a line that is not valid UTF-8
    int firstKind = 0;             // the first line that is not ASCII: 1 UTF-8, 2 other

    void endLine()
    {
        if (nonAscii) {
            const bool utf8 = line.valid() && line.wide;
            const bool other = !line.valid();
            sawUtf8 = sawUtf8 || utf8;
            sawOther = sawOther || other;
            if (firstKind == 0)
                firstKind = other ? 2 : 1;
        }
        line = Utf8Check{};
        nonAscii = false;
    }
    void feed(uchar c)
    {
        if (c == '\r' || c == '\n') {
            endLine();
            return;
        }
        nonAscii = nonAscii || c >= 0x80;
        line.feed(c);
    }
};

void appendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// A byte that UTF-8 never holds: it stands for a UTF-16 sequence that is not valid, so that the
// row holding it is found invalid when checked.
constexpr char kInvalidMark = char(0xFF);

bool isBlankRow(const QList<QByteArray>& fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const QByteArray& f) {
        return std::all_of(f.begin(), f.end(), [](char c) { return c == ' ' || c == '\t'; });
    });
}

bool isUtf16(CsvEncoding e) { return e == CsvEncoding::utf16le || e == CsvEncoding::utf16be; }

} // namespace

bool isValidUtf8(const char* bytes, qsizetype size)
{
    Utf8Check check;
    for (qsizetype i = 0; i < size && check.ok; ++i)
        check.feed(uchar(bytes[i]));
    return check.valid();
}

bool isWideUtf8(const QByteArray& bytes)
{
    Utf8Check check;
    for (const char c : bytes)
        check.feed(uchar(c));
    return check.valid() && check.wide;
}

QString csvEncodingName(CsvEncoding encoding)
{
    switch (encoding) {
    case CsvEncoding::utf8: return QStringLiteral("UTF-8");
    case CsvEncoding::utf16le: return QStringLiteral("UTF-16LE");
    case CsvEncoding::utf16be: return QStringLiteral("UTF-16BE");
    case CsvEncoding::cp932: break;
    }
    return QStringLiteral("Shift_JIS");
}

CsvFormat detectCsvFormat(QIODevice& device)
{
    CsvFormat f;
    f.size = device.size();
    device.seek(0);
    const QByteArray head = device.read(3);
    if (head.startsWith("\xEF\xBB\xBF")) {
        f.encoding = CsvEncoding::utf8;
        f.textStart = 3;
    } else if (head.startsWith("\xFF\xFE")) {
        f.encoding = CsvEncoding::utf16le;
        f.textStart = 2;
    } else if (head.startsWith("\xFE\xFF")) {
        f.encoding = CsvEncoding::utf16be;
        f.textStart = 2;
    }
    device.seek(f.textStart);

    FirstLine first;
    LineKinds lines;
    bool ascii = true;
    const bool wide = isUtf16(f.encoding);
    int odd = -1;   // UTF-16: the first byte of a code unit
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = device.read(chunk.data(), kChunk);
        if (n <= 0)
            break;
        const uchar* p = reinterpret_cast<const uchar*>(chunk.constData());
        for (qint64 i = 0; i < n; ++i) {
            const uchar c = p[i];
            if (wide) {
                if (odd < 0) {
                    odd = c;
                    continue;
                }
                const char32_t unit = f.encoding == CsvEncoding::utf16le ? char32_t(odd | (c << 8)) : char32_t((odd << 8) | c);
                odd = -1;
                f.hasNul = f.hasNul || unit == 0;
                first.feed(unit);
                continue;
            }
            f.hasNul = f.hasNul || c == 0;
            ascii = ascii && c < 0x80;
            first.feed(c);
            lines.feed(c);
        }
    }
    lines.endLine();
    if (first.tabs > 0 && first.commas == 0)
        f.separator = '\t';
    if (!wide) {
        if (f.encoding == CsvEncoding::utf8) {
            f.mixed = lines.sawOther;
        } else if (!ascii) {
            // Valid UTF-8 throughout that is not ASCII is UTF-8; a file that mixes the two is
            // taken in the encoding of its first line that is not ASCII (its header row, as a
            // rule), and its rows of the other encoding are faulty.
            if (!lines.sawOther || lines.firstKind == 1)
                f.encoding = CsvEncoding::utf8;
            f.mixed = lines.sawOther && lines.sawUtf8;
        }
    }
    device.seek(0);
    return f;
}

CsvReader::CsvReader(QIODevice* device, const CsvFormat& format)
    : device_(device)
    , format_(format)
{
    if (device_) {
        device_->seek(format_.textStart);
        srcBegin_ = srcEnd_ = format_.textStart;
    }
}

qint64 CsvReader::offsetAt(qsizetype index) const
{
    if (!isUtf16(format_.encoding) || buf_.isEmpty())
        return srcBegin_ + index;
    // The UTF-8 made of a piece of UTF-16 is not as long as the piece: an offset in between is
    // taken in proportion, which is what progress needs.
    return srcBegin_ + (srcEnd_ - srcBegin_) * index / buf_.size();
}

bool CsvReader::fill()
{
    at_ = 0;
    buf_.clear();
    if (eof_ || !device_)
        return false;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    const qint64 n = device_->read(chunk.data(), kChunk);
    srcBegin_ = srcEnd_;
    if (n < 0)
        failed_ = true;
    if (n <= 0) {
        eof_ = true;
        // An unfinished code unit or a high surrogate without its pair at the end.
        if (isUtf16(format_.encoding) && (oddByte_ >= 0 || highSurrogate_ != 0)) {
            oddByte_ = -1;
            highSurrogate_ = 0;
            buf_ += kInvalidMark;
            return true;
        }
        return false;
    }
    srcEnd_ = srcBegin_ + n;
    if (!isUtf16(format_.encoding)) {
        chunk.truncate(n);
        buf_ = chunk;
        return true;
    }
    const bool le = format_.encoding == CsvEncoding::utf16le;
    buf_.reserve(n * 2);
    for (qint64 i = 0; i < n; ++i) {
        const uchar c = uchar(chunk[i]);
        if (oddByte_ < 0) {
            oddByte_ = c;
            continue;
        }
        const char16_t unit = le ? char16_t(oddByte_ | (c << 8)) : char16_t((oddByte_ << 8) | c);
        oddByte_ = -1;
        if (highSurrogate_ != 0) {
            if (QChar::isLowSurrogate(unit)) {
                appendUtf8(buf_, QChar::surrogateToUcs4(highSurrogate_, unit));
                highSurrogate_ = 0;
                continue;
            }
            buf_ += kInvalidMark;
            highSurrogate_ = 0;
        }
        if (QChar::isHighSurrogate(unit))
            highSurrogate_ = unit;
        else if (QChar::isLowSurrogate(unit))
            buf_ += kInvalidMark;
        else
            appendUtf8(buf_, unit);
    }
    return true;
}

bool CsvReader::next(CsvRow& row)
{
    enum State { between, fieldStart, unquoted, quoted, quoteInQuoted };
    const char sep = format_.separator;
    for (;;) {
        row.fields.clear();
        row.raw.clear();
        row.rawCut = false;
        row.cutField = -1;
        QByteArray field;
        bool fieldCut = false;
        State st = between;

        const auto endField = [&] {
            if (row.fields.size() < kCsvRowFields) {
                if (fieldCut && row.cutField < 0)
                    row.cutField = int(row.fields.size());
                row.fields.append(field);
            } else if (!field.isEmpty() && row.cutField < 0) {
                row.cutField = kCsvRowFields;
            }
            field.clear();
            fieldCut = false;
        };
        const auto add = [&](char c) {
            if (field.size() < kCsvFieldBytes)
                field += c;
            else
                fieldCut = true;
        };
        // Takes the byte at at_ into the row's text and counts the lines.
        const auto consume = [&](char c) {
            ++at_;
            if (c == '\r') {
                ++line_;
                afterCr_ = true;
            } else {
                if (c == '\n' && !afterCr_)
                    ++line_;
                afterCr_ = false;
            }
            if (row.raw.size() < kCsvRawBytes)
                row.raw += c;
            else
                row.rawCut = true;
        };

        // Takes the bytes from at_ up to the first that `stops` (or the buffer's end) as
        // consume and add would one by one: none of them is a line break.
        const auto takeRun = [&](auto stops) {
            const char* p = buf_.constData();
            const qsizetype size = buf_.size();
            qsizetype end = at_ + 1;
            while (end < size && !stops(p[end]))
                ++end;
            const qsizetype n = end - at_;
            const qsizetype fieldRoom = std::max<qsizetype>(0, kCsvFieldBytes - field.size());
            field.append(p + at_, std::min(n, fieldRoom));
            if (n > fieldRoom)
                fieldCut = true;
            const qsizetype rawRoom = std::max<qsizetype>(0, kCsvRawBytes - row.raw.size());
            row.raw.append(p + at_, std::min(n, rawRoom));
            if (n > rawRoom)
                row.rawCut = true;
            afterCr_ = false;
            at_ = end;
        };

        bool ended = false;
        while (!ended) {
            if (at_ >= buf_.size() && !fill()) {
                if (st == between)
                    return false;
                endField();
                row.end = srcEnd_;
                break;
            }
            const char c = buf_[at_];
            const bool lineBreak = c == '\r' || c == '\n';
            switch (st) {
            case between:
                if (lineBreak) {
                    ++at_;
                    if (c == '\r' || !afterCr_)
                        ++line_;
                    afterCr_ = c == '\r';
                    continue;
                }
                afterCr_ = false;
                row.line = line_;
                row.begin = offsetAt(at_);
                st = fieldStart;
                continue;
            case fieldStart:
            case unquoted:
            case quoteInQuoted:
                if (lineBreak) {
                    endField();
                    // The row ends with its line break; a CR LF pair is one.
                    ++at_;
                    ++line_;
                    afterCr_ = c == '\r';
                    if (c == '\r' && (at_ < buf_.size() || fill()) && buf_[at_] == '\n') {
                        ++at_;
                        afterCr_ = false;
                    }
                    row.end = offsetAt(at_);
                    ended = true;
                    continue;
                }
                if (c == sep) {
                    consume(c);
                    endField();
                    st = fieldStart;
                    continue;
                }
                if (st == fieldStart && c == '"') {
                    consume(c);
                    st = quoted;
                    continue;
                }
                if (st == quoteInQuoted && c == '"') {
                    consume(c);
                    add('"');
                    st = quoted;
                    continue;
                }
                // The field's ordinary bytes up to the next separator or line break are taken
                // at once (a quote inside an unquoted field is one of them).
                takeRun([sep](char d) { return d == sep || d == '\r' || d == '\n'; });
                st = unquoted;
                continue;
            case quoted:
                if (c == '"') {
                    consume(c);
                    st = quoteInQuoted;
                } else if (lineBreak) {
                    consume(c);
                    add(c);
                } else {
                    // Up to the next quote or line break, which counts the lines.
                    takeRun([](char d) { return d == '"' || d == '\r' || d == '\n'; });
                }
                continue;
            }
        }
        // The text of the row ends before its line break.
        while (!row.raw.isEmpty() && !row.rawCut && (row.raw.endsWith('\r') || row.raw.endsWith('\n')))
            row.raw.chop(1);
        if (!isBlankRow(row.fields))
            return true;
    }
}

QString CsvReader::text(const QByteArray& field) const
{
    if (format_.encoding == CsvEncoding::cp932)
        return fromSjis(field);
    return QString::fromUtf8(field);
}

QStringList CsvReader::texts(const CsvRow& row) const
{
    QStringList out;
    out.reserve(row.fields.size());
    for (const QByteArray& f : row.fields)
        out.append(text(f));
    return out;
}

QString CsvReader::rawText(const CsvRow& row) const
{
    QString t = text(row.raw);
    if (row.rawCut)
        t += QStringLiteral(" …");
    return t;
}

bool CsvReader::isValid(const QByteArray& field) const
{
    if (format_.encoding == CsvEncoding::cp932)
        return isValidSjis(field);
    return isValidUtf8(field);
}
