#include "desttable.h"

#include "cp932.h"
#include "recordrules.h"

#include <algorithm>
#include <cstring>

namespace {

// Kana row of a hiragana code point, 0 when it is none of the filed ones.
int16_t rowOfHiragana(char16_t c)
{
    if (c >= u'ぁ' && c <= u'お') return 1;    // ぁ あ ぃ い ぅ う ぇ え ぉ お
    if (c >= u'か' && c <= u'ご') return 2;    // か が … こ ご
    if (c >= u'さ' && c <= u'ぞ') return 3;
    if (c >= u'た' && c <= u'ど') return 4;    // including っ
    if (c >= u'な' && c <= u'の') return 5;
    if (c >= u'は' && c <= u'ぽ') return 6;    // は ば ぱ … ほ ぼ ぽ
    if (c >= u'ま' && c <= u'も') return 7;
    if (c >= u'ゃ' && c <= u'よ') return 8;    // ゃ や ゅ ゆ ょ よ
    if (c >= u'ら' && c <= u'ろ') return 9;
    if (c >= u'ゎ' && c <= u'ん') return 10;   // ゎ わ ゐ ゑ を ん
    if (c == u'ゔ') return 1;                  // from ヴ
    if (c == u'ゕ' || c == u'ゖ') return 2;    // from the small ヵ ヶ
    return 0;
}

int16_t rowOfHalfWidthKatakana(char16_t c)
{
    if (c == u'ｦ') return 10;
    if (c >= u'ｧ' && c <= u'ｫ') return 1;     // small a … o
    if (c >= u'ｬ' && c <= u'ｮ') return 8;     // small ya yu yo
    if (c == u'ｯ') return 4;                   // small tsu
    if (c >= u'ｱ' && c <= u'ｵ') return 1;
    if (c >= u'ｶ' && c <= u'ｺ') return 2;
    if (c >= u'ｻ' && c <= u'ｿ') return 3;
    if (c >= u'ﾀ' && c <= u'ﾄ') return 4;
    if (c >= u'ﾅ' && c <= u'ﾉ') return 5;
    if (c >= u'ﾊ' && c <= u'ﾎ') return 6;
    if (c >= u'ﾏ' && c <= u'ﾓ') return 7;
    if (c >= u'ﾔ' && c <= u'ﾖ') return 8;
    if (c >= u'ﾗ' && c <= u'ﾛ') return 9;
    if (c == u'ﾜ' || c == u'ﾝ') return 10;
    return 0;                                  // ｰ ﾞ ﾟ and the half-width punctuation
}

// The kana of a reading in code page 932: hiragana 82 9F (ぁ) … 82 F1 (ん), katakana 83 40 (ァ)
// … 83 96 (ヶ) with no character at 83 7F, half-width katakana A6 (ｦ) … DD (ﾝ), each in
// Unicode order. Any other first character, kanji and Latin included, files under
// "A-Z／数字", so only these ranges need decoding. 0 for none of them.
char16_t firstKana(const unsigned char* p, std::size_t width)
{
    if (p[0] >= 0xA6 && p[0] <= 0xDD)
        return char16_t(u'ｦ' + (p[0] - 0xA6));
    if (width < 2)
        return 0;
    if (p[0] == 0x82 && p[1] >= 0x9F && p[1] <= 0xF1)
        return char16_t(u'ぁ' + (p[1] - 0x9F));
    if (p[0] == 0x83 && p[1] >= 0x40 && p[1] <= 0x7E)
        return char16_t(u'ァ' + (p[1] - 0x40));
    if (p[0] == 0x83 && p[1] >= 0x80 && p[1] <= 0x96)
        return char16_t(u'ム' + (p[1] - 0x80));
    return 0;
}

} // namespace

int16_t tagOfReading(const char* yomi, std::size_t width)
{
    if (width == 0)
        return kTagOther;
    char16_t c = firstKana(reinterpret_cast<const unsigned char*>(yomi), width);
    if (c >= u'ｦ' && c <= u'ﾝ') {
        const int16_t row = rowOfHalfWidthKatakana(c);
        return row ? row : kTagOther;
    }
    if (c >= u'ァ' && c <= u'ヶ')
        c = char16_t(c - (u'ァ' - u'ぁ'));       // katakana files like its hiragana
    const int16_t row = rowOfHiragana(c);
    return row ? row : kTagOther;
}

