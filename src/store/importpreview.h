// What an import would make of a file, before anything is registered: the import preview shows
// the first records of a CSV or vCard file with what becomes of each (registered, passed over as
// a duplicate of an entry of the open table, refused and why), and the counts of the whole file.
//
// A CSV file is looked at in the encoding, separator and columns the user chose; the rows are
// built into records by the same rules as the import itself, so that the preview and the import
// agree. Reading streams: the rows shown are kept, the others are only counted.
#pragma once

#include "csvfile.h"
#include "csvlayout.h"

#include <QString>
#include <QStringList>
#include <vector>

// How a CSV file is to be read: the choices of the import preview.
struct CsvImportChoice {
    CsvEncoding encoding = CsvEncoding::cp932;
    char separator = ',';
    bool header = false;              // the first row names columns and is no record
    std::vector<CsvCol> columns;      // the item each column fills (CsvCol::none: not read)
    bool skipDuplicates = true;       // entries equal to one of the table are not registered
};

enum class PreviewVerdict {
    registered,     // clean: it will be registered
    duplicate,      // the table has an equal entry: passed over
    toCorrect,      // faulty in a field the correction window lets the user type (interactive mode)
    refused,        // faulty: not registered
};

struct PreviewRow {
    int line = 0;             // line of the file where the record begins
    QStringList fields;       // the texts of its columns
    PreviewVerdict verdict = PreviewVerdict::registered;
    QString reason;           // why it is refused or must be corrected; empty otherwise
};

struct PreviewCounts {
    int registered = 0;
    int duplicates = 0;
    int toCorrect = 0;
    int refused = 0;
    int groups = 0;           // rows of the group part (a CSV file of the standard layout)
};

struct PreviewResult {
    QString failure;                  // the file cannot be read at all: why; empty otherwise
    std::vector<PreviewRow> rows;     // the first records, at most the number asked for
    PreviewCounts counts;             // of the whole file
    int columnCount = 0;              // widest row among those shown
};

// The encodings a CSV file can be read in, in the order the preview offers them.
std::vector<CsvEncoding> previewEncodings();

// A CSV file opened for the preview: what was detected when it was opened, and its records as
// the choices make them.
class CsvPreviewFile {
public:
    // Opens `path`; false with failure() set when it cannot be read as a text file.
    bool open(const QString& path);
    QString failure() const { return failure_; }

    // The choices proposed for the file: the detected encoding and separator, the header row
    // and the columns named by it (or, with `formatLayout` non-empty, the columns of that read
    // format).
    CsvImportChoice proposal(const CsvLayout& formatLayout = {}) const;
    // The fields of the first row in `encoding` with `separator`.
    QStringList firstRow(CsvEncoding encoding, char separator) const;

    // The first `shown` records and the counts of the whole file as `choice` reads it; `readMode`
    // 0 lets faults of the name, the reading and the fax number be corrected.
    PreviewResult read(const CsvImportChoice& choice, int shown, int16_t readMode) const;

private:
    // The format as `encoding` and `separator` change what was detected.
    CsvFormat formatFor(CsvEncoding encoding, char separator) const;

    QString path_;
    QString failure_;
    CsvFormat detected_;
};

// The faults of a record as one text: "column: reason" for each.
QString previewFaultText(const std::vector<CsvFault>& faults);

// Collects a preview: every row counts, the first `shown` are kept.
struct PreviewTally {
    PreviewResult result;
    void add(PreviewRow row, int shown);
};

// The items of a vCard file's destinations, in the order the preview shows them.
const std::vector<CsvCol>& vcardPreviewColumns();
// The first `shown` destinations of the vCard file `path` and the counts of the whole file.
PreviewResult previewVCardFile(const QString& path, int shown, bool skipDuplicates, int16_t readMode);
