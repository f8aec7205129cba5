#include "cp932.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ucnv_cb.h>

#include <array>
#include <cstring>
#include <vector>
#include <memory>
#include <stdexcept>

namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Every character that code page 932 cannot hold becomes "?". ICU's own substitute callback
// silently drops default-ignorable characters instead, which would make text vanish.
void substituteQuestionMark(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                            UChar32, UConverterCallbackReason reason, UErrorCode* err)
{
    if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR) {
        *err = U_ZERO_ERROR;
        ucnv_cbFromUWriteBytes(args, "?", 1, 0, err);
    }
}

// ICU's table for this code page carries the PC convention of rotating three control codes
// (U+001A <-> 7F, U+001C <-> 1A, U+007F <-> 1C). Code page 932 maps them to themselves; none of
// these bytes can be part of a double-byte character, so they are put right after conversion.
char fixControlByte(char b)
{
    switch (b) {
    case 0x7F: return 0x1A;
    case 0x1A: return 0x1C;
    case 0x1C: return 0x7F;
    default: return b;
    }
}

char16_t fixControlChar(char16_t u)
{
    switch (u) {
    case 0x001A: return 0x007F;
    case 0x001C: return 0x001A;
    case 0x007F: return 0x001C;
    default: return u;
    }
}

// One converter per thread, opened on first use: opening is far slower than converting.
UConverter* converter()
{
    thread_local ConverterPtr conv = [] {
        UErrorCode status = U_ZERO_ERROR;
        ConverterPtr c(ucnv_open("windows-31j", &status));
        if (U_FAILURE(status) || !c)
            throw std::runtime_error("ICU converter windows-31j is not available");
        status = U_ZERO_ERROR;
        ucnv_setSubstChars(c.get(), "?", 1, &status);
        status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(c.get(), substituteQuestionMark, nullptr, nullptr, nullptr, &status);
        return c;
    }();
    return conv.get();
}

} // namespace

namespace {

QByteArray icuEncode(const QString& text)
{
    if (text.isEmpty())
        return {};
    UConverter* conv = converter();
    ucnv_resetFromUnicode(conv);
    QByteArray out;
    out.resize(text.size() * 2 + 8);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(conv, out.data(), int32_t(out.size()),
                                      reinterpret_cast<const UChar*>(text.utf16()),
                                      int32_t(text.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return QByteArray(int(text.size()), '?');
    out.resize(n);
    for (char& b : out)
        b = fixControlByte(b);
    return out;
}

QString icuDecode(const char* bytes, std::size_t length)
{
    if (length == 0)
        return {};
    UConverter* conv = converter();
    ucnv_resetToUnicode(conv);
    QString out;
    out.resize(qsizetype(length) + 8);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(conv, reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                    bytes, int32_t(length), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return {};
    out.resize(n);
    for (QChar& c : out)
        c = QChar(fixControlChar(c.unicode()));
    return out;
}

// What every byte and byte pair decodes to, taken once from ICU, so that the lists, which decode
// thousands of fields at a time, need no converter call. 0 marks a sequence that is no
// character; fromSjis leaves those to ICU. The pairs of one lead byte are decoded in one call,
// each character found by the offset of the byte where it began: the table is made at every
// start, and a call per pair would cost more than a batch conversion's whole work.
struct DecodeTable {
    char16_t single[256] = {};
    std::vector<char16_t> pairs;   // (lead - 0x80) * 256 + trail

    DecodeTable()
    {
        pairs.assign(128 * 256, 0);
        UConverter* conv = converter();
        for (int b = 0; b < 256; ++b) {
            if (b == 0 || isSjisLeadByte(uint8_t(b)))
                continue;
            const char c = char(b);
            UChar u[4];
            ucnv_resetToUnicode(conv);
            UErrorCode status = U_ZERO_ERROR;
            const int32_t n = ucnv_toUChars(conv, u, 4, &c, 1, &status);
            if (U_SUCCESS(status) && n == 1 && u[0] != 0xFFFD)
                single[b] = fixControlChar(u[0]);
        }
        constexpr int kFirstTrail = 0x40;
        constexpr int kTrails = 0xFC - kFirstTrail + 1;
        char source[2 * kTrails];
        UChar target[2 * kTrails + 8];
        int32_t offsets[2 * kTrails + 8];
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isSjisLeadByte(uint8_t(lead)))
                continue;
            for (int k = 0; k < kTrails; ++k) {
                source[2 * k] = char(lead);
                source[2 * k + 1] = char(kFirstTrail + k);
            }
            ucnv_resetToUnicode(conv);
            UErrorCode status = U_ZERO_ERROR;
            UChar* out = target;
            const char* in = source;
            ucnv_toUnicode(conv, &out, target + std::size(target), &in, source + sizeof source, offsets, true,
                           &status);
            if (U_FAILURE(status) || in != source + sizeof source)
                continue;   // the pairs of this lead stay to ICU
            // A pair is a character when it gave exactly one, begun at its lead byte.
            uint8_t given[2 * kTrails] = {};
            const int32_t produced = int32_t(out - target);
            for (int32_t i = 0; i < produced; ++i)
                if (offsets[i] >= 0 && offsets[i] < int32_t(sizeof source))
                    ++given[offsets[i]];
            for (int32_t i = 0; i < produced; ++i) {
                const int32_t at = offsets[i];
                if (at < 0 || at >= int32_t(sizeof source) || at % 2 != 0 || given[at] != 1 || given[at + 1] != 0)
                    continue;
                const char16_t u = fixControlChar(target[i]);
                if (u != 0xFFFD)
                    pairs[(lead - 0x80) * 256 + kFirstTrail + at / 2] = u;
            }
        }
    }
};

const DecodeTable& decodeTable()
{
    static const DecodeTable table;
    return table;
}

// Characters that Linux input methods give for common Japanese symbols where Windows gives
// the full-width forms that code page 932 holds: the wave dash 〜 for ～, the minus sign − for
// －, ‖ for ∥, the Latin-1 ¢ £ ¬ for ￠ ￡ ￢ and the em dash — for ―. They are written as those
// forms (as glibc's CP932 converter does) so that a user who types 〜 gets 〜 back instead of "?".
// Reading the bytes gives the full-width forms; the mapping goes one way.
int16_t oneWayCode(char16_t u)
{
    switch (u) {
    case 0x301C: return int16_t(0x8160);   // 〜 WAVE DASH -> ～
    case 0x2212: return int16_t(0x817C);   // − MINUS SIGN -> －
    case 0x2016: return int16_t(0x8161);   // ‖ DOUBLE VERTICAL LINE -> ∥
    case 0x00A2: return int16_t(0x8191);   // ¢ -> ￠
    case 0x00A3: return int16_t(0x8192);   // £ -> ￡
    case 0x00AC: return int16_t(0x81CA);   // ¬ -> ￢
    case 0x2014: return int16_t(0x815C);   // — EM DASH -> ―
    default: return 0;
    }
}

} // namespace

namespace cp932detail {

int32_t codeTable[65536] = {};

int16_t fillCode(char16_t u)
{
    const int16_t oneWay = oneWayCode(u);
    if (oneWay != 0) {
        codeTable[u] = int32_t(oneWay) + 0x10000;
        return oneWay;
    }
    const QByteArray b = icuEncode(QString(QChar(u)));
    int16_t c = '?';
    if (b.size() == 1)
        c = int16_t(uint8_t(b[0]));
    else if (b.size() == 2)
        c = int16_t(uint16_t((uint8_t(b[0]) << 8) | uint8_t(b[1])));
    codeTable[u] = int32_t(c) + 0x10000;
    return c;
}

} // namespace cp932detail

QByteArray toSjis(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += '?';
            ++i;
            continue;
        }
        const int16_t code = sjisCode(u);
        if (code >= 0 && code <= 255) {
            out += char(code);
        } else {
            out += char(uint16_t(code) >> 8);
            out += char(uint16_t(code) & 0xFF);
        }
    }
    return out;
}

