// The favorites-name window: opening from the Register menu, the refusals of a name, storing a
// name in the table and on its tab, declining, switching tabs with a pending edit, Enter and
// Cancel.
#include "mainfixture.h"
#include "typing.h"

#include "entry/frmOko.h"
#include "mainwin/indextabstrip.h"
#include "store/cp932.h"
#include "app/startup.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

namespace {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

const QString kTitle = QStringLiteral("お好み名変更");
const QString kAsk = QStringLiteral("お好み名が変更されました。\r\n\r\n登録してもよろしいですか？\r\n\r\n");

QComboBox* list(QWidget* w) { return w->findChild<QComboBox*>(QStringLiteral("cboOKO")); }
QLineEdit* nameBox(QWidget* w) { return w->findChild<QLineEdit*>(QStringLiteral("txtOKO")); }
QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }

// The five names as the open table stores them.
QStringList storedNames()
{
    // Five slots of 16 bytes, so name k starts at byte 16 * k; tab 3 (k = 2) starts at byte 32.
    char buffer[80] = {};
    if (VN_readOkonomi(0, buffer) != 0)
        return {};
    QStringList names;
    for (int k = 0; k < 5; ++k) {
        const char* slot = buffer + 16 * k;
        // A name that fills its slot has no terminating zero. The bound of 16 keeps such a name
        // from running into the next slot or, for the fifth, past the buffer.
        names << fromSjis(slot, strnlen(slot, 16));
    }
    return names;
}

} // namespace

