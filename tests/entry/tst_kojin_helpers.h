// Shared fixture of the individual entry window tests: the fixture base with a fresh table for
// each test, the host the windows tell, and finders for the controls.
#pragma once

#include "app/globals.h"
#include "app/textrules.h"
#include "entry/entrywindows.h"
#include "entry/frmDoho.h"
#include "entry/frmKojin.h"
#include "entry/frmPbox.h"
#include "fakehost.h"
#include "store/vn.h"
#include "testsupport.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace kojintest {

inline const QString kNew = QStringLiteral("個人データ新規登録");
inline const QString kModify = QStringLiteral("個人データ修正");

// A stored individual; the fields not given are empty.
struct Entry {
    Entry(QString n = {}, QString y = {}, QString f = {}, QString b = {}, QString t = {})
        : name(std::move(n)), yomi(std::move(y)), fax(std::move(f)), busho(std::move(b)),
          tel(std::move(t))
    {
    }

    QString name;
    QString yomi;
    QString fax;
    QString busho;
    QString tel;
    QString email;
    QString memo;
    uint8_t naisen = 0;
    uint8_t okonomi = 0;
    uint8_t comMode = 0;
    int16_t year = 2020;
    int16_t monthDay = 1 * 256 + 2;
};

inline KojinRecord makeRecord(const Entry& e)
{
    KojinRecord r = {};
    clearKojinRec(r);
    strToField(e.name, r.name);
    strToField(e.yomi, r.yomi);
    strToField(e.busho, r.busho);
    strToField(e.fax, r.faxNo);
    strToField(e.tel, r.telNo);
    strToField(e.email, r.email);
    strToField(e.memo, r.memo);
    r.naisen = e.naisen;
    r.okonomi = e.okonomi;
    r.comMode = e.comMode;
    r.regYear = e.year;
    r.regMonthDay = e.monthDay;
    return r;
}

inline int16_t kojinTotal()
{
    int16_t k = 0;
    int16_t g = 0;
    (void)VN_readDataCount(k, g);
    return k;
}

// Writes a new individual and returns its index number (the lowest free one).
inline int16_t addEntry(const KojinRecord& rec)
{
    int16_t idx = 1;
    KojinRecord probe;
    while (VN_readKojin(probe, idx) == 0)
        ++idx;
    KojinRecord copy = rec;
    if (VN_writeKojin(copy, 0, -1) != 0)
        return 0;
    return idx;
}

inline KojinRecord stored(int16_t idx)
{
    KojinRecord r = {};
    (void)VN_readKojin(r, idx);
    return r;
}

template <typename T>
T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c)
        qWarning("no control %s", qPrintable(name));
    return c;
}

inline QLineEdit* txt(QWidget* w, int i)
{
    return child<QLineEdit>(w, QStringLiteral("txtKjn(%1)").arg(i));
}

inline QPlainTextEdit* dept(QWidget* w)
{
    return child<QPlainTextEdit>(w, QStringLiteral("txtKjn(3)"));
}

inline QPushButton* button(QWidget* w, const char* name)
{
    return child<QPushButton>(w, QString::fromLatin1(name));
}

// The department in its stored form (lines joined by CR LF) and its caret in that form.
inline QString deptText(QWidget* w)
{
    return dept(w)->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

inline int deptCaret(QWidget* w)
{
    const int pos = dept(w)->textCursor().position();
    return pos + int(dept(w)->toPlainText().left(pos).count(QLatin1Char('\n')));
}

inline void setDeptCaret(QWidget* w, int stored)
{
    const QString s = deptText(w);
    QTextCursor c = dept(w)->textCursor();
    c.setPosition(stored - int(s.left(stored).count(QStringLiteral("\r\n"))));
    dept(w)->setTextCursor(c);
}

// The host of the windows that openKojin opens; it records what they told it.
inline FakeEditHost& host()
{
    static FakeEditHost h;
    return h;
}

// Opens the window in normal mode as the main window's kjnFormLoad does.
inline frmKojin* openKojin(int16_t loadMode, int16_t idxNo)
{
    auto* w = openKojinWindow(host(), loadMode, idxNo);
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("window not exposed");
    return w;
}

// Lets deferred deletions of closed windows run.
inline void settle()
{
    TestFixture::settle();
}

// Per-test state: the fixture base (fresh globals and settings, a scripted desktop) and a
// fresh table.
class Fixture : public TestFixture {
public:
    void init()
    {
        startTest();
        host().told.clear();
        for (int k = 0; k < 5; ++k)
            okonomiNames[k] = msgTable[k + 1];
        (void)VN_getTempPathAndName(tablePath);
        QCOMPARE(VN_createDataBase(tablePath), int16_t(0));
    }

    // Every test closes what it opened: a window still there afterwards has leaked.
    void cleanup()
    {
        endTest();
        (void)VN_deleteTempFile(tablePath);
    }

    QString tablePath;
};

} // namespace kojintest
