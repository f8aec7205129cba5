// Shared pieces of the search window tests: the main window on a fresh table, the search window
// opened from its toolbar, and the search window's controls by objectName.
#pragma once

#include "griddriver.h"
#include "mainfixture.h"
#include "sampletable.h"
#include "typing.h"

#include "entry/frmSrch.h"
#include "ui/flexgrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace searchtest {

inline QString s(const char* utf8) { return QString::fromUtf8(utf8); }

const QString kTitle = QStringLiteral("検索");
const QString kAsk = QStringLiteral("実行後、キャンセルボタンを押しても更新されます。よろしいですか？");

template <typename T> T* child(QWidget* w, const QString& name)
{
    T* c = w ? w->findChild<T*>(name) : nullptr;
    if (!c)
        qWarning("no control %s", qPrintable(name));
    return c;
}

inline QComboBox* keyBox(frmSrch* w) { return child<QComboBox>(w, QStringLiteral("cboSearchKey")); }
inline QCheckBox* check(frmSrch* w, const char* name) { return child<QCheckBox>(w, QString::fromLatin1(name)); }
inline QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, QString::fromLatin1(name)); }
inline FlexGrid* results(frmSrch* w) { return child<FlexGrid>(w, QStringLiteral("grdSrch")); }
inline QAction* mnuS(frmSrch* w, int i) { return w->findChild<QAction*>(QStringLiteral("mnuS(%1)").arg(i)); }
inline QMenu* popupMenu(frmSrch* w) { return child<QMenu>(w, QStringLiteral("mnuSRCH")); }

// The names (column 1) of the result rows.
inline QStringList resultNames(frmSrch* w)
{
    QStringList names;
    for (int r = 1; r <= w->resultCount(); ++r)
        names << results(w)->textMatrix(r, 1);
    return names;
}

// The index number of result row r (the hidden column 4).
inline int16_t resultIdx(frmSrch* w, int r)
{
    return int16_t(results(w)->textMatrix(r, 4).trimmed().toInt());
}

// The result row that shows idx, or 0.
inline int resultRowOf(frmSrch* w, int16_t idx)
{
    for (int r = 1; r <= w->resultCount(); ++r)
        if (resultIdx(w, r) == idx)
            return r;
    return 0;
}

// Sets the search text as typed and presses 検索開始.
inline void search(frmSrch* w, const QString& text)
{
    QComboBox* box = keyBox(w);
    box->setCurrentIndex(-1);
    box->setEditText(text);
    button(w, "cmdSrch_START")->click();
}

// Opens the popup menu on a result row with the right button, runs entry i when it is
// enabled and closes the menu; false when the entry was disabled.
inline bool runPopup(frmSrch* w, int row, int entry)
{
    GridDriver drv(results(w));
    drv.press(drv.cell(row, 1), Qt::RightButton);
    QMenu* menu = popupMenu(w);
    const bool shown = menu && menu->isVisible();
    if (menu)
        menu->close();
    // The button comes up again, so that the next press may go to another window.
    drv.release(drv.cell(row, 1), Qt::RightButton);
    QAction* a = mnuS(w, entry);
    if (!shown || !a || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}

// The main window on a fresh table, and the search window opened from its toolbar.
class SearchFixture : public MainFixture {
public:
    frmMain* loadMain()
    {
        frmMain* m = load();
        m->show();
        (void)QTest::qWaitForWindowExposed(m);
        return m;
    }

    frmSrch* openSearch()
    {
        auto* b = main->findChild<QToolButton*>(QStringLiteral("ssCmd(9)"));
        if (!b)
            return nullptr;
        b->click();
        frmSrch* w = frmSrch::instance();
        if (w)
            (void)QTest::qWaitForWindowExposed(w);
        return w;
    }
};

} // namespace searchtest
