#include "exchange/csvexport.h"

#include "app/globals.h"
#include "app/textrules.h"
#include "exchange/frmBatchMsg.h"
#include "exchange/csvimport.h"
#include "exchange/frmCsvWrite.h"
#include "store/vn_vcard.h"
#include "ui/desktop.h"
#include "ui/mainhost.h"

#include <QStringList>
#include <QWidget>

QVector<int16_t> kojinSortIdx(2, 0);
QVector<int16_t> groupSortIdx(2, 0);

void makeKanaOrder()
{
    MainHost* host = mainHost();
    if (!host)
        return;
    const int16_t remembered = currentTagNo;
    int nextKojin = 1;
    int nextGroup = 1;
    for (int16_t tab = 0; tab <= 10; ++tab) {
        host->sortPrintData(tab, 1);
        for (const QString& line : host->listMainLines()) {
            // A line: the reading and the column texts, then the index number (with a leading
            // blank) and the group mark, each followed by a tab. Counted from the end, so that
            // the number of columns does not matter.
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() < 3)
                continue;
            const int idx = fields[fields.size() - 3].trimmed().toInt();
            if (idx <= 0)
                continue;
            if (idx < 16384) {
                if (nextKojin < kojinSortIdx.size())
                    kojinSortIdx[nextKojin++] = int16_t(idx);
            } else if (nextGroup < groupSortIdx.size()) {
                groupSortIdx[nextGroup++] = int16_t(idx);
            }
        }
        host->clearListMain();
    }
    host->sortPrintData(remembered, 0);
}

namespace {

// The output path of an export: batchOutFile in a batch run, else the save dialog's choice
// with `extension` added to a name without any period; "" when the user cancelled.
QString exportPath(const QString& filter, const QString& extension, int flags)
{
    QString name;
    if (batchMode != 0) {
        if (frmBatchMsg* w = frmBatchMsg::instance())
            w->repaint();
        name = batchOutFile;
    } else {
        FileDialogRequest request;
        request.title = QStringLiteral("ファイル名の指定");
        request.filter = filter;
        request.flags = flags;
        name = desktop().saveFileDialog(request);
    }
    if (name.isEmpty())
        return {};
    return name.contains(QLatin1Char('.')) ? name : name + extension;
}

// A failed write ends the batch with its error; in the window the user is told, since the
// store shows nothing of its own and a silent failure would look like success.
void exportFailed(const QString& path, const QString& what)
{
    if (batchMode == 0)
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
    int16_t kind = 0;
    (void)VN_IniInfoGetCSVWriteKind(kind);
    if (host)
        host->updateEditFile(1);
    int16_t result;
    if (kind == 1) {
        kojinSortIdx.fill(0, 1025);
        groupSortIdx.fill(0, 1025);
        makeKanaOrder();
        result = VN_CSVSortWrite(path, kojinSortIdx.constData() + 1, groupSortIdx.constData() + 1);
        kojinSortIdx.fill(0, 2);
        groupSortIdx.fill(0, 2);
    } else {
        result = VN_CSVWrite(path);
    }
    setHourglass(false);
    if (result != 0)
        exportFailed(path, QStringLiteral("CSVﾌｧｲﾙの書き込みに失敗しました。"));
    if (host) {
        host->clearGrid();
        if (batchMode == 0)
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
