// The group entry window: opening in its modes, typing, the checks, OK, Cancel and Help, and
// the window during an interactive import.
#include "fakehost.h"
#include "tst_group_fixture.h"

using namespace grouptest;

// Drives the group window through its own widgets and checks what arrives in the grid, in the
// shared globals and in the stored records. A typical test fills the fresh table, sets the globals
// that the window reads when it opens, opens it through the fixture, works its controls and then
// reads the table back. Message boxes are announced with desk->expectBox() before the action that
// raises them. The import tests hand over their input in groupRec and taiwaMembers instead, and
// answer the window from a ModalAnswer callback while execGroupForImport() is still running.
class GroupWindowTest : public QObject {
    Q_OBJECT

private:
    // Owns the main window and the table of the running test. It is built anew for each test
    // function and data row, so no test may rely on entries of an earlier one.
    std::unique_ptr<GroupWindowFixture> fx;
    // Borrowed from fx, which owns the object; valid from init() to cleanup().
    TestDesktop* desk = nullptr;

    // Three individuals whose readings sort い, う, か.
    int16_t u = 0, i = 0, ka = 0;
    // Stores the three in the order う, い, か, which differs from the order of their readings, so a
    // test that finds i, u, ka has seen a sort and not the order of entry. The numbers are those
    // the store hands out and hold for the current table; a test that uses u, i or ka must call
    // this first.
    void addThree()
    {
        u = addKojin(s("上田一郎"), s("うえだいちろう"), s("0311112222"), s("営業部"));
        i = addKojin(s("石井花子"), s("いしいはなこ"), s("0622223333"), s("総務部"));
        ka = addKojin(s("加藤次郎"), s("かとうじろう"), s("0453334444"), s("開発部"));
    }

    // Opens the window for a new group with the given members, the way a selection in the main
    // list does. The members travel in globals, not as arguments: selIdxList holds the numbers and
    // grpFromSel tells the window to use them. Opening takes the flag back to 0, so it has to be
    // set again for each call.
    frmGroup* openNewFromSelection(const QVector<int16_t>& idxs)
    {
        selIdxList = idxs;
        selIdxList << 0;   // the spare element
        grpFromSel = 1;
        return fx->open(1, 0);
    }

private slots:
    // QTest calls this before each test function, and for data-driven tests before each row.
    void init()
    {
        fx = std::make_unique<GroupWindowFixture>();
        desk = fx->desk.get();
    }

    // finish() has to come before the reset: it checks that the window's flag is down and ends the
    // test, whereas the destructor of GroupWindowFixture merely closes the main window. desk is
    // cleared because its object goes with fx.
    void cleanup()
    {
        fx->finish();
        fx.reset();
        desk = nullptr;
    }

    // Members are picked from the main list: the group window leaves its names in view, here
    // on a screen too narrow for both windows side by side (the placement for other screens and
    // positions is tested with the placement itself).
    void placedBesideTheMainList()
    {
        frmMain* m = fx->main;
        // Positions and frame sizes are reliable only once the window system has shown the window,
        // so both windows are waited for before anything is measured.
        QVERIFY(QTest::qWaitForWindowExposed(m));
        frmGroup* w = fx->open(1, 0);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QRect g = w->frameGeometry();
        QVERIFY(m->screen()->availableGeometry().contains(g));
        FlexGrid* grid = m->grid();
        // The name column in screen coordinates, to match frameGeometry(). Its left edge comes
        // from the column's position and its height from the visible part of the grid.
        QRect names(grid->viewport()->mapToGlobal(QPoint(grid->columnViewportPosition(1), 0)),
                          QSize(grid->columnWidth(1), grid->viewport()->height()));
        // At least the left half of the name column shows.
        names.setWidth(names.width() / 2);
        QVERIFY2(!g.intersects(names), qPrintable(QStringLiteral("group window %1,%2 %3x%4 over the names at %5,%6")
                                                       .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                                                       .arg(names.x()).arg(names.y())));
    }

