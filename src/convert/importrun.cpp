/*
 * Moves destinations from a file into the open table one record at a time: the store reads each
 * record, and its result and status codes decide whether the record is written, corrected, tallied
 * or ends its part of the file. Individuals come first, then groups, and an outer loop repeats
 * both for joined files. The record buffers, index lists and counters are globals, so two runs
 * must not overlap. Once the file has opened, each way out of the loops still reaches
 * VN_CSVRead_Close, whose logged count goes into the outcome.
 */
#include "convert/importrun.h"

#include "app/globals.h"
#include "app/mainhost.h"
#include "app/messages.h"
#include "app/textrules.h"
#include "store/vn.h"
#include "store/vn_vcard.h"

#include <algorithm>
#include <vector>

// Holds one 0 even between runs, so constData() points at a readable element.
QVector<int16_t> existKojinIdx(1, 0);
QVector<int16_t> existGroupIdx(1, 0);
// Set back to 0 after the file has opened, not at the start of a run: a failed open leaves the
// earlier numbers standing.
int16_t csvKojinAdded = 0;
int16_t csvGroupAdded = 0;

namespace {

// Both flags are cleared when a run begins and keep its verdict until the next one.
bool lastRunFailed = false;
bool lastRunUnreadable = false;

// A record that was read but not registered: a duplicate is passed over and logged as the
// table's own, which is no failure; anything else makes the run end as "some not registered".
void tallyNotRegistered(int16_t result, int& duplicates, int16_t& endStatus, int16_t& incidents)
{
    // A duplicate returns before endStatus and incidents are touched, so a run whose unregistered
    // records are all duplicates can still end as kCsvEndNormal.
    if (result == kCsvDuplicate) {
        ++duplicates;
        return;
    }
    endStatus = kCsvEndSomeNotRegistered;
    ++incidents;
}

// Lets the user correct the record read last; one left out is logged as not registered.
Corrected correctInView(ImportView& view, int winNo)
{
    taiwaResult = 0;
    const Corrected corrected = view.correct(winNo);
    view.hourglass(true);
    if (corrected == Corrected::leftOut)
        (void)VN_RewriteLogInfoAndOutputMsg();
    return corrected;
}

} // namespace

void listRegisteredEntries(bool kojin, bool groups, int16_t& kojinFill, int16_t& groupFill)
{
    // One element more than the count leaves a closing 0: with 5 individuals there are 6 elements,
    // the last still 0 after five hits. The max keeps a negative count from giving a size below 1.
    existKojinIdx.fill(0, kojin ? std::max<int>(kojinCount, 0) + 1 : 1);
    existGroupIdx.fill(0, groups ? std::max<int>(groupCount, 0) + 1 : 1);
    kojinFill = 0;
    groupFill = 0;
    int16_t hits = 0;
    if (VN_beginSRCH(hits) == 0 && hits > 0) {
        for (int16_t i = 0; i < hits; ++i) {
            // An entry that cannot be read is passed over without moving the fill position, so the
            // list keeps no gap.
            if (VN_readSrchData(listBuffer) != 0)
                continue;
            const int16_t idx = listBuffer.idx;
            // Index numbers tell the two kinds apart: 16383 is still an individual, 16384 the
            // first group. The size tests below drop hits beyond the counted number instead of
            // writing past the end.
            if (idx > 16383) {
                if (groups && groupFill < existGroupIdx.size())
                    existGroupIdx[groupFill++] = idx;
            } else if (kojin && kojinFill < existKojinIdx.size()) {
                existKojinIdx[kojinFill++] = idx;
            }
        }
    }
    (void)VN_endSRCH();
}

void stopMessage(const QString& text)
{
    msgBox(text, vbCritical, getWindowTitle(1));
}

void tellTableFull(bool groups, bool before)
{
    if (before)
        stopMessage(groups ? QStringLiteral("読み込み済みのグループデータ数が最大件数に達しています。\r\nグループデータの読み出しを中止します。")
                           : QStringLiteral("読み込み済みの個人データ数が最大件数に達しています。\r\n個人データの読み出しを中止します。"));
    else
        stopMessage(groups ? QStringLiteral("グループデータ数が最大件数になりました。\r\n以降のグループデータの読み出しを中止します。")
                           : QStringLiteral("個人データ数が最大件数になりました。\r\n以降の個人データの読み出しを中止します。"));
}

