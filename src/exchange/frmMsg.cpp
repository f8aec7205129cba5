/*
 * Shows how far a read or a repair has come, in one small window that the functions here reach
 * through frmMsg::instance(). showProgressWindow creates it, dispProgress and dispCountProgress
 * turn a position and a total into its text, and unloadProgressWindow deletes it. It is painted
 * with repaint, so progress appears without a return to the event loop.
 */
#include "exchange/frmMsg.h"

#include "ui/flexgrid.h"
#include "ui/fonts.h"
#include "ui/placement.h"

#include <QLabel>

#include <cmath>

namespace {

frmMsg* current = nullptr;

const QString kReadCaption = QStringLiteral("データ読み出し");
const QString kRepairCaption = QStringLiteral("宛先表ﾌｧｲﾙの検査/修復");
const QString kSuffix = QStringLiteral(" ％ 終了");

} // namespace

frmMsg::frmMsg(QWidget* over)
    : QDialog(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    current = this;
    setObjectName(QStringLiteral("frmMsg"));
    setFont(gothicFont(9));
    setFixedSize(twipsToPixels(3015), twipsToPixels(1590));
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setGeometry(twipsToPixels(500), twipsToPixels(500) - twipsToPixels(300),
                        twipsToPixels(1995), twipsToPixels(600) + twipsToPixels(600));
    if (over)
        centreOver(this, over);
    else
        centreOnScreen(this);
}

frmMsg::~frmMsg()
{
    // A window built later may have taken over current; destroying the older one must not clear
    // it.
    if (current == this)
        current = nullptr;
}

frmMsg* frmMsg::instance()
{
    return current;
}

void frmMsg::setMessageText(const QString& text)
{
    text_ = text;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lblMsg->setText(shown);
}

frmMsg* showProgressWindow(QWidget* over)
{
    unloadProgressWindow();
    auto* w = new frmMsg(over);
    w->show();
    w->repaint();
    return w;
}

void unloadProgressWindow()
{
    if (frmMsg* w = frmMsg::instance()) {
        w->hide();
        delete w;
    }
}

int progressValue(double pos, double total)
{
    const int value = int(std::nearbyint(pos / total * 100.0));
    return value == 0 ? 1 : value;
}

QString progressNumber(int value)
{
    return value >= 0 ? QStringLiteral(" ") + QString::number(value) : QString::number(value);
}

int16_t dispProgress(int32_t& pos, int32_t& total)
{
    frmMsg* w = frmMsg::instance();
    int value = 0;
    if (pos == 0) {
        if (w)
            w->setWindowTitle(kReadCaption);
    } else {
        // An unusable total counts as finished: 7 of 5 becomes 1 of 1, which gives 100 and hides
        // the window below. Both are references, so the caller's own variables change, even when
        // there is no window.
        if (total == 0 || total < pos) {
            pos = 1;
            total = 1;
        }
        value = progressValue(pos, total);
    }
    if (w) {
        // A read calls this after every record: the window is painted again only when what
        // it shows changes.
        const QString text = QStringLiteral("処理 ") + progressNumber(value) + kSuffix;
        if (pos == 0 || text != w->messageText()) {
            w->setMessageText(text);
            w->repaint();
        }
        // An empty read, 0 of 0, hides the window here too.
        if (pos == total)
            w->hide();
    }
    return 0;
}

int16_t dispCountProgress(int16_t& pos, int16_t& total, int16_t& kind)
{
    frmMsg* w = frmMsg::instance();
    if (!w)
        return 0;
    if (pos == 0) {
        if (kind == 1) {
            w->setWindowTitle(kRepairCaption);
        } else if (kind == 0) {
            w->setWindowTitle(kReadCaption);
            w->setMessageText(QStringLiteral("処理 ") + progressNumber(0) + kSuffix);
        }
        w->repaint();
        return 0;
    }
    // A kind other than 0 or 1 leaves the text alone and only repaints. A total of 0 is shown as
    // 1, without a division.
    if (kind == 0 || kind == 1) {
        const int value = total == 0 ? 1 : progressValue(pos, total);
        const QString prefix = kind == 1 ? QStringLiteral("修復中...\r\n\r\n") : QStringLiteral("処理 ");
        w->setMessageText(prefix + progressNumber(value) + kSuffix);
    }
    w->repaint();
    return 0;
}
