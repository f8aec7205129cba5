#include "exchange/batch.h"

#include "app/globals.h"
#include "app/startup.h"
#include "ui/desktop.h"

namespace {

void showBatchError()
{
    msgBox(QStringLiteral("ﾊﾞｯﾁ変換中にｴﾗｰが発生しました。\r\n処理を中断します。"), vbCritical, QString());
}

} // namespace

bool batchConvert(int16_t kind)
{
    batchInFile = bufferText(cmdArgs.value(1));
    batchOutFile = bufferText(cmdArgs.value(2));
    // The CSV reader and writer that the conversions run on are not part of the program yet:
    // every conversion ends with the error message and changes no file.
    Q_UNUSED(kind);
    showBatchError();
    return false;
}

#include "ui/flexgrid.h"
#include "ui/placement.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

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
