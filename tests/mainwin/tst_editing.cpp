// Editing in the list: copy, cut, paste, delete and undo on the kana and favorites tabs, the
// marks, registering members from the list, and the limits of a new registration.
#include "app/globals.h"
#include "entry/frmGroup.h"
#include "entry/frmKojin.h"
#include "griddriver.h"
#include "mainfixture.h"
#include "mainwin/indextabstrip.h"
#include "sampletable.h"
#include "store/recordrules.h"
#include "typing.h"
#include "ui/flexgrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Expected twice in deletingSeveralRowsAsksFirst, once answered with Cancel and once with OK.
const QString kMultiDelete = QStringLiteral("複数の宛先情報を削除すると\r\n元に戻すことができません。\r\n削除しますか");

// The value n stands for favorites tab n, which is tab 10 + n of the strip, and 0 for no favorites
// tab. An entry that cannot be opened or read gives 255, so it is not mistaken for one that is
// merely on no tab.
uint8_t favoritesOf(int16_t idx)
{
    if (isGroupIdx(idx)) {
        GroupRecord g;
        if (VN_openGroup(idx) != 0)
            return 255;
        (void)VN_readGroupData(g);
        (void)VN_closeGroup();
        return g.okonomi;
    }
    KojinRecord r;
    return VN_readKojin(r, idx) == 0 ? r.okonomi : 255;
}

// A group that cannot be opened gives the single value -1, which keeps a deleted group apart from
// one without members. The members are read one after the other from the group opened last, so the
// order of the result is the stored order, and the group is closed again before returning.
QVector<int16_t> membersOf(int16_t group)
{
    QVector<int16_t> out;
    GroupRecord g;
    if (VN_openGroup(group) != 0)
        return {-1};
    if (VN_readGroupData(g) == 0) {
        for (int i = 0; i < g.memberCount; ++i) {
            IndexList e = {};
            if (VN_readGroupMember(e) == 0)
                out << e.idx;
        }
    }
    (void)VN_closeGroup();
    return out;
}

// Looks up individuals only; for a group the tests compare membersOf with -1 instead.
bool exists(int16_t idx)
{
    KojinRecord r;
    return VN_readKojin(r, idx) == 0;
}

} // namespace

