#include "exchange/batch.h"

#include "app/globals.h"
#include "app/startup.h"
#include "exchange/csvexport.h"
#include "exchange/csvimport.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/flexgrid.h"
#include "ui/mainhost.h"
#include "ui/placement.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>

int16_t batchOK = -1;

namespace {

void showBatchError()
{
    msgBox(QStringLiteral("ﾊﾞｯﾁ変換中にｴﾗｰが発生しました。\r\n処理を中断します。"), vbCritical, QString());
}

// Where the conversion log of the run is, for whoever reads the messages of a batch run.
void tellLogPath()
{
    QString log;
    if (VN_getLogFileName(log) == 0) {
        const QByteArray line = (QStringLiteral("ﾛｸﾞ: ") + log).toUtf8();
        std::fprintf(stderr, "%s\n", line.constData());
        std::fflush(stderr);
    }
}

} // namespace

int batchConvert(int16_t kind)
{
    batchInFile = bufferText(cmdArgs.value(1));
    batchOutFile = bufferText(cmdArgs.value(2));
    MainHost* host = mainHost();
    if (isReadOnlyFile(batchOutFile) || !host) {
        showBatchError();
        return kBatchFailed;
    }

    // Kinds 1 and 3 read a CSV or vCard file into a new table; 2 and 4 write a table as one.
    if (kind == 1 || kind == 3) {
        batchMode = 1;
        batchOK = -1;
        if (kind == 3)
            readDATA_vcf();
        else
            readDATA_csv(0);
        const bool partly = csvImportHadFailures();
        if (partly)
            tellLogPath();
        if (batchOK != 0) {
            host->saveFILEbyNAME();
            // The save names the file as the window's save does; it has told the user when
            // it failed, and the table then stays unsaved.
            const QString saved = batchOutFile.contains(QLatin1Char('.')) ? batchOutFile
                                                                         : batchOutFile + QStringLiteral(".mrv");
            if (fileState == 2 && fileModified == 0 && workFileName == saved)
                return partly ? kBatchPartly : kBatchOk;
        }
    } else {
        batchMode = 2;
        batchOK = -1;
        host->openFILE();
        // A table that could not be opened has been reported; writing the empty table that
        // takes its place would pass for a conversion.
        if (fileState != 2 || workFileName != batchInFile)
            batchOK = 0;
        else if (kind == 4)
            writeDATA_vcf();
        else
            writeDATA_csv();
        if (batchOK != 0)
            return kBatchOk;
    }
    showBatchError();
    return kBatchFailed;
}

// ---- The batch window ---------------------------------------------------------------------

namespace {
frmBatchMsg* batchWindow = nullptr;
}

frmBatchMsg::frmBatchMsg()
{
    batchWindow = this;
    setObjectName(QStringLiteral("frmBatchMsg"));
    setWindowTitle(QStringLiteral("ｶﾙﾐｵ"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(twipsToPixels(2295), twipsToPixels(1170));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("変換中..."), this);
    label->setObjectName(QStringLiteral("lblMsg"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    centreOnScreen(this);
}

frmBatchMsg::~frmBatchMsg()
{
    if (batchWindow == this)
        batchWindow = nullptr;
}

frmBatchMsg* frmBatchMsg::instance()
{
    return batchWindow;
}
