#include "tablerepair.h"

#include "cp932.h"
#include "tablelayout.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bitset>
#include <cstring>

namespace {

using namespace tablelayout;

// The body's parts as offsets into the bytes read.
constexpr qint64 kOkonomi = qint64(kOkonomiBytes);
constexpr qint64 kKojinEntry = qint64(kKojinEntryBytes);
constexpr qint64 kGroupEntry = qint64(kGroupEntryBytes);   // before its members

void addNote(DamagedTable& t, const std::string& finding)
{
    t.found |= repairCount;
    if (!t.note.empty())
        t.note += "; ";
    t.note += finding;
}

// A finding that cost an entry.
void addLoss(DamagedTable& t, const std::string& finding)
{
    ++t.lost;
    addNote(t, finding);
}

// ---- Code page 932 ---------------------------------------------------------------------

// Length of the sequence at p (1 or 2) and whether it is a character. A lead byte without a
// trail byte after it is a bad sequence of one byte; the next byte is looked at again.
std::size_t sequenceAt(const uint8_t* p, std::size_t left, bool& valid)
{
    if (isSjisLeadByte(p[0])) {
        if (left >= 2 && isSjisTrailByte(p[1])) {
            valid = sjisChar(p[0], p[1]) != 0;
            return 2;
        }
        valid = false;
        return 1;
    }
    valid = sjisChar(p[0]) != 0;
    return 1;
}

// Mends the bytes [0, length) of a text of at most `room` bytes: every bad sequence becomes
// "?"; the text is cut before a character that would not fit. Returns whether anything was bad.
bool mendText(const char* in, std::size_t length, std::size_t room, std::string& out)
{
    const auto* p = reinterpret_cast<const uint8_t*>(in);
    bool bad = false;
    out.clear();
    for (std::size_t i = 0; i < length;) {
        bool valid = false;
        const std::size_t n = sequenceAt(p + i, length - i, valid);
        if (!valid)
            bad = true;
        const std::size_t take = valid ? n : 1;
        if (out.size() + take > room)
            break;
        if (valid)
            out.append(in + i, n);
        else
            out.push_back('?');
        i += n;
    }
    return bad;
}

// ---- The body walk ---------------------------------------------------------------------

class BodyWalk {
public:
    BodyWalk(const char* body, qint64 end, DamagedTable& table)
        : b_(body), end_(end), t_(table)
    {
    }

    qint64 readOkonomi()
    {
        if (end_ >= kOkonomi) {
            std::memcpy(t_.okonomi.data(), b_, std::size_t(kOkonomi));
        } else {
            // The names that are present whole are kept, the others are the new-table names.
            const DestTable fresh = DestTable::makeEmpty();
            t_.okonomi = fresh.okonomi;
            const qint64 whole = end_ / 16 * 16;
            std::memcpy(t_.okonomi.data(), b_, std::size_t(whole));
            addNote(t_, "favorites names cut");
        }
        return std::min(end_, kOkonomi);
    }

    // Individuals from p; `expected` is the header's count, or -1 when the header cannot be
    // trusted. Returns where the groups begin.
    qint64 readKojin(qint64 p, int expected)
    {
        int n = 0;
        while (expected < 0 || n < expected) {
            if (p + kKojinEntry > end_) {
                if (expected >= 0 || (p + 2 <= end_ && isKojinIdx(idxAt(p)))) {
                    if (p + 2 <= end_)
                        addLoss(t_, "individuals cut after " + std::to_string(n));
                    else
                        addNote(t_, "individuals cut after " + std::to_string(n));
                }
                break;
            }
            const int idx = idxAt(p);
            if (expected < 0 && !isKojinIdx(idx)) {
                // Without a count, an entry whose number is no individual's is taken as a
                // damaged individual only when another entry plainly follows it.
                if (isGroupNumber(idx) || !entryBeginsAt(p + kKojinEntry))
                    break;
            }
            KojinRecord rec;
            std::memcpy(&rec, b_ + p + 2, sizeof rec);
            if (!isKojinIdx(idx))
                addLoss(t_, "individual number " + std::to_string(idx) + " out of range, dropped");
            else if (!t_.kojin.emplace(idx, rec).second)
                addLoss(t_, "individual number " + std::to_string(idx) + " repeated, dropped");
            p += kKojinEntry;
            ++n;
        }
        return p;
    }

