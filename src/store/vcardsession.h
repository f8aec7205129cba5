// The vCard reader behind VN_CSVRead_Open and the reading calls of the store, for the file kind
// kVCardFile: the import reads a vCard file through the same calls as a CSV destination file.
// Only code of the store (and the fuzzing harness) includes this header.
#pragma once

#include "records.h"
#include "vn_csv.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>

class QIODevice;

// True while a vCard file is open for reading.
bool vcardReadOpen();
// Starts reading `device` (open for reading) as the vCard file `name`; a read still open is
// dropped. `today` is the registration date of the destinations.
// With `skipDuplicates`, destinations equal to one of the open table are passed over
// (kCsvDuplicate) and logged.
void openVCardRead(std::unique_ptr<QIODevice> device, const QString& name, const QDate& today,
                   bool skipDuplicates = false);
// The same on bytes in memory (the fuzzing harness, the tests).
void openVCardReadBytes(const QByteArray& bytes, const QString& name, const QDate& today);
// Drops an open read without writing its log.
void dropVCardRead();

// The calls of vn_csv.h for a vCard file: VN_CSVRead_Kojin, VN_CSVSkip_Kojin,
// VN_RewriteLogInfoAndOutputMsg and VN_CSVRead_Close (`report` receives what the read came
// to: the log written, empty when there was nothing to write; false when it could not be
// written, with the reason in the report).
int16_t vcardReadKojin(KojinRecord& rec, int16_t& status, int16_t& requested, int32_t& readPos,
                       int16_t batchMode, int16_t readMode);
int16_t vcardSkip(int16_t& status, int16_t part, int16_t reason, int32_t& readPos);
int16_t vcardRewriteLog();
bool vcardClose(int16_t endStatus, int16_t& loggedCount, CsvReadReport& report);

// VN_CSVRead_LastFaults for a vCard file.
int16_t vcardLastFaults(CsvRecordFaults& out);

// Warnings of the last read that closed: values changed on the way in.
int vcardLastWarnings();
