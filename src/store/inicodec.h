// The text of the settings file: sections of "key=value" lines, values kept on one line with
// \r, \n, \t, \\ and other control characters escaped. Reading is lenient: blank lines,
// comments (";" or "#"), lines outside a section and lines without a key are skipped, a key
// given twice keeps its last value, and keys and section names are trimmed.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>

namespace ini {

using Section = std::map<QString, QString>;
using Data = std::map<QString, Section>;

// A value written on one line, and read back.
QString escape(const QString& text);
QString unescape(const QString& text);

// The sections of a file's text (UTF-8, LF or CR LF).
Data parse(const QByteArray& bytes);

class Reader {
public:
    explicit Reader(const Data& data) : data_(data) {}

    // The number of a key; `fallback` when it is missing or not a 16-bit number.
    int16_t number(const QString& section, const QString& key, int16_t fallback) const;
    // The text of a key into a field of `width` bytes (at most width - 1 bytes and a NUL);
    // the field stays as it is when the key is missing.
    void text(const QString& section, const QString& key, char* field, std::size_t width) const;

private:
    const QString* value(const QString& section, const QString& key) const;
    const Data& data_;
};

class Writer {
public:
    void section(const QString& name);
    void number(const QString& key, int value);
    // The text of a field of `width` bytes (up to its NUL).
    void text(const QString& key, const char* field, std::size_t width);
    QByteArray bytes() const { return text_.toUtf8(); }

private:
    QString text_;
};

} // namespace ini