QString fromSjis(const char* bytes, std::size_t length)
{
    if (length == 0)
        return {};
    const DecodeTable& t = decodeTable();
    QString out(qsizetype(length), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    qsizetype n = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        char16_t u = 0;
        if (isSjisLeadByte(b)) {
            if (i + 1 < length) {
                u = t.pairs[(b - 0x80) * 256 + uint8_t(bytes[i + 1])];
                ++i;
            }
        } else {
            u = b == 0 ? u'\0' : t.single[b];
        }
        if (u == 0 && b != 0)
            return icuDecode(bytes, length);   // a sequence the table does not hold
        d[n++] = u;
    }
    out.truncate(n);
    return out;
}

char16_t sjisChar(uint8_t first, uint8_t second)
{
    const DecodeTable& t = decodeTable();
    if (!isSjisLeadByte(first))
        return t.single[first];
    return t.pairs[std::size_t(first - 0x80) * 256 + second];
}

void forEachSjisChar(const std::function<void(uint16_t, char16_t)>& fn)
{
    const DecodeTable& t = decodeTable();
    for (int b = 1; b < 256; ++b)
        if (t.single[b] != 0)
            fn(uint16_t(b), t.single[b]);
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isSjisLeadByte(uint8_t(lead)))
            continue;
        for (int trail = 0; trail < 256; ++trail) {
            const char16_t u = t.pairs[std::size_t(lead - 0x80) * 256 + std::size_t(trail)];
            if (u != 0)
                fn(uint16_t(lead * 256 + trail), u);
        }
    }
}

bool isValidSjis(const char* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        if (b < 0x80)
            continue;
        if (!isSjisLeadByte(b)) {
            if (sjisChar(b) == 0)
                return false;
            continue;
        }
        if (i + 1 >= length || sjisChar(b, uint8_t(bytes[i + 1])) == 0)
            return false;
        ++i;
    }
    return true;
}

QString sjisLostChars(const QString& text)
{
    QString lost;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        qsizetype n = 1;
        bool gone = false;
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            n = 2;
            gone = true;   // code page 932 holds nothing outside the basic plane
        } else {
            gone = u != u'?' && sjisCode(u) == '?';
        }
        if (gone) {
            const QStringView c = QStringView(text).mid(i, n);
            if (!lost.contains(c))
                lost += c;
        }
        i += n - 1;
    }
    return lost;
}

QString fieldText(const char* field, std::size_t width)
{
    const void* nul = std::memchr(field, 0, width);
    if (!nul)
        return {};
    return fromSjis(field, std::size_t(static_cast<const char*>(nul) - field));
}

void setFieldText(const QString& text, char* field, std::size_t maxBytes)
{
    const QByteArray bytes = toSjis(text);
    const std::size_t n = std::min<std::size_t>(std::size_t(bytes.size()), maxBytes);
    std::memcpy(field, bytes.constData(), n);
    field[n] = '\0';
}
