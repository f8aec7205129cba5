// The search window with the main window and the entry windows on a table of 232 entries: a
// search, a result opened and changed in the individual window with the results following the
// change, results deleted and brought back by the search window's undo in the results and in the
// list, and three results registered as members of the group open in the group window.
#include "tst_search_fixture.h"

#include "entry/frmGroup.h"
#include "entry/frmKojin.h"
#include "mainwin/indextabstrip.h"
#include "ui/deptedit.h"

using namespace searchtest;

namespace {

const char* const kKana[] = {"あ", "か", "さ", "た", "な", "は", "ま", "や", "ら", "わ"};

// 220 individuals across the kana tabs, every tenth of them in the Osaka branch, and 12
// groups, one of which is named after the branch.
void fillLargeTable(QVector<int16_t>& osaka, int16_t& osakaGroup)
{
    for (int i = 0; i < 220; ++i) {
        KojinRecord r = {};
        clearKojinRec(r);
        r.regYear = 2026;
        r.regMonthDay = 12 * 256 + 1;
        strToField(QStringLiteral("取引先%1").arg(i, 3, 10, QLatin1Char('0')), r.name);
        strToField(s(kKana[i % 10]) + QStringLiteral("とりひき%1").arg(i, 3, 10, QLatin1Char('0')), r.yomi);
        strToField(QStringLiteral("06-%1-%2").arg(1000 + i).arg(9000 - i), r.faxNo);
        strToField(i % 10 == 3 ? s("大阪支店") : s("第%1営業部").arg(i % 7 + 1), r.busho);
        (void)VN_writeKojin(r, int16_t(i + 1), -1);
        if (i % 10 == 3)
            osaka << int16_t(i + 1);
    }
    for (int g = 0; g < 12; ++g) {
        const QString name = g == 5 ? s("大阪支店連絡網") : s("班%1").arg(g, 2, 10, QLatin1Char('0'));
        const QString yomi = g == 5 ? s("おおさかしてんれんらくもう") : s("はん%1").arg(g, 2, 10, QLatin1Char('0'));
        const int16_t idx = addGroup(name, yomi, {int16_t(g + 1), int16_t(g + 11)});
        if (g == 5)
            osakaGroup = idx;
    }
}

int16_t entries()
{
    int16_t k = 0, g = 0;
    (void)VN_readDataCount(k, g);
    return int16_t(k + g);
}

} // namespace

class SearchEndToEndTest : public QObject {
    Q_OBJECT

    SearchFixture* fx = nullptr;
    TestDesktop* desk = nullptr;
    frmMain* m = nullptr;
    QVector<int16_t> osaka;     // the individuals of the Osaka branch, in reading order
    int16_t osakaGroup = 0;
    int counter = 0;

    // The main list's row of idx on the tab shown, or 0.
    int listRowOf(int16_t idx)
    {
        FlexGrid* g = m->grid();
        for (int r = 1; r <= m->listCountValue(); ++r)
            if (g->textMatrix(r, g->cols() - 1).trimmed().toInt() == idx)
                return r;
        return 0;
    }

