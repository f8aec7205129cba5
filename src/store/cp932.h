// Conversion between Unicode text and code page 932 (the Microsoft variant of Shift-JIS),
// done by ICU's "windows-31j" converter. A character that code page 932 cannot hold becomes
// "?" (one byte). Invalid byte sequences decode to U+FFFD. Seven symbols that Linux input
// methods give for Japanese ones (〜 − ‖ ¢ £ ¬ —) are written as their full-width forms, one way,
// as glibc's CP932 converter writes them.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

QByteArray toSjis(const QString& text);

// Lead and trail bytes of the double-byte characters.
constexpr bool isSjisLeadByte(uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
constexpr bool isSjisTrailByte(uint8_t b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}
// The character that one sequence of code page 932 stands for: a single byte that is not a
// lead byte (second unused), or a lead byte and the byte after it. 0 when the sequence is no
// character of the code page, and for the NUL byte. Taken from the converter once.
char16_t sjisChar(uint8_t first, uint8_t second = 0);
// Calls fn(sequence, character) for every single byte and every lead-trail pair that stands
// for a character (a pair as lead * 256 + trail), singles first.
void forEachSjisChar(const std::function<void(uint16_t, char16_t)>& fn);
namespace cp932detail {
// Codes of the UTF-16 units taken so far, each stored as code + 0x10000 (0: not taken yet).
extern int32_t codeTable[65536];
int16_t fillCode(char16_t u);
} // namespace cp932detail

// The code of one UTF-16 unit in code page 932: 0..255 for a single byte, lead * 256 + trail
// read as a signed 16-bit number for a double-byte character, "?" (63) when it has none.
// Measuring texts asks for it for every character, so it is a table lookup once known.
inline int16_t sjisCode(char16_t u)
{
    const int32_t v = cp932detail::codeTable[u];
    return v != 0 ? int16_t(v - 0x10000) : cp932detail::fillCode(u);
}
QString fromSjis(const char* bytes, std::size_t length);
inline QString fromSjis(const QByteArray& bytes) { return fromSjis(bytes.constData(), std::size_t(bytes.size())); }

// True when every byte and byte pair is a character of code page 932 (an incomplete pair, a
// lead byte with a trail byte that cannot follow it, or a code the page leaves empty is not).
bool isValidSjis(const char* bytes, std::size_t length);
inline bool isValidSjis(const QByteArray& bytes) { return isValidSjis(bytes.constData(), std::size_t(bytes.size())); }
// The characters of `text` that code page 932 cannot hold (toSjis writes "?" for each), every
// one once, in the order they first appear.
QString sjisLostChars(const QString& text);

// The text of a fixed byte field: the bytes before its first NUL; empty when it holds none.
QString fieldText(const char* field, std::size_t width);
// Stores text into a fixed byte field: at most maxBytes bytes of its encoding, then a NUL.
// The bytes after the NUL are left as they were.
void setFieldText(const QString& text, char* field, std::size_t maxBytes);
