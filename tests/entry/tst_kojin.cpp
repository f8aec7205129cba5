// The individual entry window driven as a user would: opening in its four ways, the typing
// rules of its boxes (the two-line department above all), OK with its checks and messages,
// the change detection, Cancel, Help, closing, and the import's correction mode.
#include "tst_kojin_helpers.h"
#include "typing.h"
#include "ui/flexgrid.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QLabel>

using namespace kojintest;

namespace {

// Repeats characters, not bytes, while the boxes count bytes. rep(FW, 20) is 20 characters and 40
// bytes, and rep("a", 40) is 40 of both, so the two fill a 40-byte line equally.
QString rep(const QString& s, int n)
{
    return s.repeated(n);
}

const QString FW = QStringLiteral("あ");   // a full-width character, 2 bytes

// Shared ending of the import mode's messages. Each of them puts its own first line about the
// faulty field, closed by "\r\n", in front of this text.
const QString kTaiwaTail = QStringLiteral(
    "「登録しない」ﾎﾞﾀﾝを押下すると、このﾚｺｰﾄﾞは登録されません。\r\n"
    "「読み込み中止」ﾎﾞﾀﾝを押下すると、以降のﾃﾞｰﾀ読み込みを中止します。");

} // namespace

// Each test opens a window through a helper, works on its widgets by name or index, and then
// checks the widgets, the working record kojinRec, the stored entries and the shared state flags.
// A message box has to be announced with fx.desk->expectBox before the click that raises it, and
// beeps and help calls are read back from fx.desk. A slot named like another with _data added
// supplies its rows. The host's list of told events shows which notices the window sent and in
// what order.
class KojinTest : public QObject {
    Q_OBJECT

    Fixture fx;

    // Fills the required fields of an open window.
    static void fillRequired(QWidget* w, const QString& name, const QString& yomi, const QString& fax)
    {
        // Index 3 is left out because the department is a multi-line box, reached with dept().
        // setText does not go through the key filter, so okChecks can use this to put a "[" into
        // the fax box that typing would refuse.
        txt(w, 1)->setText(name);
        txt(w, 2)->setText(yomi);
        txt(w, 4)->setText(fax);
    }

    // QApplication::focusWidget() only names a widget of the active window, so tests that follow
    // the focus with it must call this first. A failing QVERIFY leaves just this helper, not the
    // test that called it; the test then runs on with the failure recorded.
    static void activate(QWidget* w)
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private slots:
    // Qt Test runs init and cleanup around every data row, not once per test function, so rows
    // cannot lean on entries or state left by the row before.
    void init() { fx.init(); }
    void cleanup() { fx.cleanup(); }

    // ---- Opening ----------------------------------------------------------------------------

    void controlsAndCaptions()
    {
        // The two arguments choose the way of opening: (1, 0) gives a blank new entry, (1, index)
        // a new entry copied from a stored one, and (2, index) the correction of a stored one. The
        // import's window is opened by execKojinForImport instead.
        frmKojin* w = openKojin(1, 0);
        const QStringList labels = {QStringLiteral("名前(&N)"), QStringLiteral("ふりがな(&S)"),
                                    QStringLiteral("所属(&W)"), QStringLiteral("ﾌｧｸｽ番号(&F)"),
                                    QStringLiteral("電話番号(&T)"), QStringLiteral("E-mail(&E)"),
                                    QStringLiteral("メモ(&M)")};
        // The controls are numbered from 1 and the caption list from 0, hence labels[i - 1].
        for (int i = 1; i <= 7; ++i) {
            auto* label = child<QLabel>(w, QStringLiteral("lblKjn(%1)").arg(i));
            QVERIFY(label);
            QCOMPARE(label->text(), labels[i - 1]);
            // The buddy is where the label's Alt key leads. The cast to QWidget is needed because
            // the department's editor and the line edits are different classes, and the
            // conditional operator needs one common pointer type.
            QCOMPARE(label->buddy(), i == 3 ? static_cast<QWidget*>(dept(w)) : txt(w, i));
        }
        // The blank at the end belongs to the caption, so the comparison fails if it is trimmed.
        QCOMPARE(child<QCheckBox>(w, QStringLiteral("chkKjnOKO"))->text(), QStringLiteral("お好み登録(&L) "));
        QCOMPARE(child<QLabel>(w, QStringLiteral("lblComM"))->text(), QStringLiteral("通信モード(&R)"));
        QCOMPARE(button(w, "cmdPBOX")->text(), QStringLiteral("親展ボックス指定"));
        QCOMPARE(button(w, "cmdDoho")->text(), QStringLiteral("中継同報"));
        QCOMPARE(button(w, "cmdKjnOK")->text(), QStringLiteral("OK"));
        QCOMPARE(button(w, "cmdKjnCan")->text(), QStringLiteral("ｷｬﾝｾﾙ"));
        QCOMPARE(button(w, "cmdHLP")->text(), QStringLiteral("ヘルプ"));
        // All three buttons share one width here. The import mode has longer captions and widens
        // them to 1250, which importShowsOnlyMissingFields checks.
        for (const char* b : {"cmdKjnOK", "cmdKjnCan", "cmdHLP"})
            QCOMPARE(button(w, b)->width(), twipsToPixels(1000));
        auto* naisen = child<QComboBox>(w, QStringLiteral("cboKjnNaisen"));
        QCOMPARE(naisen->count(), 3);
        QCOMPARE(naisen->itemText(0), QStringLiteral("外線"));
        QCOMPARE(naisen->itemText(2), QStringLiteral("しない"));
        auto* com = child<QComboBox>(w, QStringLiteral("cboComM"));
        QCOMPARE(com->itemText(1), QStringLiteral("Ｇ４自動"));
        auto* oko = child<QComboBox>(w, QStringLiteral("cboKjnOKO"));
        QCOMPARE(oko->count(), 5);
        QCOMPARE(oko->itemText(4), QStringLiteral("お好み５"));
        QVERIFY(child<QLabel>(w, QStringLiteral("lblDate")));

        // Slot 4 of openWindowFlags stands for this window and goes back to 0 when it closes. Slot
        // 7 does the same for the relay dialog.
        QCOMPARE(openWindowFlags[4], int16_t(1));
        QCOMPARE(frmKojin::instance(), w);
        QCOMPARE(getWindowTitle(4), kNew);
        // Centred on the screen.
        const QRect screen = w->screen()->availableGeometry();
        // Integer centres are rounded, so a difference of up to 2 pixels in either direction is
        // accepted.
        QVERIFY(qAbs(w->frameGeometry().center().x() - screen.center().x()) <= 2);
        QVERIFY(qAbs(w->frameGeometry().center().y() - screen.center().y()) <= 2);
        w->close();
    }

