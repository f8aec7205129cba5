// Helpers of the settings dialog tests: driving a dialog by a short script of clicks and
// reading a list box with its selection. Each test gets fresh settings from the fixture base
// (testsupport.h), and modal dialogs are answered with its ModalAnswer.
#pragma once

#include "mainfixture.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTest>

template <typename T> T* control(QWidget* window, const QString& name)
{
    T* w = window->findChild<T*>(name);
    if (!w)
        qWarning("no control %s", qPrintable(name));
    return w;
}

// The entries of a list box joined by ",", the selected one marked with "*".
inline QString listText(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        out << (item->isSelected() ? QStringLiteral("*") : QString()) + item->text();
    }
    return out.join(QLatin1Char(','));
}

// The names among `names` whose controls are disabled, joined by blanks.
inline QString disabledControls(QWidget* window, const QStringList& names)
{
    QStringList out;
    for (const QString& name : names) {
        QWidget* w = control<QWidget>(window, name);
        if (w && !w->isEnabled())
            out << name;
    }
    return out.join(QLatin1Char(' '));
}

// Clicks the entry at `row` of a list box as the mouse would.
inline void clickRow(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    if (!item) {
        qWarning("no row %d in %s", row, qPrintable(list->objectName()));
        return;
    }
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Runs a script of blank-separated steps on a shown dialog: "<list>:<row>" clicks that row of
// the list box named <list>, any other step clicks the button of that name.
inline void runSteps(QWidget* dialog, const QString& steps)
{
    for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype colon = step.indexOf(QLatin1Char(':'));
        if (colon > 0) {
            if (auto* list = control<QListWidget>(dialog, step.left(colon)))
                clickRow(list, step.mid(colon + 1).toInt());
        } else if (auto* button = control<QAbstractButton>(dialog, step)) {
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }
}
