// The CSV read formats: the format editor's lists and their coupled items, its checks on OK
// and the block it builds; the format list with its ten slots, what its OK stores and the File
// menu entries it renews; the read mode.
#include "app/textrules.h"
#include "settings/codelist.h"
#include "settings/frmCsvList.h"
#include "settings/frmCsvSet.h"
#include "settings/frmReadItem.h"
#include "settings/readformats.h"
#include "settings_helpers.h"
#include "typing.h"

#include "ui/settingsreport.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QStandardPaths>
#include <QRadioButton>
#include <QPointer>

namespace {

// Expected strings such as "ReadList ItemDel ItemUp ItemDown" follow this order.
const QStringList kEditorControls = {QStringLiteral("ItemList"), QStringLiteral("ReadList"),
                                     QStringLiteral("ItemAdd"),  QStringLiteral("ItemDel"),
                                     QStringLiteral("ItemUp"),   QStringLiteral("ItemDown")};
// The fourteen items in code order without the required 2, 3 and 5. Steps count rows in this list
// from 0: メモ is row 4, 親展ボックス番号 row 6, 親展暗証番号 row 7 and 中継局ID row 8.
const QString kAllAvailable = QStringLiteral(
    "ID,所属,電話番号,E-mail,メモ,通信モード,親展ボックス番号,親展暗証番号,中継局ID,中継局に出力,"
    "同報宛先短縮番号");

// Builds the block that the editor should produce for a name and its codes, so tests can both
// store it and compare with it. The codes have to fit the items array.
ReadInfo format(const QString& name, const QList<int>& codes)
{
    ReadInfo info;
    // Clears the rest of the name, the unused items and any padding, since bytesOf compares the
    // whole block.
    std::memset(&info, 0, sizeof info);
    const QByteArray bytes = toSjis(name);
    // Lengths count in Shift-JIS bytes, not characters: a name of 20 full-width characters fills
    // the 40 bytes.
    std::memcpy(info.name, bytes.constData(), std::min<qsizetype>(bytes.size(), 40));
    info.itemCount = int16_t(codes.size());
    for (int i = 0; i < codes.size(); ++i)
        info.items[i] = int16_t(codes[i]);
    return info;
}

QByteArray bytesOf(const ReadInfo& info)
{
    return QByteArray(reinterpret_cast<const char*>(&info), sizeof info);
}

// Puts `formats` into the editing globals as the format list loads them.
void setEditing(const QList<ReadInfo>& formats)
{
    // The slots are globals that outlive a test, so each one is emptied before the new formats go
    // in. Otherwise a longer list from an earlier test would leave blocks behind the count.
    for (ReadInfo& info : readInfoList)
        info = emptyReadInfo();
    for (int i = 0; i < formats.size(); ++i)
        readInfoList[i] = formats[i];
    readInfoCount = int16_t(formats.size());
}

// Stores `formats` as the format list's OK would.
void storeFormats(const QList<ReadInfo>& formats)
{
    (void)VN_IniInfoSetReadInfoNum(int16_t(formats.size()));
    // Slots past the last format are written as empty blocks, so nothing stored earlier stays
    // behind the count.
    for (int i = 0; i < kReadFormatSlots; ++i)
        (void)VN_IniInfoSetReadInfo(int16_t(i), i < formats.size() ? formats[i] : emptyReadInfo());
}

// The 0xEE filling keeps bytes that the read did not set from passing as part of an empty or
// zeroed block.
QByteArray storedSlot(int slot)
{
    ReadInfo info;
    std::memset(&info, 0xEE, sizeof info);
    (void)VN_IniInfoGetReadInfo(int16_t(slot), info);
    return bytesOf(info);
}

// A template so that the caller gets its own dialog class back and can construct and show it in
// one expression. The dialog deletes itself when closed, which is why the tests hold it in a
// QPointer.
template <typename T> T* shown(T* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog))
        qWarning("dialog not exposed");
    return dialog;
}

} // namespace

class ReadFormatsTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    TestDesktop* desk = nullptr;

    // The editor on slot `editNo` of `formats` (-1: a new format).
    frmReadItem* openEditor(const QList<ReadInfo>& formats, int editNo)
    {
        // The editor takes its input from the globals, not from arguments, so the slots and the
        // edit number must be set before it is constructed.
        setEditing(formats);
        readInfoEditNo = int16_t(editNo);
        return shown(new frmReadItem);
    }

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        fx->startTest();
        desk = fx->desk.get();
        // Starts each test with no formats and with the editor set to a new one, whatever the test
        // before left in the globals.
        setEditing({});
        readInfoEditNo = -1;
    }
    void cleanup()
    {
        // Closes whatever dialog is still open, before the fixture is torn down: editorMoves does
        // not close its editor, and a failed check can leave one behind. Dialogs that are closed
        // but not yet deleted are passed over.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible())
                w->close();
        fx->tearDown();
        fx->endTest();
        desk = nullptr;
    }

    // ---- The format editor ----

    void editorMoves_data()
    {
        QTest::addColumn<QList<int>>("stored");   // empty: a new format
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("itemList");
        QTest::addColumn<QString>("readList");
        QTest::addColumn<QString>("disabled");

        const QList<int> none;
        const QList<int> box{2, 3, 5, 10, 11};

        QTest::newRow("new format: the three required items")
            << none << "" << "*" + kAllAvailable << "*名前,ふりがな,ﾌｧｸｽ番号" << "";
        // The columns keep their stored order, 3, 2, 5, 8, while the other items are listed by
        // code. メモ, which is 8, is therefore missing from the left list.
        QTest::newRow("stored format: its columns, the rest in code order")
            << QList<int>{3, 2, 5, 8} << ""
            << "*ID,所属,電話番号,E-mail,通信モード,親展ボックス番号,親展暗証番号,中継局ID,"
               "中継局に出力,同報宛先短縮番号"
            << "*ふりがな,名前,ﾌｧｸｽ番号,メモ" << "";
        QTest::newRow("all fourteen: nothing to add")
            << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14} << "" << ""
            << "*ID,名前,ふりがな,所属,ﾌｧｸｽ番号,電話番号,E-mail,メモ,通信モード,親展ボックス番号,"
               "親展暗証番号,中継局ID,中継局に出力,同報宛先短縮番号"
            << "ItemList ItemAdd";
        // Reset goes back to the three required items, not to the columns the format was stored
        // with.
        QTest::newRow("reset of a stored format")
            << QList<int>{3, 2, 5, 8} << "ReadReset" << "*" + kAllAvailable
            << "*名前,ふりがな,ﾌｧｸｽ番号" << "";

        // Row 7 is 親展暗証番号 and the selected column is ふりがな. The box number comes along and both go
        // in front of ふりがな, box number first. Row 7 stays selected among the items, now 中継局に出力.
        QTest::newRow("password adds the box number above it")
            << none << "ItemList:7 ReadList:1 ItemAdd"
            << "ID,所属,電話番号,E-mail,メモ,通信モード,中継局ID,*中継局に出力,同報宛先短縮番号"
            << "名前,*親展ボックス番号,親展暗証番号,ふりがな,ﾌｧｸｽ番号" << "";
        QTest::newRow("the box number alone")
            << none << "ItemList:6 ItemAdd"
            << "ID,所属,電話番号,E-mail,メモ,通信モード,*親展暗証番号,中継局ID,中継局に出力,"
               "同報宛先短縮番号"
            << "*親展ボックス番号,名前,ふりがな,ﾌｧｸｽ番号" << "";
        // The pair returns to the front of the selected item ID, in its own order. section(',', 0,
        // 5) takes the first six names of kAllAvailable, ID to 通信モード, so the pair is not listed
        // twice.
        QTest::newRow("removing the box number removes the password")
            << box << "ReadList:3 ItemDel" << "*親展ボックス番号,親展暗証番号," + kAllAvailable.section(',', 0, 5) + ",中継局ID,中継局に出力,同報宛先短縮番号"
            << "名前,ふりがな,*ﾌｧｸｽ番号" << "";
        // The coupling works one way here: the box number is valid without the password, so it
        // stays.
        QTest::newRow("removing the password leaves the box number")
            << box << "ReadList:4 ItemDel"
            << "*親展暗証番号,ID,所属,電話番号,E-mail,メモ,通信モード,中継局ID,中継局に出力,"
               "同報宛先短縮番号"
            << "名前,ふりがな,ﾌｧｸｽ番号,*親展ボックス番号" << "";

        const QString relayAdded = QStringLiteral("ItemList:9 ReadList:2 ItemAdd");
        // The step picks 中継局に出力, the middle one of the three, and 中継局ID still comes first. Eight
        // items remain, so row 9 no longer exists and the last one is selected.
        QTest::newRow("one relay item adds all three in order where the selection was")
            << none << relayAdded
            << "ID,所属,電話番号,E-mail,メモ,通信モード,親展ボックス番号,*親展暗証番号"
            << "名前,ふりがな,*中継局ID,中継局に出力,同報宛先短縮番号,ﾌｧｸｽ番号" << "";
        // After the add the selected item is 親展暗証番号, so the three go back in front of it. Row 3 is
        // again the middle one of the three.
        QTest::newRow("removing one relay item removes all three")
            << none << relayAdded + " ReadList:3 ItemDel"
            << "ID,所属,電話番号,E-mail,メモ,通信モード,親展ボックス番号,*中継局ID,中継局に出力,"
               "同報宛先短縮番号,親展暗証番号"
            << "名前,ふりがな,*ﾌｧｸｽ番号" << "";

        QTest::newRow("down") << none << "ItemDown" << "*" + kAllAvailable
                              << "ふりがな,*名前,ﾌｧｸｽ番号" << "";
        QTest::newRow("up on the first changes nothing")
            << none << "ItemUp" << "*" + kAllAvailable << "*名前,ふりがな,ﾌｧｸｽ番号" << "";
        QTest::newRow("down on the last changes nothing")
            << none << "ReadList:2 ItemDown" << "*" + kAllAvailable << "名前,ふりがな,*ﾌｧｸｽ番号"
            << "";
        // A format saved from the import preview: its columns not read and the standard
        // layout's own columns keep their places; they can be removed, not added.
        QTest::newRow("saved from the preview: columns not read stay in place")
            << QList<int>{-2, 2, 3, 16, -1, 5} << "ReadList:3"
            << "*" + kAllAvailable << "(読み込まない列 ×2),名前,ふりがな,*送信オプション,(読み込まない列),ﾌｧｸｽ番号" << "";
        // A code of -2 is shown as one entry for two columns not read, and one removal takes both.
        // The available items stay the same, so the entry cannot be added back.
        QTest::newRow("saved from the preview: a column not read removed")
            << QList<int>{-2, 2, 3, 16, -1, 5} << "ReadList:0 ItemDel"
            << "*" + kAllAvailable << "*名前,ふりがな,送信オプション,(読み込まない列),ﾌｧｸｽ番号" << "";
        // ID is not a required item, so a stored format holding nothing else can be emptied
        // completely; the required items are not put in for it.
        QTest::newRow("removing the only column disables the list and three buttons")
            << QList<int>{1} << "ItemDel" << "*ID,名前,ふりがな,所属,ﾌｧｸｽ番号,電話番号,E-mail,メモ,"
                                             "通信モード,親展ボックス番号,親展暗証番号,中継局ID,"
                                             "中継局に出力,同報宛先短縮番号"
            << "" << "ReadList ItemDel ItemUp ItemDown";
    }
    void editorMoves()
    {
        QFETCH(QList<int>, stored);
        QFETCH(QString, steps);
        QFETCH(QString, itemList);
        QFETCH(QString, readList);
        QFETCH(QString, disabled);

        frmReadItem* dlg = stored.isEmpty() ? openEditor({}, -1)
                                            : openEditor({format(QStringLiteral("形式"), stored)}, 0);
        // A new format starts without a name, while a stored one shows the name from its slot.
        QCOMPARE(control<QLineEdit>(dlg, QStringLiteral("readName"))->text(),
                 stored.isEmpty() ? QString() : QStringLiteral("形式"));
        runSteps(dlg, steps);
        QCOMPARE(listText(control<QListWidget>(dlg, QStringLiteral("ItemList"))), itemList);
        QCOMPARE(listText(control<QListWidget>(dlg, QStringLiteral("ReadList"))), readList);
        QCOMPARE(disabledControls(dlg, kEditorControls), disabled);
    }

    void requiredItemsCannotBeRemoved_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("名前") << 0;
        QTest::newRow("ふりがな") << 1;
        QTest::newRow("ﾌｧｸｽ番号") << 2;
    }
    void requiredItemsCannotBeRemoved()
    {
        QFETCH(int, row);
        QPointer<frmReadItem> dlg = openEditor({}, -1);
        desk->expectBox(QStringLiteral("必須ﾃﾞｰﾀのため削除できません。"), QStringLiteral("項目設定"),
                        vbCritical);
        runSteps(dlg, QStringLiteral("ReadList:%1 ItemDel").arg(row));
        // After the refusal the columns keep their order, and the 11 other items out of 14 are
        // still on the left.
        QCOMPARE(listCodes(control<QListWidget>(dlg, QStringLiteral("ReadList"))),
                 (QList<int>{2, 3, 5}));
        QCOMPARE(control<QListWidget>(dlg, QStringLiteral("ItemList"))->count(), 11);
    }

    // OK: its checks in order, and the block it puts into the slot.
    void editorOk_data()
    {
        QTest::addColumn<QList<int>>("stored");   // slot 0 "既存"; the editor works on it when editNo is 0
        QTest::addColumn<int>("editNo");
        QTest::addColumn<QString>("name");          // replaces the name shown
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("answer");            // to the question about the last column; 0 none
        QTest::addColumn<QString>("message");       // "" when OK is accepted
        QTest::addColumn<QList<int>>("codes");      // the block's codes when accepted

        const QList<int> std3{2, 3, 5};
        // Row 8 is 中継局ID. It brings the other two along in front of 名前, which gives 12, 13, 14, 2,
        // 3, 5, with 14 not at the end.
        const QString relayFirst = QStringLiteral("ItemList:8 ItemAdd");
        const QString relayText = QStringLiteral(
            "中継同報指定の設定が不正です。\r\n中継同報を設定するときは、中継局ID、中継局に出力、"
            "同報宛先短縮番号をすべて設定して下さい。");
        const QString boxText = QStringLiteral(
            "親展ﾎﾞｯｸｽ指定の設定が不正です。\r\n親展暗証番号を設定するときは、"
            "親展ﾎﾞｯｸｽ番号も同時に設定して下さい。");

        QTest::newRow("new format") << std3 << -1 << "住所録" << "ItemDown" << 0 << ""
                                    << QList<int>{3, 2, 5};
        QTest::newRow("empty name") << std3 << -1 << "" << "" << 0
                                    << "読み込み形式名を入力して下さい。" << QList<int>{};
        QTest::newRow("name of another format") << std3 << -1 << "既存" << "" << 0
                                                << "この読み込み形式名は既に存在します。"
                                                << QList<int>{};
        // Editing slot 0 under its own name is no duplicate. Row 4 is メモ, which goes in front of
        // 名前 and gives 8, 2, 3, 5.
        QTest::newRow("its own name again") << std3 << 0 << "既存" << "ItemList:4 ItemAdd" << 0
                                            << "" << QList<int>{8, 2, 3, 5};
        // The buttons add and remove the relay items as a group of three, so a partial set reaches
        // OK only through a stored format. Here 14 is missing.
        QTest::newRow("relay items only partly") << QList<int>{2, 3, 5, 12, 13} << 0 << "既存" << ""
                                                 << 0 << relayText << QList<int>{};
        QTest::newRow("password without box number") << QList<int>{2, 11, 3, 5} << 0 << "既存"
                                                     << "" << 0 << boxText << QList<int>{};
        // The three were added in front, as 12, 13, 14, 2, 3, 5. Yes moves 14 alone behind 5 and
        // leaves the other two where they are.
        QTest::newRow("relay first, Yes: 14 goes last, 12 and 13 stay")
            << std3 << -1 << "中継" << relayFirst << int(vbYes) << ""
            << QList<int>{12, 13, 2, 3, 5, 14};
        // No message and no codes: No keeps the editor open without a further box.
        QTest::newRow("relay first, No: nothing stored")
            << std3 << -1 << "中継" << relayFirst << int(vbNo) << "" << QList<int>{};
        // Each group of steps lifts one required column over the three relay items: 名前 from row 3
        // to 0, ふりがな from 4 to 1, ﾌｧｸｽ番号 from 5 to 2. With 14 last, the question is not asked.
        QTest::newRow("relay at the end: no question")
            << std3 << -1 << "中継" << relayFirst + " ReadList:3 ItemUp ItemUp ItemUp "
                                       "ReadList:4 ItemUp ItemUp ItemUp ReadList:5 ItemUp ItemUp ItemUp"
            << 0 << "" << QList<int>{2, 3, 5, 12, 13, 14};
        QTest::newRow("saved from the preview: kept as it is")
            << QList<int>{-2, 2, 3, 16, -1, 5} << 0 << "既存" << "" << 0 << "" << QList<int>{-2, 2, 3, 16, -1, 5};
        // The stored format has fourteen entries, seven of them columns not read. Adding ID makes
        // fifteen, so entries for columns not read count towards the limit as well.
        QTest::newRow("saved from the preview: fourteen columns and one more item")
            << QList<int>{-1, 2, -1, 3, -1, 5, -1, 4, -1, 6, -1, 7, -1, 8} << 0 << "既存" << "ItemList:0 ItemAdd"
            << 0 << "読み込み項目は14個までです。\r\n読み込まない列か項目を削除して下さい。" << QList<int>{};
        // Twenty full-width digits of two bytes each fill the name exactly, and the whole name has
        // to arrive in the block.
        QTest::newRow("40-byte name")
            << std3 << -1 << "１２３４５６７８９０１２３４５６７８９０" << "" << 0 << ""
            << QList<int>{2, 3, 5};
    }
    void editorOk()
    {
        QFETCH(QList<int>, stored);
        QFETCH(int, editNo);
        QFETCH(QString, name);
        QFETCH(QString, steps);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(QList<int>, codes);

        // Slot 0 is filled even when a new format is edited; it gives the name check something to
        // collide with and shows that a neighbouring slot is left alone.
        const ReadInfo existing = format(QStringLiteral("既存"), stored);
        QPointer<frmReadItem> dlg = openEditor({existing}, editNo);
        auto* nameBox = control<QLineEdit>(dlg, QStringLiteral("readName"));
        nameBox->clear();
        typeText(nameBox, name);
        // Confirms that the typed name was accepted in full, so that a later mismatch in the block
        // is not caused by the name box.
        QCOMPARE(nameBox->text(), name);
        runSteps(dlg, steps);

        // The boxes are announced in the order they appear, and before ReadOK is pressed.
        if (answer != 0)
            desk->expectBox(QStringLiteral("同報宛先短縮番号は、ﾚｺｰﾄﾞの末尾へ設定しなければなりません。"
                                           "\r\nﾚｺｰﾄﾞの末尾へ設定してもよろしいですか？"),
                            QStringLiteral("項目設定"), vbExclamation | vbYesNo, answer);
        if (!message.isEmpty())
            desk->expectBox(message, QStringLiteral("項目設定"), vbCritical);
        runSteps(dlg, QStringLiteral("ReadOK"));
        QApplication::processEvents();

        // A new format goes into the first free slot, which is 1 because slot 0 is taken.
        const int slot = editNo >= 0 ? editNo : 1;
        // Empty codes mean that OK was refused: the editor stays open and neither the slots nor
        // the count change.
        if (codes.isEmpty()) {
            QVERIFY(dlg && dlg->isVisible());
            QCOMPARE(bytesOf(readInfoList[0]), bytesOf(existing));
            QCOMPARE(bytesOf(readInfoList[1]), bytesOf(emptyReadInfo()));
            QCOMPARE(readInfoCount, int16_t(1));
            // The text matches the message for an empty name, and the cursor must then be back in
            // the name box. The message for a name already in use begins with この and is not
            // covered by this check.
            if (!message.isEmpty() && message.startsWith(QStringLiteral("読み込み形式名")))
                QCOMPARE(dlg->focusWidget(), nameBox);
            return;
        }
        QVERIFY(!dlg || !dlg->isVisible());
        QCOMPARE(bytesOf(readInfoList[slot]), bytesOf(format(name, codes)));
        // Editing replaces the block in its slot and leaves the count at 1; a new format raises it
        // to 2.
        QCOMPARE(readInfoCount, int16_t(editNo >= 0 ? 1 : 2));
        if (editNo < 0)
            QCOMPARE(bytesOf(readInfoList[0]), bytesOf(existing));
    }

    // The name takes 40 bytes: the 41st byte is refused, a pasted longer name is cut.
    void nameLimit()
    {
        QPointer<frmReadItem> dlg = openEditor({}, -1);
        auto* nameBox = control<QLineEdit>(dlg, QStringLiteral("readName"));
        // 39 bytes leave room for one more. あ needs two, so it is refused as a whole with a beep,
        // whereas b still fits and c does not.
        typeText(nameBox, QString(39, u'a'));
        typeText(nameBox, QStringLiteral("あ"));
        QCOMPARE(nameBox->text(), QString(39, u'a'));
        QCOMPARE(desk->beeps, 1);
        typeText(nameBox, QStringLiteral("b"));
        typeText(nameBox, QStringLiteral("c"));
        QCOMPARE(nameBox->text(), QString(39, u'a') + u'b');
        QCOMPARE(desk->beeps, 2);
        // Twenty-five characters of two bytes make 50 bytes. The cut keeps 20 of them, exactly 40
        // bytes, and beeps once more.
        nameBox->setText(QString(25, u'名'));
        QCOMPARE(nameBox->text(), QString(20, u'名'));
        QCOMPARE(desk->beeps, 3);
    }

    void editorCancelKeepsEverything()
    {
        // The order 3, 2, 5 differs from the 2, 3, 5 that ReadReset puts in, so a reset that
        // reached the slot before OK would be noticed.
        const ReadInfo existing = format(QStringLiteral("既存"), {3, 2, 5});
        QPointer<frmReadItem> dlg = openEditor({existing}, 0);
        control<QLineEdit>(dlg, QStringLiteral("readName"))->setText(QStringLiteral("別名"));
        runSteps(dlg, QStringLiteral("ReadReset ReadCancel"));
        QVERIFY(!dlg || !dlg->isVisible());
        QCOMPARE(bytesOf(readInfoList[0]), bytesOf(existing));
        QCOMPARE(readInfoCount, int16_t(1));
    }

    // ---- The format list ----

    void listButtons_data()
    {
        QTest::addColumn<int>("formats");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("disabled");

        // Without formats only 追加 remains usable, since there is nothing to edit or delete.
        QTest::newRow("none") << 0 << "" << "" << "csvLIST cmdUPD cmdDEL";
        QTest::newRow("three") << 3 << "" << "*形式1,形式2,形式3" << "";
        QTest::newRow("ten: no more to add") << 10 << ""
            << "*形式1,形式2,形式3,形式4,形式5,形式6,形式7,形式8,形式9,形式10" << "cmdADD";
        // Row 4 stays selected and now holds 形式6. With nine formats a slot is free again.
        QTest::newRow("deleting one of ten enables 追加") << 10 << "csvLIST:4 cmdDEL"
            << "形式1,形式2,形式3,形式4,*形式6,形式7,形式8,形式9,形式10" << "";
        QTest::newRow("deleting the last selects the new last") << 3 << "csvLIST:2 cmdDEL"
            << "形式1,*形式2" << "";
        QTest::newRow("deleting the only one empties and disables the list") << 1 << "cmdDEL"
            << "" << "csvLIST cmdUPD cmdDEL";
    }
    void listButtons()
    {
        QFETCH(int, formats);
        QFETCH(QString, steps);
        QFETCH(QString, list);
        QFETCH(QString, disabled);

        QList<ReadInfo> stored;
        // The fourth code changes with i: 2 for the first format, 8 for the seventh, 1 for the
        // eighth. Neighbouring blocks therefore differ in more than their names.
        for (int i = 1; i <= formats; ++i)
            stored << format(QStringLiteral("形式%1").arg(i), {2, 3, 5, i % 8 + 1});
        // The list dialog loads its formats from the store, so they have to be stored before it is
        // constructed.
        storeFormats(stored);
        QPointer<frmCsvList> dlg = shown(new frmCsvList);
        runSteps(dlg, steps);
        QCOMPARE(listText(control<QListWidget>(dlg, QStringLiteral("csvLIST"))), list);
        QCOMPARE(disabledControls(dlg, {QStringLiteral("csvLIST"), QStringLiteral("cmdADD"),
                                        QStringLiteral("cmdUPD"), QStringLiteral("cmdDEL")}),
                 disabled);
        // The blocks behind the list moved with it; the freed slot is empty.
        QStringList names;
        // The list widget and the slots are separate copies of the same order, so the names are
        // also taken from the slots and compared with the expected list without its * mark.
        for (int i = 0; i < readInfoCount; ++i)
            names << readInfoName(readInfoList[i]);
        QCOMPARE(names.join(','), QString(list).remove('*'));
        for (int i = readInfoCount; i < kReadFormatSlots; ++i)
            QCOMPARE(bytesOf(readInfoList[i]), bytesOf(emptyReadInfo()));
    }

    // OK writes the count and all ten slots; the freed slots are stored empty.
    void listOkStoresAllSlots()
    {
        frmMain* main = fx->load();
        const QList<ReadInfo> stored = {format(QStringLiteral("Ａ"), {2, 3, 5}),
                                        format(QStringLiteral("Ｂ"), {5, 3, 2, 10}),
                                        format(QStringLiteral("Ｃ"), {1, 2, 3, 5})};
        storeFormats(stored);
        // The main window was loaded before the formats were stored, so its File menu has to be
        // renewed by hand here. The entry for slot n is ReadFile(n + 4).
        main->makeSortList();
        QPointer<frmCsvList> dlg = shown(new frmCsvList);
        runSteps(dlg, QStringLiteral("csvLIST:0 cmdDEL"));
        // Until OK the menu keeps the old entries.
        QCOMPARE(main->ReadFile(6)->isVisible(), true);
        runSteps(dlg, QStringLiteral("cmdOK"));
        QApplication::processEvents();
        QVERIFY(!dlg || !dlg->isVisible());

        // A count of -1 cannot pass for a stored one if the read leaves the variable alone.
        int16_t count = -1;
        (void)VN_IniInfoGetReadInfoNum(count);
        QCOMPARE(count, int16_t(2));
        // Removing Ａ moves Ｂ and Ｃ down one slot, with their columns and not just their names.
        QCOMPARE(storedSlot(0), bytesOf(stored[1]));
        QCOMPARE(storedSlot(1), bytesOf(stored[2]));
        for (int i = 2; i < kReadFormatSlots; ++i)
            QCOMPARE(storedSlot(i), bytesOf(emptyReadInfo()));
        QCOMPARE(main->ReadFile(4)->text(), QStringLiteral("Ｂ"));
        QCOMPARE(main->ReadFile(5)->text(), QStringLiteral("Ｃ"));
        // Entry 6 belongs to slot 2, which the deletion freed, so the renewed menu hides it.
        QVERIFY(!main->ReadFile(6)->isVisible());
    }

    void listCancelStoresNothing()
    {
        storeFormats({format(QStringLiteral("Ａ"), {2, 3, 5})});
        QPointer<frmCsvList> dlg = shown(new frmCsvList);
        // The deletion changes the editing globals alone; the store still has the count of 1 and
        // the block of Ａ after the cancel.
        runSteps(dlg, QStringLiteral("cmdDEL cmdCAN"));
        QVERIFY(!dlg || !dlg->isVisible());
        int16_t count = -1;
        (void)VN_IniInfoGetReadInfoNum(count);
        QCOMPARE(count, int16_t(1));
        QCOMPARE(storedSlot(0), bytesOf(format(QStringLiteral("Ａ"), {2, 3, 5})));
    }

    // 追加 and 編集 open the editor modally on a new format or on the selected one.
    void listOpensEditor()
    {
        storeFormats({format(QStringLiteral("Ａ"), {2, 3, 5}), format(QStringLiteral("Ｂ"), {5, 3, 2})});
        QPointer<frmCsvList> dlg = shown(new frmCsvList);
        QStringList seen;
        QStringList readLists;
        // Handles both openings of the editor. An empty name box means a new format, which becomes
        // Ｃ; otherwise the selected format is renamed to Ｄ.
        const auto edit = [&](QWidget* d, ModalAnswer&) {
            seen << d->objectName();
            auto* nameBox = control<QLineEdit>(d, QStringLiteral("readName"));
            readLists << nameBox->text() + ":"
                             + listText(control<QListWidget>(d, QStringLiteral("ReadList")));
            nameBox->setText(nameBox->text().isEmpty() ? QStringLiteral("Ｃ") : QStringLiteral("Ｄ"));
            runSteps(d, QStringLiteral("ReadOK"));
        };
        // Both answers are queued before the steps run, because cmdADD and cmdUPD each block until
        // the editor closes. The first answer serves 追加 and the second 編集.
        ModalAnswer editor(edit);
        editor.then(edit);
        runSteps(dlg, QStringLiteral("cmdADD csvLIST:1 cmdUPD"));
        QVERIFY2(editor.ok(), qPrintable(editor.failures()));
        QCOMPARE(seen, (QStringList{"frmReadItem", "frmReadItem"}));
        QCOMPARE(readLists, (QStringList{":*名前,ふりがな,ﾌｧｸｽ番号", "Ｂ:*ﾌｧｸｽ番号,ふりがな,名前"}));
        // The new format is appended behind Ｂ, the edited one keeps its row, and the selection is
        // on the first row afterwards.
        QCOMPARE(listText(control<QListWidget>(dlg, QStringLiteral("csvLIST"))),
                 QStringLiteral("*Ａ,Ｄ,Ｃ"));
    }

    // ---- The File menu ----

    void menuEntries_data()
    {
        QTest::addColumn<QStringList>("names");      // slots 0.. in order
        QTest::addColumn<QStringList>("captions");   // of ReadFile(4..13); "" hidden
        QTest::addColumn<bool>("separator");

        const QStringList hidden(10, QString());
        QTest::newRow("none") << QStringList{} << hidden << false;
        QTest::newRow("住所録") << QStringList{"住所録"}
                              << QStringList{"住所録"} + QStringList(9, QString()) << true;
        // A lone "-" gets a trailing blank, while "--" stays as it is. Ampersands are doubled
        // because a single one in the text of a QAction marks the shortcut letter: "A&B" becomes
        // "A&&B".
        QTest::newRow("minus and ampersands")
            << QStringList{"-", "A&B", "&&", "--"}
            << QStringList{"- ", "A&&B", "&&&&", "--"} + QStringList(6, QString()) << true;
        QStringList ten;
        for (int i = 1; i <= 10; ++i)
            ten << QStringLiteral("形式%1").arg(i);
        QTest::newRow("ten") << ten << ten << true;
    }
    void menuEntries()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, captions);
        QFETCH(bool, separator);

        frmMain* main = fx->load();
        QList<ReadInfo> formats;
        for (const QString& name : names)
            formats << format(name, {2, 3, 5});
        storeFormats(formats);
        main->makeSortList();
        for (int j = 0; j < kReadFormatSlots; ++j) {
            QAction* entry = main->ReadFile(j + 4);
            // An empty caption stands for a hidden entry, whose text is not compared because it
            // does not show.
            QCOMPARE(entry->isVisible(), !captions[j].isEmpty());
            if (!captions[j].isEmpty())
                QCOMPARE(entry->text(), captions[j]);
        }
        // ReadFile(3) is the separator above the format entries and is visible only when at least
        // one format is stored.
        QCOMPARE(main->ReadFile(3)->isVisible(), separator);
        QVERIFY(main->ReadFile(3)->isSeparator());
    }

    // Deleting the only format and pressing OK hides the separator again.
    void deletingTheOnlyFormatHidesTheSeparator()
    {
        frmMain* main = fx->load();
        storeFormats({format(QStringLiteral("住所録"), {3, 2, 5, 8})});
        main->makeSortList();
        // Makes sure the separator was there beforehand, so that the checks at the end prove that
        // OK hid it.
        QVERIFY(main->ReadFile(3)->isVisible());
        QPointer<frmCsvList> dlg = shown(new frmCsvList);
        runSteps(dlg, QStringLiteral("cmdDEL cmdOK"));
        QVERIFY(!main->ReadFile(3)->isVisible());
        QVERIFY(!main->ReadFile(4)->isVisible());
    }

    // From the settings menu to the File menu: the format "住所録" with the columns ふりがな,
    // 名前, ﾌｧｸｽ番号, メモ.
    void defineFormatEndToEnd()
    {
        frmMain* main = fx->load();
        QStringList seen;
        // The answer runs while trigger() below is blocked in the list dialog. Pressing cmdADD
        // inside it opens the editor and blocks a second time, so the inner answer must exist
        // before that press.
        ModalAnswer list([&](QWidget* d, ModalAnswer& a) {
            seen << d->objectName();
            // The editor opens from the list in a loop of its own.
            ModalAnswer editor([&](QWidget* e, ModalAnswer&) {
                seen << e->objectName();
                typeText(control<QLineEdit>(e, QStringLiteral("readName")), QStringLiteral("住所録"));
                // ふりがな above 名前, then メモ in front of ﾌｧｸｽ番号 and moved below it.
                runSteps(e, QStringLiteral("ItemDown ReadList:2 ItemList:4 ItemAdd ItemDown ReadOK"));
            });
            runSteps(d, QStringLiteral("cmdADD"));
            // A QVERIFY in the lambda would leave just the lambda, so the result of the inner
            // answer is handed to the outer one and reported after trigger() returns.
            a.check(editor.ok(), QStringLiteral("the editor: ") + editor.failures());
            runSteps(d, QStringLiteral("cmdOK"));
        });
        main->UsrSet(3)->trigger();
        QVERIFY2(list.ok(), qPrintable(list.failures()));
        QCOMPARE(seen, (QStringList{"frmCsvList", "frmReadItem"}));

        // ItemDown turns 2, 3, 5 into 3, 2, 5. メモ (8) then goes in front of row 2, giving 3, 2, 8,
        // 5, and the last ItemDown swaps it with 5.
        QCOMPARE(storedSlot(0), bytesOf(format(QStringLiteral("住所録"), {3, 2, 5, 8})));
        // makeSortList is not called in this test, so the entries can only come from the OK of the
        // list.
        QVERIFY(main->ReadFile(3)->isVisible());
        QVERIFY(main->ReadFile(4)->isVisible());
        QCOMPARE(main->ReadFile(4)->text(), QStringLiteral("住所録"));
        QVERIFY(!main->ReadFile(5)->isVisible());

        // Reading a file with the format: a header row naming the items is passed over, the
        // three rows become three individuals with the fields in the format's order.
        const QString file = fx->path(QStringLiteral("jushoroku.csv"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The second row ends with an empty memo, and the memo of the third has a comma inside
        // quotes, which must not split the field.
        out.write(QStringLiteral("ふりがな,名前,ﾌｧｸｽ番号,メモ\r\n"
                                 "やまだ,山田商店,03-1111-0001,毎週月曜\r\n"
                                 "すずき,鈴木工業,03-1111-0002,\r\n"
                                 "あべ,阿部事務所,045-222-0003,\"請求書, 見積書\"\r\n").toUtf8());
        out.close();
        // The file name and the two boxes are set up in advance, in the order the import asks for
        // them, because the trigger below runs it to its end.
        desk->answerFileDialog(file);
        desk->expectBox(QStringLiteral("データ読み込みを開始してもよろしいですか？"),
                        QStringLiteral("ｶﾙﾐｵ - jushoroku.csv"), vbExclamation + vbYesNo, vbYes);
        desk->expectBox(QStringLiteral("データ読み込みが終了しました。\r\n"
                                       "個人レコード登録数：3 グループレコード登録数：0\r\n"
                                       "重複のため登録しなかったレコード数：0\r\n"
                                       "登録できなかったレコード数：0\r\n"
                                       "値を変えて登録した項目数：0"),
                        QStringLiteral("ｶﾙﾐｵ"), vbInformation);
        main->ReadFile(4)->trigger();
        QVERIFY(desk->allUsed());

        int16_t kojin = 0;
        int16_t groups = 0;
        QCOMPARE(VN_readDataCount(kojin, groups), int16_t(0));
        QCOMPARE(int(kojin), 3);
        QCOMPARE(int(groups), 0);
        // The fields are joined with | so that an empty memo still shows as a trailing mark. The
        // order is fixed here and differs from the order of the columns in the file.
        const QStringList expected = {QStringLiteral("山田商店|やまだ|03-1111-0001|毎週月曜"),
                                      QStringLiteral("鈴木工業|すずき|03-1111-0002|"),
                                      QStringLiteral("阿部事務所|あべ|045-222-0003|請求書, 見積書")};
        QStringList got;
        // The records are numbered from 1, in the order of the rows in the file.
        for (int16_t idx = 1; idx <= 3; ++idx) {
            KojinRecord rec{};
            QCOMPARE(VN_readKojin(rec, idx), int16_t(0));
            got << fieldToStr(rec.name) + QLatin1Char('|') + fieldToStr(rec.yomi) + QLatin1Char('|')
                    + fieldToStr(rec.faxNo) + QLatin1Char('|') + fieldToStr(rec.memo);
        }
        QCOMPARE(got, expected);
    }

    // ---- The read mode ----

    void readMode_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("after");

        QTest::newRow("interactive kept") << 0 << "optTaiwa" << "cmdOK" << 0;
        QTest::newRow("error chosen") << 0 << "optTaiwa" << "optError cmdOK" << 1;
        QTest::newRow("interactive chosen") << 1 << "optError" << "optTaiwa cmdOK" << 0;
        // A stored 5 is shown as error, and pressing OK without a change stores it as 1.
        QTest::newRow("any non-zero shows as error") << 5 << "optError" << "cmdOK" << 1;
        QTest::newRow("cancel stores nothing") << 1 << "optError" << "optTaiwa cmdCAN" << 1;
    }
    void readMode()
    {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(QString, steps);
        QFETCH(int, after);

        (void)VN_IniInfoSetReadMode(int16_t(stored));
        // The fetched variable `shown` hides the helper of the same name, so the helper is called
        // with the global qualifier.
        QPointer<frmCsvSet> dlg = ::shown(new frmCsvSet);
        QVERIFY(control<QRadioButton>(dlg, shown)->isChecked());
        runSteps(dlg, steps);
        QVERIFY(!dlg || !dlg->isVisible());
        int16_t mode = -1;
        (void)VN_IniInfoGetReadMode(mode);
        QCOMPARE(int(mode), after);
        (void)VN_ReadFaxFileInfo();   // and so the next run, and the next import, reads it
        (void)VN_IniInfoGetReadMode(mode);
        QCOMPARE(int(mode), after);
    }

    // Settings that cannot be written are told once, with the file and the reason; the choice
    // holds for the run.
    void settingsThatCannotBeSavedAreToldOnce()
    {
        const QString ini = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/karumio/karumio.ini");
        // mkpath cannot create a folder where a file of that name exists, so a settings file from
        // an earlier test has to go first.
        QFile::remove(ini);
        QVERIFY(QDir().mkpath(ini));   // a folder where the file should be
        // The report appears once per run. Without the reset, a failure reported earlier in the
        // same process would suppress the box expected here.
        resetSettingsSaveReport();
        // The text contains the reason for the failure, which is not known yet, so the box is
        // accepted without a text and compared below.
        desk->expectBox(vbOK);
        QPointer<frmCsvSet> dlg = ::shown(new frmCsvSet);
        runSteps(dlg, QStringLiteral("optError cmdOK"));
        QCOMPARE(desk->pendingBoxes(), std::size_t(0));
        const ShownBox box = desk->boxes.back();
        QVERIFY(settingsWriteError().startsWith(ini + QStringLiteral(": ")));
        QCOMPARE(box.text, QStringLiteral("設定を保存できませんでした。\r\n") + settingsWriteError()
                               + QStringLiteral("\r\n変更した設定は、ｶﾙﾐｵを終了するまで有効です。"));
        QCOMPARE(box.title, QStringLiteral("ｶﾙﾐｵ"));
        QCOMPARE(box.style, int(vbExclamation));
        int16_t mode = -1;
        (void)VN_IniInfoGetReadMode(mode);
        // The file could not be written, yet reading the mode gives the new choice, as the message
        // promises.
        QCOMPARE(int(mode), 1);

        // The next failure says nothing.
        const std::size_t shownBefore = desk->boxes.size();
        // The second dialog changes the mode again, so OK has something to write and meets the
        // same folder.
        dlg = ::shown(new frmCsvSet);
        runSteps(dlg, QStringLiteral("optTaiwa cmdOK"));
        QCOMPARE(desk->boxes.size(), shownBefore);
        // Takes the folder away again so that the settings file can be written at this path
        // afterwards.
        QVERIFY(QDir(ini).removeRecursively());
    }
};

KARUMIO_TEST_MAIN(ReadFormatsTest)
#include "tst_readformats.moc"
