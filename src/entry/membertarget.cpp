/*
 * Holds the one registered member target, unowned, and passes it the selected destinations:
 * clipInfo is filled first, existing members are skipped, and the rest go over in a single
 * addMembers call.
 */
#include "entry/membertarget.h"

#include "app/globals.h"

namespace {
MemberTarget* registered = nullptr;
}

MemberTarget* memberTarget() { return registered; }
void setMemberTarget(MemberTarget* target) { registered = target; }

void addSelectionAsMembers(MemberTarget& target, int count)
{
    clipInfo.clipMode = 3;
    clipInfo.clipSource = 3;
    clipInfo.clipGrpIdx = grpIdxNo;
    QVector<int16_t> added;
    for (int i = 0; i < count && i < selIdxList.size(); ++i) {
        const int16_t idx = selIdxList[i];
        if (!target.containsMember(idx))
            added << idx;
    }
    target.addMembers(added);
}
