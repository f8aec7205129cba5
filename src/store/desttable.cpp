#include "desttable.h"

#include "cp932.h"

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

DestTable::DestTable()
    : kojin_(std::size_t(kMaxKojin)), groups_(std::size_t(kMaxGroup))
{
}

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

bool DestTable::hasKojin(int idx) const
{
    return isKojinIdx(idx) && kojinSlot(idx).has_value();
}

bool DestTable::hasGroup(int idx) const
{
    return isGroupNumber(idx) && groupSlot(idx).has_value();
}

const KojinRecord* DestTable::kojin(int idx) const
{
    return hasKojin(idx) ? &kojinSlot(idx)->rec : nullptr;
}

const GroupRecord* DestTable::group(int idx) const
{
    return hasGroup(idx) ? &groupSlot(idx)->rec : nullptr;
}

const std::vector<int16_t>* DestTable::members(int idx) const
{
    return hasGroup(idx) ? &groupSlot(idx)->members : nullptr;
}

TableResult DestTable::writeKojin(const KojinRecord& rec, int idx, int requested, int16_t* assigned)
{
    if (idx != 0 && !isKojinIdx(idx))
        return TableResult::notFound;
    if (idx != 0 && kojinSlot(idx)) {
        kojinSlot(idx) = KojinSlot{rec, tagOfReading(rec.yomi, sizeof rec.yomi)};
        if (assigned)
            *assigned = int16_t(idx);
        return TableResult::ok;
    }
    if (kojinCount_ >= kMaxKojin)
        return TableResult::full;
    int number = idx;
    if (number == 0) {
        if (isKojinIdx(requested) && !kojinSlot(requested)) {
            number = requested;
        } else {
            number = 1;
            while (kojinSlot(number))
                ++number;
        }
    }
    kojinSlot(number) = KojinSlot{rec, tagOfReading(rec.yomi, sizeof rec.yomi)};
    ++kojinCount_;
    // The number is taken again: the undo of its last deletion would overwrite this entry.
    deletedKojin_.erase(int16_t(number));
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
    const bool exists = idx != 0 && groupSlot(idx);
    if (!exists && groupCount_ >= kMaxGroup)
        return TableResult::full;
    int number = idx;
    if (number == 0) {
        number = kFirstGroupIdx;
        while (groupSlot(number))
            ++number;
    }
    std::vector<int16_t> kept;
    kept.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        if (hasEntry(members[i]))
            kept.push_back(members[i]);
    }
    putGroup(number, rec, std::move(kept));
    if (!exists) {
        ++groupCount_;
        deletedGroups_.erase(int16_t(number));
    }
    if (assigned)
        *assigned = int16_t(number);
    return TableResult::ok;
}

void DestTable::putGroup(int idx, const GroupRecord& rec, std::vector<int16_t> members)
{
    GroupSlot slot{rec, std::move(members), tagOfReading(rec.yomi, sizeof rec.yomi)};
    slot.rec.memberCount = int16_t(slot.members.size());
    groupSlot(idx) = std::move(slot);
}

std::vector<DestTable::Membership> DestTable::leaveAllGroups(int idx)
{
    std::vector<Membership> places;
    for (int g = kFirstGroupIdx; g <= kLastGroupIdx; ++g) {
        auto& slot = groupSlot(g);
        if (!slot)
            continue;
        auto& list = slot->members;
        for (std::size_t p = 0; p < list.size(); ++p) {
            if (list[p] == idx)
                places.push_back({int16_t(g), int(p)});
        }
        if (std::erase(list, int16_t(idx)) > 0)
            slot->rec.memberCount = int16_t(list.size());
    }
    return places;
}

void DestTable::rejoinGroups(int idx, const std::vector<Membership>& memberships)
{
    // Places are in ascending order per group, so inserting them in turn rebuilds each list
    // as it was, as far as the other members are still the same.
    for (const Membership& m : memberships) {
        if (!hasGroup(m.group))
            continue;
        auto& slot = groupSlot(m.group);
        auto& list = slot->members;
        const std::size_t at = std::min(std::size_t(m.position), list.size());
        list.insert(list.begin() + std::ptrdiff_t(at), int16_t(idx));
        slot->rec.memberCount = int16_t(list.size());
    }
}

TableResult DestTable::deleteKojin(int idx)
{
    if (!hasKojin(idx))
        return TableResult::notFound;
    DeletedKojin gone{kojinSlot(idx)->rec, leaveAllGroups(idx)};
    kojinSlot(idx).reset();
    --kojinCount_;
    deletedKojin_[int16_t(idx)] = std::move(gone);
    return TableResult::ok;
}

TableResult DestTable::deleteGroup(int idx)
{
    if (!hasGroup(idx))
        return TableResult::notFound;
    auto& slot = groupSlot(idx);
    DeletedGroup gone{slot->rec, slot->members, {}};
    slot.reset();
    --groupCount_;
    gone.memberships = leaveAllGroups(idx);
    deletedGroups_[int16_t(idx)] = std::move(gone);
    return TableResult::ok;
}

TableResult DestTable::undoKojin(int idx)
{
    const auto it = deletedKojin_.find(int16_t(idx));
    if (it == deletedKojin_.end() || hasKojin(idx))
        return TableResult::cannotUndo;
    kojinSlot(idx) = KojinSlot{it->second.rec, tagOfReading(it->second.rec.yomi, sizeof it->second.rec.yomi)};
    ++kojinCount_;
    rejoinGroups(idx, it->second.memberships);
    deletedKojin_.erase(it);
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
    ++groupCount_;
    rejoinGroups(idx, it->second.memberships);
    deletedGroups_.erase(it);
    return TableResult::ok;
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
        const auto& slot = kojinSlot(i);
        if (slot && (favorites ? slot->rec.okonomi == okonomiNo : slot->tag == tag))
            found.push_back(int16_t(i));
    }
    for (int i = kFirstGroupIdx; i <= kLastGroupIdx; ++i) {
        const auto& slot = groupSlot(i);
        if (slot && (favorites ? slot->rec.okonomi == okonomiNo : slot->tag == tag))
            found.push_back(int16_t(i));
    }
    return found;
}

std::vector<int16_t> DestTable::allEntries() const
{
    std::vector<int16_t> found;
    found.reserve(std::size_t(kojinCount_ + groupCount_));
    for (int i = 1; i <= kMaxKojin; ++i) {
        if (kojinSlot(i))
            found.push_back(int16_t(i));
    }
    for (int i = kFirstGroupIdx; i <= kLastGroupIdx; ++i) {
        if (groupSlot(i))
            found.push_back(int16_t(i));
    }
    return found;
}

bool DestTable::insertKojin(int idx, const KojinRecord& rec)
{
    if (!isKojinIdx(idx) || kojinSlot(idx))
        return false;
    kojinSlot(idx) = KojinSlot{rec, tagOfReading(rec.yomi, sizeof rec.yomi)};
    ++kojinCount_;
    return true;
}

bool DestTable::insertGroup(int idx, const GroupRecord& rec, std::vector<int16_t> members)
{
    if (!isGroupNumber(idx) || groupSlot(idx))
        return false;
    putGroup(idx, rec, std::move(members));
    ++groupCount_;
    return true;
}

bool DestTable::membersAreRegistered() const
{
    for (int i = kFirstGroupIdx; i <= kLastGroupIdx; ++i) {
        const auto& slot = groupSlot(i);
        if (!slot)
            continue;
        for (int16_t m : slot->members) {
            if (!hasEntry(m))
                return false;
        }
    }
    return true;
}
