// The member list of the open group window as the main window and the search window see it:
// they add destinations to it, carry out its pending additions and removals, and ask whether a
// destination is a member. The group window registers itself while it is open.
#pragma once

#include <QVector>
#include <cstdint>

class MemberTarget {
public:
    virtual ~MemberTarget() = default;

    // True when idx is among the members shown.
    virtual bool containsMember(int16_t idx) const = 0;
    // Adds the destinations as members and shows them.
    virtual void addMembers(const QVector<int16_t>& idx) = 0;
    // Carries out the member additions waiting in addMemList.
    virtual void commitAdditions() = 0;
    // Carries out the removal of the members being taken out (a cut or a deletion).
    virtual void removeMembers() = 0;
};

// The member target of the open group window, or nullptr when none is open.
MemberTarget* memberTarget();
// Registers the target (not owned); nullptr unregisters.
void setMemberTarget(MemberTarget* target);

// Adds the first `count` selected destinations (selIdxList) that are not members yet to the
// group shown in `target`, recording the addition to group grpIdxNo in clipInfo. The main list
// and the search results register their selections through here.
void addSelectionAsMembers(MemberTarget& target, int count);
