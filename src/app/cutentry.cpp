/*
 * Holds one copy of a destination in a function-local static, tied to the marks in markList. The
 * copy has to be taken while the table still holds the entry; afterwards it is handed out only as
 * long as its number still bears the cut mark, or written back and deleted again to repeat the
 * cut.
 */
#include "app/cutentry.h"

#include "app/globals.h"
#include "store/vn.h"

namespace {

struct CutEntry {
    int16_t idx = 0;   // 0: nothing kept
    KojinRecord kojin = {};
    GroupRecord group = {};
    QVector<int16_t> members;
};

CutEntry& kept()
{
    static CutEntry entry;
    return entry;
}

// The copy stands for idx while the list still marks idx as cut (50 individual, 60 group).
bool stillCut(int16_t idx)
{
    // The test for idx <= 0 comes first because markIndexOf(0) is -1, outside markList.
    const CutEntry& c = kept();
    if (idx <= 0 || c.idx != idx)
        return false;
    const uint8_t mark = markList[markIndexOf(idx)];
    return mark == (isGroupIdx(idx) ? 60 : 50);
}

} // namespace

void keepCutEntry(int16_t idx)
{
    forgetCutEntry();
    CutEntry& c = kept();
    if (isGroupIdx(idx)) {
        if (VN_openGroup(idx) != 0)
            return;
        const bool read = VN_readGroupData(c.group) == 0;
        if (read) {
            for (int16_t m = 0; m < c.group.memberCount; ++m) {
                IndexList entry = {};
                // A member that cannot be read is skipped, so the list can be shorter than the
                // record's memberCount.
                if (VN_readGroupMember(entry) == 0 && entry.idx > 0)
                    c.members << entry.idx;
            }
        }
        (void)VN_closeGroup();   // closing a cursor has nothing to report
        if (!read)
            return;
    } else if (idx <= 0 || VN_readKojin(c.kojin, idx) != 0) {
        return;
    }
    // Set last: after any failed read idx is still 0, so a half-filled copy counts as none.
    c.idx = idx;
}

void forgetCutEntry()
{
    kept() = CutEntry{};
}

int16_t cutEntryIdx()
{
    return kept().idx;
}

bool cutAgain()
{
    CutEntry& c = kept();
    if (c.idx <= 0)
        return false;
    if (isGroupIdx(c.idx)) {
        QVector<int16_t> members;
        KojinRecord probe = {};
        for (int16_t m : std::as_const(c.members))
            if (VN_readKojin(probe, m) == 0)
                members << m;
        GroupRecord rec = c.group;
        // The count must match the filtered list: of five members with two unregistered, three are
        // written.
        rec.memberCount = int16_t(members.size());
        return VN_writeGroup(rec, c.idx, rec.memberCount, members.constData()) == 0
            && VN_delGroupData(c.idx) == 0;
    }
    return VN_writeKojin(c.kojin, c.idx, -1) == 0 && VN_delKojin(c.idx) == 0;
}

bool cutKojin(int16_t idx, KojinRecord& rec)
{
    if (isGroupIdx(idx) || !stillCut(idx))
        return false;
    rec = kept().kojin;
    return true;
}

bool cutGroup(int16_t idx, GroupRecord& rec, QVector<int16_t>& members)
{
    if (!isGroupIdx(idx) || !stillCut(idx))
        return false;
    rec = kept().group;
    members = kept().members;
    return true;
}
