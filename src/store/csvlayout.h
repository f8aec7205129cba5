// The columns of the CSV destination files and how a row becomes a record.
//
// A read format is a list of columns. The fourteen items that a user-defined read format can
// name have the codes 1..14 (ID, name, reading, department, fax number, telephone, e-mail,
// memo, communication mode, box number, box password, relay station ID, relay output, broadcast
// destinations); the standard layout has three more columns of its own (line type,
// transmission option, registration date) and takes its column order from its header row. The
// group part of a file has columns of its own.
//
// Building a record checks each field the way the entry windows check it; every fault names
// the column and gives the reason in Japanese for the conversion log. A fault of the name, the
// reading or the fax number can be corrected in the entry window: such a field is left empty
// in the record so that the window lets the user type it.
#pragma once

#include "records.h"
#include "recordrules.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

enum class CsvCol : int16_t {
    none = 0,
    // Items of the read formats.
    id = 1,
    name = 2,
    yomi = 3,
    busho = 4,
    faxNo = 5,
    telNo = 6,
    email = 7,
    memo = 8,
    comMode = 9,
    boxNo = 10,
    boxPass = 11,
    relayId = 12,
    relayOutput = 13,
    dohoList = 14,
    // Columns of the standard layout only.
    naisen = 101,
    sendOption = 102,
    regDate = 103,
    // Columns of the group part.
    groupId = 201,
    groupName = 202,
    groupYomi = 203,
    groupDate = 204,
    members = 205,
    // Columns of the machines' speed-dial files.
    speedDialNo = 301,     // the speed-dial number of an individual row
    sdGroupNo = 302,       // the machine's number of a group row
    sdMembers = 303,       // the speed-dial numbers of a group's members
};

// The name a column has in a header row (and in the read-format editor for codes 1..14).
QString csvColumnName(CsvCol col);

struct CsvLayout {
    std::vector<CsvCol> columns;   // column i of a row holds columns[i]
    // The last column takes the rest of the row: the members of a group, or the broadcast
    // destinations of a read format (whose entries are themselves separated by commas).
    bool lastTakesRest = false;
    bool empty() const { return columns.empty(); }
};

// The columns that the standard layout writes, in order.
CsvLayout standardKojinLayout();
CsvLayout standardGroupLayout();
// The text of the row that begins the group part.
QString groupPartMarker();

// A header row of the individual part: recognised when it names the name, the reading and the
// fax number; every named column is taken where it stands, unknown names are passed over.
std::optional<CsvLayout> kojinHeader(const QStringList& fields);
// The required columns (名前, ふりがな, ﾌｧｸｽ番号, by their names) that a row naming some known
// column of the individual part lacks; empty when it names none of them (no header row at
// all) or all three.
QStringList missingKojinColumns(const QStringList& fields);
// A header row of the group part: recognised when it names the group name and the reading.
std::optional<CsvLayout> groupHeader(const QStringList& fields);
// True for the row that begins the group part.
bool isGroupPartMarker(const QStringList& fields);
// The layout of a user-defined read format (item codes in column order); empty when the
// format names no usable column.
CsvLayout formatLayout(const ReadInfo& info);

// Codes a read format may hold beyond the fourteen items (a format saved from the import
// preview holds them): the standard layout's own columns, and a code -n for n columns in a
// row that are not read.
constexpr int16_t kFormatCodeNaisen = 15;
constexpr int16_t kFormatCodeSendOption = 16;
constexpr int16_t kFormatCodeRegDate = 17;
constexpr int kFormatMostSkipped = 9999;
// True for a code a stored read format may hold.
bool isFormatCode(int code);
// The column a code of a read format stands for; none for a run of columns not read.
CsvCol formatCodeColumn(int code);
// The code that stands for `col` in a read format; 0 for a column no format can hold.
int16_t formatCodeOf(CsvCol col);

struct CsvFault {
    CsvCol column = CsvCol::none;   // none: the record as a whole
    QString reason;
    bool correctable = false;       // the entry window lets the user fix it
};

struct KojinRow {
    KojinRecord rec;
    int id = 0;                    // 0 when the row names none
    std::vector<CsvFault> faults;
    std::vector<CsvFault> warnings;   // values changed on the way in (the record is kept)
    bool correctableOnly() const;
};

struct GroupRow {
    GroupRecord rec;
    std::vector<int> memberIds;    // in the order given, each once
    std::vector<CsvFault> faults;
    std::vector<CsvFault> warnings;
    bool correctableOnly() const;
};

// Builds an individual from the texts of one row. `today` is the registration date of a row
// that gives none.
KojinRow buildKojin(const QStringList& fields, const CsvLayout& layout, const QDate& today);
// Builds a group; its members stay IDs, the caller resolves them.
GroupRow buildGroup(const QStringList& fields, const CsvLayout& layout, const QDate& today);

// ---- The machines' speed-dial files ----
// Two files: the individual speed-dial file (one row per speed-dial number of the machine) and
// the group speed-dial file (one row per group, its members given as speed-dial numbers). Both
// begin with a header row; docs/csv-formats.md describes them.

// Speed-dial numbers and group numbers of a machine: 1 to this.
constexpr int kLastSpeedDialNo = 9999;

// A header row of the individual speed-dial file: recognised when it names the speed-dial
// number, the name, the reading and the fax number; the other columns are those of the
// standard layout (without its ID).
std::optional<CsvLayout> speedDialKojinHeader(const QStringList& fields);
// A header row of the group speed-dial file: recognised when it names the group number, the
// group name, the reading and the members.
std::optional<CsvLayout> speedDialGroupHeader(const QStringList& fields);

struct SpeedDialGroupRow {
    GroupRow group;                // the record; group.memberIds holds speed-dial numbers
    int number = 0;                // the machine's group number, 0 when faulty
};

// Builds an individual from a row of the individual speed-dial file; KojinRow::id is the
// speed-dial number (0 when it is faulty).
KojinRow buildSpeedDialKojin(const QStringList& fields, const CsvLayout& layout, const QDate& today);
// Builds a group from a row of the group speed-dial file; its members stay speed-dial numbers.
SpeedDialGroupRow buildSpeedDialGroup(const QStringList& fields, const CsvLayout& layout,
                                      const QDate& today);

// The registration date as the CSV files write it.
QString dateText(int16_t year, int16_t monthDay);

// A text compared the way header names and choices are recognised: width and case folded,
// blanks removed.
QString csvKey(const QString& text);

// The column of the individual part that a header name stands for (its name or one of the
// other names the header row accepts); none for a name it does not know.
CsvCol kojinColumnNamed(const QString& header);