bool isValidTag(int tag)
{
    if (tag >= 1 && tag <= kTagOther)
        return true;
    return tag % kTagFavoritesStep == 0 && tag / kTagFavoritesStep >= 1
        && tag / kTagFavoritesStep <= 5;
}

namespace {

// Stamps come from one counter for every table of the run, so a stamp never names two states.
uint64_t nextStamp()
{
    static uint64_t counter = 0;
    return ++counter;
}

} // namespace

DestTable::DestTable() = default;

DestTable DestTable::makeEmpty()
{
    DestTable table;
    const char16_t* fullWidthDigits = u"１２３４５";
    for (int k = 0; k < 5; ++k) {
        const QByteArray name = toSjis(QStringLiteral("お好み") + QChar(fullWidthDigits[k]));
        std::memcpy(table.okonomi.data() + 16 * k, name.constData(),
                    std::min<std::size_t>(std::size_t(name.size()), 16));
    }
    return table;
}

void DestTable::clear()
{
    kojins_.clear();
    for (int i = 0; i < groupCount_; ++i)
        groups_[std::size_t(i)].members.clear();
    groupCount_ = 0;
    pos_.fill(0);
    tag_.fill(0);
    stamp_.fill(0);
    groupsOfValid_ = false;
    forgetDeletions();
    okonomi.fill(0);
}

DestTable::StoredKojin* DestTable::kojinSlot(int idx)
{
    if (!isKojinIdx(idx) || pos_[std::size_t(slotOf(idx))] == 0)
        return nullptr;
    return &kojins_[std::size_t(pos_[std::size_t(slotOf(idx))] - 1)];
}

const DestTable::StoredKojin* DestTable::kojinSlot(int idx) const
{
    return const_cast<DestTable*>(this)->kojinSlot(idx);
}

DestTable::GroupSlot* DestTable::groupSlot(int idx)
{
    if (!isGroupNumber(idx) || pos_[std::size_t(slotOf(idx))] == 0)
        return nullptr;
    return &groups_[std::size_t(pos_[std::size_t(slotOf(idx))] - 1)];
}

const DestTable::GroupSlot* DestTable::groupSlot(int idx) const
{
    return const_cast<DestTable*>(this)->groupSlot(idx);
}

bool DestTable::hasKojin(int idx) const
{
    return kojinSlot(idx) != nullptr;
}

bool DestTable::hasGroup(int idx) const
{
    return groupSlot(idx) != nullptr;
}

const KojinRecord* DestTable::kojin(int idx) const
{
    const StoredKojin* slot = kojinSlot(idx);
    return slot ? &slot->rec : nullptr;
}

const GroupRecord* DestTable::group(int idx) const
{
    const GroupSlot* slot = groupSlot(idx);
    return slot ? &slot->head.rec : nullptr;
}

const std::vector<int16_t>* DestTable::members(int idx) const
{
    const GroupSlot* slot = groupSlot(idx);
    return slot ? &slot->members : nullptr;
}

uint64_t DestTable::stamp(int idx) const
{
    return hasEntry(idx) ? stamp_[std::size_t(slotOf(idx))] : 0;
}

void DestTable::touch(int idx)
{
    stamp_[std::size_t(slotOf(idx))] = nextStamp();
}

void DestTable::addKojin(int idx, const KojinRecord& rec)
{
    kojins_.emplace_back(int16_t(idx), rec);
    const std::size_t s = std::size_t(slotOf(idx));
    pos_[s] = int16_t(kojins_.size());
    tag_[s] = int8_t(tagOfReading(rec.yomi, sizeof rec.yomi));
    touch(idx);
}

void DestTable::removeKojin(int idx)
{
    // The last individual takes the place of the one removed.
    const std::size_t s = std::size_t(slotOf(idx));
    const std::size_t at = std::size_t(pos_[s] - 1);
    if (at + 1 != kojins_.size()) {
        kojins_[at] = kojins_.back();
        pos_[std::size_t(slotOf(kojins_[at].idx))] = int16_t(at + 1);
    }
    kojins_.pop_back();
    pos_[s] = 0;
    tag_[s] = 0;
    stamp_[s] = 0;
}