// Each test calls open(), edits through the window's own controls and then compares three places:
// okonomiNames, the stored slots and the tab caption. Message boxes and file dialogs are answered
// from the script in desk, so each expected one is queued before the action that raises it.
class OkonomiWindowTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    // Borrowed from fx and set again for each test.
    TestDesktop* desk = nullptr;
    // Set by open(); after fx->tearDown() it must be loaded again before use.
    frmMain* m = nullptr;

    // The main window on a fresh table with the five names 営業 総務 経理 支店 取引先.
    frmOko* open()
    {
        m = fx->load();
        m->show();
        const QStringList names{s("営業"), s("総務"), s("経理"), s("支店"), s("取引先")};
        char buffer[80] = {};
        for (int k = 0; k < 5; ++k) {
            const QByteArray b = toSjis(names[k]);
            // Copies the bytes without a terminator; the zeroed buffer supplies the padding. The
            // longest name here, 取引先, takes 6 of its 16 bytes, and one over 16 would spill into
            // the next slot.
            std::memcpy(buffer + 16 * k, b.constData(), std::size_t(b.size()));
        }
        (void)VN_writeOkonomi(0, buffer);
        // Read back as opening a table reads them.
        loadOkonomiNames(0);
        // The captions come from the names just loaded, so this has to follow loadOkonomiNames.
        m->setOkonomiTabs();
        // Starts from an unmodified table, so that a later 1 can be put down to the window.
        fileModified = 0;
        m->findChild<QAction*>(QStringLiteral("mnuR(8)"))->trigger();
        return frmOko::instance();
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
        // A failed check leaves the test early with the window still open; it is closed here
        // before the main window is torn down.
        if (frmOko* w = frmOko::instance())
            w->close();
        QApplication::processEvents();
        fx->tearDown();
        fx->endTest();
    }

    void opening()
    {
        frmOko* w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), kTitle);
        // Slot 5 is this window's open flag: 1 while it is shown, 0 again after OK or Cancel.
        QCOMPARE(openWindowFlags[5], int16_t(1));
        QStringList items;
        for (int i = 0; i < list(w)->count(); ++i)
            items << list(w)->itemText(i);
        // The list names the tabs by number, not by their present names.
        QCOMPARE(items, (QStringList{s("お好み１"), s("お好み２"), s("お好み３"), s("お好み４"), s("お好み５")}));
        QCOMPARE(list(w)->currentIndex(), 0);
        QCOMPARE(nameBox(w)->text(), s("営業"));
        QCOMPARE(button(w, "cmdOK")->text(), s("OK"));
        QCOMPARE(button(w, "cmdCAN")->text(), s("ｷｬﾝｾﾙ"));

        // Unchanged: OK closes without a question.
        button(w, "cmdOK")->click();
        // Lets the closed window's deferred deletion run before instance() is checked.
        fx->settle();
        QVERIFY(!frmOko::instance());
        QCOMPARE(openWindowFlags[5], int16_t(0));
        QCOMPARE(fileModified, int16_t(0));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // Eight kana of 2 bytes each plus one letter make 17 bytes but only 9 characters: the
        // limit counts bytes in the stored encoding.
        QTest::newRow("17 bytes") << s("あいうえおかきくa") << s("変更したお好み名の長さが大きすぎます。\r\n\r\n");
        QTest::newRow("empty") << QString() << s("お好み名が指定されていません。");
        QTest::newRow("full-width space inside") << s("営業　一課") << s("お好み名の途中にスペースを書くことはできません");
        // Spaces at either end are refused with the same message, not trimmed off.
        QTest::newRow("half-width space at the end") << s("営業 ") << s("お好み名の途中にスペースを書くことはできません");
        QTest::newRow("space at the start") << s(" 営業") << s("お好み名の途中にスペースを書くことはできません");
        QTest::newRow("name of tab 4") << s("支店") << s("同一のお好み名が既に登録されています。");
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        frmOko* w = open();
        // Moving the list before any edit raises no question, so no box is scripted for it.
        list(w)->setCurrentIndex(1);   // tab 2, 総務
        nameBox(w)->setText(name);
        desk->expectBox(message, kTitle, vbCritical);
        button(w, "cmdOK")->click();
        fx->settle();
        // After a refusal the same window stays open with the rejected text and the focus in the
        // name box, ready to be corrected.
        QCOMPARE(frmOko::instance(), w);
        QCOMPARE(list(w)->currentIndex(), 1);
        QCOMPARE(nameBox(w)->text(), name);
        QVERIFY(nameBox(w)->hasFocus());
        QCOMPARE(okonomiNames[1], s("総務"));
        QCOMPARE(storedNames().value(1), s("総務"));
        QCOMPARE(fileModified, int16_t(0));
    }

    void storedOnYes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // The longest name accepted: 8 kana of 2 bytes fill the 16-byte slot exactly.
        QTest::newRow("16 bytes") << s("あいうえおかきく") << s("あいうえおかきく");
        // The caption doubles the ampersand because a single one would mark a shortcut key; the
        // stored name keeps one.
        QTest::newRow("ampersand") << s("R&D") << s("R&&D");
        QTest::newRow("half-width kana") << s("ｿｳﾑ") << s("ｿｳﾑ");
    }
    void storedOnYes()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        frmOko* w = open();
        list(w)->setCurrentIndex(2);
        QCOMPARE(nameBox(w)->text(), s("経理"));
        nameBox(w)->setText(name);
        desk->expectBox(kAsk, kTitle, vbQuestion + vbYesNo, vbYes);
        button(w, "cmdOK")->click();
        fx->settle();
        QVERIFY(!frmOko::instance());
        QCOMPARE(okonomiNames[2], name);
        // Favorites tabs start at 11, so list index 2 is tab 13.
        QCOMPARE(m->tabStrip()->tabCaption(13), caption);
        // Comparing all five also shows that a full 16-byte name does not damage its neighbour 支店.
        QCOMPARE(storedNames(), (QStringList{s("営業"), s("総務"), name, s("支店"), s("取引先")}));
        QCOMPARE(fileModified, int16_t(1));
    }

    void declinedNameIsDropped()
    {
        frmOko* w = open();
        nameBox(w)->setText(s("営業部"));
        desk->expectBox(kAsk, kTitle, vbQuestion + vbYesNo, vbNo);
        button(w, "cmdOK")->click();
        fx->settle();
        // Declining still closes the window; only the edit is lost.
        QVERIFY(!frmOko::instance());
        QCOMPARE(okonomiNames[0], s("営業"));
        QCOMPARE(storedNames().value(0), s("営業"));
        QCOMPARE(m->tabStrip()->tabCaption(11), s("営業"));
        QCOMPARE(fileModified, int16_t(0));
    }

    void switchingTabsAsksForTheEditFirst()
    {
        frmOko* w = open();
        // A refused name keeps the list on tab 1.
        nameBox(w)->setText(s("総務"));
        desk->expectBox(s("同一のお好み名が既に登録されています。"), kTitle, vbCritical);
        // The box is raised and answered inside this call, so the index can be checked right after
        // it.
        list(w)->setCurrentIndex(2);
        QCOMPARE(list(w)->currentIndex(), 0);
        QCOMPARE(nameBox(w)->text(), s("総務"));

        // An accepted one is stored, then the list moves on to tab 3.
        nameBox(w)->setText(s("営業部"));
        desk->expectBox(kAsk, kTitle, vbQuestion + vbYesNo, vbYes);
        list(w)->setCurrentIndex(2);
        QCOMPARE(list(w)->currentIndex(), 2);
        QCOMPARE(nameBox(w)->text(), s("経理"));
        // The edit goes to the tab being left (index 0), not to the one being entered.
        QCOMPARE(okonomiNames[0], s("営業部"));
        QCOMPARE(m->tabStrip()->tabCaption(11), s("営業部"));

        // A declined one moves on and is lost.
        nameBox(w)->setText(s("経理部"));
        desk->expectBox(kAsk, kTitle, vbQuestion + vbYesNo, vbNo);
        list(w)->setCurrentIndex(4);
        QCOMPARE(nameBox(w)->text(), s("取引先"));
        QCOMPARE(okonomiNames[2], s("経理"));

        // Cancel drops an edit not yet confirmed; what was confirmed stays.
        nameBox(w)->setText(s("顧客"));
        // No box is scripted here: Cancel drops the edit without asking.
        button(w, "cmdCAN")->click();
        fx->settle();
        QVERIFY(!frmOko::instance());
        QCOMPARE(storedNames(), (QStringList{s("営業部"), s("総務"), s("経理"), s("支店"), s("取引先")}));
        QCOMPARE(openWindowFlags[5], int16_t(0));
    }

    void enterConfirms()
    {
        frmOko* w = open();
        nameBox(w)->setFocus();
        // Emptied first, so that the typed text replaces 営業 instead of joining it.
        nameBox(w)->clear();
        typeText(nameBox(w), s("本社"));
        desk->expectBox(kAsk, kTitle, vbQuestion + vbYesNo, vbYes);
        // Return in the name box takes the same path as OK, question included.
        QTest::keyClick(nameBox(w), Qt::Key_Return);
        fx->settle();
        QVERIFY(!frmOko::instance());
        QCOMPARE(okonomiNames[0], s("本社"));
    }

    void namesAreSavedWithTheTable()
    {
        frmOko* w = open();
        list(w)->setCurrentIndex(4);
        nameBox(w)->setText(s("取引先Ａ"));
        desk->expectBox(kAsk, kTitle, vbQuestion + vbYesNo, vbYes);
        button(w, "cmdOK")->click();
        fx->settle();
        // The table is saved under a name and opened again: the name is there.
        const QString path = fx->path(QStringLiteral("okonomi.mrv"));
        // With any leftover removed, the load below can only find what this save wrote.
        QFile::remove(path);
        desk->answerFileDialog(path);
        m->mnuF(7)->trigger();
        QCOMPARE(fileModified, int16_t(0));
        // Closes the first main window, so the names checked below come from a fresh load of the
        // saved file.
        fx->tearDown();
        m = fx->load(path);
        QCOMPARE(okonomiNames[4], s("取引先Ａ"));
        QCOMPARE(m->tabStrip()->tabCaption(15), s("取引先Ａ"));
    }
};

KARUMIO_TEST_MAIN(OkonomiWindowTest)
#include "tst_okonomi.moc"
