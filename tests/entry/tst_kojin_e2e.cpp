// The individual entry window with the main window and the store: register an individual,
// find it behind its kana tab, correct it without and with a change, save the table and open
// it again.
#include "mainfixture.h"
#include "tst_kojin_helpers.h"
#include "typing.h"
#include "mainwin/indextabstrip.h"
#include "ui/flexgrid.h"

#include <QAction>
#include <QFile>
#include <QLabel>

using namespace kojintest;

class KojinEndToEndTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;

    static void showTab(frmMain* main, int tab)
    {
        IndexTabStrip* strip = main->tabStrip();
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(tab).center());
        QCOMPARE(int(currentTagNo), tab);
    }

    // The grid row that shows index number idx, or 0.
    static int rowOf(frmMain* main, int16_t idx)
    {
        FlexGrid* grid = main->grid();
        const int idxCol = grid->columnCount() - 1;
        for (int r = 1; r < grid->rows(); ++r)
            if (grid->textMatrix(r, idxCol).trimmed().toInt() == idx)
                return r;
        return 0;
    }

    // Opens the correction of the grid row by a double click, as the user does.
    static frmKojin* openRow(frmMain* main, int row)
    {
        FlexGrid* grid = main->grid();
        const QPoint at = grid->visualRect(grid->model()->index(row - 1, 1)).center();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        frmKojin* w = frmKojin::instance();
        if (w && !QTest::qWaitForWindowExposed(w))
            qWarning("individual window not exposed");
        return w;
    }

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    void init() { fx->startTest(); }
    void cleanup() { fx->endTest(); }

    void registerCorrectSaveReopen()
    {
        TestDesktop& desk = *fx->desk;
        frmMain* main = fx->load();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));

        // Register a new individual from the Register menu.
        main->mnuR(0)->trigger();
        frmKojin* w = frmKojin::instance();
        QVERIFY(w);
        QVERIFY(!main->mnuR(0)->isEnabled());
        QCOMPARE(w->parentWidget(), main);
        typeText(txt(w, 1), QStringLiteral("田中一郎"));
        typeText(txt(w, 2), QStringLiteral("たなかいちろう"));
        typeText(dept(w), QStringLiteral("総務部"));
        QTest::keyClick(dept(w), Qt::Key_Return);
        typeText(dept(w), QStringLiteral("庶務係"));
        typeText(txt(w, 4), QStringLiteral("03-5555-1234"));
        button(w, "cmdKjnOK")->click();
        settle();
        QVERIFY(!frmKojin::instance());
        QVERIFY(main->mnuR(0)->isEnabled());
        QCOMPARE(fileModified, int16_t(1));
        QCOMPARE(lastEntrySaved, int16_t(-1));
        QCOMPARE(mainState, int16_t(9));

        // It is listed behind the tab た.
        showTab(main, 3);
        QCOMPARE(main->listCountValue(), int16_t(1));
        QCOMPARE(main->grid()->textMatrix(1, 1), QStringLiteral("田中一郎"));
        const int16_t idx = int16_t(main->grid()->textMatrix(1, main->grid()->columnCount() - 1).trimmed().toInt());
        QVERIFY(idx > 0);
        KojinRecord r = stored(idx);
        QCOMPARE(fieldToStr(r.busho), QStringLiteral("総務部\r\n庶務係"));
        QCOMPARE(r.regYear, todayYear);
        // Give it an older registration date, so that keeping and renewing can be told apart.
        r.regYear = 2001;
        r.regMonthDay = 3 * 256 + 4;
        QCOMPARE(VN_writeKojin(r, idx, -1), int16_t(0));

        // A correction without change: written back as it was, no pending edit carried out.
        clipInfo.clipMode = 3;
        w = openRow(main, rowOf(main, idx));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), kModify);
        QCOMPARE(child<QLabel>(w, QStringLiteral("lblDate"))->text(), getRegDateCaption(2001, 3 * 256 + 4));
        button(w, "cmdKjnOK")->click();
        settle();
        QCOMPARE(clipInfo.clipMode, int16_t(3));
        r = stored(idx);
        QCOMPARE(r.regYear, int16_t(2001));
        QCOMPARE(r.regMonthDay, int16_t(3 * 256 + 4));

        // A correction with a change: the pending edit is settled and the date renewed.
        w = openRow(main, rowOf(main, idx));
        QVERIFY(w);
        txt(w, 7)->setText(QStringLiteral("午前中のみ"));
        button(w, "cmdKjnOK")->click();
        settle();
        QCOMPARE(clipInfo.clipMode, int16_t(0));
        QVERIFY(!main->mnuE(0)->isEnabled());
        QVERIFY(!main->mnuE(3)->isEnabled());
        r = stored(idx);
        QCOMPARE(fieldToStr(r.memo), QStringLiteral("午前中のみ"));
        QCOMPARE(r.regYear, todayYear);
        QCOMPARE(r.regMonthDay, todayMonthDay);
        QVERIFY(rowOf(main, idx) > 0);
        int16_t k = 0;
        int16_t g = 0;
        (void)VN_readDataCount(k, g);
        QCOMPARE(k, int16_t(1));

        // Save under a name, then open the saved table in a new main window.
        const QString path = fx->path(QStringLiteral("kojin.mrv"));
        desk.answerFileDialog(path);
        main->mnuF(6)->trigger();
        QVERIFY(QFile::exists(path));
        QCOMPARE(fileModified, int16_t(0));
        fx->tearDown();

        main = fx->load(path);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        showTab(main, 3);
        QCOMPARE(main->grid()->textMatrix(rowOf(main, idx), 1), QStringLiteral("田中一郎"));
        const KojinRecord again = stored(idx);
        QCOMPARE(fieldToStr(again.name), QStringLiteral("田中一郎"));
        QCOMPARE(fieldToStr(again.yomi), QStringLiteral("たなかいちろう"));
        QCOMPARE(fieldToStr(again.busho), QStringLiteral("総務部\r\n庶務係"));
        QCOMPARE(fieldToStr(again.faxNo), QStringLiteral("03-5555-1234"));
        QCOMPARE(fieldToStr(again.memo), QStringLiteral("午前中のみ"));
        QCOMPARE(again.regYear, todayYear);
        QCOMPARE(again.regMonthDay, todayMonthDay);

        // Opened and closed with OK unchanged, it stays as it was and the table unchanged.
        w = openRow(main, rowOf(main, idx));
        QVERIFY(w);
        QCOMPARE(txt(w, 7)->text(), QStringLiteral("午前中のみ"));
        button(w, "cmdKjnOK")->click();
        settle();
        QVERIFY(IsEqualKOJIN(again, stored(idx)));
        QCOMPARE(stored(idx).regYear, todayYear);
        fx->tearDown();
        QVERIFY(desk.allUsed());
    }

    // Cancel of a window opened by a paste hands the state back to the main window.
    void pasteThenCancel()
    {
        TestDesktop& desk = *fx->desk;
        frmMain* main = fx->load();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        KojinRecord r = makeRecord(Entry(QStringLiteral("佐藤"), QStringLiteral("さとう"), QStringLiteral("1")));
        QCOMPARE(VN_writeKojin(r, 0, -1), int16_t(0));
        showTab(main, 2);
        QCOMPARE(main->listCountValue(), int16_t(1));
        main->selectRows(1, 1, 1);
        main->mnuE(2)->trigger();   // copy
        main->mnuE(3)->trigger();   // paste: a new entry filled from the copy
        frmKojin* w = frmKojin::instance();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), kNew);
        QCOMPARE(txt(w, 2)->text(), QString());
        QCOMPARE(editCommand, int16_t(13));
        button(w, "cmdKjnCan")->click();
        settle();
        QVERIFY(!frmKojin::instance());
        QCOMPARE(editCommand, mainState);
        QCOMPARE(lastEntrySaved, int16_t(0));
        int16_t k = 0;
        int16_t g = 0;
        (void)VN_readDataCount(k, g);
        QCOMPARE(k, int16_t(1));
        fx->tearDown();
        QVERIFY(desk.allUsed());
    }
};

KARUMIO_TEST_MAIN(KojinEndToEndTest)
#include "tst_kojin_e2e.moc"