DestTable::GroupSlot& DestTable::addGroup(int idx)
{
    if (std::size_t(groupCount_) == groups_.size())
        groups_.emplace_back();
    GroupSlot& slot = groups_[std::size_t(groupCount_++)];
    slot.head.idx = int16_t(idx);
    slot.members.clear();
    pos_[std::size_t(slotOf(idx))] = int16_t(groupCount_);
    return slot;
}

void DestTable::removeGroup(int idx)
{
    // The last group takes the place of the one removed; the removed slot's member list keeps
    // its memory behind the groups present.
    const std::size_t s = std::size_t(slotOf(idx));
    const std::size_t at = std::size_t(pos_[s] - 1);
    const std::size_t last = std::size_t(groupCount_ - 1);
    if (at != last) {
        std::swap(groups_[at], groups_[last]);
        pos_[std::size_t(slotOf(groups_[at].head.idx))] = int16_t(at + 1);
    }
    groups_[last].members.clear();
    --groupCount_;
    pos_[s] = 0;
    tag_[s] = 0;
    stamp_[s] = 0;
}

TableResult DestTable::writeKojin(const KojinRecord& rec, int idx, int requested, int16_t* assigned)
{
    if (idx != 0 && !isKojinIdx(idx))
        return TableResult::notFound;
    if (StoredKojin* slot = idx != 0 ? kojinSlot(idx) : nullptr) {
        slot->rec = rec;
        tag_[std::size_t(slotOf(idx))] = int8_t(tagOfReading(rec.yomi, sizeof rec.yomi));
        touch(idx);
        if (assigned)
            *assigned = int16_t(idx);
        return TableResult::ok;
    }
    if (kojinCount() >= kMaxKojin)
        return TableResult::full;
    int number = idx;
    if (number == 0) {
        if (isKojinIdx(requested) && !hasKojin(requested)) {
            number = requested;
        } else {
            number = 1;
            while (hasKojin(number))
                ++number;
        }
    }
    addKojin(number, rec);
    // The number is taken again: the undo of its last deletion would overwrite this entry.
    forgetDeletedKojin(number);
    if (assigned)
        *assigned = int16_t(number);
    return TableResult::ok;
}

TableResult DestTable::writeGroup(const GroupRecord& rec, int idx, const int16_t* members, int count,
                                  int16_t* assigned)
{
    if (idx != 0 && !isGroupNumber(idx))
        return TableResult::notFound;
    if (count < 0 || count > kMaxMembers || (count > 0 && !members))
        return TableResult::badArgument;
    const bool exists = idx != 0 && hasGroup(idx);
    if (!exists && groupCount_ >= kMaxGroup)
        return TableResult::full;
    int number = idx;
    if (number == 0) {
        number = kFirstGroupIdx;
        while (hasGroup(number))
            ++number;
    }
    std::vector<int16_t> kept;
    kept.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        if (hasEntry(members[i]))
            kept.push_back(members[i]);
    }
    putGroup(number, rec, std::move(kept));
    if (!exists)
        deletedGroups_.erase(int16_t(number));
    if (assigned)
        *assigned = int16_t(number);
    return TableResult::ok;
}

void DestTable::putGroup(int idx, const GroupRecord& rec, std::vector<int16_t> members)
{
    GroupSlot* slot = groupSlot(idx);
    if (!slot)
        slot = &addGroup(idx);
    slot->head.rec = rec;
    slot->members = std::move(members);
    slot->head.rec.memberCount = int16_t(slot->members.size());
    tag_[std::size_t(slotOf(idx))] = int8_t(tagOfReading(rec.yomi, sizeof rec.yomi));
    touch(idx);
    groupsOfValid_ = false;
}

void DestTable::buildGroupsOf()
{
    // Counting sort of (member, group) pairs: one pass to count, one to place.
    constexpr std::size_t slotCount = kMaxKojin + kMaxGroup;
    groupsOfStart_.assign(slotCount + 1, 0);
    for (int i = 0; i < groupCount_; ++i) {
        const GroupSlot& g = groups_[std::size_t(i)];
        for (int16_t m : g.members) {
            if (isKojinIdx(m) || isGroupNumber(m))
                ++groupsOfStart_[std::size_t(slotOf(m)) + 1];
        }
    }
    for (std::size_t s = 0; s < slotCount; ++s)
        groupsOfStart_[s + 1] += groupsOfStart_[s];
    groupsOfList_.resize(std::size_t(groupsOfStart_[slotCount]));
    std::vector<int> fill(groupsOfStart_.begin(), groupsOfStart_.end() - 1);
    for (int i = 0; i < groupCount_; ++i) {
        const GroupSlot& g = groups_[std::size_t(i)];
        for (int16_t m : g.members) {
            if (isKojinIdx(m) || isGroupNumber(m))
                groupsOfList_[std::size_t(fill[std::size_t(slotOf(m))]++)] = g.head.idx;
        }
    }
    groupsOfValid_ = true;
}

