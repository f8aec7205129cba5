// The speed-dial import from the menu: pairs of files → registered entries and one closing
// message with the counts of both files; cancelling at each of the first three steps; declining the group
// file; the limit of 1024 individuals; the notice's way to the one log of both files.
#include "app/globals.h"
#include "exchange/csvimport.h"
#include "exchange/frmMsg.h"
#include "exchange_helpers.h"
#include "mainfixture.h"
#include "tablesetup.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

const QString kIntro = QStringLiteral("Tovra/Quenmark本体の個人短縮番号ﾌｧｲﾙとｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙを順次読み込みます。\r\n"
                                      "ｸﾞﾙｰﾌﾟ宛先を登録する場合には、予めｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙをご用意下さい。\r\n");
const QString kTitle = QStringLiteral("既存Tovra/Quenmark本体短縮番号ﾌｧｲﾙを開く");
const QString kGroupQuestion = QStringLiteral("ｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙの読み込みを行いますか");
const QString kConfirm = QStringLiteral("データ読み込みを開始してもよろしいですか？");
const QString kKojinLimit = QStringLiteral("個人データ数が最大件数になりました。\r\n以降の個人データの読み出しを中止します。");

QString fixture(const QString& name)
{
    return QStringLiteral(KARUMIO_FIXTURES "/speeddial/") + name;
}

} // namespace

class SpeedDialImportTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    TestDesktop* desk = nullptr;
    frmMain* m = nullptr;
    int counter = 0;

    void loadTable(const std::function<void()>& fill = {})
    {
        m = loadNewTable(*fx, QStringLiteral("sd%1.mrv").arg(++counter), fill);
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
        fx->tearDown();
        fx->endTest();
        desk = nullptr;
        QVERIFY(frmMsg::instance() == nullptr);
        QCOMPARE(existKojinIdx.size(), 1);
        QCOMPARE(existGroupIdx.size(), 1);
    }

    // Files → entries registered, whether the group file is offered, and the one message that
    // closes the run: the information box with the counts of both files, or the notice (its
    // first line given here) when something was not registered or was changed. An empty group
    // file answers No to the question.
    void pairs_data()
    {
        QTest::addColumn<QString>("kojinFile");
        QTest::addColumn<bool>("groupOffered");
        QTest::addColumn<QString>("groupFile");
        QTest::addColumn<int>("kojin");
        QTest::addColumn<int>("groupCountAfter");
        QTest::addColumn<QString>("head");       // the notice's first line; empty: the box
        QTest::addColumn<QList<int>>("counts");   // not registered, values changed

        const QString failed = QStringLiteral("読み込みに失敗したﾃﾞｰﾀがあります。");
        QTest::newRow("clean") << "kojin_clean.csv" << true << "group_clean.csv" << 4 << 2 << "" << QList<int>{0, 0};
        QTest::newRow("a bad record") << "kojin_bad_record.csv" << true << "group_clean.csv" << 3 << 2 << failed
                                      << QList<int>{1, 2};
        QTest::newRow("a member naming no entry") << "kojin_clean.csv" << true << "group_unknown_member.csv" << 4 << 1
                                                  << failed << QList<int>{1, 1};
        QTest::newRow("the two files swapped") << "group_clean.csv" << false << "" << 0 << 0 << failed << QList<int>{0, 0};
        QTest::newRow("the individual file twice") << "kojin_clean.csv" << true << "kojin_clean.csv" << 4 << 0 << failed
                                                   << QList<int>{0, 0};
        QTest::newRow("group file declined") << "kojin_clean.csv" << true << "" << 4 << 0 << "" << QList<int>{0, 0};
        QTest::newRow("group file declined after a bad record") << "kojin_bad_record.csv" << true << "" << 3 << 0 << failed
                                                                << QList<int>{1, 0};
    }
    void pairs()
    {
        QFETCH(QString, kojinFile);
        QFETCH(bool, groupOffered);
        QFETCH(QString, groupFile);
        QFETCH(int, kojin);
        QFETCH(int, groupCountAfter);
        QFETCH(QString, head);
        QFETCH(QList<int>, counts);
        const bool notice = !head.isEmpty();
        loadTable();
        ModalAnswer script([&](QWidget* w, ModalAnswer& a) {
            a.checkEqual(w->objectName(), QStringLiteral("frmLogMg"), QStringLiteral("notice"));
            a.checkEqual(child<QLabel>(w, QStringLiteral("lblMsg"))->text(),
                         head + QStringLiteral("\n")
                             + importCounts(kojin, groupCountAfter, 0, counts[0], counts[1], QStringLiteral("\n"))
                             + QStringLiteral("\nﾛｸﾞを参照してください。"),
                         QStringLiteral("its text"));
            clickButton(w, "cmdOK");
        });
        desk->expectBox(kIntro, kTitle, vbInformation + vbOKCancel, vbOK);
        answerReadFile(*desk, fixture(kojinFile));
        if (groupOffered) {
            desk->expectBox(kGroupQuestion, kTitle, vbQuestion + vbYesNo, groupFile.isEmpty() ? vbNo : vbYes);
            if (!groupFile.isEmpty())
                answerReadFile(*desk, fixture(groupFile));
        }
        if (!notice)
            expectImportDone(*desk, kojin, groupCountAfter);
        m->ReadFile(2)->trigger();
        QCOMPARE(int(individuals()), kojin);
        QCOMPARE(int(groups()), groupCountAfter);
        if (notice)
            QVERIFY2(script.ok(), qPrintable(script.failures()));
        else
            QCOMPARE(script.answered(), std::size_t(0));
        QCOMPARE(fileModified, int16_t(kojin + groupCountAfter > 0 ? 1 : 0));
    }

    void dialogsAndRecords()
    {
        loadTable();
        desk->expectBox(kIntro, kTitle, vbInformation + vbOKCancel, vbOK);
        answerReadFile(*desk, fixture(QStringLiteral("kojin_clean.csv")));
        desk->expectBox(kGroupQuestion, kTitle, vbQuestion + vbYesNo, vbYes);
        answerReadFile(*desk, fixture(QStringLiteral("group_clean.csv")));
        expectImportDone(*desk, 4, 2);
        m->ReadFile(2)->trigger();
        QCOMPARE(desk->dialogs.size(), std::size_t(2));
        QCOMPARE(desk->dialogs[0].request.title, QStringLiteral("既存個人短縮番号ﾌｧｲﾙを開く"));
        QCOMPARE(desk->dialogs[0].request.filter, QStringLiteral("個人短縮番号ﾌｧｲﾙ(*.csv)|*.csv|すべてのﾌｧｲﾙ(*.*)|*.*"));
        QCOMPARE(desk->dialogs[0].request.flags, fdFileMustExist | fdHideReadOnly);
        QCOMPARE(desk->dialogs[1].request.title, QStringLiteral("既存ｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙを開く"));
        QCOMPARE(desk->dialogs[1].request.filter, QStringLiteral("ｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙ(*.csv)|*.csv|すべてのﾌｧｲﾙ(*.*)|*.*"));
        // Speed-dial 002 became individual 2 with its confidential box; today's date.
        KojinRecord r{};
        QCOMPARE(VN_readKojin(r, 2), int16_t(0));
        QCOMPARE(fieldToStr(r.name), QStringLiteral("加藤工業"));
        QCOMPARE(fieldToStr(r.boxNo), QStringLiteral("7"));
        QCOMPARE(fieldToStr(r.boxPass), QStringLiteral("0420"));
        QCOMPARE(int(r.sendOption), 1);
        QCOMPARE(int(r.comMode), 1);
        QCOMPARE(r.regYear, todayYear);
        QCOMPARE(VN_readKojin(r, 10), int16_t(0));
        QCOMPARE(fieldToStr(r.name), QStringLiteral("本社総務"));
        QCOMPARE(int(r.naisen), 1);
        QCOMPARE(csvKojinAdded, int16_t(4));
        QCOMPARE(csvGroupAdded, int16_t(2));
    }

    // Cancelling the first message, the individual file's dialog or its confirmation reads
    // nothing and offers no group file.
    void cancelReadsNothing_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("first message") << 1;
        QTest::newRow("open dialog") << 2;
        QTest::newRow("confirmation") << 3;
    }
    void cancelReadsNothing()
    {
        QFETCH(int, step);
        loadTable();
        desk->expectBox(kIntro, kTitle, vbInformation + vbOKCancel, step == 1 ? vbCancel : vbOK);
        if (step >= 2)
            desk->answerFileDialog(step == 2 ? QString() : fixture(QStringLiteral("kojin_clean.csv")));
        if (step == 3)
            desk->expectBox(kConfirm, QStringLiteral("ｶﾙﾐｵ - kojin_clean.csv"), vbExclamation + vbYesNo, vbNo);
        m->ReadFile(2)->trigger();
        QCOMPARE(individuals(), int16_t(0));
        QCOMPARE(fileModified, int16_t(0));
        QCOMPARE(desk->boxes.size(), std::size_t(step == 3 ? 2 : 1));
    }

    // 1020 individuals and a file of ten: four are registered, the message comes, the rest is
    // passed over, the group file is still offered, and the notice follows.
    void limitOfIndividuals()
    {
        loadTable([] { addPeople(1020); });
        QStringList lines{QStringLiteral("短縮番号,名前,ふりがな,ﾌｧｸｽ番号")};
        for (int i = 1; i <= 10; ++i)
            lines << QStringLiteral("%1,新%1,しん,03-1111-%1").arg(i);
        const QString file = fx->path(QStringLiteral("ten.csv"));
        writeCsv(file, lines);
        // Six rows are not registered: the one read at the limit and the five passed over.
        ModalAnswer script([](QWidget* w, ModalAnswer& a) {
            a.checkEqual(child<QLabel>(w, QStringLiteral("lblMsg"))->text(),
                         QStringLiteral("読み込みに失敗したﾃﾞｰﾀがあります。\n") + importCounts(4, 0, 0, 6, 0, QStringLiteral("\n"))
                             + QStringLiteral("\nﾛｸﾞを参照してください。"),
                         QStringLiteral("the counts"));
            clickButton(w, "cmdOK");
        });
        desk->expectBox(kIntro, kTitle, vbInformation + vbOKCancel, vbOK);
        answerReadFile(*desk, file);
        ScriptedDesktop::Expectation limit;
        limit.checkText = limit.checkTitle = true;
        limit.text = kKojinLimit;
        limit.title = m->windowTitle();
        limit.style = vbCritical;
        limit.action = [] {
            // The progress window is up while the message is.
            QVERIFY(frmMsg::instance());
            QCOMPARE(frmMsg::instance()->windowTitle(), QStringLiteral("データ読み出し"));
        };
        desk->expect(limit);
        desk->expectBox(kGroupQuestion, kTitle, vbQuestion + vbYesNo, vbNo);
        m->ReadFile(2)->trigger();
        QVERIFY2(script.ok(), qPrintable(script.failures()));
        QCOMPARE(individuals(), int16_t(1024));
        QCOMPARE(csvKojinAdded, int16_t(4));
        QString log;
        QCOMPARE(VN_getLogFileName(log), int16_t(0));
        const QString text = fileText(log);
        QVERIFY(text.contains(QStringLiteral("6行目 個人: 最大件数の1024件に達したため、登録しませんでした。")));
        QVERIFY(text.contains(QStringLiteral("7行目: 5件の個人データを読み込みませんでした(7行目から11行目まで)。")));
    }

    // A table already full of individuals reads nothing of the individual file and shows no
    // notice for it; the group file is still offered.
    void tableAlreadyFull()
    {
        loadTable([] { addPeople(1024); });
        ModalAnswer script([](QWidget* w, ModalAnswer&) { clickButton(w, "cmdOK"); });
        desk->expectBox(kIntro, kTitle, vbInformation + vbOKCancel, vbOK);
        answerReadFile(*desk, fixture(QStringLiteral("kojin_clean.csv")));
        desk->expectBox(QStringLiteral("読み込み済みの個人データ数が最大件数に達しています。\r\n個人データの読み出しを中止します。"),
                        m->windowTitle(), vbCritical);
        desk->expectBox(kGroupQuestion, kTitle, vbQuestion + vbYesNo, vbNo);
        m->ReadFile(2)->trigger();
        QCOMPARE(script.answered(), std::size_t(0));
        QCOMPARE(individuals(), int16_t(1024));
        QCOMPARE(fileModified, int16_t(0));
    }

    // An individual file that cannot be opened is reported; the group file is still offered.
    void individualFileCannotBeOpened()
    {
        loadTable();
        ModalAnswer script([](QWidget* w, ModalAnswer&) { clickButton(w, "cmdOK"); });
        const QString gone = fx->path(QStringLiteral("gone.csv"));
        desk->expectBox(kIntro, kTitle, vbInformation + vbOKCancel, vbOK);
        answerReadFile(*desk, gone);
        desk->expectBox(gone + QStringLiteral("\r\n\r\nﾌｧｲﾙを開けません。"), QStringLiteral("ｶﾙﾐｵ"), vbCritical);
        desk->expectBox(kGroupQuestion, kTitle, vbQuestion + vbYesNo, vbNo);
        m->ReadFile(2)->trigger();
        QCOMPARE(script.answered(), std::size_t(0));
        QCOMPARE(individuals(), int16_t(0));
    }

    // The notice after both files leads to one log that holds both.
    void noticeShowsTheLogOfBothFiles()
    {
        loadTable();
        QString shown;
        ModalAnswer script([](QWidget* notice, ModalAnswer& a) {
            // A record refused in the first file, and a member left out of both groups.
            a.checkEqual(child<QLabel>(notice, QStringLiteral("lblMsg"))->text(),
                         QStringLiteral("読み込みに失敗したﾃﾞｰﾀがあります。\n"
                                        "個人レコード登録数：3 グループレコード登録数：2\n"
                                        "重複のため登録しなかったレコード数：0\n"
                                        "登録できなかったレコード数：1\n"
                                        "値を変えて登録した項目数：2\n"
                                        "ﾛｸﾞを参照してください。"),
                         QStringLiteral("the notice"));
            clickButton(notice, "cmdLog");
        });
        script.then([&](QWidget* viewer, ModalAnswer&) {
            shown = child<QPlainTextEdit>(viewer, QStringLiteral("txtFile"))->toPlainText();
            clickButton(viewer, "cmdOK");
        });
        desk->expectBox(kIntro, kTitle, vbInformation + vbOKCancel, vbOK);
        answerReadFile(*desk, fixture(QStringLiteral("kojin_bad_record.csv")));
        desk->expectBox(kGroupQuestion, kTitle, vbQuestion + vbYesNo, vbYes);
        answerReadFile(*desk, fixture(QStringLiteral("group_clean.csv")));
        m->ReadFile(2)->trigger();
        QVERIFY2(script.ok(), qPrintable(script.failures()));
        QVERIFY(shown.contains(QStringLiteral("3行目 個人: ﾌｧｸｽ番号:")));
        QVERIFY(shown.contains(QStringLiteral("2行目 グループ: メンバー短縮番号: 警告: 短縮番号 2 の宛先が登録されていないため、メンバーから外しました。")));
    }
};

KARUMIO_TEST_MAIN(SpeedDialImportTest)
#include "tst_speeddial.moc"
