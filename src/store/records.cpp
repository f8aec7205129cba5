/*
 * Resets destination records to an empty state and tells whether two copies of a record differ in
 * content. The record comparisons go field by field through fieldsEqual, because clearing leaves
 * old bytes behind each NUL that a raw block compare would count.
 */
#include "records.h"

#include <cstring>
#include <initializer_list>

bool fieldsEqual(const char* a, const char* b, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) {
        if (a[i] != b[i])
            return false;
        // Both bytes are equal here, so testing one ends both texts: with "AB" in each, the loop
        // stops at i = 2.
        if (a[i] == '\0')
            return true;
    }
    return true;
}

void clearKojinRec(KojinRecord& rec)
{
    rec.regYear = 0;
    rec.regMonthDay = 0;
    for (char* f : {rec.name, rec.yomi, rec.busho, rec.faxNo, rec.telNo, rec.email, rec.memo,
                    rec.boxNo, rec.boxPass, rec.reserved1, rec.relayId, rec.dohoList,
                    rec.reserved2})
        f[0] = '\0';
    rec.naisen = 2;
    rec.okonomi = 0;
    rec.comMode = 0;
    rec.reserved3 = 0;
    rec.sendOption = 0;
    rec.relayOutput = 0;
}

void clearGroupRec(GroupRecord& rec)
{
    rec.regYear = 0;
    rec.regMonthDay = 0;
    rec.name[0] = '\0';
    rec.yomi[0] = '\0';
    rec.memberCount = 0;
    rec.okonomi = 0;
}

// sizeof yields the field width only because these members are arrays.
#define FIELD_EQ(f) fieldsEqual(saved.f, current.f, sizeof(saved.f))

bool IsEqualKOJIN(const KojinRecord& saved, const KojinRecord& current)
{
    return FIELD_EQ(name) && FIELD_EQ(yomi) && FIELD_EQ(busho) && FIELD_EQ(faxNo)
        && FIELD_EQ(telNo) && FIELD_EQ(email) && FIELD_EQ(memo) && FIELD_EQ(boxNo)
        && FIELD_EQ(boxPass) && FIELD_EQ(reserved1) && FIELD_EQ(relayId)
        && FIELD_EQ(dohoList) && FIELD_EQ(reserved2)
        && saved.naisen == current.naisen && saved.okonomi == current.okonomi
        && saved.comMode == current.comMode && saved.reserved3 == current.reserved3
        && saved.sendOption == current.sendOption && saved.relayOutput == current.relayOutput;
}

bool IsEqualGroup(const GroupRecord& saved, const GroupRecord& current)
{
    // Members are compared by number only, so exchanging one for another still gives true.
    return FIELD_EQ(name) && FIELD_EQ(yomi) && saved.memberCount == current.memberCount
        && saved.okonomi == current.okonomi;
}

#undef FIELD_EQ