QStringList importCountLines(const ImportCounts& counts)
{
    return {QStringLiteral("個人レコード登録数：%1 グループレコード登録数：%2").arg(counts.kojin).arg(counts.groups),
            QStringLiteral("重複のため登録しなかったレコード数：%1").arg(counts.duplicates),
            QStringLiteral("登録できなかったレコード数：%1").arg(counts.refused),
            QStringLiteral("値を変えて登録した項目数：%1").arg(counts.warnings)};
}

QString importCountsText(const ImportCounts& counts)
{
    return importCountLines(counts).join(QStringLiteral("\r\n"));
}

// What remains after registered records and duplicates is refused: 10 records with 6 individuals,
// 1 group and 2 duplicates leave 1. The difference is held at 0 if the parts add up to more than
// report.records.
ImportCounts countsOfRun(const CsvReadReport& report, int kojinAdded, int groupAdded)
{
    ImportCounts counts;
    counts.kojin = kojinAdded;
    counts.groups = groupAdded;
    counts.duplicates = report.duplicates;
    // Refused by a check, declined in the correction window, over the maximum, or left when
    // the run was stopped.
    counts.refused = std::max(0, report.records - kojinAdded - groupAdded - report.duplicates);
    counts.warnings = report.warnings;
    return counts;
}

bool csvImportHadFailures()
{
    return lastRunFailed;
}

bool csvImportCouldNotRead()
{
    return lastRunUnreadable;
}

