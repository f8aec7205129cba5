/*
 * Draws a strip of tabs in two rows above the frame of a panel, and turns clicks and arrow keys
 * into tab changes. Painting and hit testing both take their geometry from tabRect, so a change
 * there moves both together. The selected tab lives in current_: user input changes it and emits
 * tabClicked, while setCurrentTab changes it silently.
 */
#include "mainwin/indextabstrip.h"

#include "ui/desktop.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

IndexTabStrip::IndexTabStrip(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The gaps between the tabs are not painted by paintEvent, so Qt must still fill the
    // background behind them.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// No signal is sent, so the caller lists the tab itself, as frmMain::showTab does.
void IndexTabStrip::setCurrentTab(int tab)
{
    if (tab < 0 || tab >= kTabs || tab == current_)
        return;
    current_ = tab;
    update();
}

void IndexTabStrip::setTabCaption(int tab, const QString& caption)
{
    if (tab < 0 || tab >= kTabs)
        return;
    // The caption is drawn with mnemonics on, so a literal ampersand must arrive doubled.
    captions_[tab] = caption;
    update();
}

int IndexTabStrip::rowHeight() const
{
    return fontMetrics().height() + 8;
}

int IndexTabStrip::tabRowsHeight() const
{
    return 2 * rowHeight();
}

// Tabs below kFrontTabs form the lower row, next to the panel, and the others the upper row.
// Multiplying before dividing makes neighbours share an edge whatever the rounding: with w = 100
// and three tabs, the edges are 2, 35, 68 and 102.
QRect IndexTabStrip::tabRect(int tab) const
{
    const int h = rowHeight();
    const int margin = 2;
    const int w = width() - 2 * margin;
    if (tab < kFrontTabs) {
        // The kana tabs share the row evenly; "A-Z／数字" takes the width of two and a half.
        const int units = 2 * (kFrontTabs - 1) + 5;
        const int from = 2 * tab;
        const int to = tab == kFrontTabs - 1 ? units : 2 * (tab + 1);
        const int left = margin + w * from / units;
        const int right = margin + w * to / units;
        return QRect(left, h, right - left, h);
    }
    const int k = tab - kFrontTabs;
    const int n = kTabs - kFrontTabs;
    const int left = margin + w * k / n;
    const int right = margin + w * (k + 1) / n;
    return QRect(left, 0, right - left, h);
}

void IndexTabStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    const int panelTop = tabRowsHeight();

    // The panel that holds the list.
    QRect panel(0, panelTop - 1, width() - 1, height() - panelTop);
    p.fillRect(panel, pal.color(QPalette::Window));
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(panel.topLeft(), panel.bottomLeft());
    p.drawLine(panel.topLeft(), panel.topRight());
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(panel.topRight(), panel.bottomRight());
    p.drawLine(panel.bottomLeft(), panel.bottomRight());

    for (int tab = 0; tab < kTabs; ++tab) {
        QRect r = tabRect(tab).adjusted(0, 2, -1, 0);
        const bool selected = tab == current_;
        // With a row height of 20 the panel's top line is at y = 39. A selected front tab fills 20
        // to 40 and covers that line, so it looks joined to the panel.
        if (selected)
            r.adjust(0, -2, 0, 1);
        p.fillRect(r, selected ? pal.color(QPalette::Base) : pal.color(QPalette::Button));
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(r.bottomLeft(), r.topLeft());
        p.drawLine(r.topLeft(), r.topRight());
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(r.topRight(), r.bottomRight());
        // The fill of this tab has just painted over its part of the panel's top line, so it is
        // drawn again.
        if (!selected && tab < kFrontTabs) {
            p.setPen(pal.color(QPalette::Light));
            p.drawLine(r.bottomLeft(), r.bottomRight());
        }
        QFont f = font();
        f.setBold(selected);
        p.setFont(f);
        p.setPen(pal.color(QPalette::WindowText));
        style()->drawItemText(&p, r, Qt::AlignCenter | Qt::TextShowMnemonic, pal, isEnabled(),
                              p.fontMetrics().elidedText(captions_[tab], Qt::ElideRight, r.width() - 4,
                                                         Qt::TextShowMnemonic));
        if (selected && hasFocus()) {
            QStyleOptionFocusRect fr;
            fr.initFrom(this);
            fr.rect = r.adjusted(3, 3, -3, -3);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, this);
        }
    }
}

void IndexTabStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (int tab = 0; tab < kTabs; ++tab) {
        // A press on the current tab emits too, so the tab can be listed afresh.
        if (tabRect(tab).contains(event->position().toPoint())) {
            current_ = tab;
            update();
            emit tabClicked(tab);
            return;
        }
    }
}

void IndexTabStrip::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseReleased(event->button());
}

void IndexTabStrip::keyPressEvent(QKeyEvent* event)
{
    // The arrow keys step through the tabs like clicks; a typed character is refused with a
    // beep; everything else (Tab, shortcuts) goes on as usual.
    const int key = event->key();
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && event->modifiers() == Qt::NoModifier) {
        // Adding kTabs - 1 steps back by one without a negative remainder, so Left on tab 0 wraps
        // to the last tab.
        const int tab = (current_ + (key == Qt::Key_Right ? 1 : kTabs - 1)) % kTabs;
        current_ = tab;
        update();
        emit tabClicked(tab);
        return;
    }
    if (!event->text().isEmpty() && event->text().at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        beep();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
