// Reading and mending a damaged table file. docs/file-format.md ("Damage and repair") describes
// what is checked and what becomes of each kind of damage.
//
// The normal reader (tablefile.h) refuses a file as soon as anything in it is wrong. This
// reader takes whatever a file of the table format still holds: it trusts the header only when
// its checksum holds, trusts the body's lengths only when the body checksum holds (and then
// reads every entry by them, whatever counts the header gives), and otherwise walks the body entry by entry, keeping each entry whose bytes are present and
// finding the next group again when a member list has the wrong length. What it reads is kept
// raw; the per-entry repairs (texts, choice bytes, members) are separate steps, so that the
// check and repair run can take them one slot at a time.
//
// Whatever bytes it is given, the reader never reads past them, allocates at most a few
// megabytes and answers with a result.
#pragma once

#include "desttable.h"
#include "records.h"
#include "tablefile.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The largest file a table can fill: header, favorites names, 1024 individuals, 1024 groups
// with the longest member lists. A damaged file is read up to this length; what lies beyond
// it cannot belong to the table.
constexpr qint64 kLargestTableFile = 32 + 80 + qint64(kMaxKojin) * (2 + 598)
    + qint64(kMaxGroup) * (2 + 130 + 2 * qint64(kMaxMembers));

// What repairing found: the two kinds of repair that a check and repair run reports.
enum RepairKind : int16_t {
    repairNone = 0,
    repairCount = 1,   // lengths, counts, checksums, entries or members dropped
    repairText = 2,    // invalid character codes, missing terminators, choice bytes out of range
};

// A group as the damaged file holds it: its record and the member list read, unchecked.
struct RawGroup {
    GroupRecord rec;
    std::vector<int16_t> members;
};

// Everything of a damaged file that could still be read.
struct DamagedTable {
    std::array<char, 80> okonomi{};
    std::map<int, KojinRecord> kojin;   // by index number, numbers in range only
    std::map<int, RawGroup> groups;

    bool hasEntry(int idx) const;
    const KojinRecord* kojinAt(int idx) const;
    const RawGroup* groupAt(int idx) const;

    // What the reading itself repaired (repairCount for the structure, repairText for the
    // favorites names), and a short account of it in plain ASCII, one finding after another.
    int16_t found = repairNone;
    std::string note;
    // Entries that could not be kept: those found in the file and dropped (a number out of
    // range or repeated, an entry cut short, a stretch of unreadable bytes), or, in a damaged
    // body, those a trusted header counts and the file no longer holds.
    int lost = 0;
};

// Reads the contents of a table file. Files that are not tables at all are not taken:
// notATable (another magic number, or empty), newerVersion (a later format), truncated (it
// ends inside the header). Anything else gives ok and `table` with what could be read.
FileResult readDamagedTable(const QByteArray& file, DamagedTable& table);
// The same from a file; cannotRead when it is missing, not a file or unreadable.
FileResult loadDamagedTable(const QString& path, DamagedTable& table);

// Mends a text field: invalid code page 932 sequences become "?", and a field without a
// terminator keeps as many whole characters as fit before the NUL that is put in. With `fix`
// false the field is only checked. True when something was wrong with it.
bool repairTextField(char* field, std::size_t width, bool fix);
// Mends an individual: its thirteen texts (fixTexts) and its choice bytes (fixChoices: line
// type, favorites tab, communication mode, transmission option and relay output go back to
// the values of a cleared record when out of range). Returns the kinds of repair found.
int16_t repairKojinRecord(KojinRecord& rec, bool fixTexts, bool fixChoices);
// Mends a group's record in the same way (name, reading; favorites tab).
int16_t repairGroupRecord(GroupRecord& rec, bool fixTexts, bool fixChoices);
// The members that can stay: those that name an entry of `table`, each once, in their order,
// at most kMaxMembers. `dropped` tells whether any had to go.
std::vector<int16_t> repairMembers(const DamagedTable& table, const std::vector<int16_t>& members,
                                   bool& dropped);
// True when a group has no individual among its members, the condition under which saving
// warns about groups without members.
bool hasNoIndividualMember(const std::vector<int16_t>& members);

// The whole repair at once: reads `file`, mends every entry and gives the table to save.
// Returns the result of reading; on ok, `table` holds the repaired table, `found` the kinds of
// repair (0 to 3) and `emptyGroup` whether some group is left without an individual member;
// otherwise `table` is left empty.
FileResult repairTableBytes(const QByteArray& file, std::optional<DestTable>& table, int16_t& found,
                            bool& emptyGroup);
