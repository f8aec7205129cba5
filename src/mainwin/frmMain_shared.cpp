// A table that several people open from a shared folder, and changes that are not lost: the
// question when another editor has the table open, the save that does not replace what someone
// else saved meanwhile, the notice of a table saved by someone else, the recovery copy of
// unsaved changes and the end of the program by a signal or the end of the session.
#include "mainwin/frmMain.h"

#include "app/globals.h"
#include "app/startup.h"
#include "app/textrules.h"
#include "exchange/tableimport.h"
#include "mainwin/indextabstrip.h"
#include "mainwin/tableguard.h"
#include "store/filestamp.h"
#include "store/recovery.h"
#include "store/tablelock.h"
#include "store/vn.h"
#include "ui/desktop.h"

#include <QApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace {

bool anySubWindowOpen()
{
    for (int i = 2; i <= 10; ++i)
        if (openWindowFlags[i] > 0)
            return true;
    return false;
}

} // namespace

int16_t frmMain::askHeldTable(const QString& path)
{
    const std::optional<LockOwner> holder = tableHolder(path);
    if (!holder)
        return 1;
    const int answer = msgBox(QStringLiteral("この宛先表は他のﾕｰｻﾞｰが使用中です。\r\n\r\n") + describeLockOwner(*holder)
                                  + QStringLiteral("\r\n\r\n読み取り専用で開きますか？"),
                              vbExclamation + vbYesNo, getWindowTitle(1));
    if (answer != vbYes)
        return 0;
    nextOpenReadOnly = true;
    return 2;
}

int frmMain::askDiskChange()
{
    return choiceBox(QStringLiteral("この宛先表は、開いた後に他で保存されています。\r\n\r\n"
                                    "このまま上書き保存すると、他で保存された内容は失われます。\r\n"
                                    "他で保存された宛先を取り込んでから保存するか、\r\n名前を付けて保存してください。"),
                     vbExclamation, getWindowTitle(1),
                     {QStringLiteral("取り込んで保存(&M)"), QStringLiteral("名前を付けて保存(&A)"),
                      QStringLiteral("上書き保存(&O)"), QStringLiteral("ｷｬﾝｾﾙ")},
                     3);
}

int16_t frmMain::saveToOwnFile()
{
    for (;;) {
        int16_t changed = 0;
        (void)VN_diskChanged(changed);
        if (changed != 0) {
            switch (askDiskChange()) {
            case 0: {
                // The version on disk is the one merged; one saved after it is asked about again.
                QString before;
                (void)VN_diskVersion(before);
                (void)VN_takeDiskVersion();
                // Most entries of both versions are the same: only a notice about what could
                // not be taken in interrupts the save.
                if (!mergeTableFile(workFileName, false)) {
                    (void)VN_setDiskVersion(before);
                    return 0;
                }
                break;
            }
            case 1:
                return 3;   // saved under a name the close asks for
            case 2:
                (void)VN_takeDiskVersion();
                break;
            default:
                return 0;
            }
        }
        updateEditFile(1);
        const int16_t r = VN_closeDataBase(0);
        if (r == kVnChangedOnDisk)
            continue;   // saved by someone else just now: asked again
        return r == 0 ? 1 : 2;
    }
}

void frmMain::noticeDiskChange()
{
    if (fileState != 2)
        return;
    int16_t changed = 0;
    if (VN_diskChanged(changed) != 0 || changed == 0)
        return;
    const QString version = fileStamp(workFileName).toText();
    if (version == toldDiskVersion)
        return;
    // Not in the middle of a question or a modal window: looked at again in a moment.
    if (QApplication::activeModalWidget()) {
        guard->lookAgainLater();
        return;
    }
    toldDiskVersion = version;
    if (fileModified == 0 && !anySubWindowOpen()) {
        if (msgBox(QStringLiteral("この宛先表は他で保存されました。\r\n\r\n開き直して、保存された内容を表示しますか？"),
                   vbExclamation + vbYesNo, getWindowTitle(1))
            == vbYes) {
            clearGrid();
            (void)VN_closeDataBase(1);   // nothing changed here: nothing is dropped
            nextOpenReadOnly = tableReadOnly;
            openTable();
        }
        return;
    }
    msgBox(QStringLiteral("この宛先表は他で保存されました。\r\n\r\n"
                          "保存するときに、他で保存された宛先を取り込むか、名前を付けて保存するかを選べます。"),
           vbInformation, getWindowTitle(1));
}

