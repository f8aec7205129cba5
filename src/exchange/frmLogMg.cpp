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

QString importNoticeText(const ImportNotice& notice)
{
    QString text;
    if (notice.failed)
        text = QStringLiteral("読み込みに失敗したﾃﾞｰﾀがあります。");
    if (notice.warnings > 0) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += QStringLiteral("値を変えて登録した項目が%1件あります。").arg(notice.warnings);
    }
    if (notice.logError.isEmpty())
        return text + QStringLiteral("ﾛｸﾞを参照してください。");
    return text + QStringLiteral("\r\nﾛｸﾞを書き込めませんでした: ") + notice.logError;
}

frmLogMg::frmLogMg(QWidget* parent, const ImportNotice& notice)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmLogMg"));
    setWindowTitle(QStringLiteral("ｶﾙﾐｵ"));
    setFont(gothicFont(9));

    lblMsg = new QLabel(importNoticeText(notice).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdLog = new QPushButton(QStringLiteral("ﾛｸﾞ参照"), this);
    cmdLog->setObjectName(QStringLiteral("cmdLog"));
    for (QPushButton* b : {cmdOK, cmdLog})
        b->setFixedWidth(twipsToPixels(1095));
    cmdOK->setDefault(true);
    cmdLog->setEnabled(notice.logError.isEmpty());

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

void showFailureNotice(const ImportNotice& notice)
{
    MainHost* host = mainHost();
    QWidget* main = host ? host->hostWindow() : nullptr;
    QString path;
    bool showLog = false;
    {
        frmLogMg window(main, notice);
        centreOnScreen(&window);
        window.exec();
        showLog = window.logRequested();
        path = window.logPath();
    }
    if (!showLog)
        return;
    if (main)
        main->repaint();
    setHourglass(true);
    showLogViewer(path);
    setHourglass(false);
}
