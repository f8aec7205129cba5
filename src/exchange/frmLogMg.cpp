#include "exchange/frmLogMg.h"

#include "exchange/csvimport.h"
#include "exchange/frmLogDg.h"
#include "store/vn.h"
#include "ui/flexgrid.h"
#include "ui/fonts.h"
#include "ui/mainhost.h"
#include "ui/placement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmLogMg::frmLogMg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmLogMg"));
    setWindowTitle(QStringLiteral("ｶﾙﾐｵ"));
    setFont(gothicFont(9));

    lblMsg = new QLabel(QStringLiteral("読み込みに失敗したﾃﾞｰﾀがあります。ﾛｸﾞを参照してください。"), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdLog = new QPushButton(QStringLiteral("ﾛｸﾞ参照"), this);
    cmdLog->setObjectName(QStringLiteral("cmdLog"));
    for (QPushButton* b : {cmdOK, cmdLog})
        b->setFixedWidth(twipsToPixels(1095));
    cmdOK->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsToPixels(180), twipsToPixels(120), twipsToPixels(180), twipsToPixels(120));
    layout->addWidget(lblMsg);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addSpacing(twipsToPixels(180));
    buttons->addWidget(cmdLog);
    buttons->addStretch();
    layout->addLayout(buttons);
    setFixedSize(std::max(twipsToPixels(3450), sizeHint().width()), std::max(twipsToPixels(1245), sizeHint().height()));

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdLog, &QPushButton::clicked, this, &frmLogMg::cmdLog_Click);
}

void frmLogMg::cmdLog_Click()
{
    QString path;
    (void)VN_getLogFileName(path);
    logPath_ = path;
    logRequested_ = true;
    accept();
}

void showFailureNotice()
{
    MainHost* host = mainHost();
    QWidget* main = host ? host->hostWindow() : nullptr;
    QString path;
    bool showLog = false;
    {
        frmLogMg notice(main);
        centreOnScreen(&notice);
        notice.exec();
        showLog = notice.logRequested();
        path = notice.logPath();
    }
    if (!showLog)
        return;
    if (main)
        main->repaint();
    setHourglass(true);
    showLogViewer(path);
    setHourglass(false);
}
