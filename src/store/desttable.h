// The destination table as the store keeps it in memory while it is open: the individuals,
// the groups with their member lists, the five favorites names, and what the last deletion of
// each index number needs for its undo.
//
// Invariants the operations keep:
// - an index number is registered at most once; individuals 1..1024, groups 16385..17408;
// - a member list names registered entries only (a deleted entry leaves every group);
// - a group record's member count equals the length of its member list.
#pragma once

#include "records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// Tag codes: 1..10 the kana rows あ か さ た な は ま や ら わ, 11 "A-Z／数字",
// 16 × n favorites tab n (n = 1..5).
constexpr int16_t kTagOther = 11;
constexpr int16_t kTagFavoritesStep = 16;

// The index tag an entry is filed under by the first character of its reading.
int16_t tagOfReading(const char* yomi, std::size_t width);
// True for the tag codes a cursor can be opened on.
bool isValidTag(int tag);

// Longest member list the store accepts (every registered entry once).
constexpr int kMaxMembers = kMaxKojin + kMaxGroup;

// Results of the table operations; the VN_ functions hand them on.
enum class TableResult : int16_t {
    ok = 0,
    notFound = 2,       // no such entry, or an index number outside its range
    badArgument = 3,
    full = 5,           // 1024 individuals or 1024 groups are registered
    cannotUndo = 7,     // nothing to undo for this number, or the number is taken again
};

class QIODevice;
enum class FileResult : int16_t;

class DestTable {
public:
    DestTable();

    // A new table: no entries, favorites names "お好み１" … "お好み５".
    static DestTable makeEmpty();

    int kojinCount() const { return int(kojins_.size()); }
    int groupCount() const { return groupCount_; }

    bool hasKojin(int idx) const;
    bool hasGroup(int idx) const;
    bool hasEntry(int idx) const { return hasKojin(idx) || hasGroup(idx); }

    const KojinRecord* kojin(int idx) const;
    const GroupRecord* group(int idx) const;
    const std::vector<int16_t>* members(int idx) const;

    // A number that changes whenever the entry's texts, favorites number or (for a group) its
    // member list change; no two states of any entry of any table of this run share one. 0 for
    // a number that is not registered. Lists keep the rows they made with it.
    uint64_t stamp(int idx) const;

    // idx 0 or a free number registers a new individual, a registered number is overwritten.
    // A new individual takes `requested` when that is a free number, else the lowest free one.
    // `assigned` receives the number used.
    TableResult writeKojin(const KojinRecord& rec, int idx, int requested, int16_t* assigned);
    // The same for a group. Member numbers that name no registered entry are left out.
    TableResult writeGroup(const GroupRecord& rec, int idx, const int16_t* members, int count,
                           int16_t* assigned);
    // Deletes an entry; it leaves every group it was a member of. The cost follows the member
    // lists of the groups it belongs to, not the size of the table.
    TableResult deleteKojin(int idx);
    TableResult deleteGroup(int idx);
    // Gives back the entry of the last deletion of `idx` with its favorites number, its
    // memberships in the groups that still exist and have room for it, and (for a group) its
    // members that are still registered.
    TableResult undoKojin(int idx);
    TableResult undoGroup(int idx);
    // Forgets what the deletions so far need for their undo (a table read again from its file
    // has nothing to undo either).
    void forgetDeletions();

    // Fills a list entry: all texts of an individual; name and reading of a group, the other
    // texts empty.
    bool fillIndexList(int idx, IndexList& entry) const;

    // Registered index numbers filed under `tag`, ascending, individuals before groups.
    std::vector<int16_t> entriesOfTag(int tag) const;
    // Every registered index number, ascending, individuals before groups.
    std::vector<int16_t> allEntries() const;

    // The five favorites names, 16 bytes each, Shift-JIS, zero-padded (a 16-byte name has no
    // terminator).
    std::array<char, 80> okonomi{};

    // Registration used by the file reader: no number allocation, members taken as given.
    // Returns false when the number is out of range or already registered.
    bool insertKojin(int idx, const KojinRecord& rec);
    bool insertGroup(int idx, const GroupRecord& rec, std::vector<int16_t> members);
    // True when every member list names registered entries only.
    bool membersAreRegistered() const;

