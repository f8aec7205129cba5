// The confidential box and relay broadcast dialogs: the list check, the checks of OK as
// tables of cases, what OK, Cancel and 標準に戻す do to the working record, and the
// individual window's refusals to open one dialog beside the other.
#include "tst_kojin_helpers.h"
#include "typing.h"

#include <QGroupBox>
#include <QLabel>

using namespace kojintest;

namespace {

// Drives the two dialogs as a user would: a test fills the shared working record kojinRec, builds
// a dialog, sets its fields, presses a button, then compares the record, the focus and the
// dialog's entry in openWindowFlags. Tables of cases give an expected check code, and the outcome
// functions turn that code into the message and the focus the dialog must show. An expected
// message is registered before the click that raises it. The last tests start from the individual
// window, where the record and the dialog already open decide whether a button opens anything.
struct Outcome {
    QString text;
    // Object name of the widget that must hold the focus after the message. It points to a string
    // literal, so it stays valid after the Outcome is copied or returned.
    const char* focus;
};

// The message and the focus of each code of the box dialog's check.
Outcome pboxOutcome(int code)
{
    // The default branch serves code 4. A new code added to the table without a case here would be
    // checked against the text of code 4.
    switch (code) {
    case 1: return {QStringLiteral("[宛先局のボックス番号]に誤りがあります。\r\n"), "txtPbox(1)"};
    case 2: return {QStringLiteral("[暗証番号]に誤りがあります。\r\n"), "txtPbox(2)"};
    case 3: return {QStringLiteral("既に中継同報が指定されています。\r\n"), "cmdCAN"};
    default: return {QStringLiteral("[宛先局のボックス番号]を指定してください。\r\n"), "cmdCAN"};
    }
}

// The message and the focus of each code of the relay dialog's check.
Outcome dohoOutcome(int code)
{
    // The default branch serves code 6, a station without a list. Codes 1 and 2 are faults in one
    // field, 3 is a conflict with the record, and 4 to 6 are combinations of fields that are empty
    // or missing.
    switch (code) {
    case 1: return {QStringLiteral("[中継局ＩＤ]に誤りがあります。\r\n"), "txtDoho(1)"};
    case 2: return {QStringLiteral("[同報宛先の短縮番号]に誤りがあります。\r\n"), "txtDoho(2)"};
    case 3: return {QStringLiteral("既に親展送信が指定されています。\r\n"), "cmdCAN"};
    case 4:
        return {QStringLiteral("[中継局 ID]あるいは[同報宛先の短縮番号]を空白の状態で\r\n"
                               "[中継局に出力]を[する]に指定することはできません。\r\n"),
                "txtDoho(2)"};
    case 5: return {QStringLiteral("[中継局 ID]を指定してください。\r\n"), "txtDoho(2)"};
    default: return {QStringLiteral("[同報宛先の短縮番号]を指定してください。\r\n"), "txtDoho(2)"};
    }
}

QLineEdit* field(QWidget* dlg, const char* name)
{
    return child<QLineEdit>(dlg, QString::fromLatin1(name));
}

QComboBox* outputList(QWidget* dlg)
{
    return child<QComboBox>(dlg, QStringLiteral("cboDoho"));
}

// Builds a list with n valid entries: entries(3) gives "1,2,3". Beyond 99 the numbers have three
// digits, which the list check refuses for their length, so keep n at 99 or less when only the
// count is to be tested.
QString entries(int n)
{
    QStringList parts;
    for (int i = 1; i <= n; ++i)
        parts << QString::number(i);
    return parts.join(QLatin1Char(','));
}

} // namespace

class PboxDohoTest : public QObject {
    Q_OBJECT

    Fixture fx;

private slots:
    // Qt Test runs init and cleanup around each row of a data table, not just around each test
    // function, so a row can count on the fixture's starting state whatever the row before it left
    // in the record.
    void init() { fx.init(); }
    void cleanup() { fx.cleanup(); }

