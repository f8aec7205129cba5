// A CSV file as rows of fields: RFC 4180 tokenising by libcsv (quoted fields, line breaks and
// doubled quotes inside quotes), CR LF, LF or CR line ends, blank lines left out. Every row
// keeps where it stands in the file (its first line number and its byte offsets), so that the
// readers can report a record by its line and show progress in bytes.
//
// The bytes are tokenised as they are: CP932 and UTF-8 never use the bytes of ',', '"', CR or
// LF inside a character, so the fields can be cut before they are decoded.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

enum class CsvEncoding {
    cp932,      // Shift-JIS as Windows writes it (also plain ASCII)
    utf8,       // UTF-8 with a byte order mark, or valid UTF-8 that is not plain ASCII
};

struct CsvRow {
    QList<QByteArray> fields;   // undecoded bytes of each field, quotes removed
    int line = 0;               // line number (from 1) where the row begins
    qint64 begin = 0;           // byte offset of the row's first byte
    qint64 end = 0;             // byte offset just after the row and its line break
};

class CsvDocument {
public:
    // Tokenises `bytes`: detects the encoding, skips a UTF-8 byte order mark.
    static CsvDocument parse(const QByteArray& bytes);

    CsvEncoding encoding() const { return encoding_; }
    // True when the bytes hold a NUL byte: no text file, so no CSV file either.
    bool hasNulByte() const { return hasNul_; }
    qint64 size() const { return bytes_.size(); }
    // Rows that hold something: rows whose fields are all empty or blank are left out.
    const std::vector<CsvRow>& rows() const { return rows_; }

    // A field as text in the file's encoding.
    QString text(const QByteArray& field) const;
    QStringList texts(const CsvRow& row) const;
    // The row as it stands in the file, without its final line break (it may hold line breaks
    // of quoted fields), decoded.
    QString rawText(const CsvRow& row) const;

private:
    CsvEncoding encoding_ = CsvEncoding::cp932;
    bool hasNul_ = false;
    QByteArray bytes_;
    std::vector<CsvRow> rows_;
};

// True when the bytes are valid UTF-8.
bool isValidUtf8(const QByteArray& bytes);
