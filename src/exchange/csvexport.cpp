#include "exchange/csvexport.h"

#include "app/globals.h"
#include "app/textrules.h"
#include "exchange/batch.h"
#include "exchange/csvimport.h"
#include "exchange/frmCsvWrite.h"
#include "store/vn.h"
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

void writeDATA_csv()
{
    MainHost* host = mainHost();
    QString name;
    if (batchMode != 0) {
        if (frmBatchMsg* w = frmBatchMsg::instance())
            w->repaint();
        name = batchOutFile;
    } else {
        FileDialogRequest request;
        request.title = QStringLiteral("ファイル名の指定");
        request.filter = QStringLiteral("CSVﾌｧｸｽ宛先表ﾌｧｲﾙ(*.csv)|*.csv|すべてのﾌｧｲﾙ(*.*)|*.*");
        // 36868 as the dialog was designed, and the question before an existing file is replaced.
        request.flags = 36868 | fdOverwritePrompt;
        name = desktop().saveFileDialog(request);
    }
    if (name.isEmpty())
        return;
    const QString path = name.contains(QLatin1Char('.')) ? name : name + QStringLiteral(".csv");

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
    if (result != 0) {
        batchOK = 0;
        // The store shows nothing of its own; a silent failure would look like success.
        if (batchMode == 0)
            msgBox(path + QStringLiteral("\r\n\r\nCSVﾌｧｲﾙの書き込みに失敗しました。"), vbCritical, getWindowTitle(1));
    }
    if (host) {
        host->clearGrid();
        if (batchMode == 0)
            host->showTab(0);
    }
}

void showCsvWriteSettings()
{
    MainHost* host = mainHost();
    frmCsvWrite dialog(host ? host->hostWindow() : nullptr);
    dialog.exec();
}