    void chkDohoShortCut_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<int>("code");
        // An empty list is accepted as no entries at all, although an empty piece between commas
        // is a fault.
        QTest::newRow("empty") << "" << 20 << 0;
        QTest::newRow("1") << "1" << 20 << 0;
        QTest::newRow("*") << "*" << 20 << 0;
        // The negative codes tell the faults apart: -1 is a bad entry of one character, -2 a "#"
        // without a digit 1 to 9 after it, -3 another bad pair, -4 an entry that is not one or two
        // characters long, and -5 too many entries.
        QTest::newRow("0 alone") << "0" << 20 << -1;
        QTest::newRow("# alone") << "#" << 20 << -1;
        QTest::newRow("full-width digit") << QStringLiteral("１") << 20 << -1;
        QTest::newRow("**") << "**" << 20 << 0;
        // "*" may stand in the second place after a digit or another "*". In the first place with
        // a digit after it, as in "*5" below, it is refused.
        QTest::newRow("0*") << "0*" << 20 << 0;
        QTest::newRow("#*") << "#*" << 20 << -2;
        QTest::newRow("#1") << "#1" << 20 << 0;
        QTest::newRow("#9") << "#9" << 20 << 0;
        QTest::newRow("#0") << "#0" << 20 << -2;
        QTest::newRow("00") << "00" << 20 << 0;
        QTest::newRow("99") << "99" << 20 << 0;
        QTest::newRow("*5") << "*5" << 20 << -3;
        QTest::newRow("blank and digit") << " 1" << 20 << -3;
        QTest::newRow("123") << "123" << 20 << -4;
        QTest::newRow("two commas") << "1,,2" << 20 << -4;
        // The comma opens one more entry, which is empty. Its length of 0 gives -4, the same code
        // as the three characters of "123".
        QTest::newRow("trailing comma") << "1," << 20 << -4;
        QTest::newRow("leading comma") << ",1" << 20 << -4;
        QTest::newRow("mixed list") << "1,2,#3,45,6*" << 20 << 0;
        // Entries are judged from left to right and the first fault ends the check: "1" passes,
        // "0" gives -1, and "123", which would give -4, is not reached.
        QTest::newRow("first fault wins") << "1,0,123" << 20 << -1;
        QTest::newRow("20 entries") << entries(20) << 20 << 0;
        QTest::newRow("21 entries") << entries(21) << 20 << -5;
        // The count is tested before the content of an entry. The 21st entry "#0" would give -2 by
        // itself, but being past the limit of 20 it gives -5.
        QTest::newRow("21st entry bad counts as too many") << entries(20) + QStringLiteral(",#0") << 20 << -5;
        // This list has 21 entries too, but the fault stands in the first one, so -2 is returned
        // before the count passes 20.
        QTest::newRow("bad entry before the limit") << QStringLiteral("#0,") + entries(20) << 20 << -2;
    }
    void chkDohoShortCut()
    {
        QFETCH(QString, list);
        QFETCH(int, maxCount);
        QFETCH(int, code);
        QCOMPARE(int(frmDoho::chkDohoShortCut(list, maxCount)), code);
    }

    // (relay fields of the record, box number, password) -> code of the box dialog's check.
    void checkPbox_data()
    {
        QTest::addColumn<QString>("relayId");
        QTest::addColumn<QString>("dohoList");
        QTest::addColumn<int>("relayOutput");
        QTest::addColumn<QString>("boxNo");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<int>("code");
        // Box number and password are valid in these three rows, so the refusal comes from the
        // record alone. One relay field that is set is enough, be it the station, the list or the
        // output.
        QTest::newRow("relay ID in the record") << "3" << "" << 0 << "5" << "1234" << 3;
        QTest::newRow("relay list in the record") << "" << "1" << 0 << "5" << "1234" << 3;
        QTest::newRow("relay output in the record") << "" << "" << 1 << "5" << "1234" << 3;
        QTest::newRow("box 0") << "" << "" << 0 << "0" << "1234" << 1;
        QTest::newRow("box 201") << "" << "" << 0 << "201" << "1234" << 1;
        QTest::newRow("box with a letter") << "" << "" << 0 << "1a" << "" << 1;
        // Both fields are wrong, and the box number is reported first.
        QTest::newRow("box and password both bad") << "" << "" << 0 << "0" << "123" << 1;
        QTest::newRow("three-digit password") << "" << "" << 0 << "5" << "123" << 2;
        QTest::newRow("password with a letter") << "" << "" << 0 << "5" << "12a4" << 2;
        QTest::newRow("password without box") << "" << "" << 0 << "" << "1234" << 4;
        // The two fields are not symmetrical: a box may go without a password, while a password
        // without a box is refused with code 4.
        QTest::newRow("box without password") << "" << "" << 0 << "5" << "" << 0;
        QTest::newRow("both empty") << "" << "" << 0 << "" << "" << 0;
        // Leading zeros are allowed, and the record must hold the text as typed: "007" is stored
        // as "007" and not as "7".
        QTest::newRow("007 and 0000") << "" << "" << 0 << "007" << "0000" << 0;
        QTest::newRow("200 and 9999") << "" << "" << 0 << "200" << "9999" << 0;
    }
    void checkPbox()
    {
        QFETCH(QString, relayId);
        QFETCH(QString, dohoList);
        QFETCH(int, relayOutput);
        QFETCH(QString, boxNo);
        QFETCH(QString, pass);
        QFETCH(int, code);
        strToField(relayId, kojinRec.relayId);
        strToField(dohoList, kojinRec.dohoList);
        kojinRec.relayOutput = uint8_t(relayOutput);
        auto* dlg = new frmPbox(nullptr);
        dlg->show();
        field(dlg, "txtPbox(1)")->setText(boxNo);
        field(dlg, "txtPbox(2)")->setText(pass);
        // Gives the focus a known start on OK, so that a focus found elsewhere afterwards was
        // moved by the check.
        button(dlg, "cmdOK")->setFocus();
        if (code != 0) {
            const Outcome o = pboxOutcome(code);
            fx.desk->expectBox(o.text, QStringLiteral("親展送信指定"), vbCritical);
            button(dlg, "cmdOK")->click();
            // A refused OK leaves the dialog open, with its window flag still set and nothing
            // written to the record.
            QCOMPARE(frmPbox::instance(), dlg);
            QCOMPARE(openWindowFlags[6], int16_t(1));
            // The dialog's own focusWidget is asked, not the application's, so the test does not
            // depend on the window being active.
            QCOMPARE(dlg->focusWidget()->objectName(), QString::fromLatin1(o.focus));
            QCOMPARE(fieldToStr(kojinRec.boxNo), QString());
            // Closes the dialog left open by the refusal, so that the checks after the branches
            // hold for both outcomes.
            button(dlg, "cmdCAN")->click();
        } else {
            button(dlg, "cmdOK")->click();
            QCOMPARE(fieldToStr(kojinRec.boxNo), boxNo);
            QCOMPARE(fieldToStr(kojinRec.boxPass), pass);
            // Either field makes this a box transmission, option 1; with both empty the option
            // goes back to 0. Box "5" without a password gives 1.
            QCOMPARE(int(kojinRec.sendOption), boxNo.isEmpty() && pass.isEmpty() ? 0 : 1);
        }
        QVERIFY(!frmPbox::instance());
        QCOMPARE(openWindowFlags[6], int16_t(0));
    }

    // (box fields of the record, station ID, output, list) -> code of the relay dialog's check.
    void checkDoho_data()
    {
        QTest::addColumn<QString>("boxNo");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("output");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("code");
        QTest::newRow("box number in the record") << "5" << "" << "1" << 0 << "1" << 3;
        QTest::newRow("password in the record") << "" << "1234" << "1" << 0 << "1" << 3;
        QTest::newRow("station 0") << "" << "" << "0" << 0 << "1" << 1;
        QTest::newRow("station 100") << "" << "" << "100" << 0 << "1" << 1;
        QTest::newRow("station with a letter") << "" << "" << "a" << 0 << "1" << 1;
        // The station is judged before the list: "0" gives code 1 although "#0" would give code 2.
        QTest::newRow("station and list both bad") << "" << "" << "0" << 0 << "#0" << 1;
        // The dialog reports the different faults of the list check under the single code 2, with
        // one message for them.
        QTest::newRow("two commas") << "" << "" << "1" << 0 << "1,,2" << 2;
        QTest::newRow("trailing comma") << "" << "" << "1" << 0 << "1," << 2;
        QTest::newRow("#0") << "" << "" << "1" << 0 << "#0" << 2;
        QTest::newRow("*5") << "" << "" << "1" << 0 << "*5" << 2;
        QTest::newRow("123") << "" << "" << "1" << 0 << "123" << 2;
        // Shows the limit the dialog applies to the list: 21 entries, each valid by itself, are
        // too many.
        QTest::newRow("21 entries") << "" << "" << "1" << 0 << entries(21) << 2;
        // With the output on and both fields empty, code 4 is reported rather than the missing
        // station or list of codes 5 and 6.
        QTest::newRow("output on, both empty") << "" << "" << "" << 1 << "" << 4;
        QTest::newRow("list without station") << "" << "" << "" << 0 << "1" << 5;
        QTest::newRow("station without list") << "" << "" << "5" << 0 << "" << 6;
        QTest::newRow("05 with a mixed list") << "" << "" << "05" << 1 << "1,2,#3,45,6*" << 0;
        QTest::newRow("output off, both empty") << "" << "" << "" << 0 << "" << 0;
    }
    void checkDoho()
    {
        QFETCH(QString, boxNo);
        QFETCH(QString, pass);
        QFETCH(QString, id);
        QFETCH(int, output);
        QFETCH(QString, list);
        QFETCH(int, code);
        strToField(boxNo, kojinRec.boxNo);
        strToField(pass, kojinRec.boxPass);
        // A station and an option that differ from the defaults are put in the record first. A
        // refused OK followed by Cancel must leave "9" and 2, and an accepted OK must overwrite
        // them, even with an empty station.
        strToField(QStringLiteral("9"), kojinRec.relayId);
        kojinRec.sendOption = 2;
        auto* dlg = new frmDoho(nullptr);
        dlg->show();
        QCOMPARE(field(dlg, "txtDoho(1)")->text(), QStringLiteral("9"));
        field(dlg, "txtDoho(1)")->setText(id);
        field(dlg, "txtDoho(2)")->setText(list);
        // The list's index is the value stored in relayOutput: 0 for しない, 1 for する.
        outputList(dlg)->setCurrentIndex(output);
        button(dlg, "cmdOK")->setFocus();
        if (code != 0) {
            const Outcome o = dohoOutcome(code);
            fx.desk->expectBox(o.text, QStringLiteral("中継同報指定"), vbCritical);
            button(dlg, "cmdOK")->click();
            QCOMPARE(frmDoho::instance(), dlg);
            QCOMPARE(dlg->focusWidget()->objectName(), QString::fromLatin1(o.focus));
            QCOMPARE(fieldToStr(kojinRec.relayId), QStringLiteral("9"));
            button(dlg, "cmdCAN")->click();
            QCOMPARE(int(kojinRec.sendOption), 2);
        } else {
            button(dlg, "cmdOK")->click();
            QCOMPARE(fieldToStr(kojinRec.relayId), id);
            QCOMPARE(fieldToStr(kojinRec.dohoList), list);
            QCOMPARE(int(kojinRec.relayOutput), output);
            // Leaving all three fields at their empty values withdraws the relay option: the 2 set
            // above becomes 0.
            QCOMPARE(int(kojinRec.sendOption), id.isEmpty() && list.isEmpty() && output == 0 ? 0 : 2);
        }
        QVERIFY(!frmDoho::instance());
        QCOMPARE(openWindowFlags[7], int16_t(0));
    }

    void dialogsShowTheRecord()
    {
        strToField(QStringLiteral("12"), kojinRec.boxNo);
        strToField(QStringLiteral("4321"), kojinRec.boxPass);
        // The dialog is not shown in this test, so the texts compared below must be in place when
        // the constructor returns.
        auto* box = new frmPbox(nullptr);
        QCOMPARE(box->windowTitle(), QStringLiteral("親展送信指定"));
        QCOMPARE(child<QGroupBox>(box, QStringLiteral("fraPbox"))->title(), QStringLiteral("親展ボックス指定"));
        QCOMPARE(child<QLabel>(box, QStringLiteral("lblPbox(1)"))->text(), QStringLiteral("宛先局のボックス番号(1-200)："));
        QCOMPARE(child<QLabel>(box, QStringLiteral("lblPbox(2)"))->text(), QStringLiteral("暗証番号(0000-9999)："));
        QCOMPARE(field(box, "txtPbox(1)")->text(), QStringLiteral("12"));
        QCOMPARE(field(box, "txtPbox(2)")->text(), QStringLiteral("4321"));
        QCOMPARE(field(box, "txtPbox(2)")->echoMode(), QLineEdit::Password);
        QCOMPARE(button(box, "cmdOK")->text(), QStringLiteral("OK"));
        QCOMPARE(button(box, "cmdCAN")->text(), QStringLiteral("ｷｬﾝｾﾙ"));
        QCOMPARE(button(box, "cmdSTD")->text(), QStringLiteral("標準に戻す"));
        // Neither OK nor Cancel was pressed, so the test deletes the dialog itself. The destructor
        // path has to reset the window flag as well.
        delete box;
        QCOMPARE(openWindowFlags[6], int16_t(0));

        strToField(QStringLiteral("7"), kojinRec.relayId);
        strToField(QStringLiteral("1,#2"), kojinRec.dohoList);
        kojinRec.relayOutput = 1;
        // The record still holds box 12 and its password. Building the relay dialog does not
        // depend on that; the conflict is tested when OK is pressed.
        auto* doho = new frmDoho(nullptr);
        QCOMPARE(doho->windowTitle(), QStringLiteral("中継同報指定"));
        QCOMPARE(child<QGroupBox>(doho, QStringLiteral("fraDoho"))->title(), QStringLiteral("中継同報指定"));
        QCOMPARE(child<QLabel>(doho, QStringLiteral("lblDoho(1)"))->text(), QStringLiteral("中継局 ID(1-99)："));
        QCOMPARE(child<QLabel>(doho, QStringLiteral("lblDoho(2)"))->text(), QStringLiteral("中継局に出力："));
        QCOMPARE(child<QLabel>(doho, QStringLiteral("lblDoho(3)"))->text(), QStringLiteral("同報宛先の短縮番号"));
        QCOMPARE(child<QLabel>(doho, QStringLiteral("lblDoho(4)"))->text(), QStringLiteral("（短縮番号：1～99，ｸﾞﾙｰﾌﾟ：#1～#9）"));
        QCOMPARE(field(doho, "txtDoho(1)")->text(), QStringLiteral("7"));
        QCOMPARE(field(doho, "txtDoho(2)")->text(), QStringLiteral("1,#2"));
        QCOMPARE(outputList(doho)->count(), 2);
        QCOMPARE(outputList(doho)->itemText(0), QStringLiteral("しない"));
        QCOMPARE(outputList(doho)->itemText(1), QStringLiteral("する"));
        QCOMPARE(outputList(doho)->currentIndex(), 1);
        delete doho;
        QCOMPARE(openWindowFlags[7], int16_t(0));
    }

    // The password is shown masked with "*" for each character, as typed.
    void passwordShowsStars()
    {
        auto* box = new frmPbox(nullptr);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QLineEdit* password = field(box, "txtPbox(2)");
        typeText(password, QStringLiteral("0123"));
        QCOMPARE(password->text(), QStringLiteral("0123"));
        // Qt takes the mask character from the style, and it is often a dot, so "*" is not
        // something a password field shows by itself.
        QCOMPARE(password->displayText(), QStringLiteral("****"));
        delete box;
    }

    // Keys are refused once the text holds the box's width; digits are OK's business.
    void keysByWidthBeforeTyping_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("beeps");
        QTest::newRow("box number takes three digits") << "txtPbox(1)" << "1234" << "123" << 1;
        QTest::newRow("password takes four") << "txtPbox(2)" << "98765" << "9876" << 1;
        // The width is compared before the key is added. "12" takes 2 bytes, less than 3, so the
        // two-byte あ is let in and the text ends at 4 bytes without a beep.
        QTest::newRow("full-width at 2 bytes passes") << "txtPbox(1)" << QStringLiteral("12あ") << QStringLiteral("12あ") << 0;
        QTest::newRow("station takes two") << "txtDoho(1)" << "123" << "12" << 1;
        QTest::newRow("list takes letters") << "txtDoho(2)" << "1,a" << "1,a" << 0;
    }
    void keysByWidthBeforeTyping()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(int, beeps);
        // The prefix of the field's name selects the dialog. The casts are needed because the two
        // branches of the conditional have unrelated pointer types.
        QDialog* dlg = box.startsWith(QStringLiteral("txtPbox")) ? static_cast<QDialog*>(new frmPbox(nullptr))
                                                                 : static_cast<QDialog*>(new frmDoho(nullptr));
        QLineEdit* edit = child<QLineEdit>(dlg, box);
        typeText(edit, typed);
        QCOMPARE(edit->text(), result);
        // The count is compared as a total, not as a difference, so the desk has to start each row
        // with no beeps.
        QCOMPARE(fx.desk->beeps, beeps);
        delete dlg;
    }

    void enterMovesOn()
    {
        auto* doho = new frmDoho(nullptr);
        doho->show();
        doho->activateWindow();
        // QApplication::focusWidget, used below, is null unless a window of the application is
        // active, so the test has to wait for the activation.
        QVERIFY(QTest::qWaitForWindowActive(doho));
        field(doho, "txtDoho(1)")->setFocus();
        QTest::keyClick(field(doho, "txtDoho(1)"), Qt::Key_Return);
        // Enter goes from the station to the output list, then to the list of numbers and to OK.
        // With station and list empty and the output off, OK's check passes, so the last Enter
        // closes the dialog without a message.
        QCOMPARE(QApplication::focusWidget(), outputList(doho));
        QTest::keyClick(outputList(doho), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), field(doho, "txtDoho(2)"));
        QTest::keyClick(field(doho, "txtDoho(2)"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), button(doho, "cmdOK"));
        // Enter on a button presses it.
        QTest::keyClick(button(doho, "cmdOK"), Qt::Key_Return);
        QVERIFY(!frmDoho::instance());
        settle();
    }

    // Cancelled by its button or by Escape, which does the same.
    void standardThenCancelKeepsRecord_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("ｷｬﾝｾﾙ") << false;
        QTest::newRow("Escape") << true;
    }
    void standardThenCancelKeepsRecord()
    {
        QFETCH(bool, escape);
        // Takes the dialog as a QDialog so that both dialogs below can be closed in the way the
        // row asks for.
        auto cancel = [escape](QDialog* dlg) {
            if (escape)
                QTest::keyClick(dlg, Qt::Key_Escape);
            else
                button(dlg, "cmdCAN")->click();
        };
        strToField(QStringLiteral("7"), kojinRec.relayId);
        strToField(QStringLiteral("1,2"), kojinRec.dohoList);
        kojinRec.relayOutput = 1;
        kojinRec.sendOption = 2;
        auto* doho = new frmDoho(nullptr);
        doho->show();
        // 標準に戻す empties only the dialog's fields and puts the focus on the first one. The record
        // changes when OK follows, so Cancel still has the old values to keep.
        button(doho, "cmdSTD")->click();
        QCOMPARE(field(doho, "txtDoho(1)")->text(), QString());
        QCOMPARE(field(doho, "txtDoho(2)")->text(), QString());
        QCOMPARE(outputList(doho)->currentIndex(), 0);
        QCOMPARE(doho->focusWidget(), field(doho, "txtDoho(1)"));
        cancel(doho);
        QVERIFY(!frmDoho::instance());
        QCOMPARE(fieldToStr(kojinRec.relayId), QStringLiteral("7"));
        QCOMPARE(fieldToStr(kojinRec.dohoList), QStringLiteral("1,2"));
        QCOMPARE(int(kojinRec.relayOutput), 1);
        QCOMPARE(int(kojinRec.sendOption), 2);

        // The relay fields are still set in the record here. OK would be refused with code 3, but
        // Cancel closes the dialog without that check.
        strToField(QStringLiteral("12"), kojinRec.boxNo);
        auto* box = new frmPbox(nullptr);
        box->show();
        // The record has no password, so one is entered to give the reset something to clear in
        // this field.
        field(box, "txtPbox(2)")->setText(QStringLiteral("1111"));
        button(box, "cmdSTD")->click();
        QCOMPARE(field(box, "txtPbox(1)")->text(), QString());
        QCOMPARE(field(box, "txtPbox(2)")->text(), QString());
        QCOMPARE(box->focusWidget(), field(box, "txtPbox(1)"));
        cancel(box);
        QVERIFY(!frmPbox::instance());
        QCOMPARE(fieldToStr(kojinRec.boxNo), QStringLiteral("12"));
        settle();
    }

    // ---- Opening from the individual window -------------------------------------------------

    void openingRefusals()
    {
        Entry e(QStringLiteral("n"), QStringLiteral("y"), QStringLiteral("1"));
        KojinRecord rec = makeRecord(e);
        strToField(QStringLiteral("3"), rec.relayId);
        strToField(QStringLiteral("1,2"), rec.dohoList);
        rec.sendOption = 2;
        const int16_t idx = addEntry(rec);
        frmKojin* w = openKojin(2, idx);

        // First refusal: no dialog is open, but the record loaded from the entry has relay fields.
        fx.desk->expectBox(QStringLiteral("中継同報が指定されています。中継局IDと同報宛先を空白にしなければ指定できません。"),
                           kModify, vbCritical);
        button(w, "cmdPBOX")->click();
        QVERIFY(!frmPbox::instance());

        button(w, "cmdDoho")->click();
        QVERIFY(frmDoho::instance());
        // Now both reasons apply, the relay fields and the open relay dialog. The message about
        // the open dialog is expected, so that test has to come before the one on the record.
        fx.desk->expectBox(QStringLiteral("中継同報ダイアログを閉じなければ指定できません。"), kModify, vbCritical);
        button(w, "cmdPBOX")->click();
        QVERIFY(!frmPbox::instance());

        // After the relay option is cleared, the box dialog opens.
        button(frmDoho::instance(), "cmdSTD")->click();
        button(frmDoho::instance(), "cmdOK")->click();
        // The reset followed by OK writes the empty fields to the record and drops the option from
        // 2 to 0, which removes both obstacles for the box dialog.
        QCOMPARE(int(kojinRec.sendOption), 0);
        button(w, "cmdPBOX")->click();
        QVERIFY(frmPbox::instance());
        QCOMPARE(openWindowFlags[6], int16_t(1));
        // The record holds no box number yet, so this refusal rests on the open box dialog alone.
        fx.desk->expectBox(QStringLiteral("親展送信ダイアログを閉じなければ指定できません。"), kModify, vbCritical);
        button(w, "cmdDoho")->click();
        QVERIFY(!frmDoho::instance());

        field(frmPbox::instance(), "txtPbox(1)")->setText(QStringLiteral("8"));
        button(frmPbox::instance(), "cmdOK")->click();
        // After OK the box dialog is closed and box "8" is in the record, so the refusal now comes
        // from the record, with its own message.
        fx.desk->expectBox(QStringLiteral("親展送信が指定されています。親展送信宛先局ボックス番号を空白にしなければ指定できません。"),
                           kModify, vbCritical);
        button(w, "cmdDoho")->click();
        QVERIFY(!frmDoho::instance());

        // The entry is stored with the box option.
        button(w, "cmdKjnOK")->click();
        settle();
        // Read back from the store, not from kojinRec: the entry was added with option 2, station
        // "3" and list "1,2", and must now hold the box only.
        const KojinRecord r = stored(idx);
        QCOMPARE(int(r.sendOption), 1);
        QCOMPARE(fieldToStr(r.boxNo), QStringLiteral("8"));
        QCOMPARE(fieldToStr(r.relayId), QString());
        QCOMPARE(fieldToStr(r.dohoList), QString());
    }

    void dialogCentredOverWindow()
    {
        frmKojin* w = openKojin(1, 0);
        button(w, "cmdPBOX")->click();
        frmPbox* box = frmPbox::instance();
        QVERIFY(box);
        // The position is compared only after the dialog is on the screen, since a window system
        // may still place it while it is being shown.
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // Both are windows, so their geometries are in screen coordinates and can be compared
        // directly. Centres are rounded to whole pixels, hence the tolerance of 2.
        QVERIFY(qAbs(box->geometry().center().x() - w->geometry().center().x()) <= 2);
        QVERIFY(qAbs(box->geometry().center().y() - w->geometry().center().y()) <= 2);
        button(box, "cmdCAN")->click();
        w->close();
    }

    // Pressing the button again discards the open dialog with its edits.
    void freshDialogReplacesOpenOne()
    {
        frmKojin* w = openKojin(1, 0);
        button(w, "cmdPBOX")->click();
        // A QPointer turns null when its object is destroyed, which lets the test see that the
        // first dialog is really gone and not just hidden.
        QPointer<frmPbox> first = frmPbox::instance();
        field(first, "txtPbox(1)")->setText(QStringLiteral("55"));
        button(w, "cmdPBOX")->click();
        QVERIFY(!first);
        frmPbox* second = frmPbox::instance();
        QVERIFY(second);
        QCOMPARE(field(second, "txtPbox(1)")->text(), QString());
        // The first dialog's destruction resets this flag and the second's opening sets it. The
        // old dialog must therefore go before the new one is made, or the flag would read 0 with a
        // dialog open.
        QCOMPARE(openWindowFlags[6], int16_t(1));
        // The dialogs are children of the individual window, so a discarded one that was still
        // alive would be counted here.
        QCOMPARE(w->findChildren<frmPbox*>().size(), 1);
        // The second dialog is still open; closing its window has to take it along and reset its
        // flag.
        w->close();
        settle();
        QCOMPARE(openWindowFlags[6], int16_t(0));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file,
// and it has to come after the class.
KARUMIO_TEST_MAIN(PboxDohoTest)
#include "tst_pbox_doho.moc"
