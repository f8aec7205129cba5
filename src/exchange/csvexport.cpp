#include "exchange/csvexport.h"

#include "app/globals.h"
#include "app/textrules.h"
#include "exchange/frmCsvWrite.h"
#include "store/vn_vcard.h"
#include "ui/desktop.h"
#include "ui/mainhost.h"

#include <QWidget>

namespace {

// The output path of an export, chosen in the save dialog, with `extension` added to a name
// without any period; "" when the user cancelled.
QString exportPath(const QString& filter, const QString& extension, int flags)
{
    FileDialogRequest request;
    request.title = QStringLiteral("ファイル名の指定");
    request.filter = filter;
    request.flags = flags;
    const QString name = desktop().saveFileDialog(request);
    if (name.isEmpty())
        return {};
    return name.contains(QLatin1Char('.')) ? name : name + extension;
}

// The store shows nothing of its own: a silent failure would look like success.
void exportFailed(const QString& path, const QString& what)
{
    msgBox(path + QStringLiteral("\r\n\r\n") + what, vbCritical, getWindowTitle(1));
}

} // namespace

bool writeDATA_csv()
{
    MainHost* host = mainHost();
    // 36868 as the dialog was designed, and the question before an existing file is replaced.
    const QString path = exportPath(QStringLiteral("CSVﾌｧｸｽ宛先表ﾌｧｲﾙ(*.csv)|*.csv|すべてのﾌｧｲﾙ(*.*)|*.*"),
                                    QStringLiteral(".csv"), 36868 | fdOverwritePrompt);
    if (path.isEmpty())
        return false;

    setHourglass(true);
    if (host)
        host->updateEditFile(1);
    const int16_t result = writeTableAsCsv(path);
    setHourglass(false);
    if (result != 0)
        exportFailed(path, QStringLiteral("CSVﾌｧｲﾙの書き込みに失敗しました。"));
    if (host) {
        host->clearGrid();
        host->showTab(0);
    }
    return result == 0;
}

bool writeDATA_vcf()
{
    const QString path = exportPath(QStringLiteral("vCardﾌｧｲﾙ(*.vcf)|*.vcf|すべてのﾌｧｲﾙ(*.*)|*.*"),
                                    QStringLiteral(".vcf"), fdHideReadOnly | fdOverwritePrompt);
    if (path.isEmpty())
        return false;
    setHourglass(true);
    if (MainHost* host = mainHost())
        host->updateEditFile(1);
    const int16_t result = VN_VCardWrite(path);
    setHourglass(false);
    if (result != 0)
        exportFailed(path, QStringLiteral("vCardﾌｧｲﾙの書き込みに失敗しました。"));
    return result == 0;
}

void showCsvWriteSettings()
{
    MainHost* host = mainHost();
    frmCsvWrite dialog(host ? host->hostWindow() : nullptr);
    dialog.exec();
}
