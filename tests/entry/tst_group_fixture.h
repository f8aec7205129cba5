// Shared pieces of the group window tests: the fixture base with a main window and a fresh
// table, individuals and groups put into the store directly, the open group window and its
// controls by objectName.
#pragma once

#include "testsupport.h"
#include "typing.h"

#include "app/globals.h"
#include "app/textrules.h"
#include "entry/entrywindows.h"
#include "entry/frmGroup.h"
#include "mainwin/frmMain.h"
#include "store/vn.h"
#include "ui/flexgrid.h"
#include "ui/fonts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace grouptest {

inline QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// Writes an individual into the open table; returns its index number.
inline int16_t addKojin(const QString& name, const QString& yomi, const QString& fax = QString(),
                        const QString& busho = QString(), int16_t idx = 0)
{
    KojinRecord rec = {};
    clearKojinRec(rec);
    rec.regYear = 2020;
    rec.regMonthDay = 1 * 256 + 1;
    strToField(name, rec.name);
    strToField(yomi, rec.yomi);
    strToField(fax, rec.faxNo);
    strToField(busho, rec.busho);
    const int16_t before = idx;
    if (VN_writeKojin(rec, idx, -1) != 0)
        return 0;
    if (before != 0)
        return before;
    // The new entry takes the lowest free number: find it by its reading.
    int16_t count = 0;
    int16_t found = 0;
    if (VN_beginSRCH(count) == 0) {
        IndexList e = {};
        for (int i = 0; i < count; ++i)
            if (VN_readSrchData(e) == 0 && !isGroupIdx(e.idx) && fieldToStr(e.yomi) == yomi
                && fieldToStr(e.name) == name)
                found = e.idx;
    }
    (void)VN_endSRCH();
    return found;
}

// Writes a group; returns its index number (idx 0: a new one).
inline int16_t addGroup(const QString& name, const QString& yomi, const QVector<int16_t>& members,
                        uint8_t okonomi = 0, int16_t year = 2001, int16_t monthDay = 3 * 256 + 5,
                        int16_t idx = 0)
{
    GroupRecord rec = {};
    clearGroupRec(rec);
    rec.regYear = year;
    rec.regMonthDay = monthDay;
    strToField(name, rec.name);
    strToField(yomi, rec.yomi);
    rec.okonomi = okonomi;
    rec.memberCount = int16_t(members.size());
    if (VN_writeGroup(rec, idx, int16_t(members.size()), members.constData()) != 0)
        return 0;
    if (idx != 0)
        return idx;
    int16_t count = 0;
    int16_t found = 0;
    if (VN_beginSRCH(count) == 0) {
        IndexList e = {};
        for (int i = 0; i < count; ++i)
            if (VN_readSrchData(e) == 0 && isGroupIdx(e.idx) && fieldToStr(e.name) == name
                && fieldToStr(e.yomi) == yomi)
                found = e.idx;
    }
    (void)VN_endSRCH();
    return found;
}

// Reads a stored group and its members.
struct StoredGroup {
    bool ok = false;
    // Aligned, so that its 16-bit fields can be handed to QCOMPARE by reference.
    alignas(8) GroupRecord rec = {};
    QVector<int16_t> members;
};

inline StoredGroup readGroup(int16_t idx)
{
    StoredGroup g;
    if (VN_openGroup(idx) == 0 && VN_readGroupData(g.rec) == 0) {
        g.ok = true;
        IndexList e = {};
        for (int i = 0; i < g.rec.memberCount; ++i)
            if (VN_readGroupMember(e) == 0)
                g.members << e.idx;
    }
    (void)VN_closeGroup();
    return g;
}

inline int16_t groupsInTable()
{
    int16_t k = 0, g = 0;
    (void)VN_readDataCount(k, g);
    return g;
}

template <typename T> T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c)
        qWarning("no control %s", qPrintable(name));
    return c;
}

inline QLineEdit* txtGrp(QWidget* w, int i) { return child<QLineEdit>(w, QStringLiteral("txtGrp(%1)").arg(i)); }
inline FlexGrid* grid(QWidget* w) { return child<FlexGrid>(w, QStringLiteral("grdGrp")); }
inline QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, QString::fromLatin1(name)); }
inline QAction* mnuG(QWidget* w, int i) { return w->findChild<QAction*>(QStringLiteral("mnuG(%1)").arg(i)); }

// The names in the grid's column 0, top to bottom.
inline QStringList gridNames(FlexGrid* g, int rows)
{
    QStringList names;
    for (int r = 1; r <= rows; ++r)
        names << g->textMatrix(r, 0);
    return names;
}

// Point of a member row's cell in viewport coordinates.
inline QPoint cellPoint(FlexGrid* g, int row, int col = 0)
{
    const int y = g->rowViewportPosition(row - 1) + g->rowHeight(row - 1) / 2;
    const int x = g->columnViewportPosition(col) + 5;
    return {x, y};
}

inline void clickRow(FlexGrid* g, int row, Qt::MouseButton b = Qt::LeftButton)
{
    QTest::mouseClick(g->viewport(), b, Qt::NoModifier, cellPoint(g, row));
}

inline void rightClickRow(FlexGrid* g, int row)
{
    QTest::mousePress(g->viewport(), Qt::RightButton, Qt::NoModifier, cellPoint(g, row));
}

inline void moveMouse(QWidget* w, const QPoint& p, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Drags with the left button from one member row to a viewport point.
inline void dragRows(FlexGrid* g, int fromRow, const QList<QPoint>& path)
{
    QTest::mousePress(g->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(g, fromRow));
    for (const QPoint& p : path)
        moveMouse(g->viewport(), p);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::NoModifier, path.isEmpty() ? cellPoint(g, fromRow) : path.last());
}

// The popup menu shown by a right click, closed again.
inline QMenu* closePopup(QWidget* w)
{
    auto* menu = w->findChild<QMenu*>(QStringLiteral("mnuGRP"));
    if (menu && menu->isVisible())
        menu->close();
    return menu;
}

// The fixture base with a main window and a fresh table; the group window opened through it.
class GroupWindowFixture : public TestFixture {
public:
    GroupWindowFixture()
    {
        startTest();
        todayYear = 2026;
        todayMonthDay = 12 * 256 + 13;
        main = new frmMain();
        main->formLoad();
        main->show();
    }
    ~GroupWindowFixture() override { close(); }

    // Closes the main window; the group window is a child of it and goes with it.
    void close()
    {
        if (!main)
            return;
        delete main;
        main = nullptr;
        (void)VN_closeDataBase(1);
        settle();
    }

    // The end of a test: the windows closed, the group window's flag down, nothing left over.
    void finish()
    {
        close();
        QCOMPARE(openWindowFlags[3], int16_t(0));
        endTest();
    }

    frmGroup* open(int16_t mode, int16_t idx)
    {
        main->grpFormLoad(mode, idx);
        return frmGroup::instance();
    }

    frmMain* main = nullptr;
};

} // namespace grouptest
