// The default values dialog: how a stored block opens, the two transmission groups and their
// checks with message and focus, the block each OK stores, the typing rules it shares with the
// individual window, and a fresh individual entry starting from what was stored.
#include "app/globals.h"
#include "app/textrules.h"
#include "entry/frmKojin.h"
#include "settings/frmDefault.h"
#include "settings_helpers.h"
#include "typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Host-side values for one settings block. Every number starts at 0 and every text empty, so a
// test sets just the fields it cares about, and an untouched Defaults turns into an all-zero
// block.
struct Defaults {
    int naisen = 0, comMode = 0, sendOption = 0, relayOutput = 0;
    QString busho, fax, tel, email, memo, boxNo, boxPass, relayId, list;
};

// Builds the exact bytes a test stores, or expects to find stored. Numbers are narrowed to 16 bits
// and texts go in as Shift-JIS through put.
DefaultInfo block(const Defaults& d)
{
    DefaultInfo info;
    // Clears padding and the space after each text too. The tests compare whole blocks byte by
    // byte, so leftover stack bytes here would make equal settings look different.
    std::memset(&info, 0, sizeof info);
    info.naisen = int16_t(d.naisen);
    info.comMode = int16_t(d.comMode);
    info.sendOption = int16_t(d.sendOption);
    info.relayOutput = int16_t(d.relayOutput);
    // Copies at most width - 1 bytes, so the last byte of the field keeps the zero from the memset
    // and ends the text. The cut counts bytes, not characters. The explicit size_t lets std::min
    // take the signed QByteArray size and the unsigned width together.
    auto put = [](const QString& text, char* field, std::size_t width) {
        const QByteArray bytes = toSjis(text);
        std::memcpy(field, bytes.constData(), std::min<std::size_t>(bytes.size(), width - 1));
    };
    put(d.busho, info.busho, sizeof info.busho);
    put(d.fax, info.faxNo, sizeof info.faxNo);
    put(d.tel, info.telNo, sizeof info.telNo);
    put(d.email, info.email, sizeof info.email);
    put(d.memo, info.memo, sizeof info.memo);
    put(d.boxNo, info.boxNo, sizeof info.boxNo);
    put(d.boxPass, info.boxPass, sizeof info.boxPass);
    put(d.relayId, info.relayId, sizeof info.relayId);
    put(d.list, info.dohoList, sizeof info.dohoList);
    return info;
}

// Copies the whole struct, padding included, so the result stays valid after info is gone and
// QCOMPARE sees every byte.
QByteArray bytesOf(const DefaultInfo& info)
{
    return QByteArray(reinterpret_cast<const char*>(&info), sizeof info);
}

// Reads the current settings back through the program's own function, as bytes to compare with
// block().
QByteArray storedBlock()
{
    DefaultInfo info;
    // A filler that is not zero: a byte the read leaves untouched shows up as 0xEE in the
    // comparison instead of passing as a cleared one.
    std::memset(&info, 0xEE, sizeof info);
    (void)VN_IniInfoGetDefaultInfo(info);
    return bytesOf(info);
}

// The order matters: disabledControls joins the names in this order, so the expected strings below
// have to list them the same way, with each check box ahead of its own fields.
const QStringList kGroupControls = {
    QStringLiteral("chkDefBox"),  QStringLiteral("lblPBox(1)"), QStringLiteral("txtPBox(1)"),
    QStringLiteral("lblPBox(2)"), QStringLiteral("txtPBox(2)"), QStringLiteral("chkDefDoho"),
    QStringLiteral("lblDoho(1)"), QStringLiteral("txtDoho(1)"), QStringLiteral("lblDoho(2)"),
    QStringLiteral("cboDefDoho"), QStringLiteral("lblDoho(3)"), QStringLiteral("txtDoho(2)")};
// The fields of each group without its check box. The check box is disabled only while the other
// group is chosen, so the tests put its name in front where they expect that.
const QString kBoxDisabled = QStringLiteral("lblPBox(1) txtPBox(1) lblPBox(2) txtPBox(2)");
const QString kRelayDisabled = QStringLiteral(
    "lblDoho(1) txtDoho(1) lblDoho(2) cboDefDoho lblDoho(3) txtDoho(2)");

