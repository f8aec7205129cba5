// The conversion log of one import run: which records of the input file were not registered,
// and why. One file per run in the log folder ($XDG_DATA_HOME/karumio/log), Shift-JIS (code
// page 932) with CR LF; a run with nothing to report writes no file.
//
// Layout: a few header lines (title, input file, date and time, read format, encoding), a
// blank line, then one block per entry: one line per fault, "<line>行目 <part>: <column>:
// <reason>", followed by the record as it stands in the file, each of its lines indented by a
// tab; blocks are separated by blank lines.
#pragma once

#include "csvlayout.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

class ConversionLog {
public:
    // `title` heads the log; empty: the title of a CSV conversion.
    void start(const QString& inputPath, const QString& formatName, const QString& encoding,
               const QDateTime& when, const QString& title = QString());
    // A record that is not registered: its faults (a fault without a column concerns the
    // record as a whole) and extra lines of explanation, then the record's text.
    void addRecord(int line, const QString& part, const std::vector<CsvFault>& faults,
                   const QStringList& notes, const QString& raw);
    // A line about the run that concerns no single record (line 0: none).
    void addNote(int line, const QString& text);
    int count() const { return int(entries_.size()); }
    bool empty() const { return entries_.empty(); }

    // The whole log as it is written to the file.
    QByteArray bytes() const;
    // Writes the log into the log folder under a new name when it holds entries; `path`
    // receives the file's path. False when the file could not be written.
    bool write(QString& path) const;

private:
    QStringList header_;
    QDateTime when_;
    std::vector<QStringList> entries_;
};

// The folder of the conversion logs; created when it is missing.
QString conversionLogFolder();
