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

class DestTable {
public:
    DestTable();

    // A new table: no entries, favorites names "お好み１" … "お好み５".
    static DestTable makeEmpty();

    int kojinCount() const { return kojinCount_; }
    int groupCount() const { return groupCount_; }

    bool hasKojin(int idx) const;
    bool hasGroup(int idx) const;
    bool hasEntry(int idx) const { return hasKojin(idx) || hasGroup(idx); }

    const KojinRecord* kojin(int idx) const;
    const GroupRecord* group(int idx) const;
    const std::vector<int16_t>* members(int idx) const;

    // idx 0 or a free number registers a new individual, a registered number is overwritten.
    // A new individual takes `requested` when that is a free number, else the lowest free one.
    // `assigned` receives the number used.
    TableResult writeKojin(const KojinRecord& rec, int idx, int requested, int16_t* assigned);
    // The same for a group. Member numbers that name no registered entry are left out.
    TableResult writeGroup(const GroupRecord& rec, int idx, const int16_t* members, int count,
                           int16_t* assigned);
    // Deletes an entry; it leaves every group it was a member of.
    TableResult deleteKojin(int idx);
    TableResult deleteGroup(int idx);
    // Gives back the entry of the last deletion of `idx` with its favorites number, its
    // memberships and (for a group) its members that are still registered.
    TableResult undoKojin(int idx);
    TableResult undoGroup(int idx);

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

private:
    struct KojinSlot {
        KojinRecord rec;
        int16_t tag;
    };
    struct GroupSlot {
        GroupRecord rec;
        std::vector<int16_t> members;
        int16_t tag;
    };
    // A place the deleted entry held in a member list.
    struct Membership {
        int16_t group;
        int position;
    };
    struct DeletedKojin {
        KojinRecord rec;
        std::vector<Membership> memberships;
    };
    struct DeletedGroup {
        GroupRecord rec;
        std::vector<int16_t> members;
        std::vector<Membership> memberships;
    };

    std::optional<KojinSlot>& kojinSlot(int idx) { return kojin_[std::size_t(idx - 1)]; }
    std::optional<GroupSlot>& groupSlot(int idx) { return groups_[std::size_t(idx - kFirstGroupIdx)]; }
    const std::optional<KojinSlot>& kojinSlot(int idx) const { return kojin_[std::size_t(idx - 1)]; }
    const std::optional<GroupSlot>& groupSlot(int idx) const { return groups_[std::size_t(idx - kFirstGroupIdx)]; }

    std::vector<Membership> leaveAllGroups(int idx);
    void rejoinGroups(int idx, const std::vector<Membership>& memberships);
    void putGroup(int idx, const GroupRecord& rec, std::vector<int16_t> members);

    std::vector<std::optional<KojinSlot>> kojin_;
    std::vector<std::optional<GroupSlot>> groups_;
    int kojinCount_ = 0;
    int groupCount_ = 0;
    std::map<int16_t, DeletedKojin> deletedKojin_;
    std::map<int16_t, DeletedGroup> deletedGroups_;
};

constexpr int kLastGroupIdx = kFirstGroupIdx + kMaxGroup - 1;
inline bool isKojinIdx(int idx) { return idx >= 1 && idx <= kMaxKojin; }
inline bool isGroupNumber(int idx) { return idx >= kFirstGroupIdx && idx <= kLastGroupIdx; }
