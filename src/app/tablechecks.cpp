/*
 * Looks through the open table for groups without an individual member, asks before such a table
 * is saved, and reports failed writes. The search reads entries into the shared listBuffer, so
 * what it held is lost.
 */
#include "app/tablechecks.h"

#include "app/globals.h"
#include "app/messages.h"
#include "app/textrules.h"
#include "store/vn.h"

int16_t chkEmptyGroups()
{
    int16_t count = 0;
    (void)VN_beginSRCH(count);   // a cursor that cannot open counts no entries
    for (int16_t i = 0; i < count; ++i) {
        if (VN_readSrchData(listBuffer) != 0)
            continue;
        const int16_t idx = listBuffer.idx;
        // Numbers above 16383 are groups; a group that cannot be opened or read is passed over,
        // not counted as empty.
        if (idx <= 16383 || VN_openGroup(idx) != 0)
            continue;
        GroupRecord grp = {};
        if (VN_readGroupData(grp) == 0) {
            bool hasIndividual = false;
            for (int16_t m = 0; m < grp.memberCount && !hasIndividual; ++m) {
                IndexList member = {};
                if (VN_readGroupMember(member) == 0 && member.idx >= 1 && member.idx <= 1024)
                    hasIndividual = true;
            }
            // memberCount 0 arrives here too, its loop never having run. Both cursors are closed
            // before leaving early.
            if (!hasIndividual) {
                (void)VN_closeGroup();
                (void)VN_endSRCH();
                return 1;
            }
        }
        (void)VN_closeGroup();
    }
    (void)VN_endSRCH();
    return 0;
}

bool confirmSaveWithEmptyGroups()
{
    // The box appears only on a result of 1.
    return chkEmptyGroups() != 1
        || msgBox(QStringLiteral("ﾒﾝﾊﾞのないｸﾞﾙｰﾌﾟが存在しますが、そのまま保存します。\r\n\r\n"),
                  vbExclamation + vbOKCancel, getWindowTitle(1))
               != vbCancel;
}

void showWriteError(int kind)
{
    msgBox(QStringLiteral("ﾌｧｲﾙの書き込みに失敗しました。") + QStringLiteral("\r\n")
               + (kind != 0 ? QStringLiteral("保存できません。") : QStringLiteral("別名で保存してください。")),
           vbCritical, getWindowTitle(1));
}