// The tests drive the edit menu by position: mnuE 0 is undo, 1 cut, 2 copy, 3 paste and 7 delete.
// mainState tells which edit is pending, for example 11 after a cut on a kana tab and 41 after a
// cut on a favorites tab. Tabs count from 0, so あ is 0, か is 1, は is 5, and the first two
// favorites tabs are 11 and 12.
class EditingTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    TestDesktop* desk = nullptr;
    frmMain* m = nullptr;
    QVector<int16_t> people;   // あ1..あ4 on tab あ, the first two on favorites tab 1
    int counter = 0;

    QString caption() const { return m->windowTitle(); }

    // What the user does: a click on a tab of the strip, a key on the main window.
    void clickTab(int tab)
    {
        // A real click lets the window do its own switching. Tests that do not use it set
        // currentTagNo, move the strip and call dispTag themselves, and these have to agree.
        QTest::mouseClick(m->tabStrip(), Qt::LeftButton, {}, m->tabStrip()->tabRect(tab).center());
    }
    // Control is the default modifier, so key(Qt::Key_Z) is the undo shortcut. The tests that use
    // it first wait until the main window is active, since shortcuts depend on the active window.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        QTest::keyClick(m, k, mods);
    }
    // The names in the rows of the list.
    QStringList shownNames() const
    {
        // Entries start at row 1 and end at listCountValue inclusive. Column 1 holds the name;
        // column 5, used by other tests, holds the number of the entry.
        QStringList out;
        for (int r = 1; r <= m->listCountValue(); ++r)
            out << m->grid()->textMatrix(r, 1);
        return out;
    }
    // The names of the entries filed under the tab, in the order of the list.
    QStringList namesOfTab(int tab) const
    {
        // Sorts the tab into the separate line list instead of reading the grid, so a comparison
        // with shownNames tests what is displayed. The name is the second field of each line, as
        // section() counts from 0. The lines are cleared again so that they do not stay behind.
        m->sortPrintData(int16_t(tab), 1);
        QStringList out;
        for (const QString& line : m->listMainLines())
            out << line.section(QLatin1Char('\t'), 1, 1);
        m->clearListMain();
        return out;
    }

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        fx->startTest();
        desk = fx->desk.get();
        const QString path = fx->path(QStringLiteral("edit%1.mrv").arg(++counter));
        (void)VN_createDataBase(path);
        // The vector outlives a test, so without this the numbers of the previous table would stay
        // in front.
        people.clear();
        // For i = 3 this gives the name 人3, the reading あ3, the fax number 03 and favorites 0; for
        // i = 1 and 2 the last value is 1. The readings keep the four in this order in the list.
        for (int i = 1; i <= 4; ++i)
            people << addKojin({QStringLiteral("人%1").arg(i), QStringLiteral("あ%1").arg(i), QStringLiteral("0%1").arg(i),
                                QString(), uint8_t(i <= 2 ? 1 : 0)});
        (void)VN_closeDataBase(0);
        // The table is filled and closed first, then loaded through the main window like an
        // existing file.
        m = fx->load(path);
        m->show();
    }
    void cleanup()
    {
        // Some tests end with an entry window still open, such as
        // copyAndPasteOnAKanaTabOpensACopy. These are top-level windows, so they are looked for
        // among all of them and closed before the main window and the table go away.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmKojin*>(w) || qobject_cast<frmGroup*>(w))
                w->close();
        QApplication::processEvents();
        fx->tearDown();
        fx->endTest();
    }

    void markedIndexWithoutMarks()
    {
        clearMarks(2);
        // With nothing marked the search answers 1025 for individuals, one more than the 1024 a
        // table takes, and 17409 for the two other kinds. Callers have to treat these as no entry.
        QCOMPARE(int(getMarkedIdx(0, 1)), 1025);
        QCOMPARE(int(getMarkedIdx(1, 1)), 17409);
        QCOMPARE(int(getMarkedIdx(2, 1)), 17409);
        markList[markIndexOf(16386)] = 60;
        markList[markIndexOf(3)] = 50;
        // Kind 2 counts individuals and groups together, so 3 comes first and 16386 second
        // although the group was marked first. Kind 1 passes over the individual, which makes the
        // group its first hit.
        QCOMPARE(int(getMarkedIdx(2, 1)), 3);
        QCOMPARE(int(getMarkedIdx(2, 2)), 16386);
        QCOMPARE(int(getMarkedIdx(1, 1)), 16386);
        clearMarks(2);
    }

    // The toolbar button can be clicked even while the menu entry is disabled, so it has to refuse
    // a missing or a multiple selection itself. Only the third click, with a single row, reaches
    // the copy.
    void copyFromTheToolbarNeedsOneRow()
    {
        auto* copyButton = m->findChild<QToolButton*>(QStringLiteral("ssCmd(4)"));
        desk->expectBox(QStringLiteral("範囲が選択されていません。"), caption(), vbCritical);
        copyButton->click();
        m->selectRows(1, 1, 2);
        QVERIFY(!m->mnuE(2)->isEnabled());
        desk->expectBox(QStringLiteral("複数個のコピーはできません。"), caption(), vbCritical);
        copyButton->click();
        m->selectRows(1, 2, 2);
        copyButton->click();
        QCOMPARE(int(mainState), 12);
        // Row 2 is the second person, and the copy leaves it as the first marked individual.
        QCOMPARE(int(getMarkedIdx(0, 1)), int(people[1]));
    }

    void copyAndPasteOnAKanaTabOpensACopy()
    {
        m->selectRows(1, 3, 3);
        m->mnuE(2)->trigger();
        QCOMPARE(int(mainState), 12);
        QVERIFY(m->mnuE(3)->isEnabled());
        m->mnuE(3)->trigger();
        QVERIFY(frmKojin::instance());
        // The window gets the number of the copied individual together with load mode 1; the
        // corrections opened elsewhere in these tests use 2.
        QCOMPARE(int(kjnLoadMode), 1);
        QCOMPARE(int(kjnIdxNo), int(people[2]));
    }

    // The same three marks are pasted twice: a kana tab refuses them, since a paste there opens
    // one entry window, while a favorites tab takes them all at once.
    void pasteOfSeveralCopiedMembers()
    {
        // As the group window's copy leaves it: three individuals marked, state 32.
        clearMarks(2);
        // Starts at 1, so 人2, 人3 and 人4 are marked. 人2 is on favorites tab 1 at first and
        // therefore has to change from 1 to 2 below.
        for (int i = 1; i < 4; ++i)
            markList[markIndexOf(people[i])] = 51;
        markKind = 0;
        clipInfo.clipCount = 3;
        mainState = 32;
        // Enabled by hand, because trigger() does nothing on a disabled action.
        m->mnuE(3)->setEnabled(true);
        desk->expectBox(QStringLiteral("複数個の貼り付けはできません。"), caption(), vbCritical);
        m->mnuE(3)->trigger();

        // Switches to favorites tab 2 without a click: the number, the strip and the list are set
        // one by one so that the paste finds them in agreement.
        currentTagNo = 12;
        m->tabStrip()->setCurrentTab(12);
        m->dispTag(12, 1);
        m->mnuE(3)->setEnabled(true);
        m->mnuE(3)->trigger();
        QCOMPARE(int(mainState), 43);
        for (int i = 1; i < 4; ++i)
            QCOMPARE(int(favoritesOf(people[i])), 2);
        QCOMPARE(int(m->listCountValue()), 3);
        // After a paste of several entries neither undo nor a second paste is offered.
        QVERIFY(!m->mnuE(0)->isEnabled());
        QVERIFY(!m->mnuE(3)->isEnabled());
        QCOMPARE(int(fileModified), 1);
    }

    // Whatever shows a tab lists it, as a click on it does: an undo given on another tab goes
    // back to the tab of the edit and shows that tab's entries, the restored one among them.
    void undoOnAnotherTabListsTheTabOfTheEdit_data()
    {
        // The last column gives the full list in display order. 浜田 (はまだ) stands before 人は (ひと)
        // because the list goes by reading, although the test adds them the other way round.
        QTest::addColumn<int>("editTab");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("listedAfterUndo");
        QTest::newRow("delete on は") << 5 << "delete" << QStringList{"浜田", "人は"};
        QTest::newRow("cut on は") << 5 << "cut" << QStringList{"浜田", "人は"};
        QTest::newRow("delete on favorites 1") << 11 << "delete" << QStringList{"人1", "人2"};
        QTest::newRow("cut on favorites 1") << 11 << "cut" << QStringList{"人1", "人2"};
    }
    void undoOnAnotherTabListsTheTabOfTheEdit()
    {
        QFETCH(int, editTab);
        QFETCH(QString, edit);
        QFETCH(QStringList, listedAfterUndo);
        addKojin({QStringLiteral("人は"), QStringLiteral("ひと"), QStringLiteral("05"), QString()});
        addKojin({QStringLiteral("浜田"), QStringLiteral("はまだ"), QStringLiteral("06"), QString()});
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        GridDriver grid(m->grid());

        // The two entries were added after the window had loaded, so this click is also what
        // brings them into the list.
        clickTab(editTab);
        grid.clickRow(1);
        // The cut goes by the keyboard and the delete by the menu, so both ways into an edit are
        // covered.
        if (edit == QLatin1String("cut"))
            key(Qt::Key_X);
        else
            m->mnuE(7)->trigger();
        // Row 1 has gone from the list; both expected lists hold two names, so one is left.
        QCOMPARE(shownNames().size(), listedAfterUndo.size() - 1);

        clickTab(1);   // か: nothing there
        QCOMPARE(shownNames(), QStringList{});
        QVERIFY(m->mnuE(0)->isEnabled());
        // The strip, currentTagNo and the grid are checked separately below, because each could
        // stay on か while the others go back.
        key(Qt::Key_Z);
        QCOMPARE(m->tabStrip()->currentTab(), editTab);
        QCOMPARE(int(currentTagNo), editTab);
        QCOMPARE(shownNames(), listedAfterUndo);
        QCOMPARE(shownNames(), namesOfTab(editTab));
    }

    // Moving an entry: cut on a kana tab, then paste. The paste opens a new registration filled
    // from the cut destination, not from whatever an earlier window left in the working record.
    void cutThenPasteOpensTheCutDestination_data()
    {
        QTest::addColumn<bool>("group");
        QTest::newRow("individual") << false;
        QTest::newRow("group") << true;
    }
    void cutThenPasteOpensTheCutDestination()
    {
        QFETCH(bool, group);
        // This group differs from the one to be cut in name, member and favorites tab, so that its
        // data would be recognized if the paste window showed them. Its reading keeps it off tab
        // あ.
        const int16_t other = addGroup(QStringLiteral("別の会"), QStringLiteral("べつのかい"), {people[3]}, 2);
        const int16_t meeting = addGroup(QStringLiteral("会議"), QStringLiteral("あかいぎ"), {people[0], people[1]}, 3);
        QVERIFY(other && meeting);
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        GridDriver grid(m->grid());
        clickTab(0);
        QCOMPARE(shownNames(), (QStringList{"人1", "人2", "人3", "人4", "会議"}));

        // An earlier correction, cancelled: its destination stays in the working records.
        grid.doubleClick(grid.cell(1));
        QVERIFY(frmKojin::instance());
        frmKojin::instance()->findChild<QPushButton*>(QStringLiteral("cmdKjnCan"))->click();
        // Opens and cancels the other group, which leaves its data behind just as the double click
        // did with 人1.
        m->grpFormLoad(2, other);
        QVERIFY(frmGroup::instance());
        frmGroup::instance()->findChild<QPushButton*>(QStringLiteral("cmdGrpCan"))->click();
        QApplication::processEvents();
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));

        // 会議 follows the four individuals in row 5, as あか sorts after あ and a digit; the
        // individual is 人3 in row 3.
        const int row = group ? 5 : 3;
        grid.clickRow(row);
        key(Qt::Key_X);
        QCOMPARE(int(mainState), 11);
        QCOMPARE(shownNames().size(), 4);
        key(Qt::Key_V);

        if (!group) {
            frmKojin* w = frmKojin::instance();
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), QStringLiteral("個人データ新規登録"));
            // Field 3 is a multi-line edit and the others are line edits. findChild also matches
            // the type, so asking for the wrong one would give null.
            auto text = [w](int i) {
                if (i == 3)
                    return w->findChild<QPlainTextEdit*>(QStringLiteral("txtKjn(3)"))->toPlainText();
                return w->findChild<QLineEdit*>(QStringLiteral("txtKjn(%1)").arg(i))->text();
            };
            QCOMPARE(text(1), QStringLiteral("人3"));
            // The name and fax number are carried over but the reading is not, so it has to be
            // typed before OK.
            QCOMPARE(text(2), QString());
            QCOMPARE(text(4), QStringLiteral("03"));
            // Deliberately not the old reading あ3: the check after the last undo can then tell the
            // cut entry from the pasted one. It still sorts between あ2 and あ4, so row stays valid.
            typeText(w->findChild<QLineEdit*>(QStringLiteral("txtKjn(2)")), QStringLiteral("あ3ばん"));
            w->findChild<QPushButton*>(QStringLiteral("cmdKjnOK"))->click();
        } else {
            frmGroup* w = frmGroup::instance();
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), QStringLiteral("新規グループ登録"));
            QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("txtGrp(1)"))->text(), QStringLiteral("会議"));
            QCOMPARE(w->shownMembers(), (QVector<int16_t>{people[0], people[1]}));
            QVERIFY(w->findChild<QCheckBox*>(QStringLiteral("chkGrpOKO"))->isChecked());
            // The box counts from 0, so index 2 is favorites tab 3, the value given to addGroup.
            QCOMPARE(w->findChild<QComboBox*>(QStringLiteral("cboGrpOKO"))->currentIndex(), 2);
            typeText(w->findChild<QLineEdit*>(QStringLiteral("txtGrp(2)")), QStringLiteral("あかいぎしつ"));
            w->findChild<QPushButton*>(QStringLiteral("cmdGrpOK"))->click();
        }
        QApplication::processEvents();
        QVERIFY(!frmKojin::instance() && !frmGroup::instance());
        // The moved entry is back on its tab with its own data.
        QCOMPARE(shownNames(), (QStringList{"人1", "人2", "人3", "人4", "会議"}));
        // The number is taken from the grid, since it is needed below to find the entry after it
        // has left the list.
        const int16_t idx = int16_t(m->grid()->textMatrix(row, 5).trimmed().toInt());
        if (!group) {
            KojinRecord r;
            QCOMPARE(int(VN_readKojin(r, idx)), 0);
            QCOMPARE(fieldToStr(r.faxNo), QStringLiteral("03"));
        } else {
            GroupRecord g;
            QCOMPARE(int(VN_openGroup(idx)), 0);
            QCOMPARE(int(VN_readGroupData(g)), 0);
            (void)VN_closeGroup();
            QCOMPARE(int(g.memberCount), 2);
            QCOMPARE(int(g.okonomi), 3);
        }

        // Undo of the move takes the entry out again: the list is as after the cut, where it
        // can be pasted again or the cut undone.
        QVERIFY(m->mnuE(0)->isEnabled());
        // Once the paste is done only undo is left; the undo below makes the cut pasteable again.
        QVERIFY(!m->mnuE(3)->isEnabled());
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        // The first undo takes back only the paste, so the state returns to 11, as after the cut.
        // The second one, further down, takes back the cut.
        key(Qt::Key_Z);
        QCOMPARE(int(mainState), 11);
        QCOMPARE(shownNames().size(), 4);
        QVERIFY(!shownNames().contains(group ? QStringLiteral("会議") : QStringLiteral("人3")));
        if (group)
            QCOMPARE(membersOf(idx), QVector<int16_t>{-1});
        else
            QVERIFY(!exists(idx));
        QVERIFY(m->mnuE(0)->isEnabled());
        QVERIFY(m->mnuE(3)->isEnabled());
        // Undo of the cut then brings back what was cut, not what the paste window held.
        key(Qt::Key_Z);
        QCOMPARE(shownNames(), (QStringList{"人1", "人2", "人3", "人4", "会議"}));
        if (group) {
            // The entry returns under the number the paste had used, with its members in their old
            // order.
            QCOMPARE(membersOf(idx), (QVector<int16_t>{people[0], people[1]}));
            GroupRecord g;
            QCOMPARE(int(VN_openGroup(idx)), 0);
            QCOMPARE(int(VN_readGroupData(g)), 0);
            (void)VN_closeGroup();
            // あかいぎ is the reading from before the cut; あかいぎしつ, typed in the paste window, must not
            // come back.
            QCOMPARE(fieldToStr(g.yomi), QStringLiteral("あかいぎ"));
        } else {
            KojinRecord r;
            QCOMPARE(int(VN_readKojin(r, idx)), 0);
            QCOMPARE(fieldToStr(r.yomi), QStringLiteral("あ3"));
        }
    }

    // A cut and a paste move an individual: it comes back under its number into the groups it
    // was cut from, in its place, unless a group is gone or has filled up since.
    void cutThenPasteReturnsTheIndividualToItsGroups()
    {
        const int16_t moved = people[2];
        // The moved individual stands between two others, so a return to the end of the group
        // instead of its old place would be noticed. The readings of the groups begin with か,
        // which leaves only the four people on tab あ.
        const int16_t sales = addGroup(QStringLiteral("営業"), QStringLiteral("かえいぎょう"), {people[0], moved, people[1]});
        const int16_t alone = addGroup(QStringLiteral("単独"), QStringLiteral("かたんどく"), {moved});
        const int16_t gone = addGroup(QStringLiteral("解散"), QStringLiteral("かかいさん"), {moved, people[0]});
        QVector<int16_t> crowd{moved};
        // The moved individual is already in the list, so counting from 1 brings it to exactly
        // kMaxGroupMembers.
        for (int i = 1; i < kMaxGroupMembers; ++i)
            crowd << addKojin({QStringLiteral("さ%1").arg(i), QStringLiteral("さ%1").arg(i), QStringLiteral("09"), QString()});
        const int16_t full = addGroup(QStringLiteral("満員"), QStringLiteral("かまんいん"), crowd);
        const int16_t newcomer = addKojin({QStringLiteral("新人"), QStringLiteral("しんじん"), QStringLiteral("08"), QString()});
        QVERIFY(sales && alone && gone && full && newcomer && !crowd.contains(0));
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        GridDriver grid(m->grid());
        clickTab(0);
        QCOMPARE(shownNames(), (QStringList{"人1", "人2", "人3", "人4"}));

        grid.clickRow(3);
        key(Qt::Key_X);
        // The cut takes the individual out of its groups at once, not only when it is pasted.
        QCOMPARE(membersOf(sales), (QVector<int16_t>{people[0], people[1]}));
        // Meanwhile one group is deleted and the full one takes a newcomer in the free place.
        QCOMPARE(int(VN_delGroupData(gone)), 0);
        // mid(1) drops the moved individual and the newcomer takes the place, so the group is full
        // again before the paste. crowd itself is not changed.
        const QVector<int16_t> refilled = crowd.mid(1) << newcomer;
        // Passing the number of an existing group rewrites that group, so the same number has to
        // come back.
        QCOMPARE(addGroup(QStringLiteral("満員"), QStringLiteral("かまんいん"), refilled, 0, full), full);

        key(Qt::Key_V);
        frmKojin* w = frmKojin::instance();
        QVERIFY(w);
        typeText(w->findChild<QLineEdit*>(QStringLiteral("txtKjn(2)")), QStringLiteral("あ3"));
        w->findChild<QPushButton*>(QStringLiteral("cmdKjnOK"))->click();
        QApplication::processEvents();
        QVERIFY(!frmKojin::instance());

        KojinRecord r;
        // Reading by the old number proves that the paste did not give the individual a new one;
        // the group lists below depend on that.
        QCOMPARE(int(VN_readKojin(r, moved)), 0);
        QCOMPARE(fieldToStr(r.name), QStringLiteral("人3"));
        QCOMPARE(membersOf(sales), (QVector<int16_t>{people[0], moved, people[1]}));
        QCOMPARE(membersOf(alone), (QVector<int16_t>{moved}));
        // A full group keeps the members it has now, and a deleted one is not created again.
        QCOMPARE(membersOf(full), refilled);
        QCOMPARE(membersOf(gone), QVector<int16_t>{-1});
        QCOMPARE(shownNames(), (QStringList{"人1", "人2", "人3", "人4"}));

    }

    // An entry window that cannot read its destination shows none: not the data of the
    // destination that an earlier window left in the working record.
    void entryWindowThatCannotReadItsEntryStartsEmpty_data()
    {
        QTest::addColumn<bool>("group");
        QTest::newRow("individual") << false;
        QTest::newRow("group") << true;
    }
    void entryWindowThatCannotReadItsEntryStartsEmpty()
    {
        QFETCH(bool, group);
        // Both kinds of window are opened on readable entries and cancelled first, so that each
        // working record holds data that could wrongly show up.
        const int16_t meeting = addGroup(QStringLiteral("会議"), QStringLiteral("あかいぎ"), {people[0], people[1]}, 3);
        m->kjnFormLoad(2, people[0]);
        frmKojin::instance()->findChild<QPushButton*>(QStringLiteral("cmdKjnCan"))->click();
        m->grpFormLoad(2, meeting);
        frmGroup::instance()->findChild<QPushButton*>(QStringLiteral("cmdGrpCan"))->click();
        QApplication::processEvents();

        if (!group) {
            // The window's caption is not set yet when it reads.
            desk->expectBox(QStringLiteral("個人データ読み出しエラー"), QString(), vbCritical);
            // 900 is a valid number for an individual, but the table holds only four, so the read
            // fails. The window still opens and has to be empty.
            m->kjnFormLoad(2, 900);
            frmKojin* w = frmKojin::instance();
            QVERIFY(w);
            for (int i : {1, 2, 4, 5, 6, 7})
                QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("txtKjn(%1)").arg(i))->text(), QString());
            QCOMPARE(w->findChild<QPlainTextEdit*>(QStringLiteral("txtKjn(3)"))->toPlainText(), QString());
            QVERIFY(!w->findChild<QCheckBox*>(QStringLiteral("chkKjnOKO"))->isChecked());
            w->close();
        } else {
            // No message is expected for a group that cannot be read, unlike for an individual.
            m->grpFormLoad(2, 17000);
            frmGroup* w = frmGroup::instance();
            QVERIFY(w);
            QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("txtGrp(1)"))->text(), QString());
            QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("txtGrp(2)"))->text(), QString());
            QCOMPARE(w->shownMembers(), QVector<int16_t>{});
            QVERIFY(!w->findChild<QCheckBox*>(QStringLiteral("chkGrpOKO"))->isChecked());
            w->close();
        }
    }

    // Cancel must leave both entries and all four rows. The rows are selected again before the
    // second attempt, which OK carries out.
    void deletingSeveralRowsAsksFirst()
    {
        m->selectRows(1, 1, 2);
        desk->expectBox(kMultiDelete, caption(), vbExclamation + vbOKCancel, vbCancel);
        m->mnuE(7)->trigger();
        QVERIFY(exists(people[0]) && exists(people[1]));
        QCOMPARE(int(m->listCountValue()), 4);

        m->selectRows(1, 1, 2);
        desk->expectBox(kMultiDelete, caption(), vbExclamation + vbOKCancel, vbOK);
        m->mnuE(7)->trigger();
        QVERIFY(!exists(people[0]) && !exists(people[1]));
        QCOMPARE(int(mainState), 111);
        // As the question warns, a delete of several entries cannot be undone, unlike the single
        // delete in the next test.
        QVERIFY(!m->mnuE(0)->isEnabled());
        QCOMPARE(int(m->listCountValue()), 2);
        QCOMPARE(int(fileModified), 1);
    }

    void deleteAndUndoBringsTheEntryBack()
    {
        const int16_t idx = people[2];
        m->selectRows(1, 3, 3);
        m->mnuE(7)->trigger();
        QVERIFY(!exists(idx));
        // A single delete leaves state 15 with undo available, and the undo ends in state 10.
        QCOMPARE(int(mainState), 15);
        QVERIFY(m->mnuE(0)->isEnabled());
        // Another tab is shown when the user undoes: the list returns to the tab of the delete.
        currentTagNo = 1;
        m->tabStrip()->setCurrentTab(1);
        m->mnuE(0)->trigger();
        QVERIFY(exists(idx));
        QCOMPARE(int(mainState), 10);
        QCOMPARE(int(currentTagNo), 0);
        // The tab is listed afresh here, so the count of 4 shows that the entry is really filed
        // under あ again.
        m->dispTag(0, 1);
        QCOMPARE(int(m->listCountValue()), 4);
    }

    // Row 4 is the last person. The list drops to three rows with the cut and is back at four with
    // the undo, without any call of dispTag in between.
    void cutHidesTheEntryUntilUndone()
    {
        m->selectRows(1, 4, 4);
        m->mnuE(1)->trigger();
        QCOMPARE(int(mainState), 11);
        QCOMPARE(int(m->listCountValue()), 3);
        QVERIFY(m->mnuE(0)->isEnabled());
        m->mnuE(0)->trigger();
        QVERIFY(exists(people[3]));
        QCOMPARE(int(m->listCountValue()), 4);
    }

    // On a favorites tab a delete only sets the favorites value from 1 to 0; the individual stays
    // in the table. Undo puts the 1 back, and the states are 45 and 40 instead of the 15 and 10 of
    // a kana tab.
    void deleteOnAFavoritesTabTakesTheEntryOffTheTab()
    {
        currentTagNo = 11;
        m->tabStrip()->setCurrentTab(11);
        m->dispTag(11, 1);
        QCOMPARE(int(m->listCountValue()), 2);
        m->selectRows(1, 1, 1);
        m->mnuE(7)->trigger();
        QCOMPARE(int(mainState), 45);
        QCOMPARE(int(favoritesOf(people[0])), 0);
        QVERIFY(exists(people[0]));
        QCOMPARE(int(m->listCountValue()), 1);
        QVERIFY(m->mnuE(0)->isEnabled());
        m->mnuE(0)->trigger();
        QCOMPARE(int(favoritesOf(people[0])), 1);
        QCOMPARE(int(mainState), 40);
    }

    void cutOnAFavoritesTabLeavesNothingToDelete()
    {
        // An earlier delete that was undone must not come back when a favorites cut is carried
        // out later.
        m->selectRows(1, 3, 3);
        m->mnuE(7)->trigger();
        m->mnuE(0)->trigger();
        QVERIFY(exists(people[2]));
        currentTagNo = 11;
        m->tabStrip()->setCurrentTab(11);
        m->dispTag(11, 1);
        m->selectRows(1, 1, 1);
        m->mnuE(1)->trigger();
        QCOMPARE(int(mainState), 41);
        // Carries out the pending edit. Neither 人3, whose delete was undone, nor 人1, which was
        // only cut from the favorites, may be lost by it.
        m->updateEditFile(1);
        QVERIFY(exists(people[2]));
        QVERIFY(exists(people[0]));
        m->dispTag(0, 1);
        QCOMPARE(int(m->listCountValue()), 4);
    }

    void deletingWithAnEntryWindowOpenIsRefused_data()
    {
        // Index 3 of openWindowFlags stands for the group window and 4 for the individual window;
        // each has its own message.
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("message");
        QTest::newRow("group window") << 3
            << QStringLiteral("グループ登録、修正を終了しなければ選択されている個人およびグループの削除はできません。");
        QTest::newRow("individual window") << 4
            << QStringLiteral("個人登録、修正を終了しなければ選択されている個人およびグループの削除はできません。");
    }
    void deletingWithAnEntryWindowOpenIsRefused()
    {
        QFETCH(int, window);
        QFETCH(QString, message);
        // Only the flag is set and no window is opened, because the refusal depends on the flag.
        // It is global, so the test puts it back at the end.
        openWindowFlags[window] = 1;
        m->selectRows(1, 1, 1);
        desk->expectBox(message, caption(), vbCritical);
        m->mnuE(7)->trigger();
        QVERIFY(exists(people[0]));
        openWindowFlags[window] = 0;
    }

    void registeringMembersFromTheList()
    {
        desk->expectBox(QStringLiteral("グループ登録画面が開かれていません。"), caption(), vbCritical);
        // Enabled by hand so that the trigger gets through to the message for a missing group
        // window.
        m->mnuR(6)->setEnabled(true);
        m->mnuR(6)->trigger();

        // A new group started from two selected individuals.
        m->selectRows(1, 1, 2);
        // Button 7 opens a new group with the selected rows as members, while button 8 further
        // down adds rows to the group that is already open.
        m->findChild<QToolButton*>(QStringLiteral("ssCmd(7)"))->click();
        frmGroup* g = frmGroup::instance();
        QVERIFY(g);
        QCOMPARE(int(grpMemberCount), 2);
        // Adding all four adds only the two that are not members yet.
        m->selectRows(1, 1, 4);
        m->findChild<QToolButton*>(QStringLiteral("ssCmd(8)"))->click();
        QCOMPARE(int(grpMemberCount), 4);
        g->close();
    }

    void memberLimitMessage()
    {
        m->selectRows(1, 1, 1);
        m->findChild<QToolButton*>(QStringLiteral("ssCmd(7)"))->click();
        QVERIFY(frmGroup::instance());
        // The count is set directly instead of registering 48 members. All four selected rows are
        // counted, also the one that is a member already: 48 + 4 = 52, which is 2 above the limit
        // of 50 and gives the number in the message.
        grpMemberCount = 48;
        m->selectRows(1, 1, 4);
        desk->expectBox(QStringLiteral("グループのメンバー数が上限( 50)を\r\n 2件超えるため登録できません。"), caption(), vbCritical);
        m->addGridToGroup();
        frmGroup::instance()->close();
    }

    void groupsCannotBecomeMembers()
    {
        (void)VN_closeDataBase(0);
        const QString path = workFileName;
        (void)VN_openDataBase(path);
        // The reading あ0 sorts before あ1, so the group lands in row 1 and the selection of rows 1
        // and 2 mixes a group with an individual.
        const int16_t grp = addGroup(QStringLiteral("会"), QStringLiteral("あ0"), {people[0]});
        m->dispTag(0, 1);
        QCOMPARE(m->grid()->textMatrix(1, 5).trimmed().toInt(), int(grp));
        m->selectRows(1, 1, 2);
        desk->expectBox(QStringLiteral("グループ宛先を他のグループの\r\nメンバーには登録できません。\r\nもう一度、登録するメンバーを\r\n選択して登録してください"),
                        caption(), vbCritical);
        m->findChild<QToolButton*>(QStringLiteral("ssCmd(7)"))->click();
        // One group in the selection refuses all of it: no window opens, the mark for a start from
        // the selection is back at 0 and a new group can still be begun from the menu.
        QVERIFY(!frmGroup::instance());
        QCOMPARE(int(grpFromSel), 0);
        QVERIFY(m->mnuR(1)->isEnabled());
    }

    // With 1023 registered there is room for one more and the window opens; with 1024 the table is
    // full.
    void newIndividualAtTheLimit_data()
    {
        QTest::addColumn<int>("registered");
        QTest::addColumn<bool>("opens");
        QTest::newRow("1023") << 1023 << true;
        QTest::newRow("1024") << 1024 << false;
    }
    void newIndividualAtTheLimit()
    {
        QFETCH(int, registered);
        QFETCH(bool, opens);
        // init has registered four people already, so counting from 4 ends at the wanted total:
        // for 1023 it adds 1019.
        for (int i = 4; i < registered; ++i) {
            KojinRecord r;
            clearKojinRec(r);
            strToField(QStringLiteral("x"), r.name);
            strToField(QStringLiteral("x"), r.yomi);
            strToField(QStringLiteral("1"), r.faxNo);
            QCOMPARE(int(VN_writeKojin(r, 0, -1)), 0);
        }
        if (!opens)
            desk->expectBox(QStringLiteral("個人データ数が最大件数まで登録されています。\r\n\r\n新規登録できません！"),
                            QStringLiteral("個人データ新規登録"), vbCritical);
        m->mnuR(0)->trigger();
        QCOMPARE(frmKojin::instance() != nullptr, opens);
        // While the entry window is open the menu entry is disabled; after a refusal it stays
        // enabled.
        QCOMPARE(m->mnuR(0)->isEnabled(), !opens);
    }
};

KARUMIO_TEST_MAIN(EditingTest)
#include "tst_editing.moc"