    // Groups from p, as many as `expected` (-1: as many as there are). Returns where they end.
    qint64 readGroups(qint64 p, int expected, bool bodyIntact)
    {
        int n = 0;
        int lastGood = kGroupBase;
        while (p < end_ && (expected < 0 || n < expected)) {
            if (p + kGroupEntry > end_) {
                addLoss(t_, "group cut inside its record");
                return end_;
            }
            const int idx = idxAt(p);
            const int count = countAt(p);
            const bool countFits = count >= 0 && count <= kMaxMembers
                && p + kGroupEntry + 2 * qint64(count) <= end_;
            if (expected < 0 && !bodyIntact && !(isGroupNumber(idx) && countFits)) {
                // Without a count from the header, bytes that are no group entry are skipped
                // up to the next place where groups plainly go on.
                const qint64 next = findGroups(p + 2, lastGood, end_);
                if (next < 0) {
                    addLoss(t_, "unreadable bytes at the end dropped");
                    return end_;
                }
                addLoss(t_, "unreadable bytes between groups dropped");
                p = next;
                continue;
            }
            qint64 listEnd = p + kGroupEntry + 2 * qint64(std::max(count, 0));
            if (!countFits || (!bodyIntact && listEnd != end_ && !groupAt(listEnd, -1))) {
                // The member count is wrong or the list is cut: the list runs up to where the
                // groups plainly go on, or to the end.
                const qint64 next = findGroups(p + kGroupEntry, isGroupNumber(idx) ? idx : lastGood,
                                               p + kGroupEntry + 2 * qint64(kMaxMembers));
                listEnd = next >= 0 ? next : p + kGroupEntry + (end_ - p - kGroupEntry) / 2 * 2;
                if (countFits && next < 0)
                    listEnd = p + kGroupEntry + 2 * qint64(count);
                addNote(t_, "member list of group " + std::to_string(idx) + " has a wrong length");
            }
            RawGroup g;
            std::memcpy(&g.rec, b_ + p + 2, sizeof g.rec);
            const qint64 words = (listEnd - p - kGroupEntry) / 2;
            g.members.reserve(std::size_t(words));
            for (qint64 k = 0; k < words; ++k)
                g.members.push_back(int16_t(getU16(b_ + p + kGroupEntry + 2 * k)));
            if (!isGroupNumber(idx)) {
                addLoss(t_, "group number " + std::to_string(idx) + " out of range, dropped");
            } else if (t_.groups.count(idx) != 0) {
                addLoss(t_, "group number " + std::to_string(idx) + " repeated, dropped");
            } else {
                t_.groups.emplace(idx, std::move(g));
                lastGood = std::max(lastGood, idx);
            }
            p = listEnd;
            ++n;
        }
        return p;
    }

    // In a whole body the entries' own lengths tell where the individuals end: they are the
    // entries from p on that carry an individual's number, and the groups after them fill the
    // rest of the body exactly. Returns how many individuals that makes, or -1 when the body
    // does not divide that way.
    int kojinByLengths(qint64 p) const
    {
        int n = 0;
        for (; p + kKojinEntry <= end_ && isKojinIdx(idxAt(p)); p += kKojinEntry)
            ++n;
        while (p != end_) {
            if (!groupAt(p, -1))
                return -1;
            p += kGroupEntry + 2 * qint64(countAt(p));
        }
        return n;
    }

private:
    int idxAt(qint64 p) const { return int16_t(getU16(b_ + p)); }
    int countAt(qint64 p) const { return int16_t(getU16(b_ + p + kOffMemberCount)); }

