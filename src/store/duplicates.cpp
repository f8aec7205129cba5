/*
 * Decides whether two individuals or two groups are the same destination, pair by pair or against
 * a whole table. The finder files each registered entry under a byte key joined from its compared
 * texts, so a lookup builds one key and then checks just the entries filed under it. Both routes
 * measure a text alike, up to its first NUL or the full field width. The finder holds copies, so
 * what is written to the table after its construction does not show in its answers.
 */
#include "duplicates.h"

#include "desttable.h"

#include <algorithm>
#include <cstring>

namespace {

std::size_t textLength(const char* text, std::size_t width)
{
    // A text that fills its field has no terminator; the search stops at the width, which is then
    // the length.
    const void* nul = std::memchr(text, 0, width);
    return nul ? std::size_t(static_cast<const char*>(nul) - text) : width;
}

template <std::size_t N> QByteArray text(const char (&field)[N])
{
    return QByteArray(field, qsizetype(textLength(field, N)));
}

template <std::size_t N> bool same(const char (&a)[N], const char (&b)[N])
{
    return sameField(a, b, N);
}

// The fields that must be equal for two records to be the same, one after the other; a NUL
// cannot stand inside a text, so it separates them.
QByteArray kojinKey(const KojinRecord& rec)
{
    // Without the separators, name "ab" with reading "c" and name "a" with reading "bc" would
    // share one key.
    return text(rec.name) + '\0' + text(rec.yomi) + '\0' + text(rec.busho) + '\0' + text(rec.faxNo);
}

QByteArray groupKey(const GroupRecord& rec)
{
    return text(rec.name) + '\0' + text(rec.yomi);
}

// Sorted and freed of repeats, so that == compares membership alone: 5, 3, 5 becomes 3, 5.
std::vector<int16_t> memberSet(std::span<const int16_t> members)
{
    std::vector<int16_t> set(members.begin(), members.end());
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
}

} // namespace

bool sameField(const char* a, const char* b, std::size_t width)
{
    const std::size_t la = textLength(a, width);
    // Bytes after the NUL are left out of the comparison.
    return la == textLength(b, width) && std::memcmp(a, b, la) == 0;
}

bool sameKojin(const KojinRecord& a, const KojinRecord& b)
{
    return same(a.name, b.name) && same(a.yomi, b.yomi) && same(a.busho, b.busho) && same(a.faxNo, b.faxNo);
}

bool sameGroup(const GroupRecord& a, std::span<const int16_t> membersA, const GroupRecord& b,
               std::span<const int16_t> membersB)
{
    return same(a.name, b.name) && same(a.yomi, b.yomi) && memberSet(membersA) == memberSet(membersB);
}

DuplicateFinder::DuplicateFinder(const DestTable& table)
{
    for (const int16_t idx : table.allEntries()) {
        if (const KojinRecord* k = table.kojin(idx)) {
            kojins_[kojinKey(*k)].emplace_back(idx, *k);
        } else if (const GroupRecord* g = table.group(idx)) {
            const std::vector<int16_t>* members = table.members(idx);
            // Members are not part of the key, so groups with equal texts share a list and are
            // told apart by this set.
            groups_[groupKey(*g)].push_back(Group{idx, *g, memberSet(members ? *members : std::vector<int16_t>{})});
        }
    }
}

int16_t DuplicateFinder::findKojin(const KojinRecord& rec) const
{
    const auto found = kojins_.constFind(kojinKey(rec));
    if (found == kojins_.cend())
        return 0;
    // Entries were filed in ascending order, so the lowest matching number is returned.
    for (const auto& [idx, k] : *found)
        if (sameKojin(rec, k))
            return idx;
    return 0;
}

int16_t DuplicateFinder::findGroup(const GroupRecord& rec, std::span<const int16_t> members) const
{
    const auto found = groups_.constFind(groupKey(rec));
    if (found == groups_.cend())
        return 0;
    const std::vector<int16_t> wanted = memberSet(members);
    for (const Group& g : *found)
        if (sameField(rec.name, g.rec.name, sizeof rec.name) && sameField(rec.yomi, g.rec.yomi, sizeof rec.yomi)
            && g.members == wanted)
            return g.idx;
    return 0;
}
