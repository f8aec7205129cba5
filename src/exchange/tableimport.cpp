/*
 * Merges the entries of another table file into the open table, first the individuals and then the
 * groups. The entries already present are listed once at the start, and that listing is what each
 * incoming record is compared with. Records travel through the shared globals kojinRec and
 * groupRec, so their former contents are lost. The listing must precede the duplicate checks and
 * is emptied at the end of every merge. The store reports what it logged only after the reading is
 * done, and the closing notice joins that to the counts kept here.
 */
#include "exchange/tableimport.h"

#include "app/globals.h"
#include "app/textrules.h"
#include "exchange/csvimport.h"
#include "exchange/frmLogMg.h"
#include "exchange/frmMsg.h"
#include "store/duplicates.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/mainhost.h"

#include <QWidget>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

namespace {

const QString kFilter = QStringLiteral("ﾌｧｸｽ宛先表ﾌｧｲﾙ(*.mrv)|*.mrv|すべてのﾌｧｲﾙ(*.*)|*.*");

// How many entries of existKojinIdx and existGroupIdx the listing filled. The duplicate checks
// go through all of them: the global counts may drop during the merge when an edit pending in
// the list deletes an entry, and a listed entry must not be passed over then.
int16_t existKojinFill = 0;
int16_t existGroupFill = 0;

void progress(int16_t pos, int16_t total)
{
    int16_t kind = 0;
    dispCountProgress(pos, total, kind);
}

} // namespace

void isTextDiffer(const char* text1, const char* text2, std::size_t width, int16_t& result)
{
    result = sameField(text1, text2, width) ? 0 : 1;
}

void isNewKojin(const KojinRecord& rec, int16_t& result)
{
    // Both bounds matter: the fill count leaves out unused places of the array, and the size
    // guards the index. An entry that can no longer be read counts as different, and an empty
    // listing makes every record new.
    for (int i = 0; i < existKojinFill && i < existKojinIdx.size(); ++i) {
        KojinRecord existing;
        if (VN_readKojin(existing, existKojinIdx[i]) == 0 && sameKojin(rec, existing)) {
            result = 0;
            return;
        }
    }
    result = 1;
}

void isNewGroup(const GroupRecord& rec, const int16_t* members, int16_t& result)
{
    // A negative member count becomes 0 here; converted straight to std::size_t it would give an
    // enormous span.
    const std::span<const int16_t> brought(members, std::size_t(std::max<int16_t>(rec.memberCount, 0)));
    for (int i = 0; i < existGroupFill && i < existGroupIdx.size(); ++i) {
        bool equal = false;
        if (VN_openGroup(existGroupIdx[i]) == 0) {
            GroupRecord existing;
            if (VN_readGroupData(existing) == 0) {
                std::vector<int16_t> existingMembers;
                // Members are read one after another from the group opened above. One that cannot
                // be read is left out, so the comparison then sees a shorter list.
                for (int16_t m = 0; m < existing.memberCount; ++m) {
                    IndexList entry = {};
                    if (VN_readGroupMember(entry) == 0)
                        existingMembers.push_back(entry.idx);
                }
                equal = sameGroup(rec, brought, existing, existingMembers);
            }
        }
        (void)VN_closeGroup();
        // Tested only after the close, so that returning on a match does not leave the group open.
        if (equal) {
            result = 0;
            return;
        }
    }
    result = 1;
}

void readFileUPD()
{
    // 1.-2. The file and the confirmation.
    FileDialogRequest request;
    request.title = QStringLiteral("既存宛先表を開く");
    request.filter = kFilter;
    request.flags = fdFileMustExist | fdHideReadOnly;
    const QString path = desktop().openFileDialog(request);
    if (path.isEmpty())
        return;
    if (msgBox(QStringLiteral("データ読み込みを開始してもよろしいですか？"), vbExclamation + vbYesNo, getWindowTitle(1))
        != vbYes)
        return;
    mergeTableFile(path);
}

