/*
 * Builds the whole batch window in its constructor: a fixed-size tool window without a close
 * button, holding one centred label that tells a conversion is running; no signal is connected.
 */
#include "exchange/frmBatchMsg.h"

#include "ui/placement.h"
#include "ui/twips.h"

#include <QLabel>
#include <QVBoxLayout>

frmBatchMsg::frmBatchMsg()
{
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
