#include "exchange/csvimport.h"

#include "app/globals.h"
#include "app/startup.h"
#include "app/textrules.h"
#include "entry/entrywindows.h"
#include "exchange/frmBatchMsg.h"
#include "exchange/frmImportPreview.h"
#include "exchange/frmLogMg.h"
#include "exchange/frmMsg.h"
#include "store/vn_vcard.h"
#include "ui/desktop.h"
#include "ui/mainhost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <vector>

QVector<int16_t> existKojinIdx(1, 0);
QVector<int16_t> existGroupIdx(1, 0);
int16_t csvKojinAdded = 0;
int16_t csvGroupAdded = 0;

namespace {

// A file the import reads record by record through the store: its kind, the read format (CSV
// files only) and its open dialog.
struct ImportSource {
    int16_t fileKind;
    int16_t selIndex;
    QString dialogTitle;
    QString dialogFilter;
};

bool lastRunFailed = false;
bool lastRunUnreadable = false;

QWidget* hostWidget()
{
    MainHost* host = mainHost();
    return host ? host->hostWindow() : nullptr;
}

void repaintMain()
{
    if (QWidget* w = hostWidget())
        w->repaint();
}

// The batch window is painted again after a record at most ten times a second: a file of
// millions of rows would otherwise spend its time painting.
void repaintBatchWindow()
{
    static QElapsedTimer since;
    frmBatchMsg* w = frmBatchMsg::instance();
    if (!w || (since.isValid() && since.elapsed() < 100))
        return;
    since.start();
    w->repaint();
}

// Progress after a read: the batch window is repainted, the progress window shows the bytes.
void showReadProgress(int32_t readPos, int32_t& shownPos, int32_t& fileSize)
{
    if (batchMode != 0) {
        repaintBatchWindow();
        return;
    }
    shownPos = readPos;
    dispProgress(shownPos, fileSize);
}

void stopMessage(const QString& text)
{
    msgBox(text, vbCritical, getWindowTitle(1));
}

} // namespace

bool csvImportHadFailures()
{
    return lastRunFailed;
}

bool csvImportCouldNotRead()
{
    return lastRunUnreadable;
}

ImportCorrectionNote correctionNote(int winNo)
{
    ImportCorrectionNote note;
    CsvRecordFaults faults;
    if (VN_CSVRead_LastFaults(faults) != 0)
        return note;
    QStringList lines;
    lines << (faults.line > 0 ? QStringLiteral("%1行目のﾃﾞｰﾀは、このままでは登録できません。").arg(faults.line)
                              : QStringLiteral("このﾃﾞｰﾀは、このままでは登録できません。"))
                 + QStringLiteral("入力し直して「登録する」を押して下さい。");
    for (const CsvRecordFaults::Fault& f : faults.faults) {
        QString line = QStringLiteral("・");
        if (!f.columnName.isEmpty())
            line += QStringLiteral("[%1] ").arg(f.columnName);
        line += f.reason;
        if (!f.columnName.isEmpty())
            line += f.value.isEmpty() ? QStringLiteral("(ﾌｧｲﾙの値: 空)")
                                      : QStringLiteral("(ﾌｧｲﾙの値: 「%1」)").arg(f.value);
        lines << line;
    }
    note.text = lines.join(QLatin1Char('\n'));
    // The focus goes to the first field at fault.
    static const CsvCol kojinFields[] = {CsvCol::name,  CsvCol::yomi,  CsvCol::busho, CsvCol::faxNo,
                                         CsvCol::telNo, CsvCol::email, CsvCol::memo};
    static const CsvCol groupFields[] = {CsvCol::groupName, CsvCol::groupYomi};
    for (const CsvRecordFaults::Fault& f : faults.faults) {
        const CsvCol* begin = winNo == 4 ? std::begin(kojinFields) : std::begin(groupFields);
        const CsvCol* end = winNo == 4 ? std::end(kojinFields) : std::end(groupFields);
        if (const CsvCol* at = std::find(begin, end, f.column); at != end) {
            note.field = int(at - begin) + 1;
            break;
        }
    }
    return note;
}

int16_t showImportCorrection(int winNo, const ImportCorrectionNote& note)
{
    const bool wasHourglass = hourglassShown();
    setHourglass(false);
    const int16_t result = winNo == 4 ? execKojinForImport(hostWidget(), note) : execGroupForImport(hostWidget(), note);
    if (wasHourglass)
        setHourglass(true);
    return result;
}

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

