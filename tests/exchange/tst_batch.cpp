// Batch conversion as a whole process without a display: CSV to table and back, a file with
// faulty records, files that cannot be converted, a read-only output, and the exit codes.
#include "exchange_helpers.h"
#include "mainfixture.h"
#include "ownhome.h"

#include "convert/batchtable.h"
#include "store/tablelock.h"

#include "store/cp932.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>

#include <csignal>
#include <unistd.h>

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(KARUMIO_FIXTURES "/") + name;
}

} // namespace

class BatchTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    // Set for one test: more of the run's environment (a variable with an empty value is
    // removed).
    QHash<QString, QString> extraEnv;

    // Runs the program headless as a shell would; returns its exit code. `display` set
    // stands for a desktop session: the name of a display where nothing answers, so that a
    // run that tried to show a window would fail.
    int run(const QString& parameter, QByteArray* err = nullptr, const QString& display = QString(),
            const QString& dataHome = QString())
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), fx->path(QStringLiteral("pconfig")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.isEmpty() ? fx->path(QStringLiteral("pdata")) : dataHome);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), fx->path(QStringLiteral("prun")));
        for (auto it = extraEnv.cbegin(); it != extraEnv.cend(); ++it) {
            if (it.value().isEmpty())
                env.remove(it.key());
            else
                env.insert(it.key(), it.value());
        }
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(fx->path(QString()));
        p.start(QStringLiteral(KARUMIO_BINARY), parameter.split(QLatin1Char(' ')));
        if (!p.waitForFinished(60000)) {
            p.kill();
            return -100;
        }
        const QByteArray e = p.readAllStandardError();
        if (err)
            *err = e;
        // Every line on standard error has the one form "karumio: <message>".
        for (const QByteArray& line : e.split('\n'))
            if (!line.isEmpty() && !line.startsWith("karumio: "))
                return -300;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -200;
    }

    // A file of `bytes` in the test's folder.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = fx->path(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    // Individuals and groups of a table file.
    QPair<int, int> countsOf(const QString& path)
    {
        if (VN_openDataBase(path) != 0)
            return {-1, -1};
        const QPair<int, int> c{individuals(), groups()};
        (void)VN_closeDataBase(1);
        return c;
    }

