// What the lists need to keep rows between listings: a stamp of everything a list row shows
// of an entry. Included at the end of vn.h.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// The state of a list row: the entry's stamp and, for a group, its first member's number and
// stamp. Two equal stamps mean the same texts; the stamps of one entry never repeat in a run,
// across tables too.
struct ListStamp {
    uint64_t entry = 0;
    uint64_t firstMember = 0;
    int16_t firstMemberIdx = 0;

    bool operator==(const ListStamp&) const = default;
};

// The entries an open tag cursor has still to give (VN_openTag), each as its number and stamp,
// without their texts; the cursor is then at its end. A listing that kept its rows reads the
// texts only of entries whose stamp changed (VN_readListEntry). 0 success; kVnNoTable;
// kVnNoMoreData when no cursor of that tag is open.
[[nodiscard]] int16_t VN_readTagStamps(int16_t tag, std::vector<std::pair<int16_t, ListStamp>>& entries);

// The list texts of entry idx, as VN_readTagData gives them. 0 success; kVnNoTable; kVnNotFound
// for a number that is not registered.
[[nodiscard]] int16_t VN_readListEntry(int16_t idx, IndexList& entry);
