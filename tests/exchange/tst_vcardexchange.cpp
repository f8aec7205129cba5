// vCard files from the File menu: the import with its dialog, confirmation and list; a card
// without a reading completed in the individual window (interactive mode) or listed in the log
// (error mode); the export with its dialog, the ".vcf" added and a failed write told.
#include "app/globals.h"
#include "entry/frmKojin.h"
#include "exchange/csvimport.h"
#include "exchange/frmMsg.h"
#include "exchange_helpers.h"
#include "mainfixture.h"
#include "tablesetup.h"
#include "typing.h"

#include <QAction>
#include <QLabel>
#include <QDir>
#include <QLineEdit>

namespace {

// KARUMIO_FIXTURES has to be a string literal, since it is joined with the folder name at compile
// time; only the file name is added at run time.
QString fixture(const QString& name)
{
    return QStringLiteral(KARUMIO_FIXTURES "/vcard/") + name;
}

// Gives null when the main window has no action of that object name.
QAction* menuEntry(frmMain* m, const char* name)
{
    return m->findChild<QAction*>(QString::fromLatin1(name));
}

// A record that cannot be read gives an empty string, so a comparison with an expected reading
// fails instead of using a cleared record.
QString readingOf(int idx)
{
    KojinRecord r{};
    return VN_readKojin(r, int16_t(idx)) == 0 ? fieldToStr(r.yomi) : QString();
}

} // namespace

class VCardExchangeTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    // Borrowed from the fixture between init and cleanup, not owned here.
    TestDesktop* desk = nullptr;
    frmMain* m = nullptr;
    int counter = 0;

    // The counter gives each call its own table, vcard1.mrv, then vcard2.mrv, so tests do not
    // share data. A test has to call this before it uses m, which init does not set.
    void loadTable(const std::function<void()>& fill = {})
    {
        m = loadNewTable(*fx, QStringLiteral("vcard%1.mrv").arg(++counter), fill);
    }

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    // Read mode 1 is the error mode and is set again before each test. That undoes the 0 left by
    // readingTypedInTheEntryWindow, and readingMissingIsLogged relies on it.
    void init()
    {
        fx->startTest();
        desk = fx->desk.get();
        QCOMPARE(VN_IniInfoSetReadMode(1), kVnOk);
    }
    // The two checks come after the teardown: a message window still up, or normalEntry not back
    // at 1, would carry over into the next test.
    void cleanup()
    {
        fx->tearDown();
        fx->endTest();
        desk = nullptr;
        QVERIFY(frmMsg::instance() == nullptr);
        QCOMPARE(normalEntry, int16_t(1));
    }

    // The answers for the dialog and the closing message are prepared before the trigger, because
    // the whole import runs inside that call and its results are read right after it.
    void importFromTheMenu()
    {
        loadTable();
        QAction* entry = menuEntry(m, "mnuReadVCard");
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("vCardﾌｧｲﾙ(*.vcf)"));
        answerReadFile(*desk, fixture(QStringLiteral("iphone.vcf")));
        expectImportDone(*desk, 2, 0);
        entry->trigger();
        const ShownDialog& d = desk->dialogs.front();
        QVERIFY(!d.save);
        QCOMPARE(d.request.title, QStringLiteral("既存vCardﾌｧｲﾙを開く"));
        QCOMPARE(d.request.filter, QStringLiteral("vCardﾌｧｲﾙ(*.vcf)|*.vcf|すべてのﾌｧｲﾙ(*.*)|*.*"));
        QCOMPARE(individuals(), int16_t(2));
        QCOMPARE(csvKojinAdded, int16_t(2));
        QCOMPARE(fileModified, int16_t(1));
        QCOMPARE(readingOf(1), QStringLiteral("やまだ たろう"));
        // Both read "や…" and "か…": tab あ shown again lists neither.
        QCOMPARE(m->listCountValue(), int16_t(0));
    }

    // Interactive mode: the Japanese name without a reading comes up in the individual window
    // with the reading to be typed; the card with a Latin name is registered as it is.
    void readingTypedInTheEntryWindow()
    {
        // Overrides the mode that init has just set; it has to happen before the import starts.
        QCOMPARE(VN_IniInfoSetReadMode(0), kVnOk);
        loadTable();
        // The script runs while trigger() is still waiting in the modal window. It collects its
        // failures through the answer object, because a QCOMPARE in the lambda would only leave
        // the lambda; script.ok() reports them afterwards.
        ModalAnswer script([](QWidget* w, ModalAnswer& a) {
            a.check(qobject_cast<frmKojin*>(w), QStringLiteral("the individual window is up"));
            auto* yomi = child<QLineEdit>(w, QStringLiteral("txtKjn(2)"));
            a.check(yomi->isEnabled(), QStringLiteral("the missing reading can be typed"));
            a.checkEqual(child<QLineEdit>(w, QStringLiteral("txtKjn(1)"))->text(), QStringLiteral("中村 由美"),
                         QStringLiteral("the name of the card"));
            a.check(!child<QLineEdit>(w, QStringLiteral("txtKjn(1)"))->isEnabled(), QStringLiteral("the name is fixed"));
            typeText(yomi, QStringLiteral("なかむら ゆみ"));
            clickButton(w, "cmdKjnOK");
        });
        answerReadFile(*desk, fixture(QStringLiteral("gmail.vcf")));
        expectImportDone(*desk, 2, 0);
        menuEntry(m, "mnuReadVCard")->trigger();
        QVERIFY2(script.ok(), qPrintable(script.failures()));
        QCOMPARE(individuals(), int16_t(2));
        QCOMPARE(readingOf(1), QStringLiteral("なかむら ゆみ"));
        // For the Latin card the name itself serves as the reading, so no window is needed for it.
        QCOMPARE(readingOf(2), QStringLiteral("Priya Raman"));
    }

    // Error mode: the same card is not registered, the notice leads to the log that names it.
    void readingMissingIsLogged()
    {
        loadTable();
        ModalAnswer script([](QWidget* notice, ModalAnswer& a) {
            a.checkEqual(notice->objectName(), QStringLiteral("frmLogMg"), QStringLiteral("the notice"));
            // The expected text is put together from the same kind of counts line that
            // importCounts builds, here with line feeds between the parts.
            a.checkEqual(child<QLabel>(notice, QStringLiteral("lblMsg"))->text(),
                         QStringLiteral("読み込みに失敗したﾃﾞｰﾀがあります。\n") + importCounts(1, 0, 0, 1, 0, QStringLiteral("\n"))
                             + QStringLiteral("\nﾛｸﾞを参照してください。"),
                         QStringLiteral("its text"));
            clickButton(notice, "cmdOK");
        });
        answerReadFile(*desk, fixture(QStringLiteral("gmail.vcf")));
        menuEntry(m, "mnuReadVCard")->trigger();
        QVERIFY2(script.ok(), qPrintable(script.failures()));
        // The file that gives two individuals in the interactive mode gives one here: the card
        // without a reading is left out and the other is still registered.
        QCOMPARE(individuals(), int16_t(1));
        QString log;
        QCOMPARE(VN_getLogFileName(log), int16_t(0));
        const QString text = fileText(log);
        // The heading has to be the very first text of the log, while the entry below may stand
        // anywhere after it.
        QVERIFY(text.startsWith(QStringLiteral("ｶﾙﾐｵ vCardﾌｧｲﾙ変換ﾛｸﾞ\r\n")));
        QVERIFY(text.contains(QStringLiteral("1行目 ｶｰﾄﾞ: ふりがな: ｶｰﾄﾞにふりがながありません。\r\n")));
    }

    void exportFromTheMenu()
    {
        loadTable([] { addPeople(3); });
        QAction* entry = menuEntry(m, "mnuWriteVCard");
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("vCardﾌｧｲﾙ"));
        // The name is answered without an extension, yet the file is opened below as contacts.vcf,
        // which proves that the export adds it.
        desk->answerFileDialog(fx->path(QStringLiteral("contacts")));
        entry->trigger();
        const ShownDialog& d = desk->dialogs.front();
        QVERIFY(d.save);
        QCOMPARE(d.request.title, QStringLiteral("ファイル名の指定"));
        QCOMPARE(d.request.filter, QStringLiteral("vCardﾌｧｲﾙ(*.vcf)|*.vcf|すべてのﾌｧｲﾙ(*.*)|*.*"));
        QVERIFY(d.request.flags & fdOverwritePrompt);
        QFile f(fx->path(QStringLiteral("contacts.vcf")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QCOMPARE(text.count(QStringLiteral("BEGIN:VCARD\r\n")), 3);
        // The three lines have to follow each other directly with CR LF ends. The whole name goes
        // into the first part of N, and the four semicolons leave the other parts empty.
        QVERIFY(text.contains(QStringLiteral("FN:既存2\r\nN:既存2;;;;\r\nX-PHONETIC-LAST-NAME:きそん\r\n")));
        // Writing a vCard file does not count as a change to the table, unlike the import, which
        // sets this to 1.
        QCOMPARE(fileModified, int16_t(0));
    }

    // A folder that already bears the file name makes the write fail without any need for special
    // access rights. The name ends in .vcf already, so the message is expected with exactly this
    // path.
    void failedWriteIsReported()
    {
        loadTable([] { addPeople(1); });
        const QString folder = fx->path(QStringLiteral("taken.vcf"));
        QVERIFY(QDir().mkpath(folder));
        desk->answerFileDialog(folder);
        desk->expectBox(folder + QStringLiteral("\r\n\r\nvCardﾌｧｲﾙの書き込みに失敗しました。"), m->windowTitle(), vbCritical);
        menuEntry(m, "mnuWriteVCard")->trigger();
    }
};

KARUMIO_TEST_MAIN(VCardExchangeTest)
#include "tst_vcardexchange.moc"
