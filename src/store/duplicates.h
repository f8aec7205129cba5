// When a destination that an import brings is one the table already has. Every import that
// passes over what the table holds (another table file, the CSV files and their preview) asks
// here, so that they agree.
//
// Texts are compared as the table stores them: byte for byte up to the terminating NUL (or the
// field's end), so case and width count; two empty fields are equal.
#pragma once

#include "records.h"

#include <QByteArray>
#include <QHash>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class DestTable;

// True when the two text fields of `width` bytes hold the same text.
bool sameField(const char* a, const char* b, std::size_t width);

// Two individuals are the same destination when their name, reading, department and fax number
// are equal.
bool sameKojin(const KojinRecord& a, const KojinRecord& b);
// Two groups are the same when their name and reading are equal and they have the same members
// (in any order; a member named twice counts once).
bool sameGroup(const GroupRecord& a, std::span<const int16_t> membersA, const GroupRecord& b,
               std::span<const int16_t> membersB);

// The destinations of a table as they were when it was made, to find an equal one in a step
// rather than by reading every entry for every record brought.
class DuplicateFinder {
public:
    explicit DuplicateFinder(const DestTable& table);

    // The index number of an individual equal to `rec`, 0 when there is none.
    int16_t findKojin(const KojinRecord& rec) const;
    // The index number of a group equal to `rec` with `members`, 0 when there is none.
    int16_t findGroup(const GroupRecord& rec, std::span<const int16_t> members) const;

private:
    struct Group {
        int16_t idx;
        GroupRecord rec;
        std::vector<int16_t> members;
    };
    QHash<QByteArray, std::vector<std::pair<int16_t, KojinRecord>>> kojins_;
    QHash<QByteArray, std::vector<Group>> groups_;
};
