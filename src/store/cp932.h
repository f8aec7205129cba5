// Conversion between Unicode text and code page 932 (the Microsoft variant of Shift-JIS),
// done by ICU's "windows-31j" converter. A character that code page 932 cannot hold becomes
// "?" (one byte). Invalid byte sequences decode to U+FFFD.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

QByteArray toSjis(const QString& text);
QString fromSjis(const char* bytes, std::size_t length);
inline QString fromSjis(const QByteArray& bytes) { return fromSjis(bytes.constData(), std::size_t(bytes.size())); }

// The text of a fixed byte field: the bytes before its first NUL; empty when it holds none.
QString fieldText(const char* field, std::size_t width);
// Stores text into a fixed byte field: at most maxBytes bytes of its encoding, then a NUL.
// The bytes after the NUL are left as they were.
void setFieldText(const QString& text, char* field, std::size_t maxBytes);