void frmMain::writeRecoveryCopyNow()
{
    if (fileState == 0 || fileModified == 0 || recoveryDeclined)
        return;
    // The copy is a safety net: when it cannot be written the editor goes on as before.
    (void)writeRecoveryCopy(fileState == 2 ? workFileName : QString());
}

bool frmMain::offerRecovery()
{
    const QList<FoundRecovery> copies = recoveryCopiesLeft();
    for (const FoundRecovery& copy : copies) {
        const QString name = copy.info.table.isEmpty() ? QStringLiteral("新規ファイル") : copy.info.table;
        const int answer = msgBox(QStringLiteral("前回の編集内容を復元しますか？\r\n\r\n宛先表: ") + name
                                      + QStringLiteral("\r\n保存日時: ")
                                      + copy.info.written.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm")),
                                  vbExclamation + vbYesNo, getWindowTitle(1));
        if (answer != vbYes) {
            removeRecovery(copy);
            continue;
        }
        const bool isNew = copy.info.table.isEmpty();
        int16_t open = 1;
        if (!isNew) {
            open = askHeldTable(copy.info.table);
            if (open == 0)
                return false;   // the copy stays for the next start
        }
        const QString own = isNew ? tempFileName : copy.info.table;
        if (VN_openCopy(copy.copyPath, own, isNew ? 1 : 0, copy.info.stamp) != 0) {
            nextOpenReadOnly = false;
            showErrMsg(1, QStringLiteral("宛先表が開けません。"));
            continue;
        }
        removeRecovery(copy);
        workFileName = own;
        fileState = isNew ? 1 : 2;
        tableReadOnly = false;
        if (!isNew) {
            tableReadOnly = std::exchange(nextOpenReadOnly, false);
            if (!tableReadOnly && guard->lock(workFileName) == TableLock::Result::heldByOther)
                tableReadOnly = true;
            if (tableReadOnly)
                guard->unlock();
            guard->watch(workFileName);
        }
        loadOkonomiNames(0);
        if (isNew)
            setWindowTitle(tableCaption(true, {}, false));
        else
            setCaptionForTable();
        setTableMenu(1);
        flagFileUpdate(1);
        currentTagNo = 0;
        SSTab1->setCurrentTab(0);
        dispTag(0, 1);
        return true;
    }
    return false;
}

void frmMain::endOnSignal(int)
{
    if (fileModified != 0)
        writeRecoveryCopyNow();
    guard->tableSettled();
    guard->unlock();
    guard->watch(QString());
    if (fileState == 1)
        (void)VN_deleteTempFile(tempFileName);
    (void)storePlacement();   // nobody is there to be told of a setting not written
    (void)VN_WriteFaxFileInfo();
    // Inside a modal window's loop the program cannot return to the main loop without the
    // code after that window going on: it ends here, everything it must keep being kept.
    if (QThread::currentThread()->loopLevel() > 1 || QApplication::activeModalWidget()) {
        std::fflush(nullptr);
        ::_exit(0);
    }
    endingBySignal = true;
    setProperty("closingFromCode", true);
    close();
    QApplication::quit();
}

bool frmMain::sessionEnding(bool interactive)
{
    if (fileState == 0 || fileModified == 0)
        return true;
    if (!interactive) {
        writeRecoveryCopyNow();
        return true;
    }
    const int answer = msgBox(QStringLiteral("宛先表は変更されています。保存しますか？"), vbExclamation + vbYesNoCancel,
                              getWindowTitle(1));
    if (answer == vbCancel)
        return false;
    if (answer == vbNo) {
        // Dropped on purpose: no copy is offered at the next start.
        guard->tableSettled();
        removeRecoveryCopy();
        recoveryDeclined = true;
        return true;
    }
    if (anySubWindowOpen()) {
        chkOtherWindows();
        return false;
    }
    saveFILE();
    return fileModified == 0;
}