    // An individual or a group entry may begin at q (or the body ends there).
    bool entryBeginsAt(qint64 q) const
    {
        if (q == end_)
            return true;
        if (q + 2 > end_)
            return false;
        const int idx = idxAt(q);
        return isKojinIdx(idx) || isGroupNumber(idx);
    }

    // A whole group entry with a number above `after` begins at q; -1 for `after` takes any
    // group number.
    bool groupAt(qint64 q, int after) const
    {
        if (q + kGroupEntry > end_)
            return false;
        const int idx = idxAt(q);
        const int count = countAt(q);
        return isGroupNumber(idx) && idx > after && count >= 0 && count <= kMaxMembers
            && q + kGroupEntry + 2 * qint64(count) <= end_;
    }

    // The first place from q up to `limit` (in steps of two bytes, as every entry has an even
    // length) where groups plainly go on: a group entry numbered above `after`, followed by
    // another group entry or by the end of the body. -1 when there is none.
    qint64 findGroups(qint64 q, int after, qint64 limit) const
    {
        for (; q <= limit && q + kGroupEntry <= end_; q += 2) {
            if (!groupAt(q, after))
                continue;
            const qint64 next = q + kGroupEntry + 2 * qint64(countAt(q));
            if (next == end_ || groupAt(next, idxAt(q)))
                return q;
        }
        return -1;
    }

    const char* b_;
    qint64 end_;
    DamagedTable& t_;
};

// The thirteen text fields of an individual.
struct Field {
    std::size_t offset;
    std::size_t width;
};
constexpr Field kKojinTexts[] = {
    {offsetof(KojinRecord, name), sizeof KojinRecord::name},
    {offsetof(KojinRecord, yomi), sizeof KojinRecord::yomi},
    {offsetof(KojinRecord, busho), sizeof KojinRecord::busho},
    {offsetof(KojinRecord, faxNo), sizeof KojinRecord::faxNo},
    {offsetof(KojinRecord, telNo), sizeof KojinRecord::telNo},
    {offsetof(KojinRecord, email), sizeof KojinRecord::email},
    {offsetof(KojinRecord, memo), sizeof KojinRecord::memo},
    {offsetof(KojinRecord, boxNo), sizeof KojinRecord::boxNo},
    {offsetof(KojinRecord, boxPass), sizeof KojinRecord::boxPass},
    {offsetof(KojinRecord, reserved1), sizeof KojinRecord::reserved1},
    {offsetof(KojinRecord, relayId), sizeof KojinRecord::relayId},
    {offsetof(KojinRecord, dohoList), sizeof KojinRecord::dohoList},
    {offsetof(KojinRecord, reserved2), sizeof KojinRecord::reserved2},
};

// Puts a choice byte back to `cleared` when it is above `highest`.
bool mendChoice(uint8_t& value, uint8_t highest, uint8_t cleared, bool fix)
{
    if (value <= highest)
        return false;
    if (fix)
        value = cleared;
    return true;
}

} // namespace

bool DamagedTable::hasEntry(int idx) const
{
    return kojinAt(idx) || groupAt(idx);
}

const KojinRecord* DamagedTable::kojinAt(int idx) const
{
    const auto it = kojin.find(idx);
    return it == kojin.end() ? nullptr : &it->second;
}

const RawGroup* DamagedTable::groupAt(int idx) const
{
    const auto it = groups.find(idx);
    return it == groups.end() ? nullptr : &it->second;
}

