// The display items dialog: its lists when it opens, every move of an item between and within
// the lists with the buttons it leaves enabled, the block OK stores, and the main list's
// columns rebuilt at once.
#include "settings/frmCsvList.h"
#include "settings/frmCsvSet.h"
#include "settings/frmDefault.h"
#include "settings/frmDispItem.h"
#include "settings/frmPrintSort.h"
#include "settings/frmReadItem.h"
#include "settings_helpers.h"
#include "ui/flexgrid.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>

namespace {

// The `disabled` strings of listMoves_data name controls in this order, as in "DispList ItemDel
// ItemUp ItemDown". Reordering this list means reordering those strings too.
const QStringList kControls = {QStringLiteral("ItemList"), QStringLiteral("DispList"),
                               QStringLiteral("ItemAdd"),  QStringLiteral("ItemDel"),
                               QStringLiteral("ItemUp"),   QStringLiteral("ItemDown")};

// Builds the block a test stores or expects. Widths that are not given stay 0, and okStoresBlock
// relies on that for its expected block. Both lists have to fit the arrays of DispInfo.
DispInfo dispBlock(const QList<int>& codes, const QList<int>& widths = {})
{
    DispInfo info;
    // The blocks are compared byte by byte, so unused entries and any padding need a fixed value
    // as well.
    std::memset(&info, 0, sizeof info);
    info.count = int16_t(codes.size());
    for (int i = 0; i < codes.size(); ++i)
        info.codes[i] = int16_t(codes[i]);
    for (int i = 0; i < widths.size(); ++i)
        info.widths[i] = int16_t(widths[i]);
    return info;
}

QByteArray bytesOf(const DispInfo& info)
{
    return QByteArray(reinterpret_cast<const char*>(&info), sizeof info);
}

// Reads the stored block into memory filled with 0xEE, so that bytes the read leaves untouched
// differ from the zeroed blocks of dispBlock instead of matching them by chance.
QByteArray storedBlock()
{
    DispInfo info;
    std::memset(&info, 0xEE, sizeof info);
    (void)VN_IniInfoGetDispInfo(info);
    return bytesOf(info);
}

} // namespace

class DispItemTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    // Borrowed from the fixture: set in init after startTest, cleared in cleanup, and owned by fx
    // throughout.
    TestDesktop* desk = nullptr;

    // Stores `codes` (none: nothing stored) and opens the dialog.
    frmDispItem* open(const QList<int>& codes)
    {
        // An empty list skips the store, and the dialog then shows its standard four columns. The
        // widths are non-zero so that okStoresBlock can see OK putting them back to 0.
        if (!codes.isEmpty())
            (void)VN_IniInfoSetDispInfo(dispBlock(codes, {300, 1500, 1500, 1365, 1}));
        auto* dlg = new frmDispItem;
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->show();
        // QVERIFY leaves a function with a plain return, which does not fit one that returns a
        // pointer, so a window that is not exposed gives a warning instead.
        if (!QTest::qWaitForWindowExposed(dlg))
            qWarning("dialog not exposed");
        return dlg;
    }

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        fx->startTest();
        desk = fx->desk.get();
    }
    void cleanup()
    {
        // listMoves leaves its dialog open, and so does a test that stops at a failed check; both
        // are closed here, before the fixture is torn down. topLevelWidgets returns a list of its
        // own, so closing a window does not disturb the loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmDispItem*>(w))
                w->close();
        fx->tearDown();
        fx->endTest();
        desk = nullptr;
    }

    // The lists of a stored choice, and what each button does to them.
    void listMoves_data()
    {
        QTest::addColumn<QList<int>>("stored");
        // A step is the name of a button to press, or list:row to select a row counted from 0:
        // "DispList:2" picks the third column. In the expected lists * marks the selected item.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("itemList");
        QTest::addColumn<QString>("dispList");
        QTest::addColumn<QString>("disabled");

        const QList<int> none;
        // The codes from 8 down to 2 stand for メモ, E-mail, 電話番号, ﾌｧｸｽ番号, 所属, ふりがな and 名前. The
        // reversed order shows that the dialog keeps the stored order.
        const QList<int> all{8, 7, 6, 5, 4, 3, 2};
        const QString start = QStringLiteral("ItemDel ItemDel ItemDel ItemDel");

        QTest::newRow("nothing stored: the standard four")
            << none << "" << "*ふりがな,メモ,E-mail" << "*名前,ﾌｧｸｽ番号,所属,電話番号" << "";
        // Codes 5 and 2 leave 3, 4, 6, 8 and 7 on the other side: the table puts メモ (8) before
        // E-mail (7), so its order is not the order of the codes.
        QTest::newRow("stored 5, 2: fax above name, the rest in table order")
            << QList<int>{5, 2} << "" << "*ふりがな,所属,電話番号,メモ,E-mail" << "*ﾌｧｸｽ番号,名前" << "";
        QTest::newRow("stored twice: shown once") << QList<int>{2, 2, 5} << ""
            << "*ふりがな,所属,電話番号,メモ,E-mail" << "*名前,ﾌｧｸｽ番号" << "";
        QTest::newRow("all seven: nothing to add")
            << all << "" << "" << "*メモ,E-mail,電話番号,ﾌｧｸｽ番号,所属,ふりがな,名前"
            << "ItemList ItemAdd";

        // Row 2 of the columns is 所属 and row 1 of the items is メモ, so メモ lands at row 2 and 所属
        // moves down. The added column becomes the selected one, and E-mail moves up into the
        // selected row of the items.
        QTest::newRow("add goes in front of the selected column")
            << none << "DispList:2 ItemList:1 ItemAdd" << "ふりがな,*E-mail"
            << "名前,ﾌｧｸｽ番号,*メモ,所属,電話番号" << "";
        QTest::newRow("add the last available item: the new last is selected")
            << none << "ItemList:2 ItemAdd" << "ふりがな,*メモ"
            << "*E-mail,名前,ﾌｧｸｽ番号,所属,電話番号" << "";
        // Row 0 stays selected on both sides, so the items go in front one after another: ふりがな,
        // then メモ, then E-mail. That is why they end up in reverse.
        QTest::newRow("add every item: list and 追加 disabled")
            << none << "ItemAdd ItemAdd ItemAdd" << ""
            << "*E-mail,メモ,ふりがな,名前,ﾌｧｸｽ番号,所属,電話番号" << "ItemList ItemAdd";
        QTest::newRow("reset after all seven enables the list again")
            << all << "DispReset" << "*ふりがな,メモ,E-mail" << "*名前,ﾌｧｸｽ番号,所属,電話番号" << "";

        // ﾌｧｸｽ番号 goes in front of E-mail and is selected there. Among the columns row 1 stays
        // selected, which is now 所属.
        QTest::newRow("remove goes in front of the selected available item")
            << none << "DispList:1 ItemList:2 ItemDel" << "ふりがな,メモ,*ﾌｧｸｽ番号,E-mail"
            << "名前,*所属,電話番号" << "";
        QTest::newRow("remove the last column: the new last is selected")
            << none << "DispList:3 ItemDel" << "*電話番号,ふりがな,メモ,E-mail"
            << "名前,ﾌｧｸｽ番号,*所属" << "";
        QTest::newRow("remove every column: list and three buttons disabled")
            << none << start << "*電話番号,所属,ﾌｧｸｽ番号,名前,ふりがな,メモ,E-mail" << ""
            << "DispList ItemDel ItemUp ItemDown";
        // With no column left there is no row to insert in front of; 電話番号 becomes the first
        // column, is selected, and the disabled controls come back.
        QTest::newRow("then add enables them again")
            << none << start + " ItemAdd" << "*所属,ﾌｧｸｽ番号,名前,ふりがな,メモ,E-mail"
            << "*電話番号" << "";
        QTest::newRow("reset after removing every column")
            << none << start + " DispReset" << "*ふりがな,メモ,E-mail"
            << "*名前,ﾌｧｸｽ番号,所属,電話番号" << "";

        QTest::newRow("up on the first changes nothing")
            << none << "ItemUp" << "*ふりがな,メモ,E-mail" << "*名前,ﾌｧｸｽ番号,所属,電話番号" << "";
        QTest::newRow("down on the last changes nothing")
            << none << "DispList:3 ItemDown" << "*ふりがな,メモ,E-mail"
            << "名前,ﾌｧｸｽ番号,所属,*電話番号" << "";
        QTest::newRow("up moves the column and keeps it selected")
            << none << "DispList:2 ItemUp" << "*ふりがな,メモ,E-mail"
            << "名前,*所属,ﾌｧｸｽ番号,電話番号" << "";
        QTest::newRow("down twice") << none << "ItemDown ItemDown" << "*ふりがな,メモ,E-mail"
                                    << "ﾌｧｸｽ番号,所属,*名前,電話番号" << "";
    }
    void listMoves()
    {
        QFETCH(QList<int>, stored);
        QFETCH(QString, steps);
        QFETCH(QString, itemList);
        QFETCH(QString, dispList);
        QFETCH(QString, disabled);

        frmDispItem* dlg = open(stored);
        runSteps(dlg, steps);
        QCOMPARE(listText(control<QListWidget>(dlg, QStringLiteral("ItemList"))), itemList);
        QCOMPARE(listText(control<QListWidget>(dlg, QStringLiteral("DispList"))), dispList);
        QCOMPARE(disabledControls(dlg, kControls), disabled);
        // No move may raise a message box, not even one at the end of a list or one that empties
        // it.
        QVERIFY(desk->boxes.empty());
    }

    // OK stores a fresh block: the displayed codes in order, the column widths back to 0.
    void okStoresBlock_data()
    {
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<int>>("codes");

        QTest::newRow("unchanged, widths dropped") << QList<int>{5, 2} << "" << QList<int>{5, 2};
        QTest::newRow("reset") << QList<int>{3, 8} << "DispReset" << QList<int>{2, 5, 4, 6};
        // From 2, 5, 4, 6 the first add gives 3, 2, 5, 4, 6. Row 4 is then 6 and item 0 is メモ, so
        // the second add gives 3, 2, 5, 4, 8, 6, and ItemDown swaps the last two.
        QTest::newRow("reading added in front, memo at the end")
            << QList<int>{} << "ItemAdd DispList:4 ItemList:0 ItemAdd ItemDown"
            << QList<int>{3, 2, 5, 4, 6, 8};
        QTest::newRow("all seven") << QList<int>{} << "ItemAdd ItemAdd ItemAdd"
                                   << QList<int>{7, 8, 3, 2, 5, 4, 6};
        QTest::newRow("one left") << QList<int>{} << "ItemDel ItemDel ItemDel" << QList<int>{6};
    }
    void okStoresBlock()
    {
        QFETCH(QList<int>, stored);
        QFETCH(QString, steps);
        QFETCH(QList<int>, codes);

        // OK closes the dialog and WA_DeleteOnClose then deletes it. The QPointer turns null at
        // that moment, so the check below accepts a dialog that is gone or merely hidden.
        QPointer<frmDispItem> dlg = open(stored);
        runSteps(dlg, steps + QStringLiteral(" DispOK"));
        QApplication::processEvents();
        QVERIFY(!dlg || !dlg->isVisible());
        // The expected block has zero widths and zero unused entries, so widths left over from the
        // block stored by open() would fail here.
        QCOMPARE(storedBlock(), bytesOf(dispBlock(codes)));
        QVERIFY(desk->boxes.empty());
    }

    void emptyListRefusedAndNothingStored()
    {
        frmDispItem* dlg = open({5, 2});
        const QByteArray before = storedBlock();
        runSteps(dlg, QStringLiteral("ItemDel ItemDel"));
        // The box is announced before DispOK is pressed, because the answer has to be ready when
        // the dialog raises it.
        desk->expectBox(QStringLiteral("表示項目を1つ以上設定して下さい。"),
                        QStringLiteral("表示項目設定"), vbCritical);
        runSteps(dlg, QStringLiteral("DispOK"));
        QVERIFY(dlg->isVisible());
        QCOMPARE(storedBlock(), before);
        runSteps(dlg, QStringLiteral("DispCancel"));
        QVERIFY(!dlg->isVisible());
    }

    void cancelStoresNothing()
    {
        frmDispItem* dlg = open({5, 2});
        const QByteArray before = storedBlock();
        // Both lists are changed first, so a cancel that stored them would be seen. The comparison
        // also covers the widths that open() stored.
        runSteps(dlg, QStringLiteral("DispReset ItemAdd DispCancel"));
        QVERIFY(!dlg->isVisible());
        QCOMPARE(storedBlock(), before);
    }

    // Escape is the settings dialogs' ｷｬﾝｾﾙ: the dialog closes and stores nothing.
    void escapeCancelsTheSettingsDialogs_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char* name : {"frmDispItem", "frmDefault", "frmPrintSort", "frmCsvList", "frmReadItem", "frmCsvSet"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void escapeCancelsTheSettingsDialogs()
    {
        QFETCH(QString, dialog);
        (void)VN_IniInfoSetDispInfo(dispBlock({5, 2}, {300, 1500, 1500, 1365, 1}));
        const QByteArray before = storedBlock();
        QDialog* dlg = nullptr;
        if (dialog == QLatin1String("frmDispItem"))
            dlg = new frmDispItem;
        else if (dialog == QLatin1String("frmDefault"))
            dlg = new frmDefault;
        else if (dialog == QLatin1String("frmPrintSort"))
            dlg = new frmPrintSort;
        else if (dialog == QLatin1String("frmCsvList"))
            dlg = new frmCsvList;
        else if (dialog == QLatin1String("frmReadItem"))
            dlg = new frmReadItem;
        else
            dlg = new frmCsvSet;
        QPointer<QDialog> guard = dlg;
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        // Neither Accepted (1) nor Rejected (0), so the comparison below also fails when finished
        // is not emitted.
        int result = -1;
        connect(dlg, &QDialog::finished, this, [&result](int r) { result = r; });
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        if (dialog == QLatin1String("frmDispItem"))
            runSteps(dlg, QStringLiteral("DispReset"));   // a change that Escape drops
        QTest::keyClick(dlg, Qt::Key_Escape);
        QCOMPARE(result, int(QDialog::Rejected));
        // The deletion runs through the event loop after the dialog has closed, so the check waits
        // for it.
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(storedBlock(), before);
    }

    // The main list takes the new columns as soon as OK stores them.
    void mainGridRebuiltAtOnce()
    {
        frmMain* main = fx->load();
        FlexGrid* grid = main->grid();
        // The four standard columns plus the two without a heading, at the left and right edges.
        QCOMPARE(grid->cols(), 6);
        QCOMPARE(grid->textMatrix(0, 1), QStringLiteral("名前"));

        frmDispItem* dlg = open({});
        // Two removals leave 所属 and 電話番号, with ﾌｧｸｽ番号, 名前, ふりがな, メモ, E-mail available. Row 2 is
        // ふりがな, which goes in front of 所属: three columns and the two edges make 5.
        runSteps(dlg, QStringLiteral("ItemDel ItemDel ItemList:2 ItemAdd DispOK"));
        QApplication::processEvents();
        QCOMPARE(grid->cols(), 5);
        QStringList heads;
        for (int c = 0; c < grid->cols(); ++c)
            heads << grid->textMatrix(0, c);
        QCOMPARE(heads, (QStringList{"", "ふりがな", "所属", "電話番号", ""}));
    }

    // The settings menu opens each dialog of this folder modally.
    void settingsMenuOpensDialogs_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("display items") << 0 << "frmDispItem" << "表示項目設定" << "DispCancel";
        QTest::newRow("default values") << 1 << "frmDefault" << "ﾃﾞﾌｫﾙﾄ値設定" << "cmdDefCan";
        QTest::newRow("read formats") << 3 << "frmCsvList" << "CSV読み込み項目設定" << "cmdCAN";
        QTest::newRow("read mode") << 5 << "frmCsvSet" << "CSV読み込み設定" << "cmdCAN";
    }
    void settingsMenuOpensDialogs()
    {
        QFETCH(int, index);
        QFETCH(QString, dialog);
        QFETCH(QString, caption);
        QFETCH(QString, cancel);

        frmMain* main = fx->load();
        QString seen;
        QString title;
        bool modal = false;
        // trigger() below does not return while the modal dialog is open, so the answer has to
        // exist beforehand. It notes what it sees and presses the cancel button, which lets
        // trigger() return.
        ModalAnswer answer([&](QWidget* d, ModalAnswer&) {
            seen = d->objectName();
            title = d->windowTitle();
            modal = d->isModal();
            runSteps(d, cancel);
        });
        main->UsrSet(index)->trigger();
        QVERIFY2(answer.ok(), qPrintable(answer.failures()));
        QCOMPARE(seen, dialog);
        QCOMPARE(title, caption);
        QVERIFY(modal);
    }
};

KARUMIO_TEST_MAIN(DispItemTest)
#include "tst_dispitem.moc"
