// Enabling of the Edit menu after an edit command: every branch of ClipMenu as one table.
#include "app/globals.h"
#include "mainfixture.h"
#include "sampletable.h"

#include <QAction>

// Tests which Edit menu entries are enabled after ClipMenu and after a change of selection. One
// table with four entries is loaded once and kept for all tests. Each row of clipMenu shows a tab,
// selects rows, writes mainState, prevMainState and editCommand directly, calls ClipMenu and
// compares the six entries as one string. No edit command is really carried out, so the table
// stays the same from row to row.
class StatesTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    // Borrowed from the fixture, which owns the desktop; not to be deleted here, and invalid once
    // endTest has run.
    TestDesktop* desk = nullptr;
    frmMain* m = nullptr;

    // Undo, cuT, Copy, Paste, select All, Delete: the letter when enabled, "-" when not.
    QString editStates()
    {
        const char letters[] = "UTCPAD";
        // The menu index for the letter at the same position: P stands for entry 3, A for entry 5,
        // D for entry 7. Entries 4 and 6 are not looked at. Both arrays must keep the same order
        // and length.
        const int entries[] = {0, 1, 2, 3, 5, 7};
        QString out;
        for (int i = 0; i < 6; ++i)
            out += m->mnuE(entries[i])->isEnabled() ? QLatin1Char(letters[i]) : QLatin1Char('-');
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = new MainFixture;
        fx->startTest();
        desk = fx->desk.get();
        const QString path = fx->path(QStringLiteral("states.mrv"));
        (void)VN_createDataBase(path);
        // Tab あ holds three entries, tab か one.
        addKojin({QStringLiteral("甲"), QStringLiteral("あ1"), QStringLiteral("1"), QString()});
        addKojin({QStringLiteral("乙"), QStringLiteral("あ2"), QStringLiteral("2"), QString()});
        addKojin({QStringLiteral("丙"), QStringLiteral("あ3"), QStringLiteral("3"), QString()});
        addKojin({QStringLiteral("丁"), QStringLiteral("か1"), QStringLiteral("4"), QString()});
        (void)VN_closeDataBase(0);
        // The table was filled and closed before this, so the window opens it from the file like
        // any other.
        m = fx->load(path);
    }
    void cleanupTestCase()
    {
        fx->tearDown();
        fx->endTest();
        delete fx;
    }

    void clipMenu_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("prev");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("selected");
        // Tab 0 has the three entries under あ, tab 1 the single one under か. This decides when
        // select All makes sense.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("enabled");
        //                                 flag main prev cmd  sel tab
        QTest::newRow("9, one row") << 9 << 9 << 9 << 0 << 1 << 0 << "-TC-AD";
        // With two of the three rows selected, cut and copy go off, since they need exactly one
        // row. Select All stays on because one row is still left.
        QTest::newRow("9, two rows after 9") << 9 << 9 << 9 << 0 << 2 << 0 << "----AD";
        QTest::newRow("9, nothing selected") << 9 << 9 << 9 << 0 << 0 << 0 << "----A-";
        // The one selected row is already the whole tab, so select All is off. The same happens
        // with three rows on tab 0, as in the row for flag 14 after copy.
        QTest::newRow("9, only entry of the tab") << 9 << 9 << 9 << 0 << 1 << 1 << "-TC--D";
        QTest::newRow("10 after undo") << 10 << 10 << 11 << 10 << 1 << 0 << "-TC-AD";
        QTest::newRow("40") << 40 << 40 << 43 << 40 << 1 << 0 << "-TC-AD";
        QTest::newRow("111, nothing selected") << 111 << 111 << 15 << 15 << 0 << 0 << "----A-";
        // Nothing is selected here either, as in the row above, but flag 15 after state 9 leaves
        // undo on while flag 111 does not.
        QTest::newRow("15 keeps undo") << 15 << 15 << 9 << 15 << 0 << 0 << "U---A-";
        QTest::newRow("14 after copy keeps paste") << 14 << 14 << 12 << 14 << 3 << 0 << "U--P-D";
        QTest::newRow("14, one row: no undo") << 14 << 14 << 9 << 14 << 1 << 0 << "-TC-AD";
        QTest::newRow("31") << 31 << 31 << 29 << 31 << 0 << 0 << "---PA-";
        QTest::newRow("100 after cut") << 100 << 11 << 9 << 11 << 2 << 0 << "U--PAD";
        QTest::newRow("100 after delete, copy before") << 100 << 15 << 12 << 15 << 2 << 0 << "U--PAD";
        QTest::newRow("100 after select all") << 100 << 14 << 9 << 14 << 3 << 0 << "U----D";
        QTest::newRow("other flag") << 12 << 12 << 9 << 12 << 1 << 0 << "UTCPAD";
        QTest::newRow("29 twice") << 29 << 29 << 29 << 0 << 1 << 0 << "-TC-AD";
        QTest::newRow("after 111, delete keeps undo") << 15 << 15 << 111 << 15 << 1 << 0 << "UTC-AD";
        // This row and the next differ only in mainState: with 10 undo and paste go off, with 12
        // both stay.
        QTest::newRow("after 141, other state") << 12 << 10 << 141 << 12 << 1 << 0 << "-TC-AD";
        QTest::newRow("after 141, copy") << 12 << 12 << 141 << 12 << 1 << 0 << "UTCPAD";
        QTest::newRow("group window state 33") << 33 << 33 << 29 << 33 << 1 << 0 << "-TC-AD";
        QTest::newRow("search window state 55") << 55 << 55 << 9 << 55 << 0 << 0 << "----A-";
        QTest::newRow("43 after paste") << 43 << 43 << 12 << 13 << 0 << 0 << "----A-";
        // Compare with the row "other flag", which has the same values except for command 12 and
        // enables all six. Command 13 or 43 takes away undo and nothing else.
        QTest::newRow("command 13") << 12 << 12 << 9 << 13 << 1 << 0 << "-TCPAD";
        QTest::newRow("command 43") << 12 << 12 << 9 << 43 << 1 << 0 << "-TCPAD";
    }
    void clipMenu()
    {
        QFETCH(int, flag);
        QFETCH(int, state);
        QFETCH(int, prev);
        QFETCH(int, command);
        QFETCH(int, selected);
        QFETCH(int, tab);
        QFETCH(QString, enabled);
        currentTagNo = int16_t(tab);
        // The tab has to be shown before the selection is made, because the row numbers count
        // within the list on show.
        m->dispTag(currentTagNo, 1);
        if (selected > 0)
            m->selectRows(1, 1, selected);
        else
            m->setSelectMenu(0);
        // Written after the selection, so that nothing done while selecting can change them before
        // ClipMenu reads them.
        mainState = int16_t(state);
        prevMainState = int16_t(prev);
        editCommand = int16_t(command);
        m->ClipMenu(int16_t(flag));
        QCOMPARE(editStates(), enabled);
    }

    void selectionMenus()
    {
        currentTagNo = 0;
        m->dispTag(0, 1);
        // The last two numbers are the first and last row: 2 to 2 is a single row and keeps cut
        // on, 1 to 2 below is two rows and turns cut and copy off while delete stays on.
        m->selectRows(1, 2, 2);
        QVERIFY(m->mnuR(3)->isEnabled());
        QVERIFY(m->mnuE(1)->isEnabled());
        m->selectRows(1, 1, 2);
        QVERIFY(!m->mnuR(3)->isEnabled() && !m->mnuR(4)->isEnabled());
        QVERIFY(!m->mnuE(1)->isEnabled() && !m->mnuE(2)->isEnabled());
        QVERIFY(m->mnuE(7)->isEnabled());
        QCOMPARE(int(m->getGridSelection()), 2);
        m->setSelectMenu(0);
        QCOMPARE(int(m->getGridSelection()), 0);
        QVERIFY(!m->mnuE(7)->isEnabled() && !m->mnuR(6)->isEnabled());
    }
};

KARUMIO_TEST_MAIN(StatesTest)
#include "tst_states.moc"
