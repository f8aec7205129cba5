#include "exchange/speeddialimport.h"

#include "app/globals.h"
#include "app/startup.h"
#include "app/textrules.h"
#include "exchange/csvimport.h"
#include "exchange/frmLogMg.h"
#include "exchange/frmMsg.h"
#include "exchange/tableimport.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/mainhost.h"

#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

const QString kTitle = QStringLiteral("既存Tovra/Quenmark本体短縮番号ﾌｧｲﾙを開く");
const QString kConfirm = QStringLiteral("データ読み込みを開始してもよろしいですか？");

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

// The open dialog and the confirmation; the chosen path, or "" when the user cancelled either.
QString chooseFile(const QString& title, const QString& filter)
{
    FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    request.flags = fdFileMustExist | fdHideReadOnly;
    const QString path = desktop().openFileDialog(request);
    if (path.isEmpty())
        return {};
    QString dir = path;
    QString name = path;
    (void)VN_GetFileName(path, dir, name);
    if (msgBox(kConfirm, vbExclamation + vbYesNo, QStringLiteral("ｶﾙﾐｵ - ") + bufferText(name)) != vbYes)
        return {};
    return path;
}

// The start of a run: the hourglass and the progress window at 0.
int32_t startProgress(const QString& path)
{
    repaintMain();
    setHourglass(true);
    int32_t fileSize = int32_t(std::min<qint64>(QFileInfo(path).size(), INT32_MAX));
    int32_t shown = 0;
    showProgressWindow(hostWidget());
    dispProgress(shown, fileSize);
    return fileSize;
}

void showReadProgress(int32_t readPos, int32_t& fileSize)
{
    int32_t shown = readPos;
    dispProgress(shown, fileSize);
}

int16_t openFile(const QString& path, int16_t kind, int16_t mode)
{
    return VN_CSVRead_Open(path, kind, mode, todayYear, int16_t((todayMonthDay >> 8) & 0xFF),
                           int16_t(todayMonthDay & 0xFF), quintptr(hostWidget()));
}

// The store tells nothing of its own when a file cannot be opened.
void cannotOpen(const QString& path)
{
    msgBox(path + QStringLiteral("\r\n\r\nﾌｧｲﾙを開けません。"), vbCritical, QStringLiteral("ｶﾙﾐｵ"));
}

// The end of a run: normal pointer, the grid's cursor closed, no progress window.
void endRun()
{
    setHourglass(false);
    (void)VN_closeTag();
    unloadProgressWindow();
}

// What the user sees of either file: its open dialog.
struct SpeedDialFile {
    bool kojin;   // the individual file; else the group file
    QString dialogTitle;
    QString dialogFilter;
};

const SpeedDialFile& kojinFile()
{
    static const SpeedDialFile file{
        true, QStringLiteral("既存個人短縮番号ﾌｧｲﾙを開く"),
        QStringLiteral("個人短縮番号ﾌｧｲﾙ(*.csv)|*.csv|すべてのﾌｧｲﾙ(*.*)|*.*")};
    return file;
}

const SpeedDialFile& groupFile()
{
    static const SpeedDialFile file{
        false, QStringLiteral("既存ｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙを開く"),
        QStringLiteral("ｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙ(*.csv)|*.csv|すべてのﾌｧｲﾙ(*.*)|*.*")};
    return file;
}

// What the closing message after both files tells besides the failures: the counts of both
// files, and a log that could not be written.
ImportNotice runNotice;
// A file was read: the closing message is due.
bool runRead = false;

void addCounts(ImportCounts& sum, const ImportCounts& more)
{
    sum.kojin += more.kojin;
    sum.groups += more.groups;
    sum.duplicates += more.duplicates;
    sum.refused += more.refused;
    sum.warnings += more.warnings;
}

