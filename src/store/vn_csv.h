// The VN_ functions of CSV destination files and of the conversion log. docs/csv-formats.md
// describes the files.
//
// Reading is driven record by record by the import: VN_CSVRead_Open, then VN_CSVRead_Kojin
// until the individual part ends, VN_CSVSkip_Kojin to pass over the rest of a part or to enter
// the group part, VN_CSVRead_Group for each group, VN_CSVRead_Close. Records that are not
// registered go into the conversion log of the run, which VN_CSVRead_Close writes.
//
// Writing: VN_CSVWrite (registration order) and VN_CSVSortWrite (an order given by the
// caller) write the whole open table in the standard layout, Shift-JIS with CR LF.
#pragma once

#include "importpreview.h"
#include "records.h"

#include <QString>
#include <cstdint>

// File kinds of VN_CSVRead_Open and the reading calls.
constexpr int16_t kCsvDestinationFile = 1;
constexpr int16_t kSpeedDialKojinFile = 2;   // a machine's individual speed-dial file
constexpr int16_t kSpeedDialGroupFile = 3;   // a machine's group speed-dial file
// Source kind of VN_CSVRead_Kojin and VN_CSVRead_Group for either speed-dial file.
constexpr int16_t kSpeedDialSource = 2;

// Results of VN_CSVRead_Kojin, VN_CSVRead_Group and VN_CSVSkip_Kojin besides 0 (a clean
// record; for a skip: the part was passed over).
constexpr int16_t kCsvNoRecord = -1;        // nothing was read: the part has ended
constexpr int16_t kCsvGroupsFollow = 100;   // the individual part has ended, groups follow
constexpr int16_t kCsvCannotGoOn = 101;     // the file cannot be read further (logged)
constexpr int16_t kCsvCorrectable = 102;    // faulty, the user may correct it (read mode 0)
constexpr int16_t kCsvNotRegistered = 103;  // faulty, logged; it is not to be registered
// The group part has ended and the individuals of a file joined to this one follow (its header
// row repeated): read individuals again, then its groups.
constexpr int16_t kCsvKojinFollow = 104;
// The record equals a destination of the table and the import was asked to pass such over:
// logged as a duplicate, not registered.
constexpr int16_t kCsvDuplicate = 105;

// Read status values besides 0 (more records may follow).
constexpr int16_t kCsvStatusNone = -1;      // no record was read
constexpr int16_t kCsvStatusLast = -2;      // the record just read is the last of the file

// Skip reasons of VN_CSVSkip_Kojin.
constexpr int16_t kCsvSkipGroupPart = 1;    // the individual part ended because groups begin
constexpr int16_t kCsvSkipLimit = 2;        // a maximum was reached: the rest is passed over

// End status of VN_CSVRead_Close.
constexpr int16_t kCsvEndNormal = 0;
constexpr int16_t kCsvEndSomeNotRegistered = 1;
constexpr int16_t kCsvEndCannotRead = 2;
constexpr int16_t kCsvEndStopped = 5;

// The member buffer of VN_CSVRead_Group holds this many entries.
constexpr int kCsvMemberBuffer = 1025;

// Opens the file `path` of kind `fileKind` for reading: 1 a CSV destination file, 2 the
// individual speed-dial file of a machine, 3 its group speed-dial file. `mode` 1 starts a new
// conversion log; mode 0 (the group speed-dial file read right after the individual one)
// carries on the log that the read before it wrote, so that one log holds both files of a
// speed-dial import. The date is the registration date of records that give none.
// `windowHandle` names the caller's window (0 in a batch run); the store shows nothing.
// Non-zero when the file does not exist or cannot be opened (kVnCannotRead), or for another
// file kind (kVnBadArgument). A file that opens but cannot be read as a file of its kind
// (binary, too large, no header row, the other speed-dial file) is reported by the first read
// as 101, with its reason in the log.
//
// Speed-dial files are read in error mode whatever the read mode says: a faulty row is logged
// and not registered. VN_CSVRead_Kojin hands out the rows of an individual speed-dial file with
// `requested` = the speed-dial number; VN_CSVRead_Group those of a group speed-dial file, its
// members resolved to the individuals that the rows of those speed-dial numbers became, in this
// import or an earlier one since the table was opened (saving opens it anew). A member whose speed-dial number names
// no such individual is logged and left out; a group left without members is not registered.
// VN_CSVSkip_Kojin passes over the rest of either file (part 1 for the individual file, part 0
// or 2 for the group file).
[[nodiscard]] int16_t VN_CSVRead_Open(const QString& path, int16_t fileKind, int16_t mode,
                                      int16_t year, int16_t month, int16_t day,
                                      quintptr windowHandle);