bool mergeTableFile(const QString& path, bool counted)
{
    MainHost* host = mainHost();
    QWidget* window = host ? host->hostWindow() : nullptr;

    // 3. What the table holds before the merge.
    (void)VN_initKojinFlag();
    (void)VN_readDataCount(kojinCount, groupCount);
    listRegisteredEntries(true, true, existKojinFill, existGroupFill);

    // 4. The other file.
    int16_t otherKojin = 0;
    int16_t otherGroups = 0;
    const int16_t handle = VN_seqOpen(path, otherKojin, otherGroups);
    const bool read = handle != -1;
    if (!read) {
        stopMessage(QStringLiteral("宛先表が読み込めません。"));
    } else {
        // 5. Progress over every record of the other file.
        showProgressWindow(window);
        progress(0, 100);
        // One scale serves both parts: with 5 individuals and 3 groups the total is 8, and the
        // groups take positions 6 to 8.
        const int16_t total = int16_t(otherKojin + otherGroups);
        int16_t pos = 0;
        ImportCounts counts;
        setHourglass(true);

        // 6. Individuals. A record the reader cannot hand out is passed over: the buffer does
        // not hold it.
        if (kojinCount >= kMaxKojin && otherKojin > 0) {
            tellTableFull(false, true);
            pos = otherKojin;
            progress(pos, total);
        }
        if (otherKojin >= 1 && otherKojin <= kMaxKojin && kojinCount < kMaxKojin) {
            for (int16_t i = 1; i <= otherKojin; ++i) {
                progress(++pos, total);
                if (VN_seqReadKjn(handle, i, kojinRec) != 0)
                    continue;
                int16_t isNew = 0;
                // Compares only with entries listed before the merge, so two equal records within
                // the other file both pass this check.
                isNewKojin(kojinRec, isNew);
                if (isNew == 0) {
                    ++counts.duplicates;
                    continue;
                }
                kojinRec.okonomi = 0;
                // Runs before the write because a pending edit of the list can itself change the
                // table, even delete an entry.
                if (host)
                    host->updateEditFile(1);
                const int16_t r = VN_writeKojin(kojinRec, 0, -1);
                // Any result other than 0 and kVnFull lets the loop go on; such a record ends up
                // among the refused.
                if (r == 0) {
                    ++counts.kojin;
                    if (host)
                        host->flagFileUpdate(1);
                } else if (r == kVnFull) {
                    tellTableFull(false, false);
                    // Counts the unread individuals as done, so that the groups start at the right
                    // position: full at record 3 of 5 moves the bar from 3 to 5.
                    pos = otherKojin;
                    progress(pos, total);
                    break;
                }
            }
        }

        // 7. Groups.
        if (groupCount >= kMaxGroup && otherGroups > 0) {
            tellTableFull(true, true);
            pos = int16_t(pos + otherGroups);
            progress(pos, total);
        }
        // Groups follow the individuals because their members must already be in this table; a
        // full individuals' part does not stop them.
        if (otherGroups >= 1 && otherGroups <= kMaxGroup && groupCount < kMaxGroup) {
            // One buffer serves all groups; the check and the write use just the first memberCount
            // places, so leftovers of a longer group do not matter.
            std::vector<int16_t> members(kSeqMemberBuffer, 0);
            for (int16_t i = 1; i <= otherGroups; ++i) {
                progress(++pos, total);
                if (VN_seqReadGrp(handle, i, groupRec, members.data()) != 0)
                    continue;
                int16_t isNew = 0;
                isNewGroup(groupRec, members.data(), isNew);
                if (isNew == 0) {
                    ++counts.duplicates;
                    continue;
                }
                groupRec.okonomi = 0;
                if (host)
                    host->updateEditFile(1);
                const int16_t r = VN_writeGroup(groupRec, 0, groupRec.memberCount, members.data());
                if (r == 0) {
                    ++counts.groups;
                    if (host)
                        host->flagFileUpdate(1);
                } else if (r == kVnFull) {
                    tellTableFull(true, false);
                    pos = total;
                    progress(pos, total);
                    break;
                }
            }
        }

        // 8.
        setHourglass(false);
        unloadProgressWindow();
        (void)VN_seqClose(handle);

        // What the merge came to. Groups that lost members which are not in this table (the
        // individuals were not registered, at the limit of 1024) or were left out for that:
        // the log says which, and the notice leads to it.
        CsvReadReport report;
        (void)VN_seqLastReport(report);
        // Whatever was neither registered nor a duplicate: 10 individuals and 2 groups with 7 and
        // 1 registered and 3 duplicates leave 1. This covers unreadable records, failed writes and
        // those passed over at a limit.
        counts.refused = std::max(0, otherKojin + otherGroups - counts.kojin - counts.groups - counts.duplicates);
        counts.warnings = report.warnings;
        ImportNotice notice;
        notice.failed = report.logged > 0;
        notice.counts = counts;
        notice.logError = report.logError;
        if (counted || importNoticeDue(notice))
            showImportSummary(notice);
    }

    // 9.
    if (host)
        host->dispTag(currentTagNo, 1);
    // Reached after a failed open too, since the listing was made before it. Each array shrinks to
    // a single 0.
    existKojinIdx.fill(0, 1);
    existGroupIdx.fill(0, 1);
    existKojinFill = 0;
    existGroupFill = 0;
    // Tells only whether the file could be opened; a merge that registered nothing still gives
    // true.
    return read;
}