FileResult readDamagedTable(const QByteArray& file, DamagedTable& table)
{
    table = DamagedTable();
    const qint64 size = std::min<qint64>(file.size(), kLargestTableFile);
    const char* h = file.constData();
    if (size == 0 || std::memcmp(h, kMagic.data(), std::min<std::size_t>(std::size_t(size), kMagic.size())) != 0)
        return FileResult::notATable;
    if (size < kTableHeaderSize)
        return FileResult::truncated;
    const uint16_t version = getU16(h + kOffVersion);
    if (version > kTableFormatVersion)
        return FileResult::newerVersion;
    if (file.size() > kLargestTableFile)
        addNote(table, "bytes beyond the largest table dropped");

    const int kojinCount = getU16(h + kOffKojinCount);
    const int groupCount = getU16(h + kOffGroupCount);
    const bool headerTrusted = getU32(h + kOffHeaderCrc) == crc32c(h, kOffHeaderCrc) && version == 1
        && getU16(h + kOffHeaderSize) == kTableHeaderSize && kojinCount <= kMaxKojin
        && groupCount <= kMaxGroup;
    if (!headerTrusted)
        addNote(table, "header damaged");

    const char* body = h + kTableHeaderSize;
    const qint64 present = size - kTableHeaderSize;
    const qint64 length = getU32(h + kOffBodyLength);
    // A body whose checksum holds over the length the header gives is whole, even when the
    // header's counts are damaged: its entries are read by their own lengths.
    const bool bodyIntact = length >= kOkonomi && length <= present
        && crc32c(body, std::size_t(length)) == getU32(h + kOffBodyCrc);
    qint64 end = present;
    if (bodyIntact) {
        end = length;
        if (present > length)
            addNote(table, "bytes after the body dropped");
    } else {
        addNote(table, "body checksum does not match");
        if (headerTrusted) {
            if (length < present) {
                end = length;
                addNote(table, "bytes after the body dropped");
            } else if (length > present) {
                addNote(table, "body cut");
            }
        }
    }

    BodyWalk walk(body, end, table);
    qint64 p = walk.readOkonomi();
    int kojinExpected = headerTrusted ? kojinCount : -1;
    int groupExpected = headerTrusted ? groupCount : -1;
    if (bodyIntact) {
        // A whole body describes every entry by its own lengths: a program that wrote wrong
        // counts with valid checksums must not cost the entries beyond them.
        const int byLengths = walk.kojinByLengths(p);
        if (byLengths >= 0) {
            kojinExpected = byLengths;
            groupExpected = -1;
        }
    }
    p = walk.readKojin(p, kojinExpected);
    p = walk.readGroups(p, groupExpected, bodyIntact);
    if (p < end)
        addNote(table, "bytes after the last group dropped");

    const int kojinRead = int(table.kojin.size());
    const int groupsRead = int(table.groups.size());
    if (headerTrusted && (kojinRead != kojinCount || groupsRead != groupCount))
        addNote(table, "counts corrected to " + std::to_string(kojinRead) + " individuals and "
                           + std::to_string(groupsRead) + " groups");
    // A damaged body may have lost entries without a trace; a trusted header still counts them.
    if (headerTrusted && !bodyIntact)
        table.lost = std::max(table.lost, kojinCount + groupCount - kojinRead - groupsRead);

    // The favorites names are texts as well; a name of 16 bytes has no terminator.
    for (std::size_t k = 0; k < 5; ++k) {
        char* slot = table.okonomi.data() + 16 * k;
        const void* nul = std::memchr(slot, 0, 16);
        const std::size_t len = nul ? std::size_t(static_cast<const char*>(nul) - slot) : 16;
        std::string mended;
        if (mendText(slot, len, 16, mended)) {
            std::memset(slot, 0, 16);
            std::memcpy(slot, mended.data(), mended.size());
            table.found |= repairText;
        }
    }
    return FileResult::ok;
}

FileResult loadDamagedTable(const QString& path, DamagedTable& table)
{
    table = DamagedTable();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return FileResult::cannotRead;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileResult::cannotRead;
    // One byte more than the largest table, to tell that more follows.
    QByteArray bytes = file.read(kLargestTableFile + 1);
    if (file.error() != QFileDevice::NoError)
        return FileResult::cannotRead;
    return readDamagedTable(bytes, table);
}