    void newGroupFromSelectionOpensSortedByReading()
    {
        addThree();
        // The selection is passed in neither reading order nor order of entry, so the sorted rows
        // expected below must be the window's doing.
        frmGroup* w = openNewFromSelection({ka, u, i});
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), s("新規グループ登録"));
        QCOMPARE(openWindowFlags[3], int16_t(1));
        QCOMPARE(child<QLabel>(w, "lblDate")->text(), getTodayCaption());
        QCOMPARE(child<QLabel>(w, "SSPanel1")->text(), s("まず、グループ名とふりがなを入力してください"));
        QVERIFY(txtGrp(w, 1)->text().isEmpty());
        QVERIFY(txtGrp(w, 2)->text().isEmpty());
        QVERIFY(!child<QCheckBox>(w, "chkGrpOKO")->isChecked());
        QVERIFY(!child<QComboBox>(w, "cboGrpOKO")->isEnabled());
        QCOMPARE(child<QComboBox>(w, "cboGrpOKO")->count(), 5);
        QCOMPARE(child<QComboBox>(w, "cboGrpOKO")->itemText(4), okonomiNames[4]);

        FlexGrid* g = grid(w);
        QCOMPARE(g->cols(), 4);
        QCOMPARE(g->textMatrix(0, 0), s(" 名前"));
        QCOMPARE(g->textMatrix(0, 1), s(" ﾌｧｸｽ番号"));
        QCOMPARE(g->textMatrix(0, 2), s(" 所属"));
        QCOMPARE(g->textMatrix(0, 3), QString());
        QCOMPARE(g->colWidthTwips(0), 1200);
        QCOMPARE(g->colWidthTwips(1), 1200);
        // The byte limit of a column is its width in twips divided by 93, rounded down: 1200 / 93
        // gives 12. Column 2 has no fixed width here, so its limit is worked out from the width
        // found.
        QCOMPARE(grpColBytes[0], 12);
        QCOMPARE(grpColBytes[2], g->colWidthTwips(2) / 93);

        // Row 0 holds the headings and members start at row 1, so 上田一郎 is in row 2. Column 3,
        // which has no heading, carries the index number that ties a row to its entry.
        QCOMPARE(gridNames(g, 3), QStringList({s("石井花子"), s("上田一郎"), s("加藤次郎")}));
        QCOMPARE(g->textMatrix(2, 1), s("0311112222"));
        QCOMPARE(g->textMatrix(2, 2), s("営業部"));
        QCOMPARE(g->textMatrix(2, 3).toInt(), int(u));
        QCOMPARE(w->shownMembers(), QVector<int16_t>({i, u, ka}));
        QCOMPARE(grpMemberCount, int16_t(3));
        // The selection is used up by opening; if the flag stayed at 1, the next opening could
        // take over the same members again.
        QCOMPARE(grpFromSel, int16_t(0));
        // No row is marked after opening, and without a marked row there is nothing to remove.
        QVERIFY(!g->highlight());
        QVERIFY(!button(w, "cmdGrpDel")->isEnabled());

        // Buttons of normal use.
        QCOMPARE(button(w, "cmdGrpOK")->text(), s("OK"));
        QCOMPARE(button(w, "cmdGrpCan")->text(), s("ｷｬﾝｾﾙ"));
        QCOMPARE(button(w, "cmdHLP")->text(), s("ヘルプ"));
        // The places are given in twips and converted as the window does. They belong to normal
        // use; the import has its own, for instance 3000 instead of 3360 for cmdGrpOK.
        QCOMPARE(button(w, "cmdGrpOK")->x(), twipsToPixels(3360));
        QCOMPARE(button(w, "cmdHLP")->x(), twipsToPixels(5760));
        QCOMPARE(button(w, "cmdGrpCan")->width(), twipsToPixels(1000));
    }

    // What the window tells the main window, recorded by a host of its own: the copy offers
    // the list's Paste, a removal carries out the pending edit, OK writes and lists again.
    void whatTheMainWindowIsTold()
    {
        addThree();
        const int16_t g = addGroup(s("営業"), s("えいぎょう"), {u, i, ka});
        // Stands in for the main window as the host and notes each call as a word in told. The
        // list grows through the test, so each comparison repeats the earlier words. It must live
        // until the window has closed, because OK still reports to it.
        FakeEditHost host;
        frmGroup* w = openGroupWindow(host, 2, g);
        // The window registers itself as the target for members while it is open. The cast brings
        // both sides to the same pointer type; after OK the target is null again.
        QCOMPARE(memberTarget(), static_cast<MemberTarget*>(w));
        clickRow(grid(w), 1);
        mnuG(w, 2)->trigger();
        QCOMPARE(host.told, QStringList({"paste"}));
        clickRow(grid(w), 2);
        button(w, "cmdGrpDel")->click();
        QCOMPARE(host.told, QStringList({"paste", "commit"}));
        button(w, "cmdGrpOK")->click();
        // OK commits once more although the removal has already done so, then reports the change,
        // has the list shown again, sets state 9 and announces the closing last. The order is part
        // of what is tested.
        QCOMPARE(host.told, QStringList({"paste", "commit", "commit", "changed", "list", "state 9", "closed 3"}));
        QCOMPARE(memberTarget(), nullptr);
        QCOMPARE(readGroup(g).members.size(), 2);
    }

    void cellsAreCutToTheColumns()
    {
        // 15 full-width characters: 12 bytes of column 0 hold 6 of them.
        const int16_t k = addKojin(s("あいうえおかきくけこさしすせそ"), s("あ"), s("0123456789012345"),
                                   s("ﾃｽﾄﾃｽﾄﾃｽﾄﾃｽﾄﾃｽﾄﾃｽﾄﾃｽﾄﾃｽﾄﾃｽﾄﾃｽﾄ"));
        frmGroup* w = openNewFromSelection({k});
        FlexGrid* g = grid(w);
        QCOMPARE(g->textMatrix(1, 0), s("あいうえおか"));
        QCOMPARE(g->textMatrix(1, 1), s("012345678901"));
        QCOMPARE(g->textMatrix(1, 2), s("ﾃｽﾄﾃｽﾄﾃｽﾄﾃｽﾄﾃｽﾄﾃｽﾄﾃｽﾄﾃｽﾄﾃｽﾄﾃｽﾄ").left(grpColBytes[2]));
    }

    void correctionShowsTheStoredGroup()
    {
        addThree();
        // The date is packed as month * 256 + day: 3 * 256 + 5 is the 5th of March, as the caption
        // shows. The 3 before the year is the stored favorites number; the combo box counts from 0
        // and therefore stands at index 2.
        const int16_t g = addGroup(s("営業チーム"), s("えいぎょうちーむ"), {u, ka}, 3, 2001, 3 * 256 + 5);
        frmGroup* w = fx->open(2, g);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), s("グループデータ修正"));
        QCOMPARE(child<QLabel>(w, "lblDate")->text(), s("登録日 2001 年  3 月  5 日"));
        QCOMPARE(txtGrp(w, 1)->text(), s("営業チーム"));
        QCOMPARE(txtGrp(w, 2)->text(), s("えいぎょうちーむ"));
        QCOMPARE(child<QLabel>(w, "SSPanel1")->text(),
                 s("宛先表画面でメンバ宛先を選択してから、「グループメンバーへ登録」ボタンをクリックしてください"));
        QVERIFY(child<QCheckBox>(w, "chkGrpOKO")->isChecked());
        QVERIFY(child<QComboBox>(w, "cboGrpOKO")->isEnabled());
        QCOMPARE(child<QComboBox>(w, "cboGrpOKO")->currentIndex(), 2);
        QCOMPARE(w->shownMembers(), QVector<int16_t>({u, ka}));
        QCOMPARE(grpMemberCount, int16_t(2));

        // Clearing the check box disables the combo box.
        child<QCheckBox>(w, "chkGrpOKO")->click();
        QVERIFY(!child<QComboBox>(w, "cboGrpOKO")->isEnabled());
    }

    void pastedGroupKeepsNameFavoritesAndMembers()
    {
        addThree();
        const int16_t g = addGroup(s("営業チーム"), s("えいぎょうちーむ"), {u, ka}, 2);
        // Mode 1 with the number of an existing group uses that group as a pattern: name,
        // favorites and members are taken over, while the reading stays empty and the date is
        // today's.
        frmGroup* w = fx->open(1, g);
        QCOMPARE(w->windowTitle(), s("新規グループ登録"));
        QCOMPARE(child<QLabel>(w, "lblDate")->text(), getTodayCaption());
        QCOMPARE(txtGrp(w, 1)->text(), s("営業チーム"));
        QVERIFY(txtGrp(w, 2)->text().isEmpty());
        QVERIFY(child<QCheckBox>(w, "chkGrpOKO")->isChecked());
        QCOMPARE(child<QComboBox>(w, "cboGrpOKO")->currentIndex(), 1);
        QCOMPARE(w->shownMembers(), QVector<int16_t>({u, ka}));

        // Written as a new group; the source stays.
        typeText(txtGrp(w, 2), s("えいぎょうにぐみ"));
        button(w, "cmdGrpOK")->click();
        QCOMPARE(groupsInTable(), int16_t(2));
        QCOMPARE(readGroup(g).members, QVector<int16_t>({u, ka}));
    }

    // Limits are counted in bytes, 40 for the name (box 1) and 80 for the reading (box 2), with
    // two bytes for a full-width character. A character that does not fit whole is refused: after
    // 79 bytes あ or い would end at 81, so the text stays as it was and one beep sounds, while a
    // single-byte z still fits.
    void typingLimits_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("beeps");
        const QString a39(39, QLatin1Char('a'));
        const QString a40(40, QLatin1Char('a'));
        const QString a79(79, QLatin1Char('a'));
        QTest::newRow("name: 40th byte passes") << 1 << a39 << s("b") << a39 + s("b") << 0;
        QTest::newRow("name: 41st byte refused") << 1 << a40 << s("b") << a40 << 1;
        QTest::newRow("name: double-byte as 40th and 41st refused") << 1 << a39 << s("あ") << a39 << 1;
        QTest::newRow("reading: double-byte as 80th and 81st refused") << 2 << a79 << s("い") << a79 << 1;
        QTest::newRow("reading: 80th byte passes") << 2 << a79 << s("z") << a79 + s("z") << 0;
    }
    void typingLimits()
    {
        QFETCH(int, box);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(int, beeps);
        frmGroup* w = fx->open(1, 0);
        QLineEdit* t = txtGrp(w, box);
        // The starting text is set without key events and the cursor placed behind it, so that the
        // typed character is appended. The beeps are reset after that, which leaves only those of
        // the typing to count.
        t->setText(start);
        t->setCursorPosition(int(start.size()));
        desk->beeps = 0;
        typeText(t, typed);
        QCOMPARE(t->text(), result);
        QCOMPARE(desk->beeps, beeps);
    }

    void pastedTextIsCutWithABeep()
    {
        frmGroup* w = fx->open(1, 0);
        desk->beeps = 0;
        // insert() brings the whole text in one step, as a paste does. 21 characters of two bytes
        // are cut to 20, which fill the 40 bytes, with one beep for the cut and not one per
        // character lost.
        txtGrp(w, 1)->insert(QString(21, QChar(0x3042)));   // 42 bytes
        QCOMPARE(txtGrp(w, 1)->text(), QString(20, QChar(0x3042)));
        QCOMPARE(desk->beeps, 1);
    }

    void hintFollowsTheTextsAndEnterMovesOn()
    {
        frmGroup* w = fx->open(1, 0);
        w->activateWindow();
        auto* hint = child<QLabel>(w, "SSPanel1");
        txtGrp(w, 1)->setFocus();
        QTest::keyClicks(txtGrp(w, 1), QStringLiteral("ab"));
        QTest::keyClick(txtGrp(w, 1), Qt::Key_Return);
        QCOMPARE(txtGrp(w, 1)->text(), QStringLiteral("ab"));
        // The focus may move after keyClick() has returned, so the comparison is repeated while
        // events are processed.
        QTRY_COMPARE(w->focusWidget(), static_cast<QWidget*>(txtGrp(w, 2)));
        // The hint looks at the texts before the key is applied.
        QTest::keyClick(txtGrp(w, 2), Qt::Key_X);
        QCOMPARE(hint->text(), s("まず、グループ名とふりがなを入力してください"));
        QTest::keyClick(txtGrp(w, 2), Qt::Key_Y);
        QCOMPARE(hint->text(),
                 s("宛先表画面でメンバ宛先を選択してから、「グループメンバーへ登録」ボタンをクリックしてください"));
        // The first Backspace finds two characters and the second finds one. Z is the first key to
        // find the box empty again, and this brings the first hint back.
        QTest::keyClick(txtGrp(w, 2), Qt::Key_Backspace);
        QTest::keyClick(txtGrp(w, 2), Qt::Key_Backspace);
        QTest::keyClick(txtGrp(w, 2), Qt::Key_Z);
        QCOMPARE(hint->text(), s("まず、グループ名とふりがなを入力してください"));
    }

    void enterInTheReadingPressesOK()
    {
        frmGroup* w = fx->open(1, 0);
        // Both texts are empty, yet the box speaks of the name: the name is checked before the
        // reading. The window stays open after the refusal.
        desk->expectBox(s("グループ名が設定されていません。"), s("新規グループ登録"), vbCritical);
        QTest::keyClick(txtGrp(w, 2), Qt::Key_Return);
        QCOMPARE(frmGroup::instance(), w);
    }

    // An empty message means that OK must accept the input; focusBox is not looked at in those
    // rows. Otherwise it is the text box that gets the focus after the refusal.
    void checks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("yomi");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focusBox");
        QTest::newRow("no name") << QString() << s("えいぎょう") << s("グループ名が設定されていません。") << 1;
        QTest::newRow("no reading") << s("営業") << QString() << s("ふりがなが設定されていません。") << 2;
        // checks() stores ＡＢＣ with the reading エービーシー. Lower case and half-width kana count as
        // equal to it, so this pair is a duplicate.
        QTest::newRow("same group, other case and width")
            << s("abc") << s("ｴｰﾋﾞｰｼｰ") << s("同一グループが既に登録されています。") << 1;
        // Only groups are compared: an individual with the same name and reading, stored by
        // addThree(), is no obstacle.
        QTest::newRow("same as an individual only") << s("上田一郎") << s("うえだいちろう") << QString() << 0;
        QTest::newRow("same name, other reading") << s("ＡＢＣ") << s("えーびー") << QString() << 0;
    }
    void checks()
    {
        QFETCH(QString, name);
        QFETCH(QString, yomi);
        QFETCH(QString, message);
        QFETCH(int, focusBox);
        addThree();
        addGroup(s("ＡＢＣ"), s("エービーシー"), {u});
        frmGroup* w = openNewFromSelection({i});
        w->activateWindow();
        txtGrp(w, 1)->setText(name);
        txtGrp(w, 2)->setText(yomi);
        // The box must be announced before the click, because it is raised while OK is being
        // handled.
        if (!message.isEmpty())
            desk->expectBox(message, s("新規グループ登録"), vbCritical);
        button(w, "cmdGrpOK")->click();
        if (message.isEmpty()) {
            QCOMPARE(frmGroup::instance(), nullptr);
            // The group stored above and the new one. After a refusal the count below stays at 1.
            QCOMPARE(groupsInTable(), int16_t(2));
            return;
        }
        QCOMPARE(frmGroup::instance(), w);
        QCOMPARE(groupsInTable(), int16_t(1));
        QTRY_COMPARE(w->focusWidget(), static_cast<QWidget*>(txtGrp(w, focusBox)));
    }

    void okWritesTheGroupAndClosesTheWindow()
    {
        addThree();
        frmGroup* w = openNewFromSelection({ka, u, i});
        typeText(txtGrp(w, 1), s("全員"));
        typeText(txtGrp(w, 2), s("ぜんいん"));
        child<QCheckBox>(w, "chkGrpOKO")->click();
        child<QComboBox>(w, "cboGrpOKO")->setCurrentIndex(3);
        // Puts the main window into the middle of an edit with its menu entry enabled, so that the
        // checks after OK can tell a reset from values that were there anyway.
        editCommand = 14;
        mainState = 14;
        fx->main->mnuE(3)->setEnabled(true);
        button(w, "cmdGrpOK")->click();

        QCOMPARE(frmGroup::instance(), nullptr);
        QCOMPARE(openWindowFlags[3], int16_t(0));
        QVERIFY(fx->main->mnuR(1)->isEnabled());
        QVERIFY(!fx->main->mnuE(3)->isEnabled());
        QVERIFY(!fx->main->mnuE(0)->isEnabled());
        QCOMPARE(mainState, int16_t(9));
        QCOMPARE(prevMainState, int16_t(9));
        QCOMPARE(lastEntrySaved, int16_t(-1));
        QCOMPARE(fileModified, int16_t(1));

        // The window does not hand out the number of the new group, so it is looked up in the
        // index. It is the only group in this table, so the one hit is the right one. The search
        // must be ended before the record is read.
        int16_t count = 0, g = 0;
        IndexList e = {};
        (void)VN_beginSRCH(count);
        for (int n = 0; n < count; ++n)
            if (VN_readSrchData(e) == 0 && isGroupIdx(e.idx))
                g = e.idx;
        (void)VN_endSRCH();
        const StoredGroup stored = readGroup(g);
        QVERIFY(stored.ok);
        QCOMPARE(fieldToStr(stored.rec.name), s("全員"));
        QCOMPARE(fieldToStr(stored.rec.yomi), s("ぜんいん"));
        // Combo index 3 is stored as 4, one higher than the index.
        QCOMPARE(stored.rec.okonomi, uint8_t(4));
        QCOMPARE(stored.rec.regYear, int16_t(2026));
        // The date that the fixture sets as today, 12 * 256 + 13, the 13th of December. The
        // members below are written in reading order, not in the order of the selection.
        QCOMPARE(stored.rec.regMonthDay, int16_t(12 * 256 + 13));
        QCOMPARE(stored.members, QVector<int16_t>({i, u, ka}));
    }

    // A correction keeps the registration date only if nothing was changed; a change to the name,
    // the reading, the favorites or the members dates the group anew.
    void registrationDate_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("kept");
        QTest::newRow("nothing changed") << s("none") << true;
        QTest::newRow("name") << s("name") << false;
        QTest::newRow("reading") << s("yomi") << false;
        QTest::newRow("favorites") << s("okonomi") << false;
        QTest::newRow("member added") << s("add") << false;
        QTest::newRow("member removed") << s("remove") << false;
    }
    void registrationDate()
    {
        QFETCH(QString, change);
        QFETCH(bool, kept);
        addThree();
        const int16_t g = addGroup(s("営業"), s("えいぎょう"), {u, i}, 0, 2001, 3 * 256 + 5);
        // A second group with the same name and reading: an unchanged correction does not look.
        addGroup(s("営業"), s("えいぎょう"), {ka});
        // The twin group is no obstacle to the rows that change only favorites or members either:
        // name and reading are as stored, and OK closes the window without a box.
        frmGroup* w = fx->open(2, g);
        if (change == s("name"))
            txtGrp(w, 1)->setText(s("営業部"));
        else if (change == s("yomi"))
            txtGrp(w, 2)->setText(s("えいぎょうぶ"));
        else if (change == s("okonomi"))
            child<QCheckBox>(w, "chkGrpOKO")->click();
        else if (change == s("add")) {
            // Members to add are handed over in the global addMemList. addGrpMem() takes them in
            // and dispGroup() shows the group again, as the main window's button would need.
            addMemList = {ka};
            w->addGrpMem();
            w->dispGroup(grpIdxNo);
        } else if (change == s("remove")) {
            clickRow(grid(w), 1);
            button(w, "cmdGrpDel")->click();
        }
        button(w, "cmdGrpOK")->click();
        QCOMPARE(frmGroup::instance(), nullptr);
        const StoredGroup stored = readGroup(g);
        QCOMPARE(stored.rec.regYear, kept ? int16_t(2001) : int16_t(2026));
        QCOMPARE(stored.rec.regMonthDay, kept ? int16_t(3 * 256 + 5) : int16_t(12 * 256 + 13));
        if (change == s("add"))
            QCOMPARE(stored.members.size(), 3);
        if (change == s("remove"))
            QCOMPARE(stored.members.size(), 1);
    }

    void memberExcessOnOpeningAndOK()
    {
        QVector<int16_t> many;
        // The numbers are padded to two digits, so N02 comes before N10 when sorted as text and
        // the rows stand in numeric order.
        for (int n = 0; n < 53; ++n)
            many << addKojin(QStringLiteral("N%1").arg(n, 2, 10, QLatin1Char('0')),
                             QStringLiteral("y%1").arg(n, 2, 10, QLatin1Char('0')));
        const QString excess = s("グループのメンバー数が上限を超えています\r\n 3件メンバーを削除してください");
        // 53 members are 3 over the limit of 50, and the box names that difference. On opening it
        // is only a warning: the window appears with all 53. On OK the same box stops the writing.
        desk->expectBox(excess, s("新規グループ登録"), vbSystemModal + vbExclamation);
        frmGroup* w = openNewFromSelection(many);
        QVERIFY(w->isVisible());
        QCOMPARE(grpMemberCount, int16_t(53));
        // The box for opening must have appeared by now; otherwise it could be mistaken for the
        // one that OK raises below.
        QVERIFY(desk->allUsed());

        txtGrp(w, 1)->setText(s("大きい"));
        txtGrp(w, 2)->setText(s("おおきい"));
        desk->expectBox(excess, s("新規グループ登録"), vbSystemModal + vbExclamation);
        button(w, "cmdGrpOK")->click();
        QCOMPARE(frmGroup::instance(), w);
        QCOMPARE(groupsInTable(), int16_t(0));

        // Three members out (the rows are selected as the mouse would), then OK writes 50.
        FlexGrid* g = grid(w);
        dragRows(g, 1, {cellPoint(g, 3)});
        QCOMPARE(g->selStartRow(), 1);
        QCOMPARE(g->selEndRow(), 3);
        // Removing these three rows raises a box, answered here with OK. 53 - 3 leaves exactly 50,
        // which is still allowed.
        desk->expectBox(vbOK);
        button(w, "cmdGrpDel")->click();
        QCOMPARE(grpMemberCount, int16_t(50));
        button(w, "cmdGrpOK")->click();
        QCOMPARE(frmGroup::instance(), nullptr);
        QCOMPARE(groupsInTable(), int16_t(1));
    }

    // The table takes 1024 groups. A correction writes over an existing entry and needs no free
    // place, so it works on a full table, while a new group fails at the writing itself.
    void fullTable()
    {
        addThree();
        int16_t first = 0;
        for (int n = 0; n < 1024; ++n) {
            const int16_t g = addGroup(QStringLiteral("G%1").arg(n), QStringLiteral("g%1").arg(n), {u});
            QVERIFY(g != 0);
            if (n == 0)
                first = g;
        }
        // With 1024 groups a correction is still written.
        frmGroup* w = fx->open(2, first);
        txtGrp(w, 1)->setText(s("変更"));
        button(w, "cmdGrpOK")->click();
        QCOMPARE(fieldToStr(readGroup(first).rec.name), s("変更"));

        // A new group cannot be written any more: the window says so and closes all the same.
        w = openGroupWindow(*fx->main, 1, 0);
        txtGrp(w, 1)->setText(s("新規"));
        txtGrp(w, 2)->setText(s("しんき"));
        // Both are cleared because the correction before has also gone through OK. Staying at 0,
        // they show that a failed write neither marks the file as changed nor counts as an entry
        // saved.
        fileModified = 0;
        lastEntrySaved = 0;
        desk->expectBox(s("グループ登録できませんでした。"), s("新規グループ登録"), vbCritical);
        button(w, "cmdGrpOK")->click();
        QCOMPARE(frmGroup::instance(), nullptr);
        QCOMPARE(fileModified, int16_t(0));
        QCOMPARE(lastEntrySaved, int16_t(0));
    }

    // What Cancel leaves behind depends on the command and state it finds. cancel() starts with
    // prevMainState at 9, so a 9 in the last column means that it was left alone. Command 13 with
    // state 12 goes back to 12 for both, 14 stays 14, and other commands such as 33 are kept while
    // state and previous state become 29.
    void cancel_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("stateBefore");
        QTest::addColumn<int>("commandAfter");
        QTest::addColumn<int>("stateAfter");
        QTest::addColumn<int>("prevAfter");
        QTest::newRow("opened by a paste") << 13 << 12 << 12 << 12 << 9;
        QTest::newRow("after a select-all in the list") << 14 << 14 << 14 << 14 << 9;
        QTest::newRow("otherwise the group window takes over") << 33 << 33 << 33 << 29 << 29;
    }
    void cancel()
    {
        QFETCH(int, command);
        QFETCH(int, stateBefore);
        QFETCH(int, commandAfter);
        QFETCH(int, stateAfter);
        QFETCH(int, prevAfter);
        addThree();
        frmGroup* w = openNewFromSelection({u});
        typeText(txtGrp(w, 1), s("取消"));
        // Set after the window is open and just before the click, so Cancel finds the values of
        // the row whatever opening has done to them.
        editCommand = int16_t(command);
        mainState = int16_t(stateBefore);
        prevMainState = 9;
        // Values that Cancel has to change: the mark of a saved entry goes back to 0 and the menu
        // entry is enabled again.
        lastEntrySaved = -1;
        fx->main->mnuR(1)->setEnabled(false);
        button(w, "cmdGrpCan")->click();
        QCOMPARE(frmGroup::instance(), nullptr);
        QCOMPARE(openWindowFlags[3], int16_t(0));
        QVERIFY(fx->main->mnuR(1)->isEnabled());
        QCOMPARE(int(editCommand), commandAfter);
        QCOMPARE(int(mainState), stateAfter);
        QCOMPARE(int(prevMainState), prevAfter);
        QCOMPARE(lastEntrySaved, int16_t(0));
        QCOMPARE(groupsInTable(), int16_t(0));
    }

    void escapeIsCancel()
    {
        frmGroup* w = fx->open(1, 0);
        // No paste or select-all is pending, so Escape takes the general way of cancel() and ends
        // in state 29.
        editCommand = 0;
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(frmGroup::instance(), nullptr);
        QCOMPARE(mainState, int16_t(29));
    }

    void helpOpensTheGroupTopic()
    {
        frmGroup* w = fx->open(1, 0);
        button(w, "cmdHLP")->click();
        // The test desktop records the help call, so its command and topic can be compared. The
        // window stays open behind the help.
        QCOMPARE(desk->helps.size(), std::size_t(1));
        QCOMPARE(desk->helps[0].command, int(helpContext));
        QCOMPARE(desk->helps[0].context, 2000);
        QCOMPARE(frmGroup::instance(), w);
    }

    // ---- interactive import ----

    void importShowsOnlyWhatIsMissing()
    {
        addThree();
        normalEntry = 0;
        clearGroupRec(groupRec);
        strToField(s("取込グループ"), groupRec.name);
        groupRec.memberCount = 3;
        // 999 is a number the table does not hold, although memberCount includes it. The window is
        // expected to show the two others, sorted by reading.
        taiwaMembers = {ka, 999, u};
        taiwaResult = 0;
        // Leftovers of an earlier normal use. The import must not pick them up, and both are
        // expected to be 0 afterwards.
        grpIdxNo = 5;
        grpFromSel = 1;

        // Must be set up before execGroupForImport(), which returns only when the modal window has
        // closed. The callback works the window meanwhile. Its findings are collected through
        // a.check() and reported after the call, because a QCOMPARE failing in here would merely
        // leave the callback, with the window still open.
        ModalAnswer answer([&](QWidget* m, ModalAnswer& a) {
            auto* w = qobject_cast<frmGroup*>(m);
            if (!w) {
                a.check(false, s("the modal window is not the group window"));
                return;
            }
            a.checkEqual(w->windowTitle(), s("新規グループ登録"), s("caption"));
            a.checkEqual(button(w, "cmdGrpOK")->text(), s("登録する"), s("cmdGrpOK"));
            a.checkEqual(button(w, "cmdGrpCan")->text(), s("登録しない"), s("cmdGrpCan"));
            a.checkEqual(button(w, "cmdHLP")->text(), s("読み込み中止"), s("cmdHLP"));
            a.checkEqual(button(w, "cmdGrpOK")->x(), twipsToPixels(3000), s("cmdGrpOK left"));
            a.checkEqual(button(w, "cmdGrpCan")->x(), twipsToPixels(4300), s("cmdGrpCan left"));
            a.checkEqual(button(w, "cmdHLP")->x(), twipsToPixels(5600), s("cmdHLP left"));
            a.checkEqual(button(w, "cmdHLP")->width(), twipsToPixels(1250), s("cmdHLP width"));
            // A field that came with the record is locked, and only the missing one can be filled
            // in. Members and favorites cannot be changed during an import.
            a.check(!txtGrp(w, 1)->isEnabled(), s("the name given is fixed"));
            a.check(txtGrp(w, 2)->isEnabled(), s("the missing reading can be typed"));
            a.check(!grid(w)->isEnabled(), s("the member grid is off"));
            a.check(!button(w, "cmdGrpDel")->isEnabled(), s("cmdGrpDel is off"));
            a.check(!child<QCheckBox>(w, "chkGrpOKO")->isEnabled(), s("chkGrpOKO is off"));
            a.check(!child<QLabel>(w, "SSPanel1")->isEnabled(), s("SSPanel1 is off"));
            // The member that the table does not hold is left out.
            a.checkEqual(w->shownMembers(), QVector<int16_t>({u, ka}), s("members"));

            desk->expectBox(s("ふりがなの設定が不正です。\r\n"
                              "「登録しない」ﾎﾞﾀﾝを押下すると、このﾚｺｰﾄﾞは登録されません。\r\n"
                              "「読み込み中止」ﾎﾞﾀﾝを押下すると、以降のﾃﾞｰﾀ読み込みを中止します。"),
                            s("新規グループ登録"), vbCritical);
            // The first OK meets the empty reading: the box appears and the window stays. Once the
            // reading is typed, the second OK closes it, and the call below returns 1.
            button(w, "cmdGrpOK")->click();
            a.check(w->isVisible(), s("the window stays"));
            typeText(txtGrp(w, 2), s("とりこみ"));
            button(w, "cmdGrpOK")->click();
        });
        QCOMPARE(execGroupForImport(fx->main), int16_t(1));
        QVERIFY2(answer.ok(), qPrintable(answer.failures()));
        // The typed reading comes back in groupRec, the same record that brought the name in.
        QCOMPARE(fieldToStr(groupRec.yomi), s("とりこみ"));
        QCOMPARE(taiwaResult, int16_t(1));
        QCOMPARE(grpLoadMode, int16_t(3));
        QCOMPARE(grpIdxNo, int16_t(0));
        QCOMPARE(grpFromSel, int16_t(0));
        // The importer writes the record, not the window.
        QCOMPARE(groupsInTable(), int16_t(0));
        QCOMPARE(openWindowFlags[3], int16_t(0));
    }

    // The answers besides 1 for OK: 2 leaves out this record, 3 stops the reading of data. Each
    // arrives both as the return value and in taiwaResult.
    void importAnswers_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("answer");
        QTest::newRow("登録しない") << s("cmdGrpCan") << 2;
        QTest::newRow("読み込み中止") << s("cmdHLP") << 3;
    }
    void importAnswers()
    {
        QFETCH(QString, buttonName);
        QFETCH(int, answer);
        normalEntry = 0;
        clearGroupRec(groupRec);
        taiwaMembers.clear();
        taiwaResult = 0;
        ModalAnswer modal([&](QWidget* m, ModalAnswer&) { child<QPushButton>(m, buttonName)->click(); });
        QCOMPARE(int(execGroupForImport(fx->main)), answer);
        QVERIFY2(modal.ok(), qPrintable(modal.failures()));
        QCOMPARE(int(taiwaResult), answer);
        // During an import cmdHLP stops the reading instead of opening the help, so no help call
        // may have been recorded.
        QVERIFY(desk->helps.empty());
    }

    void importNameAndReadingOfAnotherGroup()
    {
        addThree();
        addGroup(s("営業"), s("えいぎょう"), {u});
        normalEntry = 0;
        clearGroupRec(groupRec);
        strToField(s("営業"), groupRec.name);
        taiwaMembers.clear();
        ModalAnswer answer([&](QWidget* m, ModalAnswer& a) {
            // With the reading typed, the record matches the stored group in both texts. The
            // duplicate check of normal use applies here too and keeps the window open.
            typeText(txtGrp(m, 2), s("えいぎょう"));
            desk->expectBox(s("同一グループが既に登録されています。"), s("新規グループ登録"), vbCritical);
            button(m, "cmdGrpOK")->click();
            a.check(m->isVisible(), s("the window stays"));
            // The refused OK leaves the modal window open, so it has to be closed by another
            // button; otherwise execGroupForImport() would not return.
            button(m, "cmdGrpCan")->click();
        });
        QCOMPARE(execGroupForImport(fx->main), int16_t(2));
        QVERIFY2(answer.ok(), qPrintable(answer.failures()));
        QCOMPARE(taiwaResult, int16_t(2));
    }
};

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT is included below,
// where the class is complete.
KARUMIO_TEST_MAIN(GroupWindowTest)
#include "tst_group.moc"
