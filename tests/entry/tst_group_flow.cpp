// A group from start to finish through the main window: three individuals selected in the list
// start it (toolbar button 7), a fourth joins with button 8, a member is cut and the cut undone
// in the member grid, OK writes the group, the table is saved and opened again; deleting one
// member in the list and undoing the delete gives the membership back.
#include "tst_group_fixture.h"

#include <QTemporaryDir>

using namespace grouptest;

class GroupFlowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GroupWindowFixture> fx;
    TestDesktop* desk = nullptr;
    QTemporaryDir dir;

    // The main grid's row that shows an index number on the current tab, or 0.
    int mainRowOf(int16_t idx)
    {
        FlexGrid* g = fx->main->grid();
        for (int r = 1; r <= fx->main->listCountValue(); ++r)
            if (g->textMatrix(r, g->cols() - 1).trimmed().toInt() == idx)
                return r;
        return 0;
    }

    static int16_t onlyGroup()
    {
        int16_t count = 0, found = 0;
        IndexList e = {};
        if (VN_beginSRCH(count) == 0)
            for (int n = 0; n < count; ++n)
                if (VN_readSrchData(e) == 0 && isGroupIdx(e.idx))
                    found = e.idx;
        (void)VN_endSRCH();
        return found;
    }

private slots:
    void init()
    {
        fx = std::make_unique<GroupWindowFixture>();
        desk = fx->desk.get();
    }

    void cleanup()
    {
        fx->finish();
        fx.reset();
        desk = nullptr;
    }

    void groupFromTheListToTheFileAndBack()
    {
        frmMain* m = fx->main;
        const int16_t endo = addKojin(s("遠藤"), s("えんどう"), s("0440001111"), s("経理部"));
        const int16_t uchida = addKojin(s("内田"), s("うちだ"), s("0330001111"), s("営業部"));
        const int16_t aoki = addKojin(s("青木"), s("あおき"), s("0110001111"), s("総務部"));
        const int16_t inoue = addKojin(s("井上"), s("いのうえ"), s("0220001111"), s("開発部"));
        m->flagFileUpdate(1);
        m->dispTag(0, 1);
        QCOMPARE(int(m->listCountValue()), 4);

        // Three rows selected in the list start a new group.
        m->selectRows(1, 1, 3);
        m->ssCmd_Click(7);
        frmGroup* w = frmGroup::instance();
        QVERIFY(w);
        QVERIFY(!m->mnuR(1)->isEnabled());
        QCOMPARE(w->shownMembers(), QVector<int16_t>({aoki, inoue, uchida}));

        // The fourth joins from the list.
        m->selectRows(1, mainRowOf(endo), mainRowOf(endo));
        m->ssCmd_Click(8);
        QCOMPARE(w->shownMembers(), QVector<int16_t>({aoki, inoue, uchida, endo}));
        QCOMPARE(grpMemberCount, int16_t(4));

        // One member cut in the member grid, and the cut undone.
        FlexGrid* g = grid(w);
        clickRow(g, 2);
        rightClickRow(g, 2);
        closePopup(w);
        QVERIFY(mnuG(w, 1)->isEnabled());
        mnuG(w, 1)->trigger();
        QCOMPARE(w->shownMembers(), QVector<int16_t>({aoki, uchida, endo}));
        QCOMPARE(mainState, int16_t(31));
        rightClickRow(g, 1);
        closePopup(w);
        QVERIFY(mnuG(w, 0)->isEnabled());
        mnuG(w, 0)->trigger();
        QCOMPARE(w->shownMembers(), QVector<int16_t>({aoki, inoue, uchida, endo}));

        typeText(txtGrp(w, 1), s("チーム"));
        typeText(txtGrp(w, 2), s("ちーむ"));
        button(w, "cmdGrpOK")->click();
        QCOMPARE(frmGroup::instance(), nullptr);
        QVERIFY(m->mnuR(1)->isEnabled());
        QCOMPARE(mainState, int16_t(9));
        const int16_t group = onlyGroup();
        QVERIFY(group != 0);
        QCOMPARE(readGroup(group).members, QVector<int16_t>({aoki, inoue, uchida, endo}));

        // Saved under a name, then opened again from the file.
        const QString path = dir.filePath(QStringLiteral("office.mrv"));
        desk->answerFileDialog(path);
        m->mnuF_Click(6);
        QVERIFY(QFile::exists(path));
        QCOMPARE(fileModified, int16_t(0));
        desk->answerFileDialog(path);
        m->ssCmd_Click(2);
        QCOMPARE(fileState, int16_t(2));
        QCOMPARE(workFileName, path);
        const StoredGroup reopened = readGroup(group);
        QVERIFY(reopened.ok);
        QCOMPARE(fieldToStr(reopened.rec.name), s("チーム"));
        QCOMPARE(fieldToStr(reopened.rec.yomi), s("ちーむ"));
        QCOMPARE(reopened.rec.regYear, todayYear);
        QCOMPARE(reopened.rec.regMonthDay, todayMonthDay);
        QCOMPARE(reopened.members, QVector<int16_t>({aoki, inoue, uchida, endo}));
        m->dispTag(3, 1);
        QVERIFY(mainRowOf(group) > 0);

        // A member deleted in the list leaves the group; its undo brings it back into the group.
        m->dispTag(0, 1);
        const int row = mainRowOf(inoue);
        QVERIFY(row > 0);
        m->selectRows(1, row, row);
        m->mnuE_Click(7);
        QCOMPARE(mainState, int16_t(15));
        KojinRecord gone = {};
        QVERIFY(VN_readKojin(gone, inoue) != 0);
        QCOMPARE(readGroup(group).members, QVector<int16_t>({aoki, uchida, endo}));
        QVERIFY(m->mnuE(0)->isEnabled());
        m->mnuE_Click(0);
        QCOMPARE(VN_readKojin(gone, inoue), int16_t(0));
        QCOMPARE(readGroup(group).members, QVector<int16_t>({aoki, inoue, uchida, endo}));
    }
};

KARUMIO_TEST_MAIN(GroupFlowTest)
#include "tst_group_flow.moc"