bool repairTextField(char* field, std::size_t width, bool fix)
{
    if (width == 0)
        return false;
    const void* nul = std::memchr(field, 0, width);
    const bool terminated = nul != nullptr;
    const std::size_t len = terminated ? std::size_t(static_cast<const char*>(nul) - field) : width;
    std::string mended;
    const bool bad = mendText(field, len, width - 1, mended);
    if (!bad && terminated)
        return false;
    if (fix) {
        std::memset(field, 0, width);
        std::memcpy(field, mended.data(), mended.size());
    }
    return true;
}

int16_t repairKojinRecord(KojinRecord& rec, bool fixTexts, bool fixChoices)
{
    int16_t found = repairNone;
    auto* bytes = reinterpret_cast<char*>(&rec);
    for (const Field& f : kKojinTexts) {
        if (repairTextField(bytes + f.offset, f.width, fixTexts))
            found |= repairText;
    }
    // The values of a cleared record (clearKojinRec): line type しない, the others 0.
    bool bad = mendChoice(rec.naisen, 2, 2, fixChoices);
    bad |= mendChoice(rec.okonomi, 5, 0, fixChoices);
    bad |= mendChoice(rec.comMode, 2, 0, fixChoices);
    bad |= mendChoice(rec.sendOption, 2, 0, fixChoices);
    bad |= mendChoice(rec.relayOutput, 1, 0, fixChoices);
    if (bad)
        found |= repairText;
    return found;
}

int16_t repairGroupRecord(GroupRecord& rec, bool fixTexts, bool fixChoices)
{
    int16_t found = repairNone;
    if (repairTextField(rec.name, sizeof rec.name, fixTexts))
        found |= repairText;
    if (repairTextField(rec.yomi, sizeof rec.yomi, fixTexts))
        found |= repairText;
    if (mendChoice(rec.okonomi, 5, 0, fixChoices))
        found |= repairText;
    return found;
}

std::vector<int16_t> repairMembers(const DamagedTable& table, const std::vector<int16_t>& members,
                                   bool& dropped)
{
    std::vector<int16_t> kept;
    kept.reserve(std::min<std::size_t>(members.size(), std::size_t(kMaxMembers)));
    std::bitset<65536> seen;
    for (int16_t m : members) {
        const auto key = std::size_t(uint16_t(m));
        if (!table.hasEntry(m) || seen[key] || kept.size() >= std::size_t(kMaxMembers))
            continue;
        seen[key] = true;
        kept.push_back(m);
    }
    dropped = kept.size() != members.size();
    return kept;
}

bool hasNoIndividualMember(const std::vector<int16_t>& members)
{
    return std::none_of(members.begin(), members.end(), [](int16_t m) { return isKojinIdx(m); });
}

FileResult repairTableBytes(const QByteArray& file, std::optional<DestTable>& result, int16_t& found,
                            bool& emptyGroup)
{
    found = repairNone;
    emptyGroup = false;
    result.reset();
    DamagedTable raw;
    const FileResult r = readDamagedTable(file, raw);
    if (r != FileResult::ok)
        return r;
    found = raw.found;
    DestTable& table = result.emplace();
    table.okonomi = raw.okonomi;
    for (const auto& [idx, k] : raw.kojin) {
        KojinRecord rec = k;
        found |= repairKojinRecord(rec, true, true);
        table.insertKojin(idx, rec);
    }
    for (const auto& [idx, g] : raw.groups) {
        GroupRecord rec = g.rec;
        found |= repairGroupRecord(rec, true, true);
        bool dropped = false;
        std::vector<int16_t> members = repairMembers(raw, g.members, dropped);
        if (dropped || rec.memberCount != int16_t(members.size()))
            found |= repairCount;
        emptyGroup = emptyGroup || hasNoIndividualMember(members);
        table.insertGroup(idx, rec, std::move(members));
    }
    return FileResult::ok;
}