    void freshEntryStartsFromDefaults_data()
    {
        // The option decides which group of transmission fields a new entry takes over from the
        // defaults: none for 0, the box number and its password for 1, the relay fields for 2.
        QTest::addColumn<int>("option");
        QTest::newRow("no option") << 0;
        QTest::newRow("confidential box") << 1;
        QTest::newRow("relay broadcast") << 2;
    }
    void freshEntryStartsFromDefaults()
    {
        QFETCH(int, option);
        DefaultInfo d = {};
        d.naisen = 1;
        d.comMode = 2;
        d.sendOption = int16_t(option);
        d.relayOutput = 1;
        strToField(QStringLiteral("総務部\r\n経理課"), d.busho);
        strToField(QStringLiteral("03-1111-2222"), d.faxNo);
        strToField(QStringLiteral("03-3333"), d.telNo);
        strToField(QStringLiteral("a@b.jp"), d.email);
        strToField(QStringLiteral("既定のメモ"), d.memo);
        // Both groups of transmission fields are filled whatever the option is. Only then can a
        // row show that the group not belonging to its option is dropped, rather than having been
        // empty from the start.
        strToField(QStringLiteral("12"), d.boxNo);
        strToField(QStringLiteral("1234"), d.boxPass);
        strToField(QStringLiteral("7"), d.relayId);
        strToField(QStringLiteral("1,2"), d.dohoList);
        QCOMPARE(VN_IniInfoSetDefaultInfo(d), int16_t(0));
        // Whatever the working record last held does not go into the new entry.
        strToField(QStringLiteral("前の人"), kojinRec.name);
        strToField(QStringLiteral("x"), kojinRec.reserved1);
        // These values differ from the defaults, so the checks can tell a leftover from a default.
        // With option 2 the relay id must be "7" and not "99", and the box number must be empty,
        // neither "200" nor "12".
        strToField(QStringLiteral("99"), kojinRec.relayId);
        strToField(QStringLiteral("200"), kojinRec.boxNo);

        frmKojin* w = openKojin(1, 0);
        QCOMPARE(w->windowTitle(), kNew);
        QCOMPARE(child<QLabel>(w, QStringLiteral("lblDate"))->text(), getTodayCaption());
        QCOMPARE(txt(w, 1)->text(), QString());
        QCOMPARE(txt(w, 2)->text(), QString());
        QCOMPARE(deptText(w), QStringLiteral("総務部\r\n経理課"));
        QCOMPARE(txt(w, 4)->text(), QStringLiteral("03-1111-2222"));
        QCOMPARE(txt(w, 5)->text(), QStringLiteral("03-3333"));
        QCOMPARE(txt(w, 6)->text(), QStringLiteral("a@b.jp"));
        QCOMPARE(txt(w, 7)->text(), QStringLiteral("既定のメモ"));
        QCOMPARE(child<QComboBox>(w, QStringLiteral("cboKjnNaisen"))->currentIndex(), 1);
        QCOMPARE(child<QComboBox>(w, QStringLiteral("cboComM"))->currentIndex(), 2);
        QVERIFY(!child<QCheckBox>(w, QStringLiteral("chkKjnOKO"))->isChecked());
        // A new entry begins without a favorite, and the list can only be used while the check box
        // is set.
        QVERIFY(!child<QComboBox>(w, QStringLiteral("cboKjnOKO"))->isEnabled());

        // The window shows none of these fields itself, so they are read from the working record,
        // which must be ready as soon as the window is open. Option 1 leaves "12" and "1234" with
        // empty relay fields, option 2 leaves "7", "1,2" and an output of 1 with empty box fields,
        // and option 0 leaves all of them empty or 0.
        QCOMPARE(int(kojinRec.sendOption), option);
        QCOMPARE(fieldToStr(kojinRec.boxNo), option == 1 ? QStringLiteral("12") : QString());
        QCOMPARE(fieldToStr(kojinRec.boxPass), option == 1 ? QStringLiteral("1234") : QString());
        QCOMPARE(fieldToStr(kojinRec.relayId), option == 2 ? QStringLiteral("7") : QString());
        QCOMPARE(fieldToStr(kojinRec.dohoList), option == 2 ? QStringLiteral("1,2") : QString());
        QCOMPARE(int(kojinRec.relayOutput), option == 2 ? 1 : 0);
        QCOMPARE(fieldToStr(kojinRec.reserved1), QString());
        QCOMPARE(fieldToStr(kojinRec.name), QString());
        w->close();
    }

    void correctionShowsStoredEntry()
    {
        Entry e(QStringLiteral("山田太郎"), QStringLiteral("やまだ"), QStringLiteral("03-1234"),
                QStringLiteral("営業部\r\n一課"), QStringLiteral("090"));
        e.email = QStringLiteral("y@x.jp");
        e.memo = QStringLiteral("メモ");
        e.naisen = 1;
        // Favorites are stored counting from 1, with 0 for none, while the list counts from 0. The
        // stored 3 therefore selects index 2 below, and okRegistersNewEntry goes the other way,
        // from index 3 to a stored 4.
        e.okonomi = 3;
        e.comMode = 1;
        e.year = 1999;
        // Month and day share one number, the month times 256 plus the day: 31 December is 12 *
        // 256 + 31 = 3103.
        e.monthDay = 12 * 256 + 31;
        const int16_t idx = addEntry(makeRecord(e));
        frmKojin* w = openKojin(2, idx);
        QCOMPARE(w->windowTitle(), kModify);
        QCOMPARE(child<QLabel>(w, QStringLiteral("lblDate"))->text(), getRegDateCaption(1999, 12 * 256 + 31));
        QCOMPARE(txt(w, 1)->text(), e.name);
        QCOMPARE(txt(w, 2)->text(), e.yomi);
        QCOMPARE(deptText(w), e.busho);
        QCOMPARE(txt(w, 4)->text(), e.fax);
        QCOMPARE(txt(w, 5)->text(), e.tel);
        QCOMPARE(txt(w, 6)->text(), e.email);
        QCOMPARE(txt(w, 7)->text(), e.memo);
        QCOMPARE(child<QComboBox>(w, QStringLiteral("cboKjnNaisen"))->currentIndex(), 1);
        QCOMPARE(child<QComboBox>(w, QStringLiteral("cboComM"))->currentIndex(), 1);
        QVERIFY(child<QCheckBox>(w, QStringLiteral("chkKjnOKO"))->isChecked());
        QVERIFY(child<QComboBox>(w, QStringLiteral("cboKjnOKO"))->isEnabled());
        QCOMPARE(child<QComboBox>(w, QStringLiteral("cboKjnOKO"))->currentIndex(), 2);
        w->close();
    }

    void unreadableEntryOpensAnyway()
    {
        // The title is still empty when the read fails.
        fx.desk->expectBox(QStringLiteral("個人データ読み出しエラー"), QString(), vbCritical);
        // No entry has been added, so reading index 77 fails. The failure is reported but does not
        // stop the opening, and the window still comes up with the correction caption.
        frmKojin* w = openKojin(2, 77);
        QCOMPARE(w->windowTitle(), kModify);
        w->close();
    }

