// CSV export from the menu: the save dialog, the name given, the two orders, the settings dialog
// that chooses between them, a failed write, and the list showing tab あ afterwards.
#include "app/globals.h"
#include "exchange/csvexport.h"
#include "exchange_helpers.h"
#include "mainfixture.h"
#include "mainwin/indextabstrip.h"
#include "store/csvfile.h"

#include <QAction>
#include <QDir>
#include <QRadioButton>

namespace {

// The IDs of the rows of an exported file (first field of each row, headers and marker
// included).
QStringList firstFields(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty list, so the caller's comparison with the
    // expected IDs fails.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Rows come from the CSV reader, not from splitting at line breaks, because 加藤 in the test
    // table has a line break inside a field and must still count as one row.
    CsvReader reader(&f, detectCsvFormat(f));
    QStringList ids;
    CsvRow row;
    while (reader.next(row))
        ids << reader.text(row.fields.value(0));
    return ids;
}

} // namespace

// The fixture lives for the whole class, while the desktop is fetched anew for each test. A test
// that uses the menu calls loadTable() first, then queues its dialog answers and only then
// triggers the action.
class CsvExportTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    // Borrowed from the fixture; set in init() and valid until cleanup().
    TestDesktop* desk = nullptr;
    frmMain* m = nullptr;
    // Not reset between tests, so each loadTable() gets its own file (export1.mrv, export2.mrv, …)
    // in the shared folder.
    int counter = 0;

    // A table whose registration order differs from its reading order.
    void loadTable(bool fill = true)
    {
        const QString path = fx->path(QStringLiteral("export%1.mrv").arg(++counter));
        (void)VN_createDataBase(path);
        if (fill) {
            // IDs follow the order of these calls: individuals 1 to 6, then groups 16385 (全員) and
            // 16386 (愛). The expected lists below depend on it, so a new entry belongs after the
            // existing ones.
            addKojin({QStringLiteral("和田"), QStringLiteral("わだ"), QStringLiteral("01"), QString()});
            addKojin({QStringLiteral("加藤"), QStringLiteral("かとう"), QStringLiteral("02"), QStringLiteral("経理部\r\n第二係")});
            addKojin({QStringLiteral("青木"), QStringLiteral("あおき"), QStringLiteral("03"), QString(), 2});
            addKojin({QStringLiteral("ABC"), QStringLiteral("ABC"), QStringLiteral("04"), QString()});
            addKojin({QStringLiteral("佐藤"), QStringLiteral("さとう"), QStringLiteral("05"), QString()});
            addKojin({QStringLiteral("阿部"), QStringLiteral("あべ"), QStringLiteral("06"), QString()});
            addGroup(QStringLiteral("全員"), QStringLiteral("ぜんいん"), {1, 2, 3, 4, 5});
            addGroup(QStringLiteral("愛"), QStringLiteral("あい"), {3}, 1);
        }
        (void)VN_closeDataBase(0);
        m = fx->load(path);
        m->show();
    }

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        fx->startTest();
        desk = fx->desk.get();
        // The setting is stored outside the table and some tests change it to 1 or 7; without this
        // reset the order would carry over into the next test.
        QCOMPARE(VN_IniInfoSetCSVWriteKind(0), kVnOk);
    }
    void cleanup()
    {
        fx->tearDown();
        fx->endTest();
        desk = nullptr;
    }

    void registrationOrderFromTheMenu()
    {
        loadTable();
        // Starting away from tab あ shows that the export itself moves the list there.
        m->showTab(3);   // た: nothing there
        desk->answerFileDialog(fx->path(QStringLiteral("out")));
        m->WriteFile(0)->trigger();

        const ShownDialog& d = desk->dialogs.front();
        QVERIFY(d.save);
        QCOMPARE(d.request.title, QStringLiteral("ファイル名の指定"));
        QCOMPARE(d.request.filter, QStringLiteral("CSVﾌｧｸｽ宛先表ﾌｧｲﾙ(*.csv)|*.csv|すべてのﾌｧｲﾙ(*.*)|*.*"));
        // Comparing with the whole mask demands every one of its bits (32768 + 4096 + 4); a plain
        // nonzero test would pass with just one.
        QCOMPARE(d.request.flags & 36868, 36868);
        QVERIFY(d.request.flags & fdOverwritePrompt);
        // A name without a period gets ".csv".
        QVERIFY(!QFile::exists(fx->path(QStringLiteral("out"))));
        const QString written = fx->path(QStringLiteral("out.csv"));
        QCOMPARE(firstFields(written),
                 (QStringList{"ID", "1", "2", "3", "4", "5", "6", "[グループ]", "ID", "16385", "16386"}));
        // The list shows tab あ afterwards, listed.
        QCOMPARE(m->tabStrip()->currentTab(), 0);
        QCOMPARE(currentTagNo, int16_t(0));
        QCOMPARE(m->listCountValue(), int16_t(3));   // 青木, 阿部 and the group 愛
        QCOMPARE(fileModified, int16_t(0));
    }

    void periodInAFolderName()
    {
        // A period anywhere in the path counts, so "v1.0/list" is written as given. The test
        // above, which expects "out.csv", therefore needs a fixture folder without a period in its
        // path.
        loadTable();
        QVERIFY(QDir().mkpath(fx->path(QStringLiteral("v1.0"))));
        const QString name = fx->path(QStringLiteral("v1.0/list"));
        desk->answerFileDialog(name);
        m->WriteFile(0)->trigger();
        QVERIFY(QFile::exists(name));
        QVERIFY(!QFile::exists(name + QStringLiteral(".csv")));
    }

    void readingOrder_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("table") << false;
        QTest::newRow("empty table") << true;
    }
    // By reading the individuals run あおき 3, あべ 6, かとう 2, さとう 5, わだ 1, ABC 4, and the groups あい
    // 16386, ぜんいん 16385. An empty table still yields both header rows and the group marker.
    void readingOrder()
    {
        QFETCH(bool, empty);
        QCOMPARE(VN_IniInfoSetCSVWriteKind(1), kVnOk);
        loadTable(!empty);
        m->showTab(2);
        const QString path = fx->path(QStringLiteral("kana.csv"));
        desk->answerFileDialog(path);
        m->WriteFile(0)->trigger();
        // あ, か, さ, … わ, A-Z／数字; the groups likewise.
        if (empty)
            QCOMPARE(firstFields(path), (QStringList{"ID", "[グループ]", "ID"}));
        else
            QCOMPARE(firstFields(path),
                     (QStringList{"ID", "3", "6", "2", "5", "1", "4", "[グループ]", "ID", "16386", "16385"}));
        // The same size is expected for the filled and the empty table, so it does not depend on
        // the number of records.
        QCOMPARE(kojinSortIdx.size(), 2);
        QCOMPARE(currentTagNo, int16_t(0));
    }

    void writeKindOtherThanOneIsRegistrationOrder()
    {
        QCOMPARE(VN_IniInfoSetCSVWriteKind(7), kVnOk);
        loadTable();
        // Must exist before the trigger. Its checks are collected and reported through ok()
        // afterwards, since a QVERIFY inside the lambda would only leave the lambda.
        ModalAnswer script([](QWidget* w, ModalAnswer& a) {
            a.check(child<QRadioButton>(w, QStringLiteral("optSet"))->isChecked(),
                    QStringLiteral("registration order is shown"));
            // Cancel keeps the stored 7, so the export below really runs with that value.
            clickButton(w, "cmdCAN");
        });
        m->UsrSet(4)->trigger();
        QVERIFY2(script.ok(), qPrintable(script.failures()));
        const QString path = fx->path(QStringLiteral("seven.csv"));
        desk->answerFileDialog(path);
        m->WriteFile(0)->trigger();
        // Skips the header's "ID"; reading order would begin 3, 6 instead.
        QCOMPARE(firstFields(path).mid(1, 5), (QStringList{"1", "2", "3", "4", "5"}));
    }

    void settingsDialog()
    {
        loadTable(false);
        ModalAnswer script([](QWidget* w, ModalAnswer& a) {
            a.checkEqual(w->windowTitle(), QStringLiteral("CSV書き出し方法の設定"), QStringLiteral("caption"));
            a.checkEqual(child<QRadioButton>(w, QStringLiteral("optSet"))->text(), QStringLiteral("登録順"),
                         QStringLiteral("optSet"));
            a.checkEqual(child<QRadioButton>(w, QStringLiteral("optSort"))->text(), QStringLiteral("50音順"),
                         QStringLiteral("optSort"));
            a.check(child<QRadioButton>(w, QStringLiteral("optSet"))->isChecked(),
                    QStringLiteral("registration order is shown"));
            child<QRadioButton>(w, QStringLiteral("optSort"))->click();
            clickButton(w, "cmdOK");
        });
        // Answers the second opening: it picks the other order but cancels, so the stored kind
        // must stay 1.
        script.then([](QWidget* w, ModalAnswer& a) {
            a.check(child<QRadioButton>(w, QStringLiteral("optSort"))->isChecked(),
                    QStringLiteral("reading order is shown"));
            child<QRadioButton>(w, QStringLiteral("optSet"))->click();
            clickButton(w, "cmdCAN");
        });
        m->UsrSet(4)->trigger();
        // Starts at a value that is neither order, so the comparison fails if the getter leaves it
        // untouched.
        int16_t kind = -1;
        QCOMPARE(VN_IniInfoGetCSVWriteKind(kind), kVnOk);
        QCOMPARE(kind, int16_t(1));
        m->UsrSet(4)->trigger();
        QVERIFY2(script.ok(), qPrintable(script.failures()));
        QCOMPARE(VN_IniInfoGetCSVWriteKind(kind), kVnOk);
        QCOMPARE(kind, int16_t(1));
    }

    void failedWriteIsReported()
    {
        loadTable();
        // A folder cannot be opened for writing as a file. Its name needs the period, or ".csv"
        // would be added and the write would succeed beside it.
        const QString folder = fx->path(QStringLiteral("taken.d"));
        QVERIFY(QDir().mkpath(folder));
        m->showTab(1);
        desk->answerFileDialog(folder);
        desk->expectBox(folder + QStringLiteral("\r\n\r\nCSVﾌｧｲﾙの書き込みに失敗しました。"), m->windowTitle(), vbCritical);
        m->WriteFile(0)->trigger();
        // The list returns to tab あ after a failed write too.
        QCOMPARE(currentTagNo, int16_t(0));
    }

    void cancelledDialogWritesNothing()
    {
        loadTable();
        m->showTab(1);
        // An empty name stands for a cancelled dialog; unlike a finished or failed export, it
        // leaves the list on its tab.
        desk->answerFileDialog(QString());
        m->WriteFile(0)->trigger();
        QCOMPARE(currentTagNo, int16_t(1));
        QCOMPARE(desk->dialogs.size(), std::size_t(1));
        QCOMPARE(m->tabStrip()->currentTab(), 1);
    }
};

// The include after this line is needed because a class with Q_OBJECT is defined in a .cpp file.
KARUMIO_TEST_MAIN(CsvExportTest)
#include "tst_csvexport.moc"
