// A CSV file as rows of fields, read as a stream: a fixed buffer, one row at a time, so that
// memory does not grow with the file's rows, and time grows linearly with its size.
//
// Two steps, so that any caller (the import, a preview) can show what was detected before it
// reads: detectCsvFormat() looks at the whole file once and tells its encoding (Shift-JIS as
// Windows writes it, UTF-8, UTF-16 with a byte order mark) and its separator (a comma, or a tab
// when the first row holds tabs and no comma); a CsvReader then hands out the rows of a file in
// a format, detected or chosen.
//
// Tokenising follows RFC 4180: quoted fields may hold separators, doubled quotes and line
// breaks; rows end with CR LF, LF or CR; blank lines and rows whose fields are all blank (which
// spreadsheets write for empty rows) are passed over. A quote inside an unquoted field is a
// character of it; text after a closing quote belongs to the same field.
//
// The fields are cut before they are decoded: CP932 and UTF-8 never use the bytes of ',', '"',
// TAB, CR or LF inside a character. UTF-16 is turned into UTF-8 on the way in.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class QIODevice;

enum class CsvEncoding {
    cp932,      // Shift-JIS as Windows writes it (also plain ASCII)
    utf8,       // with a byte order mark, or (without) valid UTF-8 that is not plain ASCII
    utf16le,    // with its byte order mark FF FE ("Unicode text" of spreadsheets)
    utf16be,    // with its byte order mark FE FF
};

// The name the log and the messages give an encoding: "Shift_JIS", "UTF-8", "UTF-16LE", …
QString csvEncodingName(CsvEncoding encoding);

struct CsvFormat {
    CsvEncoding encoding = CsvEncoding::cp932;
    char separator = ',';
    qint64 size = 0;            // the file's length in bytes
    qint64 textStart = 0;       // where the text begins (after a byte order mark)
    bool hasNul = false;        // a NUL character: no text file, so no CSV file either
    // Without a byte order mark: the file holds lines of both encodings (some valid UTF-8 that
    // is not ASCII, some not). The rows of the other encoding are faulty when read.
    bool mixed = false;
};

// Reads the whole device (open for reading) in pieces and tells how its text is written. The
// device is at its start again afterwards. A device that cannot be read gives the format of
// what was read.
CsvFormat detectCsvFormat(QIODevice& device);

// Most bytes kept of one field, and most fields kept of one row: far beyond any field of a
// destination, so a longer field or a row with more non-empty fields is faulty anyway (the row
// says so, see CsvRow::cut). The limits keep a row's memory small whatever the file holds.
constexpr int kCsvFieldBytes = 4096;
constexpr int kCsvRowFields = 1100;
// Most bytes of a row kept as its text for the log.
constexpr int kCsvRawBytes = 4096;

struct CsvRow {
    QList<QByteArray> fields;   // bytes of each field, quotes removed (UTF-8 for UTF-16 files)
    int line = 0;               // line number (from 1) where the row begins
    qint64 begin = 0;           // byte offset of the row's first byte in the file
    qint64 end = 0;             // byte offset just after the row and its line break
    QByteArray raw;             // the row as it stands, without its line break, at most
                                // kCsvRawBytes (longer: cut, rawCut set)
    bool rawCut = false;
    int cutField = -1;          // a field longer than kCsvFieldBytes (its index), or
                                // kCsvRowFields when non-empty fields lie beyond the fields
                                // kept; -1 when the row is whole
};

class CsvReader {
public:
    CsvReader() = default;
    // Reads `device` (not owned, open for reading) from its start, as `format` says.
    CsvReader(QIODevice* device, const CsvFormat& format);

    const CsvFormat& format() const { return format_; }
    // The next row that holds something; false at the end of the file, or when the device
    // failed (failed() then).
    bool next(CsvRow& row);
    bool failed() const { return failed_; }

    // A field as text in the file's encoding (invalid sequences become U+FFFD).
    QString text(const QByteArray& field) const;
    QStringList texts(const CsvRow& row) const;
    // The row as it stands in the file (it may hold the line breaks of quoted fields).
    QString rawText(const CsvRow& row) const;
    // True when `field` is valid in the file's encoding.
    bool isValid(const QByteArray& field) const;

private:
    bool fill();
    qint64 offsetAt(qsizetype index) const;

    QIODevice* device_ = nullptr;
    CsvFormat format_;
    QByteArray buf_;             // bytes to tokenise (UTF-8 for UTF-16 files)
    qsizetype at_ = 0;
    qint64 srcBegin_ = 0;        // file offsets of the bytes in buf_
    qint64 srcEnd_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    int line_ = 1;
    bool afterCr_ = false;       // the byte before was a CR (a following LF ends no line)
    // UTF-16: a byte of an unfinished code unit, and a high surrogate waiting for its pair.
    int oddByte_ = -1;
    char16_t highSurrogate_ = 0;
};

// True when the bytes are valid UTF-8.
bool isValidUtf8(const char* bytes, qsizetype size);
inline bool isValidUtf8(const QByteArray& bytes) { return isValidUtf8(bytes.constData(), bytes.size()); }
// True when the bytes are valid UTF-8 holding a character of three or four bytes, as Japanese
// text in UTF-8 does (kana and kanji); Shift-JIS text practically never is.
bool isWideUtf8(const QByteArray& bytes);
