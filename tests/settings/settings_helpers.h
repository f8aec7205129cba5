// Helpers of the settings dialog tests: fresh settings per test, driving a dialog by a short
// script of clicks, reading a list box with its selection, and answering a modal dialog.
#pragma once

#include "mainfixture.h"
#include "store/vn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

// Removes the settings file and has the store load again: every Get gives its default.
inline void freshSettings(const MainFixture& fx)
{
    QFile::remove(fx.path(QStringLiteral("config/karumio/karumio.ini")));
    VN_ReadFaxFileInfo();
}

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

// Runs `act` on each modal dialog named `name` (any dialog when empty) once exec() shows it.
// Dialogs opened from inside another's `act` need an answer of their own. A dialog that never
// shows is left to the caller's check of `seen`.
class ModalAnswer {
public:
    ModalAnswer(const QString& name, std::function<void(QDialog*)> act)
        : name_(name), act_(std::move(act))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal)
                busy_ = nullptr;
            if (!modal || modal == busy_ || (!name_.isEmpty() && modal->objectName() != name_))
                return;
            busy_ = modal;
            seen << modal->objectName();
            act_(modal);
        });
        timer_.start();
    }
    explicit ModalAnswer(std::function<void(QDialog*)> act) : ModalAnswer(QString(), std::move(act)) {}
    QStringList seen;   // objectNames of the dialogs acted on, in order

private:
    QString name_;
    std::function<void(QDialog*)> act_;
    QTimer timer_;
    QPointer<QDialog> busy_;   // a dialog that ended and a new one at its address differ
};
