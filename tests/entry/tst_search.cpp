// The search window on a small table: opening, the messages, the results sorted with the group
// icon, the texts cut to the columns and a widened column, the search text's limit and its
// history, a store read that fails, the selection and the popup menu's select all and undo,
// opening a result, deleting results, help.
#include "tst_search_fixture.h"

#include "entry/frmGroup.h"
#include "entry/frmKojin.h"
#include "store/storefaults.h"
#include "ui/twips.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>

using namespace searchtest;

class SearchWindowTest : public QObject {
    Q_OBJECT

    SearchFixture* fx = nullptr;
    TestDesktop* desk = nullptr;
    frmMain* m = nullptr;
    int counter = 0;

    // A table with the office's destinations, opened in the main window.
    void loadOffice(const std::function<void()>& more = {})
    {
        const QString path = fx->path(QStringLiteral("search%1.mrv").arg(++counter));
        (void)VN_createDataBase(path);
        fillOfficeTable();
        if (more)
            more();
        (void)VN_closeDataBase(0);
        m = fx->load(path);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
    }

    // The result grid's client height in twips, as the window shows it now.
    static int clientTwips(frmSrch* w) { return pixelsToTwips(w->height()); }

private slots:
    void initTestCase() { fx = new SearchFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        fx->startTest();
        desk = fx->desk.get();
        storefaults::failSearchRead(0);
    }
    void cleanup()
    {
        storefaults::failSearchRead(0);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmKojin*>(w) || qobject_cast<frmGroup*>(w) || qobject_cast<frmSrch*>(w))
                w->close();
        QApplication::processEvents();
        fx->tearDown();
        fx->endTest();
    }

    void opensOnceFromToolbarAndMenu()
    {
        loadOffice();
        frmSrch* w = fx->openSearch();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), kTitle);
        QCOMPARE(w->parentWidget(), static_cast<QWidget*>(m));
        QCOMPARE(openWindowFlags[2], int16_t(1));
        for (const char* key : {"Check_Name", "Check_Yomi", "Check_Com", "Check_Memo"})
            QVERIFY2(check(w, key)->isChecked(), key);
        QCOMPARE(child<QLabel>(w, QStringLiteral("Label1"))->text(), s("含む文字列"));
        QCOMPARE(button(w, "cmdSrch_START")->text(), s("検索開始"));
        QCOMPARE(button(w, "cmdSrch_CAN")->text(), s("ｷｬﾝｾﾙ"));
        QCOMPARE(button(w, "cmdHLP")->text(), s("ヘルプ"));
        // Only the search controls show: the result grid lies below the window's height.
        QVERIFY(results(w)->geometry().top() >= w->height() - 2);
        QVERIFY(!child<QWidget>(w, QStringLiteral("Frame2"))->geometry().intersects(w->rect()));
        const QStringList heads{QString(), s(" 名前"), s(" ﾌｧｸｽ番号"), s(" 所属"), QString()};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(results(w)->textMatrix(0, c), heads[c]);
        QCOMPARE(results(w)->colWidthTwips(1), 1200);

        // The menu entry brings the open window forward instead of opening a second one.
        m->findChild<QAction*>(QStringLiteral("mnuEXEs(0)"))->trigger();
        QCOMPARE(frmSrch::instance(), w);
        int windows = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            windows += qobject_cast<frmSrch*>(t) && t->isVisible();
        QCOMPARE(windows, 1);

        // While it is open the file commands refuse.
        desk->expectBox(s("宛先表以外の画面が開かれています。\r\n\r\nそれらの画面を閉じてください。\r\n\r\n"),
                        m->windowTitle(), vbCritical);
        m->findChild<QToolButton*>(QStringLiteral("ssCmd(1)"))->click();

        button(w, "cmdSrch_CAN")->click();
        fx->settle();
        QVERIFY(!frmSrch::instance());
        QCOMPARE(openWindowFlags[2], int16_t(0));
    }

    void messages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("keys");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("silentToo");
        QTest::newRow("no text") << QString() << true << s("検索文字列が入力されていません。") << false;
        QTest::newRow("no key") << s("支店") << false << s("検索キーが指定されていません。") << true;
        QTest::newRow("nothing found") << s("存在しない") << true << s("該当するデータがありません。\r\n\r\n") << false;
    }
    void messages()
    {
        QFETCH(QString, text);
        QFETCH(bool, keys);
        QFETCH(QString, message);
        QFETCH(bool, silentToo);
        loadOffice();
        frmSrch* w = fx->openSearch();
        QVERIFY(w);
        for (const char* key : {"Check_Name", "Check_Yomi", "Check_Com", "Check_Memo"})
            check(w, key)->setChecked(keys);
        desk->expectBox(message, kTitle, vbCritical);
        search(w, text);
        QCOMPARE(desk->boxes.size(), std::size_t(1));
        QCOMPARE(w->resultCount(), int16_t(0));
        QVERIFY(!mnuS(w, 1)->isEnabled());

        // The silent refresh keeps quiet, except about missing keys.
        if (silentToo)
            desk->expectBox(message, kTitle, vbCritical);
        w->cmdSrch_Exec(0);
        QCOMPARE(desk->boxes.size(), std::size_t(silentToo ? 2 : 1));
    }

    void resultsSortedByReadingWithGroupIcon()
    {
        loadOffice();
        frmSrch* w = fx->openSearch();
        QVERIFY(w);
        const int before = w->height();
        search(w, s("支店"));
        // 佐藤 (さとう, 札幌支店), 全支店 (ぜんしてん, a group), 高橋 (たかはし), 中村 (なかむら).
        QCOMPARE(resultNames(w), (QStringList{s("佐藤 優"), s("全支店"), s("高橋 涼"), s("中村 直子")}));
        FlexGrid* g = results(w);
        QVERIFY(g->hasCellPicture(2, 0));
        QVERIFY(!g->hasCellPicture(1, 0));
        QCOMPARE(g->textMatrix(1, 2), s("011-222-0003"));
        QCOMPARE(g->textMatrix(1, 3), s("札幌支店"));
        QCOMPARE(g->textMatrix(2, 2), QString());
        QVERIFY(isGroupIdx(resultIdx(w, 2)));
        QVERIFY(resultIdx(w, 1) > 0 && !isGroupIdx(resultIdx(w, 1)));
        // The window opened to show the results: 2400 to 5685 twips.
        QVERIFY(w->height() > before);
        QVERIFY(qAbs((clientTwips(w) - before * 15) - (5685 - 2400)) < 60);
        QVERIFY(results(w)->geometry().bottom() < w->height());
        QVERIFY(mnuS(w, 1)->isEnabled());
        QCOMPARE(g->col(), 4);

        // The keys narrow the fields: with the memo alone nothing is found, a group never.
        for (const char* key : {"Check_Name", "Check_Yomi", "Check_Com"})
            check(w, key)->setChecked(false);
        desk->expectBox(s("該当するデータがありません。\r\n\r\n"), kTitle, vbCritical);
        search(w, s("支店"));
        QCOMPARE(w->resultCount(), int16_t(0));
        QVERIFY(!mnuS(w, 1)->isEnabled());
        // The window does not shrink again.
        QVERIFY(w->height() > before);

        // Department alone: the three branch offices, no group.
        check(w, "Check_Memo")->setChecked(false);
        check(w, "Check_Com")->setChecked(true);
        search(w, s("支店"));
        QCOMPARE(resultNames(w), (QStringList{s("佐藤 優"), s("高橋 涼"), s("中村 直子")}));
        QVERIFY(!g->hasCellPicture(2, 0));
    }

    void exactComparison()
    {
        loadOffice();
        frmSrch* w = fx->openSearch();
        // Half-width katakana stored, full-width searched: not found; lower case does not
        // find upper case.
        desk->expectBox(s("該当するデータがありません。\r\n\r\n"), kTitle, vbCritical);
        search(w, s("ウエダ"));
        desk->expectBox(s("該当するデータがありません。\r\n\r\n"), kTitle, vbCritical);
        search(w, s("abc"));
        search(w, s("ｳｴﾀﾞ"));
        QCOMPARE(resultNames(w), QStringList{s("上田商事")});
        search(w, s("ABC"));
        QCOMPARE(resultNames(w), QStringList{s("ABC Trading")});
    }

    void textsCutToColumnsAndResizedColumnsSearchAgain()
    {
        const QString dept = s("Overseas Sales Division, Import and Export Dept 3");   // 50 bytes
        loadOffice([&] { addKojin({s("長い所属"), s("ながいしょぞく"), s("0120-000-000"), dept}); });
        frmSrch* w = fx->openSearch();
        search(w, s("長い所属"));
        QCOMPARE(w->resultCount(), int16_t(1));
        FlexGrid* g = results(w);
        const int bytes = g->colWidthTwips(3) / 93;
        QVERIFY2(bytes < 50, qPrintable(QString::number(bytes)));
        QCOMPARE(g->textMatrix(1, 3), dept.left(bytes));
        QCOMPARE(srchColBytes[3], bytes);

        // Narrowing the fax number column by dragging its border gives the department the
        // rest of the width, and the search runs again with the longer texts.
        const int fax = g->colWidthTwips(2);
        GridDriver(g).dragBorder(2, -twipsToPixels(1000));
        fx->settle();
        QVERIFY(g->colWidthTwips(2) < fax);
        QVERIFY2(g->colWidthTwips(3) / 93 >= 50, qPrintable(QString::number(g->colWidthTwips(3))));
        QCOMPARE(g->textMatrix(1, 3), dept);
        QCOMPARE(g->textMatrix(1, 2), s("0120-000-000").left(g->colWidthTwips(2) / 93));
        QCOMPARE(srchColBytes[3], g->colWidthTwips(3) / 93);
    }

    void searchTextLimitAndEnter()
    {
        loadOffice();
        frmSrch* w = fx->openSearch();
        QComboBox* box = keyBox(w);
        box->setFocus();
        const QString forty(40, QChar(0x3042));   // 80 bytes
        typeText(box->lineEdit(), forty);
        QCOMPARE(box->currentText(), forty);
        const int beeps = desk->beeps;
        typeText(box->lineEdit(), s("a"));
        QCOMPARE(box->currentText(), forty);
        QCOMPARE(desk->beeps, beeps + 1);
        QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
        typeText(box->lineEdit(), s("a"));
        QCOMPARE(box->currentText(), forty.left(39) + s("a"));

        // A paste beyond 80 bytes is cut to the characters that fit.
        box->lineEdit()->setText(s("x") + forty);
        QCOMPARE(box->currentText(), s("x") + forty.left(39));
        QCOMPARE(desk->beeps, beeps + 2);

        // An input method's commit stops where typing would.
        box->lineEdit()->setText(forty.left(38));
        box->lineEdit()->setCursorPosition(38);
        QInputMethodEvent im;
        im.setCommitString(s("いうえ"));
        QApplication::sendEvent(box->lineEdit(), &im);
        QCOMPARE(box->currentText(), forty.left(38) + s("いう"));
        QCOMPARE(desk->beeps, beeps + 3);

        // Enter starts the search and types nothing.
        box->lineEdit()->setText(s("総務"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QCOMPARE(resultNames(w), QStringList{s("青木 一郎")});
        QCOMPARE(box->currentText(), s("総務"));
    }

    void historyInTheDropDown()
    {
        loadOffice();
        frmSrch* w = fx->openSearch();
        for (const char* t : {"総務", "支店", "営業"})
            search(w, s(t));
        QComboBox* box = keyBox(w);
        box->setEditText(s("typed"));
        box->showPopup();
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        QCOMPARE(items, (QStringList{s("営業"), s("支店"), s("総務")}));
        QCOMPARE(box->currentText(), s("typed"));
        box->hidePopup();

        // An entry chosen from the list goes to the top.
        box->setCurrentIndex(2);
        QCOMPARE(box->currentText(), s("総務"));
        button(w, "cmdSrch_START")->click();
        QCOMPARE(resultNames(w), QStringList{s("青木 一郎")});
        KeyWordInfo block = {};
        QCOMPARE(VN_IniInfoGetKeyWordInfo(block), int16_t(0));
        QCOMPARE(int(block.count), 3);
        QCOMPARE(fieldToStr(block.keywords[0]), s("総務"));
        QCOMPARE(fieldToStr(block.keywords[1]), s("営業"));
        QCOMPARE(fieldToStr(block.keywords[2]), s("支店"));

        // The history outlives the window.
        button(w, "cmdSrch_CAN")->click();
        fx->settle();
        w = fx->openSearch();
        keyBox(w)->showPopup();
        QCOMPARE(keyBox(w)->count(), 3);
        QCOMPARE(keyBox(w)->itemText(0), s("総務"));
        keyBox(w)->hidePopup();
    }

    void failingReadIsReportedAndSkipped()
    {
        // A table of five individuals, read in the order of their numbers.
        QVector<int16_t> ids;
        const QString path = fx->path(QStringLiteral("fail%1.mrv").arg(++counter));
        (void)VN_createDataBase(path);
        for (int i = 1; i <= 5; ++i)
            ids << addKojin({s("宛先%1").arg(i), s("あてさき%1").arg(i), QString(), QString()});
        (void)VN_closeDataBase(0);
        m = fx->load(path);
        m->show();
        frmSrch* w = fx->openSearch();
        QVERIFY(w);

        storefaults::failSearchRead(2);
        desk->expectBox(s("検索データ読み出しエラー"), kTitle, vbCritical);
        search(w, s("宛先"));
        QCOMPARE(desk->boxes.size(), std::size_t(1));
        QCOMPARE(resultNames(w), (QStringList{s("宛先1"), s("宛先3"), s("宛先4"), s("宛先5")}));
        QCOMPARE(resultRowOf(w, ids[1]), 0);

        // The silent refresh skips the entry without a word.
        w->cmdSrch_Exec(0);
        QCOMPARE(desk->boxes.size(), std::size_t(1));
        QCOMPARE(w->resultCount(), int16_t(4));

        storefaults::failSearchRead(0);
        w->cmdSrch_Exec(0);
        QCOMPARE(w->resultCount(), int16_t(5));
    }

    void selectionByMouse()
    {
        loadOffice();
        frmSrch* w = fx->openSearch();
        search(w, s("支店"));
        FlexGrid* g = results(w);
        GridDriver drv(g);
        drv.clickRow(2);
        QVERIFY(g->highlight());
        QCOMPARE(w->getSelectGridIndex(), int16_t(1));
        QCOMPARE(selIdxList.value(0), resultIdx(w, 2));
        QVERIFY(mnuS(w, 3)->isEnabled());
        QCOMPARE(g->col(), 4);

        // A drag selects the range from the anchor.
        drv.drag(drv.cell(1), {drv.cell(2), drv.cell(3)});
        QCOMPARE(w->getSelectGridIndex(), int16_t(3));
        QCOMPARE(selIdxList.mid(0, 3), (QVector<int16_t>{resultIdx(w, 1), resultIdx(w, 2), resultIdx(w, 3)}));

        // Below the last result the last result is selected.
        drv.clickRow(w->resultCount() + 2);
        QCOMPARE(w->getSelectGridIndex(), int16_t(1));
        QCOMPARE(selIdxList.value(0), resultIdx(w, w->resultCount()));

        // On the header nothing is selected.
        drv.click(drv.header(1));
        QCOMPARE(w->getSelectGridIndex(), int16_t(0));
        QVERIFY(!mnuS(w, 3)->isEnabled());

        // The navigation keys are swallowed with a beep.
        const int beeps = desk->beeps;
        QTest::keyClick(g, Qt::Key_Down);
        QTest::keyClick(g, Qt::Key_Space);
        QCOMPARE(desk->beeps, beeps + 2);
    }

    void selectAllAndUndo()
    {
        loadOffice();
        frmSrch* w = fx->openSearch();
        search(w, s("支店"));
        QVERIFY(runPopup(w, 1, 1));
        QCOMPARE(mainState, int16_t(54));
        QCOMPARE(editCommand, int16_t(54));
        QCOMPARE(w->getSelectGridIndex(), int16_t(4));
        QVERIFY(!mnuS(w, 1)->isEnabled());
        QVERIFY(mnuS(w, 0)->isEnabled());
        QVERIFY(mnuS(w, 3)->isEnabled());

        QVERIFY(runPopup(w, 1, 0));
        QCOMPARE(mainState, int16_t(50));
        QCOMPARE(prevMainState, int16_t(54));
        QVERIFY(!results(w)->highlight());
        QVERIFY(!mnuS(w, 0)->isEnabled());
        QVERIFY(mnuS(w, 1)->isEnabled());

        // A search while all results are selected leaves state 56.
        QVERIFY(runPopup(w, 1, 1));
        search(w, s("支店"));
        QCOMPARE(mainState, int16_t(56));
        QVERIFY(!results(w)->highlight());

        // A press in the main list hands the state back.
        GridDriver(m->grid()).clickRow(1);
        QCOMPARE(mainState, int16_t(9));
    }

    void doubleClickOpensTheEntry()
    {
        loadOffice();
        frmSrch* w = fx->openSearch();
        search(w, s("支店"));
        GridDriver drv(results(w));
        drv.doubleClick(drv.cell(1, 1));
        frmKojin* k = frmKojin::instance();
        QVERIFY(k);
        QCOMPARE(kjnLoadMode, int16_t(2));
        QCOMPARE(kjnIdxNo, resultIdx(w, 1));

        // A second individual is refused while one is open, titled with the search window.
        desk->expectBox(msgTable[10], kTitle, vbCritical);
        drv.doubleClick(drv.cell(3, 1));
        QCOMPARE(frmKojin::instance(), k);
        k->close();
        fx->settle();

        drv.doubleClick(drv.cell(2, 1));
        frmGroup* g = frmGroup::instance();
        QVERIFY(g);
        QCOMPARE(grpIdxNo, resultIdx(w, 2));
        desk->expectBox(msgTable[11], kTitle, vbCritical);
        drv.doubleClick(drv.cell(2, 1));
        g->close();
        fx->settle();
    }

    // A result's text cut to its column shows whole as the cell's tooltip.
    void cutCellsShowTheirWholeText()
    {
        loadOffice();
        frmSrch* w = fx->openSearch();
        search(w, s("ABC"));
        FlexGrid* g = results(w);
        GridDriver drv(g);
        QCOMPARE(w->resultCount(), 1);
        QCOMPARE(g->textMatrix(1, 2), QStringLiteral("+81-3-9999-0"));
        QCOMPARE(drv.toolTip(1, 2), QStringLiteral("+81-3-9999-0008"));
        QCOMPARE(drv.toolTip(1, 1), QString());
    }

    // A result selected with the keyboard opens with Ctrl+Enter as with a double click.
    void keyboardOpensAResult()
    {
        loadOffice();
        frmSrch* w = fx->openSearch();
        search(w, s("支店"));
        FlexGrid* g = results(w);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(g, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(w->getSelectGridIndex(), int16_t(1));
        QCOMPARE(selIdxList.value(0), resultIdx(w, 2));
        QTest::keyClick(g, Qt::Key_Return, Qt::ControlModifier);
        frmGroup* grp = frmGroup::instance();
        QVERIFY(grp);
        QCOMPARE(grpIdxNo, resultIdx(w, 2));
        grp->close();
        fx->settle();
    }

    void deleteOneAndUndo()
    {
        loadOffice();
        frmSrch* w = fx->openSearch();
        search(w, s("支店"));
        const int16_t idx = resultIdx(w, 3);   // 高橋 涼
        GridDriver(results(w)).clickRow(3);
        // Cancel at the question changes nothing.
        desk->expectBox(kAsk, kTitle, vbExclamation + vbOKCancel, vbCancel);
        QVERIFY(runPopup(w, 3, 5));
        QCOMPARE(w->resultCount(), int16_t(4));

        desk->expectBox(kAsk, kTitle, vbExclamation + vbOKCancel, vbOK);
        QVERIFY(runPopup(w, 3, 5));
        KojinRecord r;
        QVERIFY(VN_readKojin(r, idx) != 0);
        QCOMPARE(mainState, int16_t(55));
        QCOMPARE(resultNames(w), (QStringList{s("佐藤 優"), s("全支店"), s("中村 直子")}));
        QCOMPARE(fileModified, int16_t(1));

        QVERIFY(runPopup(w, 1, 0));
        QCOMPARE(VN_readKojin(r, idx), int16_t(0));
        QCOMPARE(mainState, int16_t(50));
        QCOMPARE(resultNames(w), (QStringList{s("佐藤 優"), s("全支店"), s("高橋 涼"), s("中村 直子")}));
        QVERIFY(!mnuS(w, 0)->isEnabled());
    }

    void deleteSeveralHasNoUndo()
    {
        loadOffice();
        frmSrch* w = fx->openSearch();
        search(w, s("支店"));
        GridDriver drv(results(w));
        drv.drag(drv.cell(1), {drv.cell(3)});
        QCOMPARE(w->getSelectGridIndex(), int16_t(3));
        desk->expectBox(kAsk, kTitle, vbExclamation + vbOKCancel, vbOK);
        desk->expectBox(s("複数の宛先情報を削除すると\r\n元に戻すことができません。\r\n削除しますか"), m->windowTitle(),
                        vbExclamation + vbOKCancel, vbOK);
        QVERIFY(runPopup(w, 2, 5));
        QCOMPARE(mainState, int16_t(151));
        QCOMPARE(resultNames(w), QStringList{s("中村 直子")});
        QVERIFY(!runPopup(w, 1, 0));

        // With nothing selected the deletion is refused by the main window.
        drv.click(drv.header(1));
        mnuS(w, 5)->setEnabled(true);
        desk->expectBox(kAsk, kTitle, vbExclamation + vbOKCancel, vbOK);
        desk->expectBox(s("削除データが選択されていません。"), m->windowTitle(), vbCritical);
        mnuS(w, 5)->trigger();
        QCOMPARE(w->resultCount(), int16_t(1));
    }

    void deletionRefusedWhileAnEntryWindowIsOpen()
    {
        loadOffice();
        frmSrch* w = fx->openSearch();
        search(w, s("支店"));
        m->mnuR(0)->trigger();
        QVERIFY(frmKojin::instance());
        GridDriver(results(w)).clickRow(1);
        desk->expectBox(kAsk, kTitle, vbExclamation + vbOKCancel, vbOK);
        desk->expectBox(s("個人登録、修正を終了しなければ選択されている個人およびグループの削除はできません。"),
                        m->windowTitle(), vbCritical);
        QVERIFY(runPopup(w, 1, 5));
        QCOMPARE(w->resultCount(), int16_t(4));
        frmKojin::instance()->close();
    }

    void memberRegistrationNeedsTheGroupWindow()
    {
        loadOffice();
        frmSrch* w = fx->openSearch();
        search(w, s("支店"));
        GridDriver(results(w)).clickRow(1);
        desk->expectBox(kAsk, kTitle, vbExclamation + vbOKCancel, vbOK);
        desk->expectBox(s("グループ登録画面が開かれていません。"), kTitle, vbCritical);
        QVERIFY(runPopup(w, 1, 3));
        QCOMPARE(mainState, int16_t(56));

        // A group among the selection is refused by the main window's check.
        m->mnuR(1)->trigger();
        QVERIFY(frmGroup::instance());
        GridDriver drv(results(w));
        drv.drag(drv.cell(1), {drv.cell(2)});
        desk->expectBox(kAsk, kTitle, vbExclamation + vbOKCancel, vbOK);
        desk->expectBox(s("グループ宛先を他のグループの\r\nメンバーには登録できません。\r\n"
                          "もう一度、登録するメンバーを\r\n選択して登録してください"),
                        m->windowTitle(), vbCritical);
        QVERIFY(runPopup(w, 1, 3));
        frmGroup::instance()->close();
    }

    void helpAndMainListRefresh()
    {
        loadOffice();
        frmSrch* w = fx->openSearch();
        button(w, "cmdHLP")->click();
        QCOMPARE(desk->helps.size(), std::size_t(1));
        QCOMPARE(desk->helps[0].command, int(helpContext));
        QCOMPARE(desk->helps[0].context, 3000);

        // A deletion in the main list is not shown by the results any more.
        search(w, s("藤"));
        const int before = w->resultCount();
        QVERIFY(before >= 4);
        m->showTab(0);   // あ: 青木, 伊藤, 上田, 江藤
        int row = 0;
        for (int r = 1; r <= m->listCountValue(); ++r)
            if (m->grid()->textMatrix(r, 1) == s("伊藤 花子"))
                row = r;
        QVERIFY(row > 0);
        GridDriver(m->grid()).clickRow(row);
        m->mnuE(7)->trigger();
        QCOMPARE(w->resultCount(), int16_t(before - 1));
        QVERIFY(!resultNames(w).contains(s("伊藤 花子")));
        // Its undo brings it back there too.
        m->mnuE(0)->trigger();
        QCOMPARE(w->resultCount(), int16_t(before));
        QVERIFY(resultNames(w).contains(s("伊藤 花子")));
    }
};

KARUMIO_TEST_MAIN(SearchWindowTest)
#include "tst_search.moc"