namespace {

// What the user made of a record in the correction window.
enum class Corrected {
    registered,   // corrected: the window's record is registered
    leftOut,      // left out, or the window closed without a choice: logged as not registered
    stopRun,      // the whole run stops here
};

// Opens the correction window (winNo 4 an individual, 3 a group) on the record read last.
Corrected correctInWindow(int winNo)
{
    taiwaResult = 0;
    showImportCorrection(winNo, correctionNote(winNo));
    setHourglass(true);
    if (taiwaResult == 1)
        return Corrected::registered;
    if (taiwaResult == 3)
        return Corrected::stopRun;
    (void)VN_RewriteLogInfoAndOutputMsg();
    return Corrected::leftOut;
}

// A record that was read but not registered: a duplicate is passed over and logged as the
// table's own, which is no failure; anything else makes the run end as "some not registered".
void tallyNotRegistered(int16_t result, int& duplicates, int16_t& endStatus, int16_t& incidents)
{
    if (result == kCsvDuplicate) {
        ++duplicates;
        return;
    }
    endStatus = kCsvEndSomeNotRegistered;
    ++incidents;
}

// The run of readDATA_csv over any file the store reads as destinations (CSV destination
// files, vCard files).
void readDestinations(const ImportSource& source)
{
    const int16_t selINDEX = source.selIndex;
    const int16_t fileKind = source.fileKind;
    MainHost* host = mainHost();
    lastRunFailed = false;
    lastRunUnreadable = false;
    QString path;
    ImportPreviewAnswer preview;
    int32_t fileSize = 0;
    int32_t shownPos = 0;

    // 1. The file and the confirmation.
    if (batchMode == 0) {
        FileDialogRequest request;
        request.title = source.dialogTitle;
        request.filter = source.dialogFilter;
        request.flags = fdFileMustExist | fdHideReadOnly;
        path = desktop().openFileDialog(request);
        if (path.isEmpty())
            return;
        // What the file holds and what becomes of it, before anything is registered.
        if (!runImportPreview(fileKind == kVCardFile ? frmImportPreview::Kind::vcard : frmImportPreview::Kind::csv,
                              path, selINDEX, preview))
            return;
        QString dir = path;
        QString name = path;
        (void)VN_GetFileName(path, dir, name);
        if (msgBox(QStringLiteral("データ読み込みを開始してもよろしいですか？"), vbExclamation + vbYesNo,
                   QStringLiteral("ｶﾙﾐｵ - ") + bufferText(name))
            != vbYes)
            return;
        repaintMain();
        setHourglass(true);
        fileSize = int32_t(std::min<qint64>(QFileInfo(path).size(), INT32_MAX));
        shownPos = 0;
        showProgressWindow(hostWidget());
        dispProgress(shownPos, fileSize);
    }

    // 2.-4. The state of the run and what the table holds before it.
    int16_t kojinAdded = 0;
    int16_t groupAdded = 0;
    int16_t endStatus = kCsvEndNormal;
    int16_t skipReason = 0;
    int16_t loggedCount = 0;
    int16_t incidents = 0;
    int duplicates = 0;
    bool tableFull = false;
    int16_t result = 0;
    int16_t status = 0;
    int16_t recordNo = 1;
    int16_t requested = 0;
    int32_t readPos = 0;
    int16_t readMode = 0;
    int16_t opened = -1;

    (void)VN_initKojinFlag();
    (void)VN_readDataCount(kojinCount, groupCount);
    existKojinIdx.fill(0, std::max<int>(kojinCount, 0) + 1);
    existGroupIdx.fill(0, std::max<int>(groupCount, 0) + 1);
    int16_t existKojin = 0;
    int16_t existGroup = 0;
    int16_t hits = 0;
    if (VN_beginSRCH(hits) == 0 && hits > 0) {
        for (int16_t i = 0; i < hits; ++i) {
            if (VN_readSrchData(listBuffer) != 0)
                continue;
            const int16_t idx = listBuffer.idx;
            if (idx > 16383) {
                if (existGroup < existGroupIdx.size())
                    existGroupIdx[existGroup++] = idx;
            } else if (existKojin < existKojinIdx.size()) {
                existKojinIdx[existKojin++] = idx;
            }
        }
    }
    (void)VN_endSRCH();

    // 5.-6. Open the file.
    if (batchMode == 1)
        path = batchInFile;
    if (preview.choice) {
        VN_CSVRead_Choose(*preview.choice);
    } else if (preview.skipDuplicates) {
        CsvImportChoice choice;
        choice.skipDuplicates = true;
        VN_CSVRead_Choose(choice);
    }
    opened = VN_CSVRead_Open(path, fileKind, 1, todayYear, int16_t((todayMonthDay >> 8) & 0xFF),
                             int16_t(todayMonthDay & 0xFF), quintptr(hostWidget()));
    if (opened != 0) {
        lastRunUnreadable = true;
        // The store shows nothing of its own: the reason is told here.
        msgBox(path + QStringLiteral("\r\n\r\nﾌｧｲﾙを開けません。"), vbCritical, QStringLiteral("ｶﾙﾐｵ"));
    } else {
        // 7. The run begins.
        csvKojinAdded = 0;
        csvGroupAdded = 0;
        recordNo = 1;
        (void)VN_IniInfoGetReadMode(readMode);
        if (readMode == 0)
            normalEntry = 0;

        // 8.-9. Individuals, then groups; again for every file joined to this one (its header
        // row repeated after the groups). Once a maximum is reached, the rest of that part of
        // every later file is passed over without another message.
        bool kojinStopped = false;
        bool groupStopped = false;
        for (bool nextFile = true; nextFile;) {
            nextFile = false;

            // 8. Individuals.
            bool toSkip = kojinStopped;
            if (kojinStopped)
                skipReason = kCsvSkipLimit;
            while (!kojinStopped) {
                clearKojinRec(kojinRec);
                result = VN_CSVRead_Kojin(fileKind, kojinRec, status, recordNo, requested,
                                          existKojin, kojinCount, csvKojinAdded, existKojinIdx.constData(),
                                          batchMode, readPos, selINDEX, readMode);
                if (kojinCount > 1023 && result != kCsvGroupsFollow && result != kCsvCannotGoOn) {
                    tableFull = true;
                    stopMessage(QStringLiteral("読み込み済みの個人データ数が最大件数に達しています。\r\n個人データの読み出しを中止します。"));
                    break;
                }
                showReadProgress(readPos, shownPos, fileSize);
                if (result == kCsvCannotGoOn) {
                    endStatus = kCsvEndCannotRead;
                    lastRunUnreadable = true;
                    ++incidents;
                    break;
                }
                if (status == kCsvStatusNone)
                    break;
                if (result != kCsvGroupsFollow && kojinCount + kojinAdded > 1023) {
                    stopMessage(QStringLiteral("個人データ数が最大件数になりました。\r\n以降の個人データの読み出しを中止します。"));
                    endStatus = kCsvEndSomeNotRegistered;
                    skipReason = kCsvSkipLimit;
                    repaintMain();
                    ++incidents;
                    kojinStopped = true;
                    toSkip = true;
                    break;
                }
                if (result == kCsvCorrectable) {
                    const Corrected corrected = correctInWindow(4);
                    if (corrected == Corrected::stopRun) {
                        endStatus = kCsvEndStopped;
                        ++incidents;
                        break;
                    }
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
                    if (VN_writeKojin(kojinRec, 0, requested) == 0) {
                        ++csvKojinAdded;
                        ++kojinAdded;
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
            if (!toSkip)
                break;

            // 9. The rest of the individuals passed over, then the groups.
            setHourglass(true);
            result = VN_CSVSkip_Kojin(status, 1, fileKind, skipReason, readPos);
            showReadProgress(readPos, shownPos, fileSize);
            skipReason = 0;
            if (result == kCsvCannotGoOn) {
                endStatus = kCsvEndCannotRead;
                lastRunUnreadable = true;
                ++incidents;
                break;
            }
            if (status == kCsvStatusNone)
                break;
            if (result != kCsvGroupsFollow) {
                endStatus = kCsvEndSomeNotRegistered;
                break;
            }
            if (groupCount >= 1024) {
                stopMessage(QStringLiteral("読み込み済みのグループデータ数が最大件数に達しています。\r\nグループデータの読み出しを中止します。"));
                break;
            }
            std::vector<int16_t> members(kCsvMemberBuffer, 0);
            recordNo = 1;
            bool stopped = false;
            if (groupStopped)
                skipReason = kCsvSkipLimit;
            while (!groupStopped) {
                clearGroupRec(groupRec);
                result = VN_CSVRead_Group(fileKind, groupRec, status, members.data(),
                                          recordNo, existGroup, groupCount, csvGroupAdded,
                                          existGroupIdx.constData(), batchMode, readPos, readMode);
                showReadProgress(readPos, shownPos, fileSize);
                if (result == kCsvCannotGoOn) {
                    endStatus = kCsvEndCannotRead;
                    lastRunUnreadable = true;
                    ++incidents;
                    break;
                }
                if (result == kCsvKojinFollow) {
                    nextFile = true;
                    break;
                }
                if (status == kCsvStatusNone)
                    break;
                if (groupCount + groupAdded >= 1024) {
                    stopMessage(QStringLiteral("グループデータ数が最大件数になりました。\r\n以降のグループデータの読み出しを中止します。"));
                    skipReason = kCsvSkipLimit;
                    endStatus = kCsvEndSomeNotRegistered;
                    repaintMain();
                    ++incidents;
                    groupStopped = true;
                    break;
                }
                if (result == kCsvCorrectable) {
                    taiwaMembers = QVector<int16_t>(members.begin(), members.end());
                    const Corrected corrected = correctInWindow(3);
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
                        ++groupAdded;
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
            setHourglass(true);
            if (skipReason == kCsvSkipLimit) {
                result = VN_CSVSkip_Kojin(status, 2, fileKind, kCsvSkipLimit, readPos);
                skipReason = 0;
                nextFile = result == kCsvKojinFollow;
                if (batchMode == 0 && !nextFile) {
                    shownPos = readPos;
                    int32_t total = readPos;
                    dispProgress(shownPos, total);
                }
            }
            if (nextFile)
                recordNo = 1;
        }
        // 10. The log of the run.
        (void)VN_CSVRead_Close(endStatus, loggedCount);
    }

    // 11.-12. The window goes back to normal.
    setHourglass(false);
    (void)VN_closeTag();
    if (batchMode == 0) {
        unloadProgressWindow();
        if (host)
            host->dispTag(currentTagNo, 1);
    }
    normalEntry = 1;

    // 13.-14. The closing message: what the run registered, passed over and could not
    // register, with the values it changed on the way in; a run stopped by the user says so.
    // A batch run tells a failure in its own box; the batch writes the counts to standard error.
    CsvReadReport report;
    (void)VN_CSVRead_LastReport(report);
    const int failedLogged = loggedCount - std::min<int>(report.duplicates, loggedCount);
    const bool failed = !(tableFull || (incidents < 1 && failedLogged < 1) || result == kCsvGroupsFollow);
    lastRunFailed = failed;
    if (batchMode == 1) {
        if (failed)
            msgBox(QStringLiteral("読み込みに失敗したﾃﾞｰﾀがあります。"), vbOKOnly, QStringLiteral("ｶﾙﾐｵ"));
    } else if (opened == 0 && !tableFull) {
        // A table full before the run registered nothing: its message has closed the run.
        ImportNotice notice;
        notice.failed = failed;
        notice.stopped = endStatus == kCsvEndStopped;
        notice.counts = countsOfRun(report, kojinAdded, groupAdded);
        notice.logError = report.logError;
        showImportSummary(notice);
    }

    // 15.
    clearKojinRec(kojinRec);
    clearGroupRec(groupRec);
    existKojinIdx.fill(0, 1);
    existGroupIdx.fill(0, 1);
}

} // namespace

void readDATA_csv(int16_t selINDEX)
{
    readDestinations({kCsvDestinationFile, selINDEX, QStringLiteral("既存CSVﾌｧｸｽ宛先表ﾌｧｲﾙを開く"),
                      QStringLiteral("CSVﾌｧｸｽ宛先表ﾌｧｲﾙ(*.csv)|*.csv|すべてのﾌｧｲﾙ(*.*)|*.*")});
}

void readDATA_vcf()
{
    readDestinations({kVCardFile, 0, QStringLiteral("既存vCardﾌｧｲﾙを開く"),
                      QStringLiteral("vCardﾌｧｲﾙ(*.vcf)|*.vcf|すべてのﾌｧｲﾙ(*.*)|*.*")});
}