void DestTable::leaveAllGroups(int idx, std::vector<Membership>& places)
{
    places.clear();
    if (!groupsOfValid_)
        buildGroupsOf();
    const std::size_t s = std::size_t(slotOf(idx));
    // The groups naming the entry, ascending, each once (a group may name it twice).
    std::vector<int16_t>& groups = groupsScratch_;
    groups.assign(groupsOfList_.begin() + groupsOfStart_[s], groupsOfList_.begin() + groupsOfStart_[s + 1]);
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());

    for (int16_t g : groups) {
        GroupSlot* slot = groupSlot(g);
        if (!slot)
            continue;
        auto& list = slot->members;
        for (std::size_t p = 0; p < list.size(); ++p) {
            if (list[p] == idx)
                places.push_back({g, int(p)});
        }
        if (std::erase(list, int16_t(idx)) > 0) {
            slot->head.rec.memberCount = int16_t(list.size());
            touch(g);
        }
    }
}

void DestTable::rejoinGroups(int idx, const std::vector<Membership>& memberships)
{
    // Places are in ascending order per group, so inserting them in turn rebuilds each list
    // as it was, as far as the other members are still the same.
    for (const Membership& m : memberships) {
        GroupSlot* slot = groupSlot(m.group);
        if (!slot)
            continue;
        auto& list = slot->members;
        // A group filled up since, or that took the entry again, has no place for it.
        if (list.size() >= std::size_t(kMaxGroupMembers)
            || std::find(list.begin(), list.end(), int16_t(idx)) != list.end())
            continue;
        const std::size_t at = std::min(std::size_t(m.position), list.size());
        list.insert(list.begin() + std::ptrdiff_t(at), int16_t(idx));
        slot->head.rec.memberCount = int16_t(list.size());
        touch(m.group);
        groupsOfValid_ = false;
    }
}

TableResult DestTable::deleteKojin(int idx)
{
    if (!hasKojin(idx))
        return TableResult::notFound;
    std::size_t at;
    int16_t& pos = deletedKojinPos_[std::size_t(slotOf(idx))];
    if (pos != 0) {
        at = std::size_t(pos - 1);      // a later deletion of the same number replaces it
    } else {
        if (std::size_t(deletedKojinCount_) == deletedKojin_.size())
            deletedKojin_.emplace_back();
        at = std::size_t(deletedKojinCount_++);
        pos = int16_t(at + 1);
    }
    DeletedKojin& gone = deletedKojin_[at];
    gone.idx = int16_t(idx);
    gone.rec = kojinSlot(idx)->rec;
    leaveAllGroups(idx, gone.memberships);
    removeKojin(idx);
    return TableResult::ok;
}

TableResult DestTable::deleteGroup(int idx)
{
    GroupSlot* slot = groupSlot(idx);
    if (!slot)
        return TableResult::notFound;
    DeletedGroup gone{slot->head.rec, slot->members, {}};
    // Removed first, so that a group naming itself does not count its own list among the
    // lists it leaves.
    removeGroup(idx);
    leaveAllGroups(idx, gone.memberships);
    deletedGroups_[int16_t(idx)] = std::move(gone);
    return TableResult::ok;
}

TableResult DestTable::undoKojin(int idx)
{
    if (!isKojinIdx(idx) || hasKojin(idx) || deletedKojinPos_[std::size_t(slotOf(idx))] == 0)
        return TableResult::cannotUndo;
    const DeletedKojin& gone = deletedKojin_[std::size_t(deletedKojinPos_[std::size_t(slotOf(idx))] - 1)];
    addKojin(idx, gone.rec);
    rejoinGroups(idx, gone.memberships);
    forgetDeletedKojin(idx);
    return TableResult::ok;
}