const QString kBadFax = QStringLiteral(
    "[ﾌｧｸｽ番号]に不正な文字があります。\r\n\r\n' [ 'と' ] '以外の半角英数字文字のみ入力可能です。");

} // namespace

// One fixture serves the whole run, while settings and desktop are renewed around each test. Tests
// reach the dialog through open() and judge the result by its controls and by the stored bytes.
class DefaultTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    // Borrowed from fx, not owned. It is set in init after startTest and cleared in cleanup, so it
    // is usable only inside a test.
    TestDesktop* desk = nullptr;

    // Shows a new dialog, over the given block if there is one. With null the dialog opens on
    // whatever the settings hold at that moment.
    frmDefault* open(const Defaults* stored = nullptr)
    {
        // Has to come before the constructor, so that the block is already in place however early
        // the dialog reads it.
        if (stored)
            (void)VN_IniInfoSetDefaultInfo(block(*stored));
        auto* dlg = new frmDefault;
        // Closing also deletes the dialog, so a test that looks at it after OK holds it in a
        // QPointer.
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->show();
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // pointer. A dialog that never appears leaves a warning here, and the test's own checks
        // decide.
        if (!QTest::qWaitForWindowExposed(dlg))
            qWarning("dialog not exposed");
        return dlg;
    }
    // Short forms of control() for the three usual types. A wrong name, or a control of another
    // type, gives null after a warning.
    static QLineEdit* edit(QWidget* dlg, const QString& name) { return control<QLineEdit>(dlg, name); }
    static QCheckBox* check(QWidget* dlg, const QString& name) { return control<QCheckBox>(dlg, name); }
    static QComboBox* combo(QWidget* dlg, const QString& name) { return control<QComboBox>(dlg, name); }

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        fx->startTest();
        desk = fx->desk.get();
    }
    // Qt Test runs this after a failed test as well, so a dialog left open by an early return does
    // not reach the next test.
    void cleanup()
    {
        // Tests such as opening and checkBoxes end with their dialog still shown. The close comes
        // before the fixture is torn down, so no dialog outlives the desktop it was opened with.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible())
                w->close();
        fx->tearDown();
        fx->endTest();
        desk = nullptr;
    }

    // A stored block opens with its texts and lists, and with only the chosen group usable;
    // a group not chosen shows empty even when the block holds texts for it.
    void opening_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("texts");      // txtPBox(1), txtPBox(2), txtDoho(1), txtDoho(2)
        QTest::addColumn<int>("relayOutput");
        QTest::addColumn<QString>("disabled");

        // The stored block has relayOutput 1 in every row. The 0 expected here and for the box
        // shows that the list falls back to its first entry when relay is not chosen.
        QTest::newRow("option 0: both groups empty and disabled")
            << 0 << "" << ",,," << 0 << kBoxDisabled + " " + kRelayDisabled;
        QTest::newRow("option 1: box") << 1 << "chkDefBox" << "12,3456,," << 0
                                       << "chkDefDoho " + kRelayDisabled;
        // The last text contains a comma itself: two empty box fields, then "7", then "1,#2" join
        // to ",,7,1,#2".
        QTest::newRow("option 2: relay") << 2 << "chkDefDoho" << ",,7,1,#2" << 1
                                         << "chkDefBox " + kBoxDisabled;
    }
    void opening()
    {
        QFETCH(int, option);
        QFETCH(QString, checked);
        QFETCH(QString, texts);
        QFETCH(int, relayOutput);
        QFETCH(QString, disabled);

        // Only sendOption differs between the rows. The block holds box and relay texts each time,
        // so a field that shows empty does so because of the option and not for lack of data.
        Defaults d;
        d.naisen = 1;
        d.comMode = 2;
        d.sendOption = option;
        d.relayOutput = 1;
        d.busho = QStringLiteral("営業部\r\n第一課");
        d.fax = QStringLiteral("03-1234-5678");
        d.tel = QStringLiteral("03-1111-2222");
        d.email = QStringLiteral("a@example.jp");
        d.memo = QStringLiteral("メモ");
        d.boxNo = QStringLiteral("12");
        d.boxPass = QStringLiteral("3456");
        d.relayId = QStringLiteral("7");
        d.list = QStringLiteral("1,#2");
        frmDefault* dlg = open(&d);

        // The block keeps the line break as CR LF, while the edit control hands back a bare LF.
        QCOMPARE(control<QPlainTextEdit>(dlg, QStringLiteral("txtDef(1)"))->toPlainText(),
                 QStringLiteral("営業部\n第一課"));
        QCOMPARE(edit(dlg, QStringLiteral("txtDef(2)"))->text(), d.fax);
        QCOMPARE(edit(dlg, QStringLiteral("txtDef(3)"))->text(), d.tel);
        QCOMPARE(edit(dlg, QStringLiteral("txtDef(4)"))->text(), d.email);
        QCOMPARE(edit(dlg, QStringLiteral("txtDef(5)"))->text(), d.memo);
        // Compared by text rather than index, which also ties the stored numbers to their entries:
        // naisen 1 and comMode 2.
        QCOMPARE(combo(dlg, QStringLiteral("cboDefNaisen"))->currentText(), QStringLiteral("内線"));
        QCOMPARE(combo(dlg, QStringLiteral("cboDefComM"))->currentText(), QStringLiteral("国際通信"));
        QCOMPARE(combo(dlg, QStringLiteral("cboDefDoho"))->currentIndex(), relayOutput);

        QStringList shown;
        for (const char* name : {"txtPBox(1)", "txtPBox(2)", "txtDoho(1)", "txtDoho(2)"})
            shown << edit(dlg, QLatin1String(name))->text();
        QCOMPARE(shown.join(','), texts);
        // An empty "checked" column matches neither name, so the option 0 row expects both boxes
        // unchecked.
        QCOMPARE(check(dlg, QStringLiteral("chkDefBox"))->isChecked(), checked == "chkDefBox");
        QCOMPARE(check(dlg, QStringLiteral("chkDefDoho"))->isChecked(), checked == "chkDefDoho");
        QCOMPARE(disabledControls(dlg, kGroupControls), disabled);
    }

    // The click rules: checking one group locks the other; unchecking empties its own.
    void checkBoxes()
    {
        // Opened without a block, so the dialog starts from the test's fresh settings with neither
        // group checked. The first click on a box therefore checks it and the second one unchecks
        // it.
        frmDefault* dlg = open();
        QCheckBox* box = check(dlg, QStringLiteral("chkDefBox"));
        QCheckBox* relay = check(dlg, QStringLiteral("chkDefDoho"));
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(disabledControls(dlg, kGroupControls), "chkDefDoho " + kRelayDisabled);
        typeText(edit(dlg, QStringLiteral("txtPBox(1)")), QStringLiteral("12"));
        typeText(edit(dlg, QStringLiteral("txtPBox(2)")), QStringLiteral("3456"));
        // Unchecking has to do three things: empty both texts, disable the group's own fields and
        // free the other check box, which is why chkDefDoho is absent from the expected names.
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(edit(dlg, QStringLiteral("txtPBox(1)"))->text(), QString());
        QCOMPARE(edit(dlg, QStringLiteral("txtPBox(2)"))->text(), QString());
        QCOMPARE(disabledControls(dlg, kGroupControls), kBoxDisabled + " " + kRelayDisabled);

        QTest::mouseClick(relay, Qt::LeftButton);
        QCOMPARE(disabledControls(dlg, kGroupControls), "chkDefBox " + kBoxDisabled);
        typeText(edit(dlg, QStringLiteral("txtDoho(1)")), QStringLiteral("7"));
        // Moves the list off its first entry, so that finding "しない" after the uncheck proves a
        // reset.
        combo(dlg, QStringLiteral("cboDefDoho"))->setCurrentIndex(1);
        QTest::mouseClick(relay, Qt::LeftButton);
        QCOMPARE(edit(dlg, QStringLiteral("txtDoho(1)"))->text(), QString());
        QCOMPARE(combo(dlg, QStringLiteral("cboDefDoho"))->currentText(), QStringLiteral("しない"));
        QCOMPARE(disabledControls(dlg, kGroupControls), kBoxDisabled + " " + kRelayDisabled);
    }

    // checkDefPbox: input -> code -> message and focus.
    void boxCheck_data()
    {
        // Code 1 refuses the box number, 2 the password, and 3 a password without a box number.
        // The rows accept 12 and 007 but refuse 0 and 201. A password may be left out; otherwise
        // 0000 passes while 123 and 12a4 do not.
        QTest::addColumn<QString>("boxNo");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");

        QTest::newRow("box 12 without password") << "12" << "" << 0 << "" << "";
        QTest::newRow("box 007 with 0000") << "007" << "0000" << 0 << "" << "";
        // A checked group left empty is no error. OK then stores it as if no group had been
        // chosen.
        QTest::newRow("both empty") << "" << "" << 0 << "" << "";
        QTest::newRow("box 0") << "0" << "" << 1 << "[宛先局のボックス番号]に誤りがあります。\r\n"
                               << "txtPBox(1)";
        QTest::newRow("box 201") << "201" << "1234" << 1
                                 << "[宛先局のボックス番号]に誤りがあります。\r\n" << "txtPBox(1)";
        QTest::newRow("box 1a") << "1a" << "" << 1 << "[宛先局のボックス番号]に誤りがあります。\r\n"
                                << "txtPBox(1)";
        QTest::newRow("password of three digits") << "5" << "123" << 2
                                                  << "[暗証番号]に誤りがあります。\r\n" << "txtPBox(2)";
        QTest::newRow("password with a letter") << "5" << "12a4" << 2
                                                << "[暗証番号]に誤りがあります。\r\n" << "txtPBox(2)";
        QTest::newRow("password alone") << "" << "1234" << 3
                                        << "[宛先局のボックス番号]を指定してください。\r\n"
                                        << "txtPBox(1)";
    }
    // Each row is checked twice: first the static rule alone, then the whole way through typing
    // and OK, where the same code decides between a message and a stored block.
    void boxCheck()
    {
        QFETCH(QString, boxNo);
        QFETCH(QString, password);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, focus);

        QCOMPARE(int(frmDefault::checkDefPbox(boxNo, password)), code);

        QPointer<frmDefault> dlg = open();
        const QByteArray before = storedBlock();
        // The two fields are disabled until their group is checked, so this click has to come
        // before the typing.
        QTest::mouseClick(check(dlg, QStringLiteral("chkDefBox")), Qt::LeftButton);
        // The row "1a" depends on the field taking the letter. If typing dropped it, "1" would be
        // left and OK would raise no message.
        typeText(edit(dlg, QStringLiteral("txtPBox(1)")), boxNo);
        typeText(edit(dlg, QStringLiteral("txtPBox(2)")), password);
        QWidget* ok = control<QWidget>(dlg, QStringLiteral("cmdDefOK"));
        // Puts the focus on OK first, so that the field name compared below shows a move made by
        // the refusal and not a leftover from typing.
        ok->setFocus();
        // Announced before the click, because the message comes up while the click is being
        // handled. Accepted rows announce nothing.
        if (code != 0)
            desk->expectBox(message, QStringLiteral("ﾃﾞﾌｫﾙﾄ値設定"), vbCritical);
        QTest::mouseClick(static_cast<QAbstractButton*>(ok), Qt::LeftButton);
        QApplication::processEvents();
        if (code != 0) {
            QVERIFY(dlg && dlg->isVisible());
            // Asks the dialog for its own focus widget, which Qt keeps even when the window is not
            // the active one.
            QCOMPARE(dlg->focusWidget()->objectName(), focus);
            QCOMPARE(storedBlock(), before);
            return;
        }
        // Deletion after a close is deferred, so the dialog may be gone or merely hidden at this
        // point. Either counts as closed.
        QVERIFY(!dlg || !dlg->isVisible());
        Defaults d;
        // Code 0 with an empty box number means that the password was empty too, so the expected
        // option is 0 although the group was checked. A number gives 1 and is stored as typed:
        // "007" keeps its zeros.
        d.sendOption = boxNo.isEmpty() ? 0 : 1;
        d.boxNo = boxNo;
        d.boxPass = password;
        QCOMPARE(storedBlock(), bytesOf(block(d)));
    }

    // checkDefDoho: input -> code -> message and focus.
    void relayCheck_data()
    {
        // Code 1 refuses the ID, 2 the list, 3 する with both empty, 4 a list without an ID and 5 an
        // ID without a list. Only code 1 expects the focus on the ID field; the others expect it
        // on the list.
        QTest::addColumn<QString>("stationId");
        QTest::addColumn<int>("output");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");

        const QString list = QStringLiteral("txtDoho(2)");
        // Shows the accepted forms together: an ID with a leading zero, and list entries that are
        // plain, start with "#" or end with "*".
        QTest::newRow("ID and list, する") << "05" << 1 << "1,2,#3,45,6*" << 0 << "" << "";
        QTest::newRow("both empty, しない: accepted") << "" << 0 << "" << 0 << "" << "";
        QTest::newRow("ID 0") << "0" << 0 << "1" << 1 << "中継局ＩＤに誤りがあります。\r\n"
                              << "txtDoho(1)";
        // Works through the dialog only if the field takes the letter. Were it refused, the ID
        // would be empty beside the list "1" and the result would be code 4.
        QTest::newRow("ID x") << "x" << 0 << "1" << 1 << "中継局ＩＤに誤りがあります。\r\n"
                              << "txtDoho(1)";
        QTest::newRow("list with an empty entry") << "5" << 0 << "1,,2" << 2
                                                  << "[同報宛先の短縮番号]に誤りがあります。\r\n"
                                                  << list;
        QTest::newRow("list #0") << "5" << 0 << "#0" << 2
                                 << "[同報宛先の短縮番号]に誤りがあります。\r\n" << list;
        // The output choice alone separates this row from the accepted one above: with both fields
        // empty, しない passes and する gives code 3.
        QTest::newRow("する with both empty") << "" << 1 << "" << 3
            << "[中継局 ID]あるいは[同報宛先の短縮番号]を空白の状態で\r\n"
               "[中継局に出力]を[する]に指定することはできません。\r\n"
            << list;
        QTest::newRow("list without ID, しない") << "" << 0 << "1,2" << 4
                                                << "[中継局 ID]を指定してください。\r\n" << list;
        QTest::newRow("ID without list") << "5" << 1 << "" << 5
                                         << "[同報宛先の短縮番号]を指定してください。\r\n" << list;
    }
    void relayCheck()
    {
        QFETCH(QString, stationId);
        QFETCH(int, output);
        QFETCH(QString, list);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, focus);

        // The rule takes the list before the output choice, the reverse of the column order.
        QCOMPARE(int(frmDefault::checkDefDoho(stationId, list, output)), code);

        QPointer<frmDefault> dlg = open();
        const QByteArray before = storedBlock();
        QTest::mouseClick(check(dlg, QStringLiteral("chkDefDoho")), Qt::LeftButton);
        typeText(edit(dlg, QStringLiteral("txtDoho(1)")), stationId);
        combo(dlg, QStringLiteral("cboDefDoho"))->setCurrentIndex(output);
        typeText(edit(dlg, QStringLiteral("txtDoho(2)")), list);
        QWidget* ok = control<QWidget>(dlg, QStringLiteral("cmdDefOK"));
        ok->setFocus();
        if (code != 0)
            desk->expectBox(message, QStringLiteral("ﾃﾞﾌｫﾙﾄ値設定"), vbCritical);
        QTest::mouseClick(static_cast<QAbstractButton*>(ok), Qt::LeftButton);
        QApplication::processEvents();
        if (code != 0) {
            QVERIFY(dlg && dlg->isVisible());
            QCOMPARE(dlg->focusWidget()->objectName(), focus);
            QCOMPARE(storedBlock(), before);
            return;
        }
        QVERIFY(!dlg || !dlg->isVisible());
        Defaults d;
        // 2 marks the relay group. The accepted row without an ID also has no list and output 0,
        // so its whole expected block is zero.
        d.sendOption = stationId.isEmpty() ? 0 : 2;
        d.relayOutput = output;
        d.relayId = stationId;
        d.list = list;
        QCOMPARE(storedBlock(), bytesOf(block(d)));
    }

    // The block each OK stores: a fresh block, zero wherever no value goes.
    void okStoresBlock_data()
    {
        // In the number columns -1 leaves the list box alone. expectNaisen has a column of its own
        // because ｸﾘｱ selects entry 2, not 0; the expected comMode is worked out in the test.
        QTest::addColumn<bool>("clearFirst");
        QTest::addColumn<QStringList>("texts");   // txtDef(1..5), "\n" a line break typed as Enter
        QTest::addColumn<int>("naisen");
        QTest::addColumn<int>("comMode");
        QTest::addColumn<int>("expectNaisen");
        QTest::addColumn<QStringList>("expectTexts");

        // Serves in two roles: as input it types nothing, as expectation it means five empty
        // texts.
        const QStringList none(5, QString());
        QTest::newRow("ｸﾘｱ then OK") << true << none << -1 << -1 << 2 << none;
        QTest::newRow("every text, two-line department")
            << true
            << QStringList{"営業部\n第一課", "03-1234-5678", "03-9999-0000", "fax@example.jp", "メモ欄"}
            << 1 << 2 << 1
            << QStringList{"営業部\r\n第一課", "03-1234-5678", "03-9999-0000", "fax@example.jp", "メモ欄"};
        QTest::newRow("the stored texts kept as they were")
            << false << none << -1 << -1 << 0
            << QStringList{"総務部", "0123", "4567", "x@y.jp", "長いメモ"};
    }
    void okStoresBlock()
    {
        QFETCH(bool, clearFirst);
        QFETCH(QStringList, texts);
        QFETCH(int, naisen);
        QFETCH(int, comMode);
        QFETCH(int, expectNaisen);
        QFETCH(QStringList, expectTexts);

        // Fills each kind of field with something other than the cleared state, relay group
        // included, so that a value which ｸﾘｱ or OK fails to handle shows up in the stored bytes.
        Defaults stored;
        stored.naisen = 0;
        stored.comMode = 1;
        stored.sendOption = 2;
        stored.relayOutput = 1;
        stored.busho = QStringLiteral("総務部");
        stored.fax = QStringLiteral("0123");
        stored.tel = QStringLiteral("4567");
        stored.email = QStringLiteral("x@y.jp");
        stored.memo = QStringLiteral("長いメモ");
        stored.relayId = QStringLiteral("9");
        stored.list = QStringLiteral("1,2,3");
        QPointer<frmDefault> dlg = open(&stored);
        if (clearFirst)
            runSteps(dlg, QStringLiteral("cmdDefClear"));
        // Control names count from 1 and the list from 0. An empty text splits into one empty
        // line, so it presses no Enter and types nothing, which is how the third row keeps the
        // stored texts.
        for (int i = 1; i <= 5; ++i) {
            QWidget* box = control<QWidget>(dlg, QStringLiteral("txtDef(%1)").arg(i));
            box->setFocus();
            const QStringList lines = texts[i - 1].split(u'\n');
            for (qsizetype l = 0; l < lines.size(); ++l) {
                if (l > 0)
                    QTest::keyClick(box, Qt::Key_Return);
                typeText(box, lines[l]);
            }
        }
        if (naisen >= 0)
            combo(dlg, QStringLiteral("cboDefNaisen"))->setCurrentIndex(naisen);
        if (comMode >= 0)
            combo(dlg, QStringLiteral("cboDefComM"))->setCurrentIndex(comMode);
        runSteps(dlg, QStringLiteral("cmdDefOK"));
        QApplication::processEvents();
        QVERIFY(!dlg || !dlg->isVisible());

        Defaults d;
        d.naisen = expectNaisen;
        // A picked entry wins; otherwise ｸﾘｱ gives 0 and an untouched dialog keeps the stored 1.
        // The three rows thus expect 0, 2 and 1.
        d.comMode = comMode >= 0 ? comMode : (clearFirst ? 0 : 1);
        // ｸﾘｱ drops the relay group as well, so its option, output, ID and list are expected only
        // when the dialog was not cleared.
        if (!clearFirst) {
            d.sendOption = 2;
            d.relayOutput = 1;
            d.relayId = stored.relayId;
            d.list = stored.list;
        }
        d.busho = expectTexts[0];
        d.fax = expectTexts[1];
        d.tel = expectTexts[2];
        d.email = expectTexts[3];
        d.memo = expectTexts[4];
        QCOMPARE(storedBlock(), bytesOf(block(d)));
    }

    // What the individual window reads back is a clean block: bytes that a writer left after a
    // text's end are not handed on.
    void storedBlockIsZeroBeyondEachText()
    {
        Defaults d;
        d.memo = QStringLiteral("メモ");
        d.fax = QStringLiteral("0123");
        DefaultInfo dirty = block(d);
        // "メモ" takes four bytes in Shift-JIS and byte 4 is its end, so the junk starts at byte 5
        // and the text itself stays intact.
        std::memset(dirty.memo + 5, 'x', sizeof dirty.memo - 5);
        // The department is empty: byte 0 ends it, and everything from byte 1 to the end of the
        // field is junk.
        std::memset(dirty.busho + 1, 'y', sizeof dirty.busho - 1);
        // The padding belongs to no text, yet it must read back as zero too.
        dirty.padding = 0x55;
        (void)VN_IniInfoSetDefaultInfo(dirty);
        QCOMPARE(storedBlock(), bytesOf(block(d)));
        (void)VN_ReadFaxFileInfo();
        // Checked a second time, because the block must stay clean after VN_ReadFaxFileInfo has
        // run as well.
        QCOMPARE(storedBlock(), bytesOf(block(d)));
    }

    void cancelStoresNothing()
    {
        Defaults stored;
        stored.memo = QStringLiteral("そのまま");
        frmDefault* dlg = open(&stored);
        const QByteArray before = storedBlock();
        // Changes texts and a group before cancelling, so there is something that could be stored
        // by mistake. The memo set above makes a stored ｸﾘｱ visible.
        runSteps(dlg, QStringLiteral("cmdDefClear chkDefBox cmdDefCan"));
        // Qt leaves the deletion to the event loop, so the plain pointer can still be read
        // straight after the click.
        QVERIFY(!dlg->isVisible());
        QCOMPARE(storedBlock(), before);
    }

    // The fax number takes the individual window's characters: "[" and full-width digits are
    // refused as typed; pasted, OK names them and stores nothing.
    void faxNumberCharacters()
    {
        QPointer<frmDefault> dlg = open();
        QLineEdit* fax = edit(dlg, QStringLiteral("txtDef(2)"));
        // Of the eight characters, "[", the full-width "２" and "]" are refused with a beep each.
        // That leaves "031-5" and a count of 3, which relies on the count starting at zero for the
        // test.
        typeText(fax, QStringLiteral("03[1２]-5"));
        QCOMPARE(fax->text(), QStringLiteral("031-5"));
        QCOMPARE(desk->beeps, 3);

        const QByteArray before = storedBlock();
        // setText sends no key events, so the "]" gets past the typing filter as pasted text
        // would, and only the check behind OK can catch it.
        fax->setText(QStringLiteral("03]5"));
        fax->setFocus();
        desk->expectBox(kBadFax, QStringLiteral("ﾃﾞﾌｫﾙﾄ値設定"), vbCritical);
        runSteps(dlg, QStringLiteral("cmdDefOK"));
        QVERIFY(dlg->isVisible());
        QCOMPARE(storedBlock(), before);
    }

    // The department follows the individual window's two-line rule.
    void departmentRule()
    {
        frmDefault* dlg = open();
        auto* dept = control<QPlainTextEdit>(dlg, QStringLiteral("txtDef(1)"));
        dept->setFocus();
        // Enter on the empty first line breaks it; on line 1 again it jumps to line 2; on
        // line 2 it moves on to the fax number.
        QTest::keyClick(dept, Qt::Key_Return);
        QCOMPARE(dept->toPlainText(), QStringLiteral("\n"));
        dept->moveCursor(QTextCursor::Start);
        QTest::keyClick(dept, Qt::Key_Return);
        QCOMPARE(dept->textCursor().position(), 1);
        QTest::keyClick(dept, Qt::Key_Return);
        QCOMPARE(dlg->focusWidget()->objectName(), QStringLiteral("txtDef(2)"));

        // A long mixed line gets a real break in front of its half-width tail.
        dept->clear();
        // The last Enter moved the focus to the fax number, so the department needs it back before
        // typing.
        dept->setFocus();
        // Fifteen full-width characters take 30 bytes in Shift-JIS and the tail 11 more. The break
        // must fall between the two kinds of text, not inside the tail.
        typeText(dept, QString(15, u'部') + QStringLiteral("abcdefghijk"));
        QCOMPARE(dept->toPlainText(), QString(15, u'部') + QStringLiteral("\nabcdefghijk"));

        // A pasted third line is dropped with a beep.
        const int beeps = desk->beeps;
        // All three lines arrive at once without an Enter key, so the two-line limit has to act on
        // the changed text itself.
        dept->setPlainText(QStringLiteral("一\n二\n三"));
        QCOMPARE(dept->toPlainText(), QStringLiteral("一\n二"));
        // Counted from the value taken just before, since the earlier typing in this test may have
        // beeped as well.
        QCOMPARE(desk->beeps, beeps + 1);
    }

    // A fresh individual entry starts from what OK stored, box or relay values included.
    void freshIndividualTakesStoredDefaults()
    {
        // Loads the main window first, because the individual window is opened through fx->main
        // further down.
        fx->load();
        frmDefault* dlg = open();
        typeText(edit(dlg, QStringLiteral("txtDef(2)")), QStringLiteral("06-1234"));
        typeText(edit(dlg, QStringLiteral("txtDef(5)")), QStringLiteral("既定のメモ"));
        combo(dlg, QStringLiteral("cboDefNaisen"))->setCurrentIndex(1);
        combo(dlg, QStringLiteral("cboDefComM"))->setCurrentIndex(1);
        // Checks the relay group before its fields are filled, as they are disabled until then.
        runSteps(dlg, QStringLiteral("chkDefDoho"));
        typeText(edit(dlg, QStringLiteral("txtDoho(1)")), QStringLiteral("12"));
        typeText(edit(dlg, QStringLiteral("txtDoho(2)")), QStringLiteral("3,#4"));
        combo(dlg, QStringLiteral("cboDefDoho"))->setCurrentIndex(1);
        runSteps(dlg, QStringLiteral("cmdDefOK"));
        QApplication::processEvents();

        fx->main->kjnFormLoad(1, 0);
        frmKojin* kojin = frmKojin::instance();
        QVERIFY(kojin);
        // The numbering differs between the windows: the fax number goes from txtDef(2) to
        // txtKjn(4), the memo from txtDef(5) to txtKjn(7).
        QCOMPARE(edit(kojin, QStringLiteral("txtKjn(4)"))->text(), QStringLiteral("06-1234"));
        QCOMPARE(edit(kojin, QStringLiteral("txtKjn(7)"))->text(), QStringLiteral("既定のメモ"));
        QCOMPARE(combo(kojin, QStringLiteral("cboKjnNaisen"))->currentIndex(), 1);
        QCOMPARE(combo(kojin, QStringLiteral("cboComM"))->currentIndex(), 1);
        // The relay values are read from the shared record kojinRec instead of from controls.
        // Option 2 is the relay group, and the list must arrive with its "#" entry unchanged.
        QCOMPARE(int(kojinRec.sendOption), 2);
        QCOMPARE(fieldToStr(kojinRec.relayId), QStringLiteral("12"));
        QCOMPARE(fieldToStr(kojinRec.dohoList), QStringLiteral("3,#4"));
        QCOMPARE(int(kojinRec.relayOutput), 1);
        kojin->close();
    }
};

KARUMIO_TEST_MAIN(DefaultTest)
#include "tst_default.moc"