private slots:
    void initTestCase()
    {
        fx = new MainFixture;
        QDir().mkpath(fx->path(QStringLiteral("prun")));
        QFile::setPermissions(fx->path(QStringLiteral("prun")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void cleanupTestCase() { delete fx; }

    void csvToTableAndBack()
    {
        const QString table = fx->path(QStringLiteral("out/table.mrv"));
        QByteArray err;
        QCOMPARE(run(QStringLiteral("/c=1 /i=%1 /o=%2 /w=1").arg(fixture(QStringLiteral("csv/cp932_crlf.csv")), table), &err), 0);
        QVERIFY2(err.isEmpty(), err.constData());
        QCOMPARE(countsOf(table), (QPair<int, int>{3, 1}));

        // Back again; a name without a period gets ".csv". The file is the one we started from.
        QCOMPARE(run(QStringLiteral("/c=2 /i=%1 /o=%2").arg(table, fx->path(QStringLiteral("out/back"))), &err), 0);
        QVERIFY2(err.isEmpty(), err.constData());
        QFile original(fixture(QStringLiteral("csv/cp932_crlf.csv")));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QFile back(fx->path(QStringLiteral("out/back.csv")));
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), original.readAll());
    }

    // An address book into a table and the table out as vCard again; a card that is not
    // registered gives exit code 3 and the log path.
    void vcardToTableAndBack()
    {
        const QString table = fx->path(QStringLiteral("vcard/table.mrv"));
        QByteArray err;
        QCOMPARE(run(QStringLiteral("/c=3 /i=%1 /o=%2").arg(fixture(QStringLiteral("vcard/iphone.vcf")), table), &err), 0);
        QVERIFY2(err.isEmpty(), err.constData());
        QCOMPARE(countsOf(table), (QPair<int, int>{2, 0}));

        QCOMPARE(run(QStringLiteral("/c=4 /i=%1 /o=%2").arg(table, fx->path(QStringLiteral("vcard/back"))), &err), 0);
        QVERIFY2(err.isEmpty(), err.constData());
        QFile backFile(fx->path(QStringLiteral("vcard/back.vcf")));
        QVERIFY(backFile.open(QIODevice::ReadOnly));
        const QString back = QString::fromUtf8(backFile.readAll());
        QVERIFY(back.startsWith(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:山田 太郎\r\n")));
        QVERIFY(back.contains(QStringLiteral("TEL;TYPE=WORK,FAX:06-6543-2100\r\n")));

        QCOMPARE(run(QStringLiteral("/c=3 /i=%1 /o=%2").arg(fixture(QStringLiteral("vcard/gmail.vcf")),
                                                           fx->path(QStringLiteral("vcard/gmail.mrv"))), &err), 3);
        QVERIFY2(err.contains("karumio: 読み込みに失敗したﾃﾞｰﾀがあります。\n"), err.constData());
        QVERIFY2(err.contains("karumio: ﾛｸﾞ: "), err.constData());
        QCOMPARE(countsOf(fx->path(QStringLiteral("vcard/gmail.mrv"))), (QPair<int, int>{1, 0}));
    }

    void faultyRecordsConvertWithTheNotice()
    {
        const QString table = fx->path(QStringLiteral("partly.mrv"));
        QByteArray err;
        QCOMPARE(run(QStringLiteral("/c=1 /i=%1 /o=%2").arg(fixture(QStringLiteral("csv/fault_members.csv")), table), &err), 3);
        QVERIFY2(err.contains("karumio: 読み込みに失敗したﾃﾞｰﾀがあります。\n"
                              "karumio: 個人レコード登録数：2 グループレコード登録数：4\n"
                              "karumio: 登録できなかったレコード数：4\n"
                              "karumio: 警告: 値を変えて登録した項目が2件あります。\n"),
                 err.constData());
        const qsizetype at = err.indexOf("karumio: ﾛｸﾞ: ");
        QVERIFY2(at >= 0, err.constData());
        const QString log = QString::fromUtf8(err.mid(at + int(qstrlen("karumio: ﾛｸﾞ: "))).trimmed());
        QVERIFY(log.startsWith(fx->path(QStringLiteral("pdata/karumio/log/csv_"))));
        QVERIFY(fileText(log).contains(QStringLiteral("ID 9 の個人データはﾌｧｲﾙにないため、メンバーから外しました。")));
        QCOMPARE(countsOf(table), (QPair<int, int>{2, 4}));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QByteArray>("stderrHas");
        QTest::newRow("binary file") << QStringLiteral("/c=1 /i=%1 /o=%2").arg(fixture(QStringLiteral("csv/binary.bin")))
                                     << "bin.mrv" << QByteArray("karumio: CSVﾌｧｲﾙではありません(ﾃｷｽﾄﾌｧｲﾙではありません)。\n");
        QTest::newRow("no header row") << QStringLiteral("/c=1 /i=%1 /o=%2").arg(fixture(QStringLiteral("csv/no_header.csv")))
                                       << "noheader.mrv" << QByteArray("karumio: 見出し行がありません。");
        QTest::newRow("no vCard file") << QStringLiteral("/c=3 /i=%1 /o=%2").arg(fixture(QStringLiteral("vcard/not_vcard.vcf")))
                                       << "notvcard.mrv" << QByteArray("karumio: vCardﾌｧｲﾙではありません");
        QTest::newRow("damaged table to vCard") << QStringLiteral("/c=4 /i=%1 /o=%2").arg(fixture(QStringLiteral("store/broken_magic.mrv")))
                                                << "broken.vcf" << QByteArray("karumio: 宛先表が開けません。");
        QTest::newRow("damaged table") << QStringLiteral("/c=2 /i=%1 /o=%2").arg(fixture(QStringLiteral("store/broken_magic.mrv")))
                                       << "broken.csv" << QByteArray("宛先表が開けません。");
    }
    void failures()
    {
        QFETCH(QString, parameter);
        QFETCH(QString, output);
        QFETCH(QByteArray, stderrHas);
        const QString out = fx->path(output);
        QByteArray err;
        QCOMPARE(run(parameter.arg(out), &err), 1);
        QVERIFY2(err.contains(stderrHas), err.constData());
        QVERIFY2(err.contains("karumio: ﾊﾞｯﾁ変換中にｴﾗｰが発生しました。\nkarumio: 処理を中断します。\n"), err.constData());
        QVERIFY(!QFile::exists(out));
    }

    // Converting a file onto itself, by any of its names, is refused before anything is
    // written.
    void outputThatIsTheInputIsRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");      // the input, copied from a fixture
        QTest::addColumn<QString>("output");    // how the output names it
        QTest::newRow("table onto itself") << 2 << "same/office.mrv" << "same/office.mrv";
        QTest::newRow("CSV onto itself") << 1 << "same/office.csv" << "same/office.csv";
        QTest::newRow("relative path") << 2 << "same/rel.mrv" << "same/../same/rel.mrv";
        QTest::newRow("symbolic link") << 2 << "same/linked.mrv" << "same/link.mrv";
        QTest::newRow("hard link") << 1 << "same/hard.csv" << "same/hard2.csv";
        QTest::newRow("name without period") << 2 << "same/noext.csv" << "same/noext";
    }
    void outputThatIsTheInputIsRefused()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, output);
        const QString source = kind == 1 ? fixture(QStringLiteral("csv/cp932_crlf.csv")) : QString();
        QByteArray original;
        if (kind == 1) {
            original = bytesOf(source);
        } else {
            // A table file of one destination.
            QVERIFY(QDir().mkpath(fx->path(QStringLiteral("same"))));
            QVERIFY(VN_createDataBase(fx->path(QStringLiteral("same/t.mrv"))) == kVnOk);
            addKojin({QStringLiteral("青木"), QStringLiteral("あおき"), QStringLiteral("01"), QString()});
            QVERIFY(VN_closeDataBase(0) == kVnOk);
            original = bytesOf(fx->path(QStringLiteral("same/t.mrv")));
        }
        const QString input = writeFile(name, original);
        QVERIFY(!input.isEmpty());
        if (output == QLatin1String("same/link.mrv"))
            QVERIFY(QFile::link(input, fx->path(output)));
        if (output == QLatin1String("same/hard2.csv"))
            QCOMPARE(::link(QFile::encodeName(input).constData(), QFile::encodeName(fx->path(output)).constData()), 0);
        QByteArray err;
        const QString out = output.startsWith(QLatin1String("same/..")) ? output : fx->path(output);
        QCOMPARE(run(QStringLiteral("/c=%1 /i=%2 /o=%3").arg(kind).arg(input, out), &err), 1);
        QVERIFY2(err.contains("karumio: 入力ﾌｧｲﾙと出力ﾌｧｲﾙが同じﾌｧｲﾙです。\n"), err.constData());
        QCOMPARE(bytesOf(input), original);
    }

    // A CSV file that holds no destination converts nothing: exit 1 and the table that was
    // there stays as it was.
    void inputsWithoutRecordsAreFailures_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QByteArray>("stderrHas");
        const QByteArray header = toSjis(QStringLiteral("ID,名前,ふりがな,ﾌｧｸｽ番号\r\n"));
        const QByteArray none("karumio: ﾌｧｲﾙに宛先のﾃﾞｰﾀがありません。\n");
        QTest::newRow("empty file") << QByteArray() << none;
        QTest::newRow("blank lines") << QByteArray("\r\n\r\n  \r\n,,,\r\n") << none;
        QTest::newRow("header row only") << header << none;
        QTest::newRow("no header row") << QByteArray("1,a,b,c\r\n") << QByteArray("karumio: 見出し行がありません。");
        QTest::newRow("every record refused") << header + toSjis(QStringLiteral("1,,なし,01\r\n"))
                                              << QByteArray("karumio: 登録できた宛先がありません。ﾛｸﾞを参照してください。\n");
    }
    void inputsWithoutRecordsAreFailures()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QByteArray, stderrHas);
        const QString input = writeFile(QStringLiteral("norecord/in.csv"), csv);
        const QString table = fx->path(QStringLiteral("norecord/office.mrv"));
        QVERIFY(VN_createDataBase(table) == kVnOk);
        addKojin({QStringLiteral("既存"), QStringLiteral("きそん"), QStringLiteral("01"), QString()});
        QVERIFY(VN_closeDataBase(0) == kVnOk);
        const QByteArray before = bytesOf(table);
        QByteArray err;
        QCOMPARE(run(QStringLiteral("/c=1 /i=%1 /o=%2").arg(input, table), &err), 1);
        QVERIFY2(err.contains(stderrHas), err.constData());
        QVERIFY2(err.contains("karumio: ﾊﾞｯﾁ変換中にｴﾗｰが発生しました。\nkarumio: 処理を中断します。\n"), err.constData());
        QCOMPARE(bytesOf(table), before);
    }

    // With /q=1 a run started on a desktop shows nothing: here the display does not answer,
    // so any window would end the run.
    void quietRunShowsNoWindow()
    {
        const QString table = fx->path(QStringLiteral("quiet.mrv"));
        QByteArray err;
        QCOMPARE(run(QStringLiteral("/c=1 /i=%1 /o=%2 /w=1 /q=1").arg(fixture(QStringLiteral("csv/fault_required.csv")), table),
                     &err, QStringLiteral(":97")),
                 3);
        QVERIFY2(err.contains("karumio: 読み込みに失敗したﾃﾞｰﾀがあります。\n"), err.constData());
        QVERIFY2(err.contains("karumio: ﾛｸﾞ: "), err.constData());
        QCOMPARE(countsOf(table), (QPair<int, int>{1, 0}));
        // A bad quiet value is a bad parameter.
        QCOMPARE(run(QStringLiteral("/c=1 /i=%1 /o=%2 /q=2").arg(fixture(QStringLiteral("csv/cp932_crlf.csv")), table), &err), 1);
        QVERIFY2(err.contains("karumio: ﾊﾟﾗﾒｰﾀが不正です。処理を中断します。\n"), err.constData());
    }

    // Values changed on the way in are counted on standard error; a log that cannot be
    // written is said, with its reason, and no path is given for it.
    void warningsAndALogThatCannotBeWritten()
    {
        const QString data = fx->path(QStringLiteral("nolog"));
        QVERIFY(!writeFile(QStringLiteral("nolog/karumio/log"), "not a folder").isEmpty());
        const QString table = fx->path(QStringLiteral("lost.mrv"));
        QByteArray err;
        QCOMPARE(run(QStringLiteral("/c=1 /i=%1 /o=%2").arg(fixture(QStringLiteral("csv/lost_chars.csv")), table), &err,
                     QString(), data),
                 0);
        QVERIFY2(err.contains("karumio: 警告: 値を変えて登録した項目が3件あります。\n"), err.constData());
        QVERIFY2(err.contains("karumio: ﾛｸﾞを書き込めませんでした: "), err.constData());
        QVERIFY2(!err.contains("ﾛｸﾞ: "), err.constData());
        QCOMPARE(countsOf(table), (QPair<int, int>{2, 0}));
    }

    // The same user's editor is running (its single-copy lock is held): the batch is no second
    // editor and converts.
    void convertsBesideAnEditor()
    {
        QLockFile editor(fx->path(QStringLiteral("prun/karumio.lock")));
        QVERIFY(editor.tryLock(0));
        const QString table = fx->path(QStringLiteral("beside.mrv"));
        QByteArray err;
        QCOMPARE(run(QStringLiteral("/c=1 /i=%1 /o=%2").arg(fixture(QStringLiteral("csv/cp932_crlf.csv")), table), &err), 0);
        QVERIFY2(err.isEmpty(), err.constData());
        QCOMPARE(countsOf(table), (QPair<int, int>{3, 1}));
        editor.unlock();
    }

    // A table that an editor (the program itself) has open is not written, from a CSV or a vCard
    // file: exit 1, the message on standard error, the table as it was. Once the editor has
    // ended, the same run converts.
    void tableOpenInAnEditorIsLeftAlone()
    {
        const QString table = fx->path(QStringLiteral("held/office.mrv"));
        QDir().mkpath(fx->path(QStringLiteral("held")));
        QCOMPARE(run(QStringLiteral("/c=1 /i=%1 /o=%2").arg(fixture(QStringLiteral("csv/fault_members.csv")), table)), 3);
        QFile f(table);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();

        QProcess editor;
        editor.setProcessEnvironment(ownHomeEnvironment(fx->path(QStringLiteral("editor-home"))));
        editor.start(QStringLiteral(KARUMIO_BINARY), {table});
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(lockFilePath(table)) && clock.elapsed() < 30000)
            QTest::qWait(50);
        QVERIFY(QFile::exists(lockFilePath(table)));

        QByteArray err;
        QCOMPARE(run(QStringLiteral("/c=1 /i=%1 /o=%2").arg(fixture(QStringLiteral("csv/cp932_crlf.csv")), table), &err), 1);
        QVERIFY2(err.contains(("karumio: 宛先表は他のﾕｰｻﾞｰが使用中のため、書き込めません。\nkarumio: " + table
                               + "\nkarumio: 使用者: ")
                                  .toUtf8()),
                 err.constData());
        QVERIFY2(err.contains("\nkarumio: 処理を中断します。\n"), err.constData());
        // A vCard file converted into the held table is refused the same way.
        QCOMPARE(run(QStringLiteral("/c=3 /i=%1 /o=%2").arg(fixture(QStringLiteral("vcard/iphone.vcf")), table), &err), 1);
        QVERIFY2(err.contains("karumio: 宛先表は他のﾕｰｻﾞｰが使用中のため、書き込めません。\n"), err.constData());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        f.close();

        ::kill(pid_t(editor.processId()), SIGTERM);
        QVERIFY(editor.waitForFinished(20000));
        QVERIFY(!QFile::exists(lockFilePath(table)));
        QCOMPARE(run(QStringLiteral("/c=1 /i=%1 /o=%2").arg(fixture(QStringLiteral("csv/cp932_crlf.csv")), table), &err), 0);
        QCOMPARE(countsOf(table), (QPair<int, int>{3, 1}));
    }

    void readOnlyOutputIsLeftAlone()
    {
        const QString out = fx->path(QStringLiteral("readonly.mrv"));
        {
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep");
        }
        QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QByteArray err;
        QCOMPARE(run(QStringLiteral("/c=1 /i=%1 /o=%2").arg(fixture(QStringLiteral("csv/cp932_crlf.csv")), out), &err), 1);
        QVERIFY2(err.contains("ﾊﾞｯﾁ変換中にｴﾗｰが発生しました。"), err.constData());
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep"));
    }

    // Without a main window the batch's messages are still titled with the table's caption, as
    // the main window's caption titled them: here the new table's, when the input table cannot
    // be opened.
    void messagesAreTitledWithTheTable()
    {
        fx->startTest();
        resetGlobals();
        {
            BatchTable table;
            table.newTable();
            QCOMPARE(fileState, int16_t(1));
            batchInFile = fx->path(QStringLiteral("missing.mrv"));
            fx->desk->expectBox(QStringLiteral("宛先表が開けません。"), QStringLiteral("ｶﾙﾐｵ - 新規ファイル"), vbCritical);
            table.openFILE();
            QCOMPARE(fileState, int16_t(0));
        }
        fx->endTest();
    }

    // A conversion whose messages go to standard error needs no window system: it loads no
    // platform of the toolkit (nor any other of its plugins, which the toolkit would report on
    // standard error here), both ways, also when asked for the progress window.
    void convertsWithoutAWindowSystem()
    {
        // The dynamic loader lists every library it loads, one file per process.
        const QString traces = fx->path(QStringLiteral("nowindows/loaded"));
        QVERIFY(QDir().mkpath(fx->path(QStringLiteral("nowindows/loaded"))));
        extraEnv = {{QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1")},
                    {QStringLiteral("LD_DEBUG"), QStringLiteral("files")},
                    {QStringLiteral("LD_DEBUG_OUTPUT"), traces + QStringLiteral("/run")}};
        const QString table = fx->path(QStringLiteral("nowindows/table.mrv"));
        const QString back = fx->path(QStringLiteral("nowindows/back.csv"));
        QByteArray err;
        const int toTable = run(QStringLiteral("/c=1 /i=%1 /o=%2 /w=1").arg(fixture(QStringLiteral("csv/cp932_crlf.csv")), table), &err);
        const int toCsv = run(QStringLiteral("/c=2 /i=%1 /o=%2 /w=1").arg(table, back), &err);
        extraEnv.clear();
        QCOMPARE(toTable, 0);
        QCOMPARE(toCsv, 0);
        QVERIFY2(err.isEmpty(), err.constData());
        QCOMPARE(bytesOf(back), bytesOf(fixture(QStringLiteral("csv/cp932_crlf.csv"))));

        // Neither process loaded the toolkit's drawing or widget library, nor the windows' module.
        const QStringList runs = QDir(traces).entryList(QDir::Files);
        QCOMPARE(runs.size(), 2);
        for (const QString& name : runs) {
            const QByteArray loaded = bytesOf(traces + QLatin1Char('/') + name);
            QVERIFY2(loaded.contains("libQt6Core"), name.toUtf8().constData());
            for (const char* library : {"libQt6Gui", "libQt6Widgets", "karumio-windows"})
                QVERIFY2(!loaded.contains(library), library);
        }
    }

    // With the export set to kana order the batch writes the entries in the order of the list's
    // tabs (あ, か, さ, …), not in the order they were registered.
    void exportInKanaOrder()
    {
        // The table: individuals 1 わたなべ, 2 いとう, 3 ｳｴﾀﾞ; their order by reading is 2, 3, 1.
        QByteArray csv = bytesOf(fixture(QStringLiteral("csv/cp932_crlf.csv")));
        const QByteArray aoki = toSjis(QStringLiteral("あおき いちろう"));
        QVERIFY(csv.contains(aoki));
        csv.replace(aoki, toSjis(QStringLiteral("わたなべ いちろう")));
        const QString input = writeFile(QStringLiteral("kana/in.csv"), csv);
        const QString table = fx->path(QStringLiteral("kana/table.mrv"));
        QCOMPARE(run(QStringLiteral("/c=1 /i=%1 /o=%2").arg(input, table)), 0);

        // The settings of the run say kana order (a Set stores them at once); this program's
        // own settings are set back afterwards.
        const QByteArray ownConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", fx->path(QStringLiteral("kana/config")).toUtf8());
        const int16_t stored = VN_IniInfoSetCSVWriteKind(1);
        if (ownConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", ownConfig);
        QCOMPARE(stored, kVnOk);
        QCOMPARE(VN_IniInfoSetCSVWriteKind(0), kVnOk);

        extraEnv = {{QStringLiteral("XDG_CONFIG_HOME"), fx->path(QStringLiteral("kana/config"))}};
        const QString out = fx->path(QStringLiteral("kana/out.csv"));
        QByteArray err;
        const int code = run(QStringLiteral("/c=2 /i=%1 /o=%2").arg(table, out), &err);
        extraEnv.clear();
        QCOMPARE(code, 0);
        QVERIFY2(err.isEmpty(), err.constData());
        QStringList ids;
        for (const QByteArray& line : bytesOf(out).split('\n'))
            ids << QString::fromLatin1(line.left(line.indexOf(',')).trimmed());
        QCOMPARE(ids.mid(0, 4), (QStringList{"ID", "2", "3", "1"}));
    }
};

KARUMIO_TEST_MAIN(BatchTest)
#include "tst_batch.moc"
