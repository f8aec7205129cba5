/*
 * Closes an import with a message and leads on to its log when asked. showImportSummary lets
 * importNoticeDue choose between a plain information box and showFailureNotice, which runs
 * frmLogMg modally. The notice window does not open the log itself: cmdLog_Click only records the
 * request and the path, and showFailureNotice reads both after exec and then calls showLogViewer.
 */
#include "exchange/frmLogMg.h"

#include "exchange/csvimport.h"
#include "exchange/frmLogDg.h"
#include "store/vn.h"
#include "ui/flexgrid.h"
#include "ui/fonts.h"
#include "ui/desktop.h"
#include "ui/mainhost.h"
#include "ui/placement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// The first matching headline wins: a run that was stopped and also had failed records says only
// that it was stopped. The counts follow whatever the headline.
QString importNoticeText(const ImportNotice& notice)
{
    QString head;
    if (notice.stopped)
        head = QStringLiteral("データ読み込みを中止しました。");
    else if (notice.failed)
        head = QStringLiteral("読み込みに失敗したﾃﾞｰﾀがあります。");
    else if (notice.counts.warnings > 0)
        head = QStringLiteral("値を変えて登録した項目があります。");
    else
        head = QStringLiteral("データ読み込みが終了しました。");
    const QString tail = notice.logError.isEmpty() ? QStringLiteral("ﾛｸﾞを参照してください。")
                                                   : QStringLiteral("ﾛｸﾞを書き込めませんでした: ") + notice.logError;
    return head + QStringLiteral("\r\n") + importCountsText(notice.counts) + QStringLiteral("\r\n") + tail;
}

QString importDoneText(const ImportCounts& counts)
{
    return QStringLiteral("データ読み込みが終了しました。\r\n") + importCountsText(counts);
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
    // The counts keep a line each; only a long reason why the log could not be written wraps.
    int widest = 0;
    // A word-wrapped label may settle on a narrower width, so the widest count line sets its
    // minimum, with 2 pixels to spare.
    for (const QString& line : importCountLines(notice.counts))
        widest = std::max(widest, lblMsg->fontMetrics().horizontalAdvance(line));
    lblMsg->setMinimumWidth(widest + 2);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdLog = new QPushButton(QStringLiteral("ﾛｸﾞ参照"), this);
    cmdLog->setObjectName(QStringLiteral("cmdLog"));
    for (QPushButton* b : {cmdOK, cmdLog})
        b->setFixedWidth(twipsToPixels(1095));
    cmdOK->setDefault(true);
    // Without a written log there is nothing for the viewer to open.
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
    // Done once the layout is filled, because sizeHint depends on its contents; the designed size
    // is the lower bound.
    setFixedSize(std::max(twipsToPixels(3450), sizeHint().width()), std::max(twipsToPixels(1245), sizeHint().height()));

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdLog, &QPushButton::clicked, this, &frmLogMg::cmdLog_Click);
}

// The path is asked for when the button is pressed, not when the window is built; until then
// logPath_ is empty.
void frmLogMg::cmdLog_Click()
{
    QString path;
    (void)VN_getLogFileName(path);
    logPath_ = path;
    logRequested_ = true;
    accept();
}

// A notice left at its defaults counts as due, because failed starts as true.
bool importNoticeDue(const ImportNotice& notice)
{
    return notice.failed || notice.stopped || notice.counts.warnings > 0 || !notice.logError.isEmpty();
}

void showImportSummary(const ImportNotice& notice)
{
    if (importNoticeDue(notice))
        showFailureNotice(notice);
    else
        msgBox(importDoneText(notice.counts), vbInformation, QStringLiteral("ｶﾙﾐｵ"));
}

void showFailureNotice(const ImportNotice& notice)
{
    MainHost* host = mainHost();
    QWidget* main = host ? host->hostWindow() : nullptr;
    QString path;
    bool showLog = false;
    {
        // The inner block destroys the notice before the log viewer opens, so the request and the
        // path are copied out of it first.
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