    // The right-click menu of the text boxes is the toolkit's, in Japanese like the rest.
    void contextMenuIsJapanese_data()
    {
        QTest::addColumn<int>("box");
        QTest::newRow("name") << 1;
        QTest::newRow("department") << 3;
    }
    void contextMenuIsJapanese()
    {
        QFETCH(int, box);
        frmKojin* w = openKojin(1, 0);
        // A scroll area gets its mouse-related events through its viewport, so for the department
        // the event goes there and not to the editor itself.
        QWidget* target = box == 3 ? dept(w)->viewport() : static_cast<QWidget*>(txt(w, box));
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &event);
        // The menu may not be up yet when sendEvent returns, so the check is repeated until a
        // popup is active or the time runs out.
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QStringList shown;
        // The shortcut follows the caption after a tab in an action's text. Cutting there leaves
        // only the words to compare, independent of the key names.
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                shown << a->text().section(QLatin1Char('\t'), 0, 0);
        // A failing QCOMPARE leaves the test at once, so the menu is closed first and cannot stay
        // open as the active popup. The captions were already copied into shown.
        menu->close();
        QCOMPARE(shown, (QStringList{QStringLiteral("元に戻す(&U)"), QStringLiteral("やり直す(&R)"),
                                     QStringLiteral("切り取り(&T)"), QStringLiteral("コピー(&C)"),
                                     QStringLiteral("貼り付け(&P)"), QStringLiteral("削除"),
                                     QStringLiteral("すべてを選択")}));
        w->close();
    }

    // A pasted copy starts without a reading, and OK makes a new entry even when the copy
    // ends up equal to its source.
    void pastedCopyIsNewEntry()
    {
        Entry e(QStringLiteral("佐藤"), QStringLiteral("さとう"), QStringLiteral("06-1111"));
        e.busho = QStringLiteral("技術部");
        const int16_t src = addEntry(makeRecord(e));
        frmKojin* w = openKojin(1, src);
        QCOMPARE(w->windowTitle(), kNew);
        QCOMPARE(child<QLabel>(w, QStringLiteral("lblDate"))->text(), getTodayCaption());
        QCOMPARE(txt(w, 1)->text(), e.name);
        QCOMPARE(txt(w, 2)->text(), QString());
        QCOMPARE(deptText(w), e.busho);
        QCOMPARE(txt(w, 4)->text(), e.fax);

        // The copy opens without a reading, so the first OK is refused: the message comes, the
        // focus moves to the reading, and the window stays open for the second try.
        fx.desk->expectBox(QStringLiteral("ふりがなが設定されていません。"), kNew, vbCritical);
        button(w, "cmdKjnOK")->click();
        QCOMPARE(w->focusWidget(), txt(w, 2));
        QVERIFY(frmKojin::instance());

        // With the source's reading typed back in, the copied fields equal the source. The total
        // of 2 then proves that OK appended an entry instead of taking the copy for an unchanged
        // one.
        txt(w, 2)->setText(e.yomi);
        button(w, "cmdKjnOK")->click();
        settle();
        QVERIFY(!frmKojin::instance());
        QCOMPARE(kojinTotal(), int16_t(2));
        // The new entry takes the index right after its source. It carries today's year, while the
        // source keeps its 2020, so the write did not touch the source.
        const KojinRecord copy = stored(src + 1);
        QCOMPARE(fieldToStr(copy.name), e.name);
        QCOMPARE(copy.regYear, todayYear);
        QCOMPARE(stored(src).regYear, int16_t(2020));
    }

    // ---- Typing -----------------------------------------------------------------------------

    void isLegalFaxNumber_data()
    {
        // Legal characters run from 32 to 126 without "[" and "]". The rows sit on both ends of
        // that range and just outside it; the yen sign and the full-width and half-width Japanese
        // characters lie above it. An empty string has no first character to judge and counts as
        // not legal.
        QTest::addColumn<QString>("ch");
        QTest::addColumn<bool>("legal");
        QTest::newRow("blank (32)") << " " << true;
        QTest::newRow("tilde (126)") << "~" << true;
        QTest::newRow("only the first character counts") << "1[" << true;
        QTest::newRow("[") << "[" << false;
        QTest::newRow("]") << "]" << false;
        QTest::newRow("DEL (127)") << "\x7f" << false;
        QTest::newRow("tab") << "\t" << false;
        QTest::newRow("full-width digit") << QStringLiteral("１") << false;
        QTest::newRow("half-width kana") << QStringLiteral("ｱ") << false;
        QTest::newRow("yen sign") << QStringLiteral("¥") << false;
        QTest::newRow("empty") << "" << false;
    }
    void isLegalFaxNumber()
    {
        QFETCH(QString, ch);
        QFETCH(bool, legal);
        QCOMPARE(frmKojin::IsLegalFaxNumber(ch), legal);
    }

    void singleLineKeys_data()
    {
        // Limits are in bytes: a full-width character takes 2, a half-width one 1, half-width kana
        // included. Each refused key gives one beep and leaves the text alone, and the keys after
        // it are still judged on their own.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("beeps");
        const QString name39 = rep(QStringLiteral("a"), 39);
        QTest::newRow("name 40 bytes takes nothing") << 1 << rep(FW, 20) << QStringLiteral("a") << rep(FW, 20) << 1;
        QTest::newRow("name 39 takes half-width") << 1 << name39 << QStringLiteral("b") << name39 + QStringLiteral("b") << 0;
        // 39 + 2 = 41 bytes would pass the limit of 40, so the character is refused whole. The row
        // above shows that one more byte still fits.
        QTest::newRow("name 39 refuses full-width") << 1 << name39 << FW << name39 << 1;
        // Half-width kana lies outside ASCII but counts as 1 byte here: 79 + 1 = 80 still fits. A
        // count in UTF-8 bytes would refuse it.
        QTest::newRow("reading 79 takes half-width kana") << 2 << rep(QStringLiteral("a"), 79) << QStringLiteral("ｱ") << rep(QStringLiteral("a"), 79) + QStringLiteral("ｱ") << 0;
        QTest::newRow("fax takes printable ASCII") << 4 << QString() << QStringLiteral("03-1234 (5) #*") << QStringLiteral("03-1234 (5) #*") << 0;
        // Three keys are typed: "[" and "]" are refused with a beep each, and the "1" between them
        // is taken, which gives "01" and 2 beeps.
        QTest::newRow("fax refuses [ and ]") << 4 << QStringLiteral("0") << QStringLiteral("[1]") << QStringLiteral("01") << 2;
        QTest::newRow("fax refuses full-width digit") << 4 << QStringLiteral("0") << QStringLiteral("１") << QStringLiteral("0") << 1;
        QTest::newRow("fax refuses half-width kana") << 4 << QString() << QStringLiteral("ｱ") << QString() << 1;
        QTest::newRow("memo 63 refuses full-width") << 7 << rep(QStringLiteral("m"), 63) << FW << rep(QStringLiteral("m"), 63) << 1;
        // The "2" brings the box to its 32 bytes and the "3" is refused, so one of the two keys
        // beeps.
        QTest::newRow("telephone 32 bytes") << 5 << rep(QStringLiteral("1"), 31) << QStringLiteral("23") << rep(QStringLiteral("1"), 31) + QStringLiteral("2") << 1;
    }
    void singleLineKeys()
    {
        QFETCH(int, field);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(int, beeps);
        frmKojin* w = openKojin(1, 0);
        QLineEdit* box = txt(w, field);
        // The starting texts all keep to the limits, so the beeps counted at the end come from the
        // typed keys alone.
        box->setText(start);
        box->setCursorPosition(int(start.size()));
        typeText(box, typed);
        QCOMPARE(box->text(), result);
        QCOMPARE(fx.desk->beeps, beeps);
        w->close();
    }

    void pasteIntoNameIsTrimmed()
    {
        frmKojin* w = openKojin(1, 0);
        // 25 full-width characters are 50 bytes and arrive as one change. The text is cut to 40
        // bytes, which is 20 characters, with a single beep for the whole paste rather than one
        // for each character lost.
        txt(w, 1)->insert(rep(FW, 25));
        QCOMPARE(txt(w, 1)->text(), rep(FW, 20));
        QCOMPARE(fx.desk->beeps, 1);
        w->close();
    }

    void enterMovesOn()
    {
        frmKojin* w = openKojin(1, 0);
        activate(w);
        txt(w, 1)->setFocus();
        // Enter acts like a move to the next field and leaves no character behind. On the check
        // box further down it must not toggle the mark either.
        QTest::keyClick(txt(w, 1), Qt::Key_Return);
        QCOMPARE(txt(w, 1)->text(), QString());
        QCOMPARE(QApplication::focusWidget(), txt(w, 2));
        auto* naisen = child<QComboBox>(w, QStringLiteral("cboKjnNaisen"));
        naisen->setFocus();
        QTest::keyClick(naisen, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), txt(w, 5));
        auto* chk = child<QCheckBox>(w, QStringLiteral("chkKjnOKO"));
        chk->setFocus();
        QTest::keyClick(chk, Qt::Key_Return);
        QVERIFY(!chk->isChecked());
        // The favorites list is disabled, so the focus goes on to the communication mode.
        QCOMPARE(QApplication::focusWidget(), child<QComboBox>(w, QStringLiteral("cboComM")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), button(w, "cmdPBOX"));
        w->close();
    }

    // (text, caret, key) -> (text, caret, beep, focus moved on). Texts in the stored form;
    // "\r" as the key is Enter.
    void deptKeys_data()
    {
        // Carets count in the stored form, where a line break is two characters. In "abc\r\nde"
        // the second line thus begins at 5, although the editor itself has a single break
        // character there.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("resultCaret");
        QTest::addColumn<bool>("beep");
        QTest::addColumn<bool>("movedOn");
        const QString CRLF = QStringLiteral("\r\n");
        const QString enter = QStringLiteral("\r");
        const QString a = QStringLiteral("a");
        // On an empty first line Enter inserts the break, and the caret lands behind its two
        // characters, at 2. Where a second line already exists, as in the next row, Enter adds
        // nothing and only goes to its start.
        QTest::newRow("Enter on empty line 1 breaks the line")
            << QString() << 0 << enter << CRLF << 2 << false << false;
        QTest::newRow("Enter on line 1 jumps to line 2")
            << QStringLiteral("abc\r\nde") << 1 << enter << QStringLiteral("abc\r\nde") << 5 << false << false;
        QTest::newRow("Enter on line 2 moves on")
            << QStringLiteral("abc\r\nde") << 6 << enter << QStringLiteral("abc\r\nde") << 6 << false << true;
        // These two rows start from the same unbroken text and differ only in the caret. Behind
        // all 45 letters Enter leaves the box. At 10 it splits the text into 10 and 35 letters and
        // puts the caret at 10 + 2 = 12.
        QTest::newRow("Enter behind 45 half-width letters moves on")
            << rep(a, 45) << 45 << enter << rep(a, 45) << 45 << false << true;
        QTest::newRow("Enter in 45 half-width letters breaks the line")
            << rep(a, 45) << 10 << enter << rep(a, 10) + CRLF + rep(a, 35) << 12 << false << false;
        QTest::newRow("tail crossing 40 bytes gets a real break")
            << rep(FW, 15) + rep(a, 10) << 25 << QStringLiteral("k")
            << rep(FW, 15) + CRLF + rep(a, 10) + QStringLiteral("k") << 28 << false << false;
        QTest::newRow("letter typed in front of the tail goes to line 2 with the caret")
            << rep(FW, 15) + rep(a, 10) << 15 << QStringLiteral("b")
            << rep(FW, 15) + CRLF + QStringLiteral("b") + rep(a, 10) << 18 << false << false;
        QTest::newRow("full line 1 refuses half-width")
            << rep(FW, 20) + CRLF + QStringLiteral("x") << 20 << a << rep(FW, 20) + CRLF + QStringLiteral("x") << 20 << true << false;
        QTest::newRow("line 1 at 39 refuses full-width")
            << rep(a, 39) + CRLF << 39 << FW << rep(a, 39) + CRLF << 39 << true << false;
        QTest::newRow("line 1 at 39 takes half-width")
            << rep(a, 39) + CRLF << 39 << QStringLiteral("b") << rep(a, 39) + QStringLiteral("b") + CRLF << 40 << false << false;
        QTest::newRow("full line 2 refuses")
            << QStringLiteral("x") + CRLF + rep(FW, 20) << 23 << a << QStringLiteral("x") + CRLF + rep(FW, 20) << 23 << true << false;
        QTest::newRow("line 2 at 39 refuses full-width")
            << QStringLiteral("x") + CRLF + rep(a, 39) << 42 << FW << QStringLiteral("x") + CRLF + rep(a, 39) << 42 << true << false;
        QTest::newRow("line 2 at 39 takes half-width")
            << QStringLiteral("x") + CRLF + rep(a, 39) << 42 << a << QStringLiteral("x") + CRLF + rep(a, 40) << 43 << false << false;
        // Without a break the text may run to 80 bytes, the room of both lines together. 40
        // full-width characters use that up, so even one half-width letter is refused, wherever
        // the caret stands.
        QTest::newRow("80 bytes on one line refuse more")
            << rep(FW, 40) << 0 << a << rep(FW, 40) << 0 << true << false;
        QTest::newRow("79 bytes on one line take half-width")
            << rep(a, 79) << 79 << a << rep(a, 80) << 80 << false << false;
    }
    void deptKeys()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, key);
        QFETCH(QString, result);
        QFETCH(int, resultCaret);
        QFETCH(bool, beep);
        QFETCH(bool, movedOn);
        frmKojin* w = openKojin(1, 0);
        activate(w);
        // The editor separates lines with "\n", the stored form with "\r\n". The row's text is
        // converted on the way in, and deptText() gives the stored form back.
        dept(w)->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(deptText(w), text);   // the starting text is one the change rule keeps
        // Setting the text must not beep, or the count after the key would not belong to the key.
        QCOMPARE(fx.desk->beeps, 0);
        dept(w)->setFocus();
        setDeptCaret(w, caret);
        if (key == QStringLiteral("\r"))
            QTest::keyClick(dept(w), Qt::Key_Return);
        else
            typeText(dept(w), key);
        QCOMPARE(deptText(w), result);
        QCOMPARE(deptCaret(w), resultCaret);
        QCOMPARE(fx.desk->beeps, beep ? 1 : 0);
        QCOMPARE(QApplication::focusWidget() != dept(w), movedOn);
        // Leaving the department always leads to the fax number, the next box in order.
        if (movedOn)
            QCOMPARE(QApplication::focusWidget(), txt(w, 4));
        w->close();
    }

    // Text pasted into an empty department -> what stays, and whether it beeps.
    void deptChange_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("beep");
        const QString CRLF = QStringLiteral("\r\n");
        const QString a = QStringLiteral("a");
        // The department has two lines. The third is dropped, which costs text and therefore
        // beeps.
        QTest::newRow("three lines keep two") << QStringLiteral("one\ntwo\nthree") << QStringLiteral("one\r\ntwo") << true;
        // 30 bytes of full-width text and 30 letters make 60 bytes, more than a line. The letters
        // move down together and fit, so nothing is lost and there is no beep. In the next row 50
        // letters move down, 10 more than the line holds, so those are cut with a beep.
        QTest::newRow("soft wrap becomes a break")
            << rep(FW, 15) + rep(a, 30) << rep(FW, 15) + CRLF + rep(a, 30) << false;
        QTest::newRow("soft wrap with a long tail is cut")
            << rep(FW, 15) + rep(a, 50) << rep(FW, 15) + CRLF + rep(a, 40) << true;
        QTest::newRow("long line 2 is cut")
            << QStringLiteral("x\n") + rep(FW, 25) << QStringLiteral("x") + CRLF + rep(FW, 20) << true;
        // 45 full-width characters are 90 bytes, cut to 80. No break is put in, because there is
        // no run of half-width letters at the end to move down.
        QTest::newRow("one line over 80 bytes is cut") << rep(FW, 45) << rep(FW, 40) << true;
        // A single run of half-width letters stays as one line even beyond 40 bytes. Such a line
        // passes here and is turned down only by OK, as the last row of okChecks shows.
        QTest::newRow("half-width line without wrap stays") << rep(a, 60) << rep(a, 60) << false;
    }
    void deptChange()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, result);
        QFETCH(bool, beep);
        frmKojin* w = openKojin(1, 0);
        dept(w)->insertPlainText(pasted);
        QCOMPARE(deptText(w), result);
        QCOMPARE(fx.desk->beeps, beep ? 1 : 0);
        w->close();
    }

    // An input method's commit of several characters stops where key-by-key typing would.
    void inputMethodCommit_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("beeps");
        const QString a = QStringLiteral("a");
        // Even the first of the three characters would make 39 + 2 = 41 bytes, so nothing is
        // taken, and the whole commit beeps once.
        QTest::newRow("name stops at 40 bytes") << 1 << rep(a, 39) << QStringLiteral("あいう") << rep(a, 39) << 1;
        // 36 bytes leave room for two full-width characters, which reach exactly 40. The third is
        // dropped with one beep.
        QTest::newRow("name takes what fits") << 1 << rep(a, 36) << QStringLiteral("あいう") << rep(a, 36) + QStringLiteral("あい") << 1;
        // The commit ends at the first refused character. The "3" behind the full-width digit is
        // legal but is dropped with it, unlike single keys, where a legal one after a refused one
        // is still taken.
        QTest::newRow("fax stops at a full-width character") << 4 << QStringLiteral("03") << QStringLiteral("-1２3") << QStringLiteral("03-1") << 1;
        QTest::newRow("department breaks the line as typing would")
            << 3 << rep(FW, 15) << QStringLiteral("abcdefghijklm")
            << rep(FW, 15) + QStringLiteral("\r\nabcdefghijklm") << 0;
        QTest::newRow("department line 2 stops at 40 bytes")
            << 3 << QStringLiteral("x\r\n") + rep(a, 39) << QStringLiteral("あいう")
            << QStringLiteral("x\r\n") + rep(a, 39) << 1;
        QTest::newRow("department line 2 takes what fits")
            << 3 << QStringLiteral("x\r\n") + rep(a, 36) << QStringLiteral("あいう")
            << QStringLiteral("x\r\n") + rep(a, 36) + QStringLiteral("あい") << 1;
    }
    void inputMethodCommit()
    {
        QFETCH(int, field);
        QFETCH(QString, start);
        QFETCH(QString, commit);
        QFETCH(QString, result);
        QFETCH(int, beeps);
        frmKojin* w = openKojin(1, 0);
        QWidget* box = nullptr;
        if (field == 3) {
            dept(w)->setPlainText(QString(start).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            // Setting the text of the editor leaves its caret at the start, whereas setText on a
            // line edit leaves it at the end. Without this the commit would go in front of the
            // starting text.
            dept(w)->moveCursor(QTextCursor::End);
            box = dept(w);
        } else {
            txt(w, field)->setText(start);
            box = txt(w, field);
        }
        // A commit reaches the box as one event with the whole string and no key presses, so the
        // rules in the key handling alone would not see it.
        QInputMethodEvent im;
        im.setCommitString(commit);
        QApplication::sendEvent(box, &im);
        QCOMPARE(field == 3 ? deptText(w) : txt(w, field)->text(), result);
        QCOMPARE(fx.desk->beeps, beeps);
        w->close();
    }

    // ---- OK ---------------------------------------------------------------------------------

    // The checks of OK in their order; each message, and where the focus goes (0: unchanged).
    void okChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("yomi");
        QTest::addColumn<QString>("fax");
        QTest::addColumn<QString>("busho");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        const QString badFax = QStringLiteral(
            "[ﾌｧｸｽ番号]に不正な文字があります。\r\n\r\n' [ 'と' ] '以外の半角英数字文字のみ入力可能です");
        // The fax box refuses "[" while typing, but text that gets in another way keeps it, so OK
        // has to check the characters again. This message leaves the focus where it was, unlike
        // the ones about empty fields.
        QTest::newRow("pasted [ in the fax number") << "n" << "y" << "03[1" << "" << badFax << 0;
        // Name and reading are empty too, yet only the fax message is expected, so the check for
        // illegal characters comes before the checks for empty fields.
        QTest::newRow("full-width digit, before the empty name") << "" << "" << "0３" << "" << badFax << 0;
        QTest::newRow("name empty") << "" << "y" << "1" << "" << QStringLiteral("名前が設定されていません。") << 1;
        QTest::newRow("reading empty") << "n" << "" << "1" << "" << QStringLiteral("ふりがなが設定されていません。") << 2;
        QTest::newRow("fax empty") << "n" << "y" << "" << "" << QStringLiteral("ﾌｧｸｽ番号が設定されていません。") << 4;
        // 45 letters without a break are less than the 80 bytes of the whole box, and the change
        // rule leaves them alone. As one line they are over 40 bytes, and this check is where they
        // are refused.
        QTest::newRow("department line over 40 bytes")
            << "n" << "y" << "1" << rep(QStringLiteral("a"), 45)
            << QStringLiteral("所属は２行以内で設定してください。") << 3;
    }
    void okChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, yomi);
        QFETCH(QString, fax);
        QFETCH(QString, busho);
        QFETCH(QString, message);
        QFETCH(int, focus);
        frmKojin* w = openKojin(1, 0);
        fillRequired(w, name, yomi, fax);
        dept(w)->setPlainText(busho);
        // The focus starts on OK so that "unchanged" can be told from a move to one of the boxes.
        button(w, "cmdKjnOK")->setFocus();
        fx.desk->expectBox(message, kNew, vbCritical);
        button(w, "cmdKjnOK")->click();
        QCOMPARE(frmKojin::instance(), w);
        QCOMPARE(kojinTotal(), int16_t(0));
        QWidget* expected = focus == 0 ? button(w, "cmdKjnOK")
                          : focus == 3 ? static_cast<QWidget*>(dept(w)) : txt(w, focus);
        // The window's own focusWidget() remembers the focus even while the window is not active,
        // so this test works without activate().
        QCOMPARE(w->focusWidget(), expected);
        w->close();
    }

    void okRefusedWhileDialogOpen_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("message");
        QTest::newRow("box dialog") << "cmdPBOX" << QStringLiteral("親展送信画面が開かれています。");
        QTest::newRow("relay dialog") << "cmdDoho" << QStringLiteral("中継同報画面が開かれています。");
    }
    void okRefusedWhileDialogOpen()
    {
        QFETCH(QString, opener);
        QFETCH(QString, message);
        frmKojin* w = openKojin(1, 0);
        fillRequired(w, QStringLiteral("n"), QStringLiteral("y"), QStringLiteral("1"));
        // The dialog does not block the window behind it: OK and Cancel can still be clicked and
        // have to refuse by themselves.
        button(w, qPrintable(opener))->click();
        // One expected box serves one message, so it is announced again for Cancel, which answers
        // with the same text.
        fx.desk->expectBox(message, kNew, vbCritical);
        button(w, "cmdKjnOK")->click();
        fx.desk->expectBox(message, kNew, vbCritical);
        button(w, "cmdKjnCan")->click();
        QCOMPARE(frmKojin::instance(), w);
        QCOMPARE(kojinTotal(), int16_t(0));
        // Closing the window directly is not refused. It takes the open dialog along, and the
        // dialog's flag has to drop as well.
        w->close();
        settle();
        QCOMPARE(openWindowFlags[6], int16_t(0));
        QCOMPARE(openWindowFlags[7], int16_t(0));
    }

    void okRegistersNewEntry()
    {
        DefaultInfo d = {};
        d.sendOption = 1;
        strToField(QStringLiteral("12"), d.boxNo);
        strToField(QStringLiteral("0000"), d.boxPass);
        (void)VN_IniInfoSetDefaultInfo(d);
        // Both states start at values other than 9, so the checks at the end show that registering
        // really set them.
        mainState = 12;
        prevMainState = 10;
        frmKojin* w = openKojin(1, 0);
        typeText(txt(w, 1), QStringLiteral("鈴木一郎"));
        typeText(txt(w, 2), QStringLiteral("すずきいちろう"));
        typeText(dept(w), QStringLiteral("開発部"));
        // Enter on the first line makes the break that the stored department must hold as "\r\n".
        QTest::keyClick(dept(w), Qt::Key_Return);
        typeText(dept(w), QStringLiteral("第二課"));
        typeText(txt(w, 4), QStringLiteral("045-123-4567"));
        child<QComboBox>(w, QStringLiteral("cboKjnNaisen"))->setCurrentIndex(1);
        // The check box comes first because it enables the favorites list chosen from in the next
        // step.
        child<QCheckBox>(w, QStringLiteral("chkKjnOKO"))->click();
        child<QComboBox>(w, QStringLiteral("cboKjnOKO"))->setCurrentIndex(3);
        child<QComboBox>(w, QStringLiteral("cboComM"))->setCurrentIndex(2);
        button(w, "cmdKjnOK")->click();
        // The window and its flag must be gone as soon as the click returns, before settle() runs
        // anything that is still waiting.
        QVERIFY(!frmKojin::instance());
        QCOMPARE(openWindowFlags[4], int16_t(0));
        settle();

        QCOMPARE(kojinTotal(), int16_t(1));
        const KojinRecord r = stored(1);
        QCOMPARE(fieldToStr(r.name), QStringLiteral("鈴木一郎"));
        QCOMPARE(fieldToStr(r.yomi), QStringLiteral("すずきいちろう"));
        QCOMPARE(fieldToStr(r.busho), QStringLiteral("開発部\r\n第二課"));
        QCOMPARE(fieldToStr(r.faxNo), QStringLiteral("045-123-4567"));
        QCOMPARE(int(r.naisen), 1);
        QCOMPARE(int(r.okonomi), 4);
        QCOMPARE(int(r.comMode), 2);
        // The transmission option, box number and password were never entered here. They come from
        // the defaults set at the top, by way of the working record.
        QCOMPARE(int(r.sendOption), 1);
        QCOMPARE(fieldToStr(r.boxNo), QStringLiteral("12"));
        QCOMPARE(fieldToStr(r.boxPass), QStringLiteral("0000"));
        QCOMPARE(r.regYear, todayYear);
        QCOMPARE(r.regMonthDay, todayMonthDay);

        // A registration leaves -1 here, Cancel leaves 0 (see cancelCloses), and a Cancel after
        // the table has filled up leaves the value alone (see refusedWriteKeepsWindow).
        QCOMPARE(lastEntrySaved, int16_t(-1));
        QCOMPARE(mainState, int16_t(9));
        QCOMPARE(prevMainState, int16_t(9));
        // The main window carried out its pending edit before the write, then marked the table
        // changed, listed the tab again, offered the registration again and switched its menu.
        QCOMPARE(host().told, QStringList({"commit", "changed", "list", "closed 4", "state 9"}));
        // Closing empties the transmission fields of the working record, not the option.
        QCOMPARE(fieldToStr(kojinRec.boxNo), QString());
        QCOMPARE(fieldToStr(kojinRec.boxPass), QString());
        QCOMPARE(int(kojinRec.sendOption), 1);
    }

    void correctionDateFollowsChange_data()
    {
        QTest::addColumn<QString>("newMemo");
        QTest::addColumn<bool>("changed");
        QTest::newRow("no change keeps the date") << QStringLiteral("memo") << false;
        QTest::newRow("a change renews the date") << QStringLiteral("memo2") << true;
    }
    void correctionDateFollowsChange()
    {
        QFETCH(QString, newMemo);
        QFETCH(bool, changed);
        Entry e(QStringLiteral("name"), QStringLiteral("yomi"), QStringLiteral("1"));
        e.memo = QStringLiteral("memo");
        e.okonomi = 2;
        KojinRecord rec = makeRecord(e);
        // The correction window does not show the box number, so this checks that writing the
        // entry back keeps it, although closing empties the same field of the working record.
        strToField(QStringLiteral("5"), rec.boxNo);
        rec.sendOption = 1;
        const int16_t idx = addEntry(rec);
        // A second entry makes a wrong target visible: the total must stay 2 and the result must
        // be found at idx, so the correction overwrote its own entry.
        addEntry(makeRecord(Entry(QStringLiteral("other"), QStringLiteral("o"), QStringLiteral("2"))));
        frmKojin* w = openKojin(2, idx);
        txt(w, 7)->setText(newMemo);
        button(w, "cmdKjnOK")->click();
        settle();
        QCOMPARE(kojinTotal(), int16_t(2));
        const KojinRecord r = stored(idx);
        QCOMPARE(fieldToStr(r.memo), newMemo);
        QCOMPARE(fieldToStr(r.boxNo), QStringLiteral("5"));
        QCOMPARE(int(r.okonomi), 2);
        // The helper dates its entries 2 January 2020, stored as 1 * 256 + 2 = 258 for month and
        // day. An OK without a change has to leave both parts alone.
        QCOMPARE(r.regYear, changed ? todayYear : int16_t(2020));
        QCOMPARE(r.regMonthDay, changed ? todayMonthDay : int16_t(1 * 256 + 2));
        // An unchanged correction is written back without carrying out the list's pending edit.
        QStringList told = {"changed", "list", "closed 4", "state 9"};
        if (changed)
            told.prepend("commit");
        QCOMPARE(host().told, told);
    }

    // A stored department that soft-wraps is shown with a real break, which is a change.
    void storedSoftWrapCountsAsChange()
    {
        Entry e(QStringLiteral("n"), QStringLiteral("y"), QStringLiteral("1"));
        e.busho = rep(FW, 15) + QStringLiteral("abcdefghijkl");
        const int16_t idx = addEntry(makeRecord(e));
        frmKojin* w = openKojin(2, idx);
        QCOMPARE(deptText(w), rep(FW, 15) + QStringLiteral("\r\nabcdefghijkl"));
        button(w, "cmdKjnOK")->click();
        settle();
        const KojinRecord r = stored(idx);
        QCOMPARE(fieldToStr(r.busho), rep(FW, 15) + QStringLiteral("\r\nabcdefghijkl"));
        QCOMPARE(r.regYear, todayYear);
    }

    // When the store refuses the write (the table filled up while the window was open), the
    // window says so and stays open with what was typed; Cancel at the limit then just closes.
    void refusedWriteKeepsWindow()
    {
        KojinRecord r = makeRecord(Entry(QStringLiteral("n"), QStringLiteral("y"), QStringLiteral("1")));
        // One entry short of the 1024 the table holds. The window opens while there is still room,
        // and the write after it takes the last place, so only the store can notice that OK comes
        // too late.
        for (int i = 0; i < 1023; ++i) {
            KojinRecord copy = r;
            QCOMPARE(VN_writeKojin(copy, 0, -1), int16_t(0));
        }
        frmKojin* w = openKojin(1, 0);
        fillRequired(w, QStringLiteral("last"), QStringLiteral("l"), QStringLiteral("9"));
        KojinRecord copy = r;
        QCOMPARE(VN_writeKojin(copy, 0, -1), int16_t(0));
        // 7 is neither the -1 of a registration nor the 0 of an ordinary Cancel, so finding it at
        // the end proves that neither the refused OK nor the Cancel after it wrote here.
        lastEntrySaved = 7;
        fx.desk->expectBox(QStringLiteral("個人データ数が最大件数まで登録されています。\r\n\r\nこのデータは登録できません！"),
                           kNew, vbCritical);
        button(w, "cmdKjnOK")->click();
        QCOMPARE(frmKojin::instance(), w);
        QCOMPARE(txt(w, 1)->text(), QStringLiteral("last"));
        QCOMPARE(kojinTotal(), int16_t(1024));
        button(w, "cmdKjnCan")->click();
        QVERIFY(!frmKojin::instance());
        QCOMPARE(lastEntrySaved, int16_t(7));
    }

    // ---- Cancel, Help, favorites, closing ---------------------------------------------------

    void cancelCloses_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("expectedCommand");
        // Cancel turns a pending paste command, 13, into 12. With no command pending the value
        // stays 0.
        QTest::newRow("after a paste") << 13 << 12;
        QTest::newRow("after a new entry") << 0 << 0;
    }
    void cancelCloses()
    {
        QFETCH(int, command);
        QFETCH(int, expectedCommand);
        editCommand = int16_t(command);
        mainState = 12;
        // Cancel sets this to 0, so it starts from another value to make the change visible.
        lastEntrySaved = -1;
        frmKojin* w = openKojin(1, 0);
        // The required fields are complete, so OK would register this entry. The total of 0 below
        // thus shows that Cancel discards valid input without a question.
        fillRequired(w, QStringLiteral("n"), QStringLiteral("y"), QStringLiteral("1"));
        button(w, "cmdKjnCan")->click();
        QVERIFY(!frmKojin::instance());
        QCOMPARE(openWindowFlags[4], int16_t(0));
        QCOMPARE(lastEntrySaved, int16_t(0));
        QCOMPARE(int(editCommand), expectedCommand);
        QCOMPARE(kojinTotal(), int16_t(0));
        // Cancel of a paste gives the list its state back; nothing else is told but the close.
        QStringList told = {"closed 4"};
        if (command == 13)
            told << "state 12";
        QCOMPARE(host().told, told);
    }

    void cancelBringsOpenDialogForward()
    {
        frmKojin* w = openKojin(1, 0);
        button(w, "cmdDoho")->click();
        QVERIFY(frmDoho::instance());
        fx.desk->expectBox(QStringLiteral("中継同報画面が開かれています。"), kNew, vbCritical);
        button(w, "cmdKjnCan")->click();
        QCOMPARE(frmKojin::instance(), w);
        // The refused Cancel leaves the dialog open and visible. Only after the dialog has been
        // closed through its own button does the next Cancel close the window.
        QVERIFY(frmDoho::instance()->isVisible());
        button(frmDoho::instance(), "cmdCAN")->click();
        button(w, "cmdKjnCan")->click();
        QVERIFY(!frmKojin::instance());
    }

    void helpShowsContext1000()
    {
        frmKojin* w = openKojin(1, 0);
        button(w, "cmdHLP")->click();
        QCOMPARE(fx.desk->helps.size(), std::size_t(1));
        QCOMPARE(fx.desk->helps[0].command, int(helpContext));
        // The same button ends the whole import in correction mode, where it must not open the
        // help; importAnswers checks that.
        QCOMPARE(fx.desk->helps[0].context, 1000);
        QCOMPARE(frmKojin::instance(), w);
        w->close();
    }

    void favoritesCheckBoxSwitchesList()
    {
        frmKojin* w = openKojin(1, 0);
        auto* chk = child<QCheckBox>(w, QStringLiteral("chkKjnOKO"));
        auto* list = child<QComboBox>(w, QStringLiteral("cboKjnOKO"));
        QVERIFY(!list->isEnabled());
        chk->click();
        QVERIFY(list->isEnabled());
        chk->click();
        QVERIFY(!list->isEnabled());
        w->close();
    }

    // Escape is the window's ｷｬﾝｾﾙ: refused with the same message while a transmission dialog
    // is open, and then closing the window without registering.
    void escapeIsCancel()
    {
        frmKojin* w = openKojin(1, 0);
        fillRequired(w, QStringLiteral("n"), QStringLiteral("y"), QStringLiteral("1"));
        button(w, "cmdDoho")->click();
        QVERIFY(frmDoho::instance());
        fx.desk->expectBox(QStringLiteral("中継同報画面が開かれています。"), kNew, vbCritical);
        // The key goes to the window, not to the Cancel button, so this relies on the window's own
        // handling of Escape.
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(frmKojin::instance(), w);
        button(frmDoho::instance(), "cmdCAN")->click();
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!frmKojin::instance());
        QCOMPARE(kojinTotal(), int16_t(0));
    }

    // Closed by other means than its buttons (the main window closing), the window still
    // empties the transmission fields and takes an open dialog with it.
    void closingOtherwise()
    {
        Entry e(QStringLiteral("n"), QStringLiteral("y"), QStringLiteral("1"));
        KojinRecord rec = makeRecord(e);
        strToField(QStringLiteral("3"), rec.relayId);
        strToField(QStringLiteral("1,2"), rec.dohoList);
        rec.relayOutput = 1;
        rec.sendOption = 2;
        // The entry is stored with filled relay fields, and the correction loads them into the
        // working record. Without that, the empty fields checked after closing would prove
        // nothing.
        const int16_t idx = addEntry(rec);
        frmKojin* w = openKojin(2, idx);
        button(w, "cmdDoho")->click();
        QCOMPARE(openWindowFlags[7], int16_t(1));
        w->close();
        settle();
        QVERIFY(!frmDoho::instance());
        QCOMPARE(openWindowFlags[7], int16_t(0));
        QCOMPARE(openWindowFlags[4], int16_t(0));
        QCOMPARE(fieldToStr(kojinRec.relayId), QString());
        QCOMPARE(fieldToStr(kojinRec.dohoList), QString());
        QCOMPARE(int(kojinRec.relayOutput), 0);
        // The option stays although the fields belonging to it are emptied.
        QCOMPARE(int(kojinRec.sendOption), 2);
        // Emptying touches the working record only; the stored entry keeps its relay id.
        QCOMPARE(fieldToStr(stored(idx).relayId), QStringLiteral("3"));
    }

    // ---- Import correction ------------------------------------------------------------------

    void importShowsOnlyMissingFields()
    {
        // With normalEntry at 0 the window works for the import. It takes its data from the
        // working record kojinRec, not from an index, and leaves its answer in taiwaResult.
        normalEntry = 0;
        taiwaResult = 0;
        kojinRec = makeRecord(Entry(QStringLiteral("名前"), QString(), QStringLiteral("0311"),
                                    QStringLiteral("部署"), QStringLiteral("tel")));
        kojinRec.naisen = 1;
        kojinRec.comMode = 2;
        kojinRec.okonomi = 3;
        strToField(QStringLiteral("5"), kojinRec.boxNo);
        // execKojinForImport does not return until the window closes, so the steps have to be set
        // up before the call and run while the window is up. Inside the callback a QCOMPARE would
        // only leave the callback, so results are collected in a and judged afterwards through
        // answer.ok().
        ModalAnswer answer([&](QWidget* modal, ModalAnswer& a) {
            auto* w = qobject_cast<frmKojin*>(modal);
            if (!w) {
                a.check(false, QStringLiteral("the modal window is not the individual window"));
                return;
            }
            a.checkEqual(w->windowTitle(), kNew, QStringLiteral("caption"));
            a.checkEqual(button(w, "cmdKjnOK")->text(), QStringLiteral("登録する"), QStringLiteral("cmdKjnOK"));
            a.checkEqual(button(w, "cmdKjnCan")->text(), QStringLiteral("登録しない"), QStringLiteral("cmdKjnCan"));
            a.checkEqual(button(w, "cmdHLP")->text(), QStringLiteral("読み込み中止"), QStringLiteral("cmdHLP"));
            for (const char* b : {"cmdKjnOK", "cmdKjnCan", "cmdHLP"})
                a.checkEqual(button(w, b)->width(), twipsToPixels(1250), QString::fromLatin1(b) + QStringLiteral(" width"));
            a.checkEqual(txt(w, 1)->text(), QStringLiteral("名前"), QStringLiteral("name"));
            a.checkEqual(deptText(w), QStringLiteral("部署"), QStringLiteral("department"));
            // Of the three required fields only those the import could not fill are open. The
            // record has a name and a fax number but no reading, so box 2 alone can be typed in,
            // and its label is on while that of the name is off.
            a.check(!txt(w, 1)->isEnabled(), QStringLiteral("the name given is fixed"));
            a.check(txt(w, 2)->isEnabled(), QStringLiteral("the missing reading can be typed"));
            a.check(!txt(w, 4)->isEnabled(), QStringLiteral("the fax number given is fixed"));
            a.check(!child<QLabel>(w, QStringLiteral("lblKjn(1)"))->isEnabled(), QStringLiteral("lblKjn(1) off"));
            a.check(child<QLabel>(w, QStringLiteral("lblKjn(2)"))->isEnabled(), QStringLiteral("lblKjn(2) on"));
            // The optional fields stay closed; this mode only lets the user complete what
            // registration requires.
            for (int i : {3, 5, 6, 7})
                a.check(!(i == 3 ? static_cast<QWidget*>(dept(w)) : txt(w, i))->isEnabled(),
                        QStringLiteral("txtKjn(%1) off").arg(i));
            for (const QString& name : {QStringLiteral("cboKjnNaisen"), QStringLiteral("chkKjnOKO"),
                                        QStringLiteral("cboKjnOKO"), QStringLiteral("cboComM"),
                                        QStringLiteral("lblComM"), QStringLiteral("cmdPBOX"),
                                        QStringLiteral("cmdDoho")})
                a.check(!child<QWidget>(w, name)->isEnabled(), name + QStringLiteral(" off"));
            a.checkEqual(child<QComboBox>(w, QStringLiteral("cboKjnNaisen"))->currentIndex(), 1, QStringLiteral("line type"));
            a.checkEqual(child<QComboBox>(w, QStringLiteral("cboComM"))->currentIndex(), 2, QStringLiteral("communication mode"));
            // The record came with favorite 3, but the import does not take favorites over: the
            // mark is off, and after OK the record holds 0.
            a.check(!child<QCheckBox>(w, QStringLiteral("chkKjnOKO"))->isChecked(), QStringLiteral("no favorites"));

            // Without the reading the record cannot be registered.
            fx.desk->expectBox(QStringLiteral("ふりがなの設定が不正です。\r\n") + kTaiwaTail,
                               kNew, vbCritical);
            button(w, "cmdKjnOK")->click();
            a.check(w->focusWidget() == txt(w, 2), QStringLiteral("the focus goes to the reading"));
            a.check(w->isVisible(), QStringLiteral("the window stays"));
            typeText(txt(w, 2), QStringLiteral("なまえ"));
            button(w, "cmdKjnOK")->click();
        });
        // The answer is both returned and left in taiwaResult: 1 to register, 2 to skip the
        // record, 3 to stop reading, and 0 when the window is closed without one of its buttons.
        QCOMPARE(execKojinForImport(nullptr), int16_t(1));
        QVERIFY2(answer.ok(), qPrintable(answer.failures()));
        // The import's window has no host to tell.
        QVERIFY(host().told.isEmpty());
        QCOMPARE(openWindowFlags[4], int16_t(0));
        QCOMPARE(taiwaResult, int16_t(1));
        QCOMPARE(fieldToStr(kojinRec.yomi), QStringLiteral("なまえ"));
        QCOMPARE(int(kojinRec.okonomi), 0);
        // Nothing is written and nothing is cleared: the import stores the record.
        QCOMPARE(kojinTotal(), int16_t(0));
        // Unlike a normal close, this one leaves the transmission fields in the working record,
        // because the import still needs them there.
        QCOMPARE(fieldToStr(kojinRec.boxNo), QStringLiteral("5"));
    }

    void importAnswers_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("result");
        QTest::newRow("登録しない") << "cmdKjnCan" << 2;
        QTest::newRow("読み込み中止") << "cmdHLP" << 3;
    }
    void importAnswers()
    {
        QFETCH(QString, buttonName);
        QFETCH(int, result);
        normalEntry = 0;
        taiwaResult = 0;
        // The opposite case to the test above: name and fax number are missing and can be typed,
        // and the reading that came with the record is fixed.
        kojinRec = makeRecord(Entry(QString(), QStringLiteral("よみ"), QString()));
        ModalAnswer answer([&](QWidget* modal, ModalAnswer& a) {
            a.check(txt(modal, 1)->isEnabled(), QStringLiteral("the missing name can be typed"));
            a.check(!txt(modal, 2)->isEnabled(), QStringLiteral("the reading given is fixed"));
            a.check(txt(modal, 4)->isEnabled(), QStringLiteral("the missing fax number can be typed"));
            button(modal, qPrintable(buttonName))->click();
        });
        QCOMPARE(int(execKojinForImport(nullptr)), result);
        QVERIFY2(answer.ok(), qPrintable(answer.failures()));
        QCOMPARE(int(taiwaResult), result);
        // The help button carries the stop caption here, and clicking it gives 3 without asking
        // for help.
        QVERIFY(fx.desk->helps.empty());
    }

    void importBadFaxKeepsFocus()
    {
        normalEntry = 0;
        // The fax number is present but holds a full-width digit. As a given field it is disabled,
        // so the user cannot mend it here, and the focus has nowhere better to go than the OK
        // button.
        kojinRec = makeRecord(Entry(QStringLiteral("n"), QStringLiteral("y"), QStringLiteral("0３")));
        ModalAnswer answer([&](QWidget* w, ModalAnswer& a) {
            button(w, "cmdKjnOK")->setFocus();
            fx.desk->expectBox(QStringLiteral("ﾌｧｸｽ番号の設定が不正です。\r\n") + kTaiwaTail, kNew, vbCritical);
            button(w, "cmdKjnOK")->click();
            // The fax number came with the record and stays disabled.
            a.check(w->focusWidget() == button(w, "cmdKjnOK"), QStringLiteral("the focus stays on OK"));
            // Closing without a choice leaves the result at 0, which the caller can tell from
            // skipping the record (2) and from stopping the import (3).
            w->close();
        });
        QCOMPARE(execKojinForImport(nullptr), int16_t(0));
        QVERIFY2(answer.ok(), qPrintable(answer.failures()));
        QCOMPARE(taiwaResult, int16_t(0));
    }
};

// The class carries Q_OBJECT inside a .cpp file, so its generated meta-object code has to be
// included here, after the class. Qt Test finds the private slots to run through that code.
KARUMIO_TEST_MAIN(KojinTest)
#include "tst_kojin.moc"