ImportOutcome importDestinations(const ImportRequest& request, ImportView& view)
{
    const int16_t selINDEX = request.selIndex;
    const int16_t fileKind = request.fileKind;
    const QString& path = request.path;
    // May be null: records are then written all the same, and just the notices to the main window
    // are left out.
    MainHost* host = mainHost();
    lastRunFailed = false;
    lastRunUnreadable = false;
    ImportOutcome outcome;

    // The state of the run and what the table holds before it.
    int16_t endStatus = kCsvEndNormal;
    // Carries the reason for passing over records from a reading loop to the next VN_CSVSkip_Kojin
    // call, and is cleared after that call.
    int16_t skipReason = 0;
    int16_t loggedCount = 0;
    int16_t incidents = 0;
    int duplicates = 0;
    int16_t result = 0;
    int16_t status = 0;
    int16_t recordNo = 1;
    int16_t requested = 0;
    int32_t readPos = 0;
    int16_t readMode = 0;

    (void)VN_initKojinFlag();
    (void)VN_readDataCount(kojinCount, groupCount);
    int16_t existKojin = 0;
    int16_t existGroup = 0;
    listRegisteredEntries(true, true, existKojin, existGroup);

    // The file.
    if (request.choice) {
        // Choices are handed over before the open. A full preview choice takes precedence, and
        // request.skipDuplicates is then not looked at.
        VN_CSVRead_Choose(*request.choice);
    } else if (request.skipDuplicates) {
        CsvImportChoice choice;
        choice.skipDuplicates = true;
        VN_CSVRead_Choose(choice);
    }
    // The month and day are packed in one number, high byte first: 0x0C1F is passed as 12 and 31.
    const int16_t opened = VN_CSVRead_Open(path, fileKind, 1, todayYear, int16_t((todayMonthDay >> 8) & 0xFF),
                                           int16_t(todayMonthDay & 0xFF), 0);
    outcome.opened = opened == 0;
    if (opened != 0) {
        // No incident is counted for this, so outcome.failed stays false; the caller learns of it
        // from outcome.opened or csvImportCouldNotRead.
        lastRunUnreadable = true;
        // The store shows nothing of its own: the reason is told here.
        msgBox(path + QStringLiteral("\r\n\r\nﾌｧｲﾙを開けません。"), vbCritical, QStringLiteral("ｶﾙﾐｵ"));
    } else {
        csvKojinAdded = 0;
        csvGroupAdded = 0;
        recordNo = 1;
        (void)VN_IniInfoGetReadMode(readMode);
        if (readMode == 0)
            normalEntry = 0;

        // Individuals, then groups; again for every file joined to this one (its header row
        // repeated after the groups). Once a maximum is reached, the rest of that part of every
        // later file is passed over without another message.
        bool kojinStopped = false;
        bool groupStopped = false;
        // Cleared on entry and set again just when individuals of another file follow, so any
        // other way out of the body ends the run.
        for (bool nextFile = true; nextFile;) {
            nextFile = false;

            // Individuals.
            bool toSkip = kojinStopped;
            if (kojinStopped)
                skipReason = kCsvSkipLimit;
            while (!kojinStopped) {
                clearKojinRec(kojinRec);
                result = VN_CSVRead_Kojin(fileKind, kojinRec, status, recordNo, requested,
                                          existKojin, kojinCount, csvKojinAdded, existKojinIdx.constData(),
                                          batchMode, readPos, selINDEX, readMode);
                // Tested after a read, so that a file going straight to its groups is still
                // accepted with 1024 individuals in the table. Leaving here with toSkip false ends
                // the whole run, groups included.
                if (kojinCount > 1023 && result != kCsvGroupsFollow && result != kCsvCannotGoOn) {
                    outcome.tableFull = true;
                    tellTableFull(false, true);
                    break;
                }
                view.progress(readPos, false);
                if (result == kCsvCannotGoOn) {
                    endStatus = kCsvEndCannotRead;
                    lastRunUnreadable = true;
                    ++incidents;
                    break;
                }
                if (status == kCsvStatusNone)
                    break;
                // kojinCount is not raised in this loop, so this run's additions are added to it:
                // 1020 before and 4 added make 1024, and the next record is refused. Filling the
                // table exactly with the file's last record brings no message.
                if (result != kCsvGroupsFollow && kojinCount + outcome.kojinAdded > 1023) {
                    tellTableFull(false, false);
                    endStatus = kCsvEndSomeNotRegistered;
                    skipReason = kCsvSkipLimit;
                    view.repaintMain();
                    ++incidents;
                    kojinStopped = true;
                    toSkip = true;
                    break;
                }
                if (result == kCsvCorrectable) {
                    const Corrected corrected = correctInView(view, 4);
                    // toSkip stays false, so stopping here also leaves the groups unread.
                    if (corrected == Corrected::stopRun) {
                        endStatus = kCsvEndStopped;
                        ++incidents;
                        break;
                    }
                    // A corrected record goes on to the write below; one left out keeps
                    // kCsvCorrectable and is tallied as not registered.
                    if (corrected == Corrected::registered)
                        result = 0;
                }
                if (result == kCsvGroupsFollow) {
                    skipReason = kCsvSkipGroupPart;
                    toSkip = true;
                    break;
                }
                if (result == 0) {
                    kojinRec.okonomi = 0;
                    if (host)
                        host->updateEditFile(1);
                    // The counters and the modified flag change after a successful write, so they
                    // stand for entries really in the table.
                    if (VN_writeKojin(kojinRec, 0, requested) == 0) {
                        ++csvKojinAdded;
                        ++outcome.kojinAdded;
                        if (host)
                            host->flagFileUpdate(1);
                    }
                } else {
                    tallyNotRegistered(result, duplicates, endStatus, incidents);
                }
                // Counts records that were not registered too, so the number follows the position
                // in this part of the file.
                ++recordNo;
                if (status == kCsvStatusLast)
                    break;
            }
            if (!toSkip)
                break;

            // The rest of the individuals passed over, then the groups.
            view.hourglass(true);
            result = VN_CSVSkip_Kojin(status, 1, fileKind, skipReason, readPos);
            view.progress(readPos, false);
            // Cleared so that the test after the group loop sees kCsvSkipLimit just when the
            // groups reached their maximum.
            skipReason = 0;
            if (result == kCsvCannotGoOn) {
                endStatus = kCsvEndCannotRead;
                lastRunUnreadable = true;
                ++incidents;
                break;
            }
            if (status == kCsvStatusNone)
                break;
            // With individuals passed over, the run goes on just when a group part follows.
            if (result != kCsvGroupsFollow) {
                endStatus = kCsvEndSomeNotRegistered;
                break;
            }
            // result is still kCsvGroupsFollow on this way out, which the calculation of
            // outcome.failed relies on.
            if (groupCount >= 1024) {
                tellTableFull(true, true);
                break;
            }
            // Not cleared here between groups; groupRec.memberCount tells VN_writeGroup how many
            // elements belong to the current one.
            std::vector<int16_t> members(kCsvMemberBuffer, 0);
            recordNo = 1;
            // A break inside the group loop leaves that loop alone; this flag carries the user's
            // stop out to the file loop.
            bool stopped = false;
            if (groupStopped)
                skipReason = kCsvSkipLimit;
            while (!groupStopped) {
                clearGroupRec(groupRec);
                result = VN_CSVRead_Group(fileKind, groupRec, status, members.data(),
                                          recordNo, existGroup, groupCount, csvGroupAdded,
                                          existGroupIdx.constData(), batchMode, readPos, readMode);
                view.progress(readPos, false);
                if (result == kCsvCannotGoOn) {
                    endStatus = kCsvEndCannotRead;
                    lastRunUnreadable = true;
                    ++incidents;
                    break;
                }
                // The next file's individuals begin here, so this is no group to register and
                // recordNo starts again at 1.
                if (result == kCsvKojinFollow) {
                    nextFile = true;
                    break;
                }
                if (status == kCsvStatusNone)
                    break;
                // The same maximum of 1024 as for individuals: 1000 groups before the run and 24
                // added refuse the next one.
                if (groupCount + outcome.groupAdded >= 1024) {
                    tellTableFull(true, false);
                    skipReason = kCsvSkipLimit;
                    endStatus = kCsvEndSomeNotRegistered;
                    view.repaintMain();
                    ++incidents;
                    groupStopped = true;
                    break;
                }
                if (result == kCsvCorrectable) {
                    // The view finds the members in this global copy, which is emptied as soon as
                    // it returns.
                    taiwaMembers = QVector<int16_t>(members.begin(), members.end());
                    const Corrected corrected = correctInView(view, 3);
                    taiwaMembers.clear();
                    if (corrected == Corrected::stopRun) {
                        endStatus = kCsvEndStopped;
                        ++incidents;
                        stopped = true;
                        break;
                    }
                    if (corrected == Corrected::registered)
                        result = 0;
                }
                if (result == 0) {
                    groupRec.okonomi = 0;
                    if (host)
                        host->updateEditFile(1);
                    if (VN_writeGroup(groupRec, 0, groupRec.memberCount, members.data()) == 0) {
                        ++csvGroupAdded;
                        ++outcome.groupAdded;
                        if (host)
                            host->flagFileUpdate(1);
                    }
                } else {
                    tallyNotRegistered(result, duplicates, endStatus, incidents);
                }
                ++recordNo;
                if (status == kCsvStatusLast)
                    break;
            }
            if (stopped)
                break;
            view.hourglass(true);
            // Remaining groups are passed over so that a joined file's individuals can still be
            // read. Without such a file, progress is told that this was the last part.
            if (skipReason == kCsvSkipLimit) {
                result = VN_CSVSkip_Kojin(status, 2, fileKind, kCsvSkipLimit, readPos);
                skipReason = 0;
                nextFile = result == kCsvKojinFollow;
                if (!nextFile)
                    view.progress(readPos, true);
            }
            if (nextFile)
                recordNo = 1;
        }
        // The log of the run.
        (void)VN_CSVRead_Close(endStatus, loggedCount);
    }

    // The window goes back to normal.
    view.hourglass(false);
    (void)VN_closeTag();
    view.finished();
    // Set back whatever readMode was, also when the file did not open.
    normalEntry = 1;

    CsvReadReport report;
    (void)VN_CSVRead_LastReport(report);
    // Duplicates are logged but are no failure: 5 logged with 3 duplicates leave 2. The min keeps
    // the result from going below 0 when fewer lines were logged than duplicates found.
    const int failedLogged = loggedCount - std::min<int>(report.duplicates, loggedCount);
    // A full table has had its own message, so it does not count as failed, nor does a run that
    // ended at the group part with kCsvGroupsFollow. Otherwise one incident or one logged record
    // that is no duplicate is enough.
    outcome.failed = !(outcome.tableFull || (incidents < 1 && failedLogged < 1) || result == kCsvGroupsFollow);
    outcome.stopped = endStatus == kCsvEndStopped;
    lastRunFailed = outcome.failed;

    // The shared buffers and index lists are emptied for the next user; csvKojinAdded and
    // csvGroupAdded keep their values for the caller.
    clearKojinRec(kojinRec);
    clearGroupRec(groupRec);
    existKojinIdx.fill(0, 1);
    existGroupIdx.fill(0, 1);
    return outcome;
}