    frmSrch* searchOsaka()
    {
        frmSrch* w = fx->openSearch();
        if (w)
            search(w, s("大阪支店"));
        return w;
    }

private slots:
    void initTestCase() { fx = new SearchFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        fx->startTest();
        desk = fx->desk.get();
        const QString path = fx->path(QStringLiteral("large%1.mrv").arg(++counter));
        (void)VN_createDataBase(path);
        osaka.clear();
        fillLargeTable(osaka, osakaGroup);
        QVERIFY(entries() >= 200);
        (void)VN_closeDataBase(0);
        m = fx->load(path);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
    }
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmKojin*>(w) || qobject_cast<frmGroup*>(w) || qobject_cast<frmSrch*>(w))
                w->close();
        QApplication::processEvents();
        fx->tearDown();
        fx->endTest();
    }

    void openChangeAndSeeTheResultsFollow()
    {
        frmSrch* w = searchOsaka();
        QVERIFY(w);
        // The group (reading お…) first, then 22 individuals (readings た…); the grid grew to
        // hold them.
        QCOMPARE(w->resultCount(), int16_t(23));
        QVERIFY(results(w)->rows() >= 24);
        QCOMPARE(resultIdx(w, 1), osakaGroup);
        QVERIFY(results(w)->hasCellPicture(1, 0));
        for (int r = 2; r <= 23; ++r) {
            QCOMPARE(resultIdx(w, r), osaka[r - 2]);
            QVERIFY(!results(w)->hasCellPicture(r, 0));
        }

        // The first individual opened by a double click and renamed.
        GridDriver drv(results(w));
        drv.doubleClick(drv.cell(2, 1));
        frmKojin* k = frmKojin::instance();
        QVERIFY(k);
        QCOMPARE(kjnIdxNo, osaka[0]);
        auto* name = child<QLineEdit>(k, QStringLiteral("txtKjn(1)"));
        QCOMPARE(name->text(), s("取引先003"));
        name->setText(s("大阪商会"));
        button(k, "cmdKjnOK")->click();
        fx->settle();
        QVERIFY(!frmKojin::instance());
        QCOMPARE(results(w)->textMatrix(2, 1), s("大阪商会"));
        QCOMPARE(w->resultCount(), int16_t(23));

        // The second moved to another department: it is no longer a result.
        drv.doubleClick(drv.cell(3, 1));
        k = frmKojin::instance();
        QVERIFY(k);
        auto* dept = child<DeptEdit>(k, QStringLiteral("txtKjn(3)"));
        dept->setStoredText(s("東京本社"));
        button(k, "cmdKjnOK")->click();
        fx->settle();
        QCOMPARE(w->resultCount(), int16_t(22));
        QCOMPARE(resultRowOf(w, osaka[1]), 0);
        QCOMPARE(resultIdx(w, 3), osaka[2]);
        // The list behind tab た shows the change too.
        m->showTab(3);
        QCOMPARE(m->grid()->textMatrix(listRowOf(osaka[0]), 1), s("大阪商会"));
    }

    void deleteResultsAndUndo()
    {
        frmSrch* w = searchOsaka();
        QVERIFY(w);
        m->showTab(3);   // the readings た…
        QVERIFY(listRowOf(osaka[4]) > 0);
        const int listed = m->listCountValue();

        // An individual result deleted: gone from the results and the list.
        GridDriver drv(results(w));
        drv.clickRow(6);
        desk->expectBox(kAsk, kTitle, vbExclamation + vbOKCancel, vbOK);
        QVERIFY(runPopup(w, 6, 5));
        QCOMPARE(mainState, int16_t(55));
        QCOMPARE(w->resultCount(), int16_t(22));
        QCOMPARE(resultRowOf(w, osaka[4]), 0);
        QCOMPARE(listRowOf(osaka[4]), 0);
        QCOMPARE(int(m->listCountValue()), listed - 1);

        // The search window's undo brings it back in both.
        QVERIFY(runPopup(w, 1, 0));
        QCOMPARE(mainState, int16_t(50));
        QCOMPARE(w->resultCount(), int16_t(23));
        QCOMPARE(resultRowOf(w, osaka[4]), 6);
        QVERIFY(listRowOf(osaka[4]) > 0);
        QCOMPARE(int(m->listCountValue()), listed);

        // The group result deleted and brought back the same way, with its members.
        const int groupRow = resultRowOf(w, osakaGroup);
        drv.clickRow(groupRow);
        desk->expectBox(kAsk, kTitle, vbExclamation + vbOKCancel, vbOK);
        QVERIFY(runPopup(w, groupRow, 5));
        QCOMPARE(resultRowOf(w, osakaGroup), 0);
        QCOMPARE(w->resultCount(), int16_t(22));
        QVERIFY(VN_openGroup(osakaGroup) != 0);
        // A press in the main list meanwhile does not take the undo away.
        m->showTab(1);
        GridDriver(m->grid()).clickRow(1);
        QCOMPARE(mainState, int16_t(9));
        QCOMPARE(prevMainState, int16_t(55));
        QVERIFY(runPopup(w, 1, 0));
        QCOMPARE(resultRowOf(w, osakaGroup), 1);
        QCOMPARE(VN_openGroup(osakaGroup), int16_t(0));
        GroupRecord g = {};
        QCOMPARE(VN_readGroupData(g), int16_t(0));
        QCOMPARE(int(g.memberCount), 2);
        (void)VN_closeGroup();
        m->showTab(0);
        QVERIFY(listRowOf(osakaGroup) > 0);
        QCOMPARE(fileModified, int16_t(1));
    }

    void registerThreeResultsAsMembers()
    {
        frmSrch* w = searchOsaka();
        QVERIFY(w);
        m->mnuR(1)->trigger();
        frmGroup* g = frmGroup::instance();
        QVERIFY(g);
        QCOMPARE(g->shownMembers(), QVector<int16_t>());

        GridDriver drv(results(w));
        drv.drag(drv.cell(3), {drv.cell(4), drv.cell(5)});
        QCOMPARE(w->getSelectGridIndex(), int16_t(3));
        desk->expectBox(kAsk, kTitle, vbExclamation + vbOKCancel, vbOK);
        QVERIFY(runPopup(w, 4, 3));
        QCOMPARE(mainState, int16_t(56));
        QCOMPARE(g->shownMembers(), (QVector<int16_t>{osaka[1], osaka[2], osaka[3]}));
        QCOMPARE(grpMemberCount, int16_t(3));

        // Registering the same rows again adds nobody twice.
        desk->expectBox(kAsk, kTitle, vbExclamation + vbOKCancel, vbOK);
        QVERIFY(runPopup(w, 4, 3));
        QCOMPARE(g->shownMembers(), (QVector<int16_t>{osaka[1], osaka[2], osaka[3]}));

        // The group is written with them.
        typeText(child<QLineEdit>(g, QStringLiteral("txtGrp(1)")), s("大阪支店班"));
        typeText(child<QLineEdit>(g, QStringLiteral("txtGrp(2)")), s("おおさかしてんわ"));
        button(g, "cmdGrpOK")->click();
        fx->settle();
        QVERIFY(!frmGroup::instance());
        // The new group is a result of the search now.
        QCOMPARE(w->resultCount(), int16_t(24));
        const int16_t created = resultIdx(w, 2);
        QVERIFY(isGroupIdx(created));
        QCOMPARE(results(w)->textMatrix(2, 1), s("大阪支店班"));
        QCOMPARE(VN_openGroup(created), int16_t(0));
        GroupRecord rec = {};
        QCOMPARE(VN_readGroupData(rec), int16_t(0));
        QVector<int16_t> members;
        IndexList e = {};
        for (int i = 0; i < rec.memberCount; ++i)
            if (VN_readGroupMember(e) == 0)
                members << e.idx;
        (void)VN_closeGroup();
        QCOMPARE(members, (QVector<int16_t>{osaka[1], osaka[2], osaka[3]}));
    }
};

KARUMIO_TEST_MAIN(SearchEndToEndTest)
#include "tst_search_e2e.moc"