    // Empties the table (no entries, favorites names zero) and keeps the memory it holds, so
    // that the next table read into it does not have to fetch that memory again.
    void clear();

    // An individual as the table file stores it: its number (little-endian) and its record.
    // The table keeps its individuals in this form, so that the file reader and writer move
    // them in one piece.
#pragma pack(push, 1)
    struct StoredKojin {
        int16_t idx;
        KojinRecord rec;
        // Left uninitialised: a reader fills the whole entry.
        StoredKojin() {}
        StoredKojin(int16_t i, const KojinRecord& r) : idx(i), rec(r) {}
    };
    // A group's number and record as the file stores them, before its members.
    struct StoredGroup {
        int16_t idx;
        GroupRecord rec;
    };
#pragma pack(pop)

private:
    friend FileResult readTableInto(QIODevice* in, DestTable& table);
    friend bool writeTable(QIODevice* out, const DestTable& table);

    struct GroupSlot {
        StoredGroup head;
        std::vector<int16_t> members;
    };
    // A place the deleted entry held in a member list.
    struct Membership {
        int16_t group;
        int position;
    };
    struct DeletedKojin {
        int16_t idx;
        KojinRecord rec;
        std::vector<Membership> memberships;
    };
    struct DeletedGroup {
        GroupRecord rec;
        std::vector<int16_t> members;
        std::vector<Membership> memberships;
    };

    // Slot of an entry in the number-indexed tables: 0 … 1023 individuals, 1024 … 2047 groups.
    static int slotOf(int idx) { return idx <= kMaxKojin ? idx - 1 : kMaxKojin + idx - kFirstGroupIdx; }

    GroupSlot* groupSlot(int idx);
    const GroupSlot* groupSlot(int idx) const;
    StoredKojin* kojinSlot(int idx);
    const StoredKojin* kojinSlot(int idx) const;

    void addKojin(int idx, const KojinRecord& rec);
    void removeKojin(int idx);
    GroupSlot& addGroup(int idx);
    void removeGroup(int idx);
    void touch(int idx);

    // Takes the entry out of every member list; `places` receives where it stood.
    void leaveAllGroups(int idx, std::vector<Membership>& places);
    void rejoinGroups(int idx, const std::vector<Membership>& memberships);
    void putGroup(int idx, const GroupRecord& rec, std::vector<int16_t> members);
    // The groups whose member lists name each entry, built when a deletion needs it.
    void buildGroupsOf();

    // The individuals present, in no particular order.
    std::vector<StoredKojin> kojins_;
    // The groups present are groups_[0 … groupCount_); the rest keep their member lists'
    // memory for the next groups.
    std::vector<GroupSlot> groups_;
    int groupCount_ = 0;
    // Position + 1 of each entry's slot in kojins_ / groups_, 0 when not registered; the tag
    // it is filed under; its stamp.
    std::array<int16_t, kMaxKojin + kMaxGroup> pos_{};
    std::array<int8_t, kMaxKojin + kMaxGroup> tag_{};
    std::array<uint64_t, kMaxKojin + kMaxGroup> stamp_{};
    // For each entry (by slot) the groups that name it, as ranges of groupsOfList_; valid
    // while groupsOfValid_. Removing members keeps it valid (a group found there that no
    // longer names the entry is passed over); adding members makes it stale.
    std::vector<int> groupsOfStart_;
    std::vector<int16_t> groupsOfList_;
    bool groupsOfValid_ = false;
    // The last deletion of each individual, by number (position + 1 in deletedKojin_, 0 for
    // none); like the groups, the entries past deletedKojinCount_ keep their memory.
    std::array<int16_t, kMaxKojin> deletedKojinPos_{};
    std::vector<DeletedKojin> deletedKojin_;
    int deletedKojinCount_ = 0;
    void forgetDeletedKojin(int idx);
    std::vector<int16_t> groupsScratch_;
    std::map<int16_t, DeletedGroup> deletedGroups_;
};

constexpr int kLastGroupIdx = kFirstGroupIdx + kMaxGroup - 1;
inline bool isKojinIdx(int idx) { return idx >= 1 && idx <= kMaxKojin; }
inline bool isGroupNumber(int idx) { return idx >= kFirstGroupIdx && idx <= kLastGroupIdx; }