// Reads the next individual into `rec` (cleared beforehand by the caller). `status` receives
// -1 when nothing was read, -2 when this was the file's last record, else 0; `requested` the
// record's ID (0 when it gives none), to be handed to VN_writeKojin; `readPos` the byte offset
// reached. `selIndex` 0 reads the standard layout, 1..10 the user-defined read format in slot
// selIndex - 1. With `readMode` 0 and `batchMode` 0, a record whose only faults are in the
// name, the reading or the fax number is 102 (those fields left empty for the user to type);
// every other faulty record is 103 and logged. `recordNo`, the counts and `existIdx` (the
// index numbers registered before the run) are the caller's bookkeeping; the reader does not
// need them.
[[nodiscard]] int16_t VN_CSVRead_Kojin(int16_t sourceKind, KojinRecord& rec, int16_t& status,
                                       int16_t& recordNo, int16_t& requested,
                                       int16_t existCount, int16_t kojinCount, int16_t added,
                                       const int16_t* existIdx, int16_t batchMode,
                                       int32_t& readPos, int16_t selIndex, int16_t readMode);

// Reads the next group into `rec`; `members` (kCsvMemberBuffer entries) receives the index
// numbers that the member IDs became in this run, `rec.memberCount` their number. A member
// ID that names no individual row of the file, or a row that was not registered, makes the
// group faulty, as do more than 50 members.
[[nodiscard]] int16_t VN_CSVRead_Group(int16_t sourceKind, GroupRecord& rec, int16_t& status,
                                       int16_t* members, int16_t& recordNo, int16_t existCount,
                                       int16_t groupCount, int16_t added,
                                       const int16_t* existIdx, int16_t batchMode,
                                       int32_t& readPos, int16_t readMode);

// Passes over the rest of `part` (1 individuals, 2 groups). With reason 2 the record read last
// and the records passed over are logged as not registered. For part 1 the result is 100 when
// the group part follows (the next call is VN_CSVRead_Group), 101 when its header row is
// missing, else 0 with status -1. For part 2 the result is 0 with status -1.
[[nodiscard]] int16_t VN_CSVSkip_Kojin(int16_t& status, int16_t part, int16_t fileKind,
                                       int16_t reason, int32_t& readPos);

// The user declined to register the faulty record read last (102): it goes into the log.
[[nodiscard]] int16_t VN_RewriteLogInfoAndOutputMsg();

// Ends the reading. With end status 5 the record read last is logged as not registered and
// the log notes where the reading stopped. Writes the log when it holds entries; `loggedCount`
// receives their number. kVnWriteFailed when the log could not be written.
[[nodiscard]] int16_t VN_CSVRead_Close(int16_t endStatus, int16_t& loggedCount);

// What the last read that VN_CSVRead_Close ended came to: for the closing messages of the
// import and of a batch run.
struct CsvReadReport {
    int records = 0;       // records the file held and the reads handed out or passed over
    int warnings = 0;      // warning lines: values changed on the way in and registered so
    int logged = 0;        // entries of the log about records not registered and the reading
    int duplicates = 0;    // of them, records passed over as duplicates of the table's
    QString stopReason;    // why the file could not be read on (101); empty when it was
    QString logPath;       // the log written; empty when there was nothing to log or it failed
    QString logError;      // why the log could not be written; empty when it was (or none was due)
};
// Fills `report` for the last read closed; kVnNotFound (and an empty report) before any.
[[nodiscard]] int16_t VN_CSVRead_LastReport(CsvReadReport& report);

// The choices of the import preview for the next VN_CSVRead_Open: of a CSV destination file its
// encoding, separator, header row and columns (instead of the read format's); of a CSV or vCard
// file whether records equal to a destination of the table are passed over (kCsvDuplicate),
// as the merge of another table file does: an individual with the same name, reading,
// department and fax number, a group with the same name, reading and members. That open
// forgets them.
void VN_CSVRead_Choose(const CsvImportChoice& choice);

// What sent the record read last to the correction window (or out of the import): its line and
// each fault with the column, the reason and the column's text as the file gave it.
struct CsvRecordFaults {
    struct Fault {
        CsvCol column = CsvCol::none;
        QString columnName;     // empty for a fault of the record as a whole
        QString reason;
        QString value;          // the field as the file gave it
    };
    int line = 0;
    std::vector<Fault> faults;
};
// kVnNotFound (and an empty result) when no record has been read.
[[nodiscard]] int16_t VN_CSVRead_LastFaults(CsvRecordFaults& out);

// The path of the log written by the last run that logged something; kVnNotFound (and an
// empty path) when no run has written one.
[[nodiscard]] int16_t VN_getLogFileName(QString& path);
// The folder that holds the conversion logs (created when missing).
[[nodiscard]] int16_t VN_getLogFolder(QString& dir);

// Writes the open table to `path` in registration order. kVnNoTable without a table,
// kVnWriteFailed when the file could not be written (the old file stays whole).
[[nodiscard]] int16_t VN_CSVWrite(const QString& path);
// The same in the order given: `kojinIdx` and `groupIdx` hold up to 1024 index numbers each,
// ended by 0. Registered entries that the lists leave out follow in registration order.
[[nodiscard]] int16_t VN_CSVSortWrite(const QString& path, const int16_t* kojinIdx,
                                      const int16_t* groupIdx);