// One run over either file: its records read one by one and registered until the file ends,
// cannot be read on, or the table holds as many entries of the file's kind as it can (the rest
// is then passed over so that the log names it). Returns 1 when the user confirmed the reading
// and the file did not end in a read failure, else 0; sets dispFlg to -1 when the failure
// notice is due.
int16_t readSpeedDialFile(const SpeedDialFile& file, int16_t& dispFlg)
{
    MainHost* host = mainHost();
    const QString path = chooseFile(file.dialogTitle, file.dialogFilter);
    if (path.isEmpty())
        return 0;

    const bool kojin = file.kojin;
    const int16_t fileKind = kojin ? kSpeedDialKojinFile : kSpeedDialGroupFile;
    const int16_t openMode = kojin ? 1 : 0;
    const int16_t skipPart = kojin ? 1 : 0;   // the part passed over at the limit
    int16_t result = 1;
    int32_t fileSize = startProgress(path);
    if (kojin)
        (void)VN_initKojinFlag();
    (void)VN_readDataCount(kojinCount, groupCount);
    const int16_t& count = kojin ? kojinCount : groupCount;
    const int16_t maxCount = kojin ? kMaxKojin : kMaxGroup;
    int16_t existKojin = 0;
    int16_t existGroup = 0;
    listRegisteredEntries(kojin, !kojin, existKojin, existGroup);
    int16_t& runAdded = kojin ? csvKojinAdded : csvGroupAdded;
    runAdded = 0;

    int16_t failures = 0;
    int16_t added = 0;
    int16_t endStatus = kCsvEndNormal;
    int16_t skipReason = 0;
    int16_t loggedCount = 0;
    bool tableFull = false;
    const bool opened = openFile(path, fileKind, openMode) == 0;
    if (opened) {
        if (count >= maxCount) {
            tellTableFull(!file.kojin, true);
            tableFull = true;
        } else {
            std::vector<int16_t> members(kojin ? 0 : kCsvMemberBuffer, 0);
            int16_t status = 0;
            int16_t recordNo = 1;
            int16_t requested = 0;
            int32_t readPos = 0;
            int16_t last = 0;
            const auto readRecord = [&]() -> int16_t {
                if (kojin) {
                    clearKojinRec(kojinRec);
                    return VN_CSVRead_Kojin(kSpeedDialSource, kojinRec, status, recordNo, requested, existKojin,
                                            kojinCount, csvKojinAdded, existKojinIdx.constData(), batchMode,
                                            readPos, 0, 1);
                }
                clearGroupRec(groupRec);
                return VN_CSVRead_Group(kSpeedDialSource, groupRec, status, members.data(), recordNo, existGroup,
                                        groupCount, csvGroupAdded, existGroupIdx.constData(), batchMode, readPos, 1);
            };
            const auto registerRecord = [&]() -> bool {
                if (kojin) {
                    kojinRec.okonomi = 0;
                    if (host)
                        host->updateEditFile(1);
                    return VN_writeKojin(kojinRec, 0, requested) == 0;
                }
                groupRec.okonomi = 0;
                if (host)
                    host->updateEditFile(1);
                return VN_writeGroup(groupRec, 0, groupRec.memberCount, members.data()) == 0;
            };
            for (;;) {
                last = readRecord();
                showReadProgress(readPos, fileSize);
                if (last == kCsvCannotGoOn) {
                    endStatus = kCsvEndCannotRead;
                    ++failures;
                    result = 0;
                    break;
                }
                if (status == kCsvStatusNone)
                    break;
                if (count + added >= maxCount) {
                    tellTableFull(!file.kojin, false);
                    ++failures;
                    endStatus = kCsvEndSomeNotRegistered;
                    skipReason = kCsvSkipLimit;
                    repaintMain();
                    break;
                }
                if (last != 0) {
                    ++failures;
                    endStatus = kCsvEndSomeNotRegistered;
                } else if (registerRecord()) {
                    ++runAdded;
                    ++added;
                    if (host)
                        host->flagFileUpdate(1);
                } else {
                    ++failures;
                    endStatus = kCsvEndSomeNotRegistered;
                }
                ++recordNo;
                if (status == kCsvStatusLast)
                    break;
            }
            setHourglass(true);
            if (skipReason == kCsvSkipLimit && last != kCsvCannotGoOn) {
                (void)VN_CSVSkip_Kojin(status, skipPart, fileKind, kCsvSkipLimit, readPos);
                showReadProgress(readPos, fileSize);
            }
        }
        (void)VN_CSVRead_Close(endStatus, loggedCount);
        CsvReadReport report;
        if (VN_CSVRead_LastReport(report) == kVnOk) {
            addCounts(runNotice.counts, countsOfRun(report, kojin ? added : 0, kojin ? 0 : added));
            if (!report.logError.isEmpty())
                runNotice.logError = report.logError;
        }
        // A table full before the run read nothing of the file: its message has said so.
        if (!tableFull)
            runRead = true;
    }
    endRun();
    if (!opened)
        cannotOpen(path);

    // An individual file met by a full table does not count what the log holds.
    const bool logCounts = !(kojin && tableFull);
    if (failures > 0 || (logCounts && loggedCount > 0))
        dispFlg = -1;
    if (host)
        host->dispTag(currentTagNo, 1);
    if (kojin) {
        existKojinIdx.fill(0, 1);
        clearKojinRec(kojinRec);
    } else {
        existGroupIdx.fill(0, 1);
        clearGroupRec(groupRec);
    }
    return result;
}

} // namespace

void readDATA_Tovra()
{
    if (msgBox(QStringLiteral("Tovra/Quenmark本体の個人短縮番号ﾌｧｲﾙとｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙを順次読み込みます。\r\n"
                              "ｸﾞﾙｰﾌﾟ宛先を登録する場合には、予めｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙをご用意下さい。\r\n"),
               vbInformation + vbOKCancel, kTitle)
        != vbOK)
        return;
    int16_t flag1 = 0;
    int16_t flag2 = 0;
    runNotice = ImportNotice{};
    runRead = false;
    if (readDATA_Tovra_D(flag1) != 0) {
        if (msgBox(QStringLiteral("ｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙの読み込みを行いますか"), vbQuestion + vbYesNo, kTitle) == vbYes)
            readDATA_Tovra_G(flag2);
    }
    runNotice.failed = flag1 == -1 || flag2 == -1;
    if (runRead || runNotice.failed)
        showImportSummary(runNotice);
}

int16_t readDATA_Tovra_D(int16_t& dispFlg)
{
    return readSpeedDialFile(kojinFile(), dispFlg);
}

void readDATA_Tovra_G(int16_t& dispFlg)
{
    (void)readSpeedDialFile(groupFile(), dispFlg);
}
