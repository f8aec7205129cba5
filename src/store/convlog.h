// The conversion log of one import run: which records of the input file were not registered
// and why, and which values were changed on the way in. One file per run in the log folder
// ($XDG_DATA_HOME/karumio/log), Shift-JIS (code page 932) with CR LF; a run with nothing to
// report writes no file.
//
// The log is written as the run goes, through a save file that replaces nothing until the run
// ends, so that its memory does not grow with the number of entries. At most kLogBlocks entries
// about records are written; the rest are counted, and the last line of the log gives their
// number.
//
// Layout: a few header lines (title, input file, date and time, read format, encoding,
// separator), a blank line, then one block per entry: one line per fault, "<line>行目 <part>:
// <column>: <reason>" (a warning: "<line>行目 <part>: <column>: 警告: <what was done>"),
// followed by the record as it stands in the file, each of its lines indented by a tab; blocks
// are separated by blank lines.
#pragma once

#include "atomicwrite.h"

#include "csvlayout.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ConversionLog {
public:
    ConversionLog();
    ~ConversionLog();
    ConversionLog(const ConversionLog&) = delete;
    ConversionLog& operator=(const ConversionLog&) = delete;

    // Begins a log of its own; nothing is written before the first entry. An empty encoding
    // or separator (a file that has none, a table file) leaves its header line out; `title`
    // heads the log, empty: the title of a CSV conversion.
    void start(const QString& inputPath, const QString& formatName, const QString& encoding,
               const QString& separator, const QDateTime& when, const QString& title = QString());
    // Carries on the log file `path` that the read before wrote: its entries stay, this read's
    // entries follow `heading` (a line that names this read's file).
    void carryOn(const QString& path, const QString& heading);

    // A record that is not registered: its faults (a fault without a column concerns the
    // record as a whole) and extra lines of explanation, then the record's text (none when it
    // is null). Line 0: the record has no line in a file.
    void addRecord(int line, const QString& part, const std::vector<CsvFault>& faults,
                   const QStringList& notes, const QString& raw);
    // A record registered with values changed on the way in: a warning line for each.
    void addWarnings(int line, const QString& part, const std::vector<CsvFault>& warnings,
                     const QString& raw);
    // A line about the run that concerns no single record (line 0: none).
    void addNote(int line, const QString& text);

    // Entries about records not registered and about the run (warnings not counted).
    int count() const { return failures_; }
    // Warning lines.
    int warnings() const { return warnings_; }

    // Ends the log: the line about the entries left out, then the file replaces nothing and
    // is kept. True when there was nothing to write or the file was written; `path` receives
    // the file (empty when none was due), `error` why it could not be written.
    bool finish(QString& path, QString& error);

    // The log counts its entries but writes no file (a read that only looks at a file).
    void writeNothing() { failed_ = true; }

    // Most record entries written to one log.
    static constexpr int kLogBlocks = 1000;

private:
    bool open();
    void writeLines(const QStringList& lines);

    QStringList pending_;        // header lines written before the first entry
    QString carried_;            // the file whose entries come first
    QDateTime when_;
    std::unique_ptr<AtomicFile> file_;
    QString path_;
    QString error_;
    bool failed_ = false;
    int blocks_ = 0;             // record entries written
    int failures_ = 0;
    int warnings_ = 0;
    int leftRecords_ = 0;        // record entries not written (over the limit)
    int leftWarnings_ = 0;
};

// The folder of the conversion logs; created when it is missing.
QString conversionLogFolder();

// The log written by the last read that logged something ("" when none did, or its log could
// not be written): the one that "ﾛｸﾞ参照" shows (VN_getLogFileName).
QString& lastConversionLog();
