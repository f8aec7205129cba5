// Typing any text into a widget, one key event per character. QTest::keyClicks only knows the
// ASCII keys; Japanese characters arrive here with their text and no key code, as a keyboard
// layout delivers them.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

inline void typeText(QWidget* w, const QString& text)
{
    for (qsizetype i = 0; i < text.size();) {
        const int units = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, units);
        i += units;
        const ushort u = ch.at(0).unicode();
        if (units == 1 && u >= 0x20 && u < 0x7F) {
            QTest::keyClick(w, char(u));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &release);
    }
}
