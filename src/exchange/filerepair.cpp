#include "exchange/filerepair.h"

#include "app/globals.h"
#include "exchange/frmMsg.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/mainhost.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("宛先表ﾌｧｲﾙの検査/修復");
const QString kFilter = QStringLiteral("ﾌｧｸｽ宛先表ﾌｧｲﾙ(*.mrv)|*.mrv|すべてのﾌｧｲﾙ(*.*)|*.*");

// Classic dialog flags beyond those the seam names: share-aware opening, and no read-only
// file returned by the save dialog.
constexpr int kShareAware = 16384;
constexpr int kNoReadOnlyReturn = 32768;

constexpr int16_t kSteps = 2048;

// "The file is open" refusal, for the file checked and for the name to save under.
void refuseOpenTable()
{
    msgBox(QStringLiteral("指定したﾌｧｲﾙは開かれています。\r\nﾌｧｲﾙを閉じてからやり直して下さい。"),
           vbCritical, kTitle);
}

bool isOpenTable(const QString& path)
{
    return fileState != 0 && path == workFileName;
}

void showProgress(int16_t step)
{
    int16_t pos = step;
    int16_t total = kSteps;
    int16_t kind = 1;
    dispCountProgress(pos, total, kind);
}

// The name the save dialog proposes: beside the damaged file, not over it. Saving over it
// stays possible (the dialog asks first, and the damaged file is kept as <name>.bak).
QString repairedName(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("mrv") : info.suffix();
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_修復済.") + suffix);
}

// After the walk: the result in words, the empty-group warning and the save dialog. Returns
// the save choice for the store (0 none, 1 another name, 2 the same file) with its name.
int16_t askForSave(const QString& path, int32_t& run, int32_t& found, int16_t noMembers,
                   QString& saveName)
{
    const int16_t result = VN_getRepairResult(run, found);
    if (result == 0) {
        msgBox(QStringLiteral("ﾌｧｲﾙに問題はありません。"), vbInformation, kTitle);
        return 0;
    }
    QString done;
    switch (result) {
    case 1:
        done = QStringLiteral("登録宛先数の修復を行いました。");
        break;
    case 2:
        done = QStringLiteral("不正な文字ｺｰﾄﾞの修復を行いました。");
        break;
    case 3:
        done = QStringLiteral("登録宛先数、不正な文字ｺｰﾄﾞの修復を行いました。");
        break;
    default:
        break;
    }
    // The user must know whether the repair cost destinations, and how many.
    if (!done.isEmpty())
        msgBox(done + QStringLiteral("\r\n\r\n残せなかった宛先: %1件").arg(std::max<int>(VN_getRepairLostCount(run), 0)),
               vbInformation, kTitle);
    if (noMembers != 0)
        msgBox(QStringLiteral("ﾒﾝﾊﾞのないｸﾞﾙｰﾌﾟが存在しますが、そのまま保存します。\r\n\r\n"),
               vbExclamation, kTitle);

    FileDialogRequest request;
    request.title = QStringLiteral("ﾌｧｲﾙ名をつけて保存");
    request.fileName = repairedName(path);
    request.filter = kFilter;
    request.flags = kNoReadOnlyReturn | fdHideReadOnly | fdOverwritePrompt;
    const QString name = desktop().saveFileDialog(request);
    if (name.isEmpty())
        return 0;
    // Saving over the table open in the main window would put another table under it.
    if (isOpenTable(name)) {
        refuseOpenTable();
        return 0;
    }
    saveName = name;
    return name == path ? 2 : 1;
}

} // namespace

int repairWalk(int32_t& run, int32_t& found, int16_t& noMembers)
{
    showProgress(0);
    int step = 1;
    for (; step <= kMaxKojin; ++step) {
        if (VN_repairKjnData(int16_t(step), run, found, 1, 1) != kVnOk)
            return step - 1;
        showProgress(int16_t(step));
    }
    noMembers = 0;
    for (; step <= kSteps; ++step) {
        int16_t flag = 0;
        if (VN_repairGrpData(int16_t(kGroupBase + (step - kMaxKojin)), run, found, 1, 1, flag) != kVnOk)
            return step - 1;
        if (flag == 1)
            noMembers = 1;
        showProgress(int16_t(step));
    }
    return kSteps;
}

void mnuEXEr_Click()
{
    FileDialogRequest request;
    request.title = QStringLiteral("ﾌｧｲﾙを開く");
    request.filter = kFilter;
    request.flags = kShareAware | fdHideReadOnly;
    const QString path = desktop().openFileDialog(request);
    if (path.isEmpty())
        return;
    if (msgBox(QStringLiteral("指定されたﾌｧｸｽ宛先表ﾌｧｲﾙに不備がないかﾁｪｯｸを行います。\r\n"
                              "不備がある場合は、自動的に修復します。\r\n\r\n修復してもよろしいですか？\r\n"),
               vbOKCancel | vbQuestion, kTitle) != vbOK)
        return;
    if (isOpenTable(path)) {
        refuseOpenTable();
        return;
    }
    if (!QFileInfo::exists(path)) {
        msgBox(QStringLiteral("ﾌｧｲﾙが見つかりません。"), vbCritical, kTitle);
        return;
    }

    int32_t run = 0;
    int32_t found = 0;
    RepairNote note{};
    const int16_t started = VN_startFileRepair(path, run, note, found);
    if (started != kVnOk) {
        msgBox(QStringLiteral("宛先表が開けません。"), vbCritical, kTitle);
        (void)VN_endFileRepair(run, path, found, note, QString(), 0, started);
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    MainHost* host = mainHost();
    showProgressWindow(host ? host->hostWindow() : nullptr);
    int16_t noMembers = 0;
    const bool walked = repairWalk(run, found, noMembers) == kSteps;
    unloadProgressWindow();
    // The messages and the save dialog that follow take the normal pointer.
    QApplication::restoreOverrideCursor();

    QString saveName;
    const int16_t choice = walked ? askForSave(path, run, found, noMembers, saveName) : 0;
    if (VN_endFileRepair(run, path, found, note, saveName, choice, 0) != kVnOk && choice != 0) {
        // The repaired table did not reach the file; the file chosen keeps what it held.
        msgBox(QStringLiteral("ﾌｧｲﾙの書き込みに失敗しました。\r\n保存できません。"), vbCritical, kTitle);
    }
}