TableResult DestTable::undoGroup(int idx)
{
    const auto it = deletedGroups_.find(int16_t(idx));
    if (it == deletedGroups_.end() || hasGroup(idx))
        return TableResult::cannotUndo;
    std::vector<int16_t> kept;
    for (int16_t m : it->second.members) {
        if (hasEntry(m) || m == idx)
            kept.push_back(m);
    }
    putGroup(idx, it->second.rec, std::move(kept));
    rejoinGroups(idx, it->second.memberships);
    deletedGroups_.erase(it);
    return TableResult::ok;
}

void DestTable::forgetDeletedKojin(int idx)
{
    // The last record kept takes the place of the one forgotten.
    int16_t& pos = deletedKojinPos_[std::size_t(slotOf(idx))];
    if (pos == 0)
        return;
    const std::size_t at = std::size_t(pos - 1);
    const std::size_t last = std::size_t(deletedKojinCount_ - 1);
    if (at != last) {
        std::swap(deletedKojin_[at], deletedKojin_[last]);
        deletedKojinPos_[std::size_t(slotOf(deletedKojin_[at].idx))] = int16_t(at + 1);
    }
    pos = 0;
    --deletedKojinCount_;
}

void DestTable::forgetDeletions()
{
    deletedKojinPos_.fill(0);
    deletedKojinCount_ = 0;
    deletedGroups_.clear();
}

bool DestTable::fillIndexList(int idx, IndexList& entry) const
{
    if (const KojinRecord* rec = kojin(idx)) {
        entry.idx = int16_t(idx);
        // The seven texts of a list entry are those of the record from its name to its memo,
        // in the same order and widths.
        constexpr std::size_t textBytes = offsetof(IndexList, unused) - offsetof(IndexList, name);
        static_assert(offsetof(KojinRecord, boxNo) - offsetof(KojinRecord, name) == textBytes);
        std::memcpy(entry.name, rec->name, textBytes);
        entry.unused = 0;
        return true;
    }
    if (const GroupRecord* rec = group(idx)) {
        std::memset(&entry, 0, sizeof entry);
        entry.idx = int16_t(idx);
        std::memcpy(entry.name, rec->name, sizeof entry.name);
        std::memcpy(entry.yomi, rec->yomi, sizeof entry.yomi);
        return true;
    }
    return false;
}

std::vector<int16_t> DestTable::entriesOfTag(int tag) const
{
    std::vector<int16_t> found;
    const bool favorites = tag >= kTagFavoritesStep;
    const int okonomiNo = tag / kTagFavoritesStep;
    for (int i = 1; i <= kMaxKojin; ++i) {
        const StoredKojin* slot = kojinSlot(i);
        if (slot && (favorites ? slot->rec.okonomi == okonomiNo : tag_[std::size_t(slotOf(i))] == tag))
            found.push_back(int16_t(i));
    }
    for (int i = kFirstGroupIdx; i <= kLastGroupIdx; ++i) {
        const GroupSlot* slot = groupSlot(i);
        if (slot && (favorites ? slot->head.rec.okonomi == okonomiNo : tag_[std::size_t(slotOf(i))] == tag))
            found.push_back(int16_t(i));
    }
    return found;
}

std::vector<int16_t> DestTable::allEntries() const
{
    std::vector<int16_t> found;
    found.reserve(std::size_t(kojinCount() + groupCount_));
    for (int i = 1; i <= kMaxKojin; ++i) {
        if (pos_[std::size_t(slotOf(i))])
            found.push_back(int16_t(i));
    }
    for (int i = kFirstGroupIdx; i <= kLastGroupIdx; ++i) {
        if (pos_[std::size_t(slotOf(i))])
            found.push_back(int16_t(i));
    }
    return found;
}

bool DestTable::insertKojin(int idx, const KojinRecord& rec)
{
    if (!isKojinIdx(idx) || hasKojin(idx))
        return false;
    addKojin(idx, rec);
    return true;
}

bool DestTable::insertGroup(int idx, const GroupRecord& rec, std::vector<int16_t> members)
{
    if (!isGroupNumber(idx) || hasGroup(idx))
        return false;
    putGroup(idx, rec, std::move(members));
    return true;
}

bool DestTable::membersAreRegistered() const
{
    for (int i = 0; i < groupCount_; ++i) {
        for (int16_t m : groups_[std::size_t(i)].members) {
            if (!hasEntry(m))
                return false;
        }
    }
    return true;
}
