// Start-up: the command line, the batch file checks, the output directory, the favorites
// names, and the program started as a process (second copy, no display, batch messages).
#include "app/globals.h"
#include "app/startup.h"
#include "mainwin/frmMain.h"
#include "mainfixture.h"
#include "store/cp932.h"
#include "store/vn.h"
#include "store/tablelock.h"
#include "sampletable.h"
#include "tablesetup.h"
#include "testdesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

// Checks start-up in two ways. Most tests fill the global commandLine, call parseCommandLine and
// read the answer from cmdArgs and the returned code; some then load a frmMain, which finds its
// table through those same globals. The others start the built program as a child process and
// judge it by its exit code, its standard error and its lock files. Because the globals are
// shared, init puts them back before each test, and one MainFixture supplies the folder that the
// tests write in.
class StartupTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;

    // Runs the program with the given arguments and environment changes; returns exit code.
    int runProgram(const QStringList& args, QByteArray* err, const QProcessEnvironment& env)
    {
        // The whole run happens inside this call: start, wait, then read the output. Standard
        // error can be read after the end because QProcess keeps what the child wrote.
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KARUMIO_BINARY), args);
        // Covers a child that never started as well as one that hangs, since waitForFinished
        // returns false for both. The -100 cannot be mistaken for the exit codes 0, 1 and 2 that
        // the tests compare with.
        if (!p.waitForFinished(30000)) {
            p.kill();
            return -100;
        }
        if (err)
            *err = p.readAllStandardError();
        return p.exitCode();
    }

    QProcessEnvironment noDisplay()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child inherits the environment of the test run, so each variable that could lead Qt
        // to a screen has to go. QT_QPA_PLATFORM is among them because a test run under
        // "offscreen" would otherwise hand that platform to the child. Tests that need windows in
        // the child insert it again.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // Settings and run-time files go below the fixture's folder, so a child neither reads the
        // user's settings nor meets the lock of a copy the user has open. The lock tests rely on
        // "prun" being this directory.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), fx->path(QStringLiteral("pconfig")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), fx->path(QStringLiteral("prun")));
        return env;
    }

private slots:
    void initTestCase()
    {
        fx = new MainFixture;
        QDir().mkpath(fx->path(QStringLiteral("prun")));
        // The XDG base directory rules want a runtime directory that only its owner can enter, so
        // the mode is set explicitly and does not depend on the umask.
        QFile::setPermissions(fx->path(QStringLiteral("prun")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void cleanupTestCase() { delete fx; }

    void init()
    {
        // Runs before each data row too, so no row sees the cmdArgs or fileState of the one
        // before. programPath is set after the reset, and commandLines expects to find it again as
        // cmdArgs[0].
        resetGlobals();
        programPath = QStringLiteral("/opt/karumio/bin/karumio");
    }

    // All rows return 1, the code for an interactive start, as opposed to 0 for a valid batch and
    // negative numbers for refused ones. The third column lists what must follow the program path
    // in cmdArgs.
    void commandLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("params");
        QTest::newRow("empty") << QString() << 1 << QStringList();
        QTest::newRow("blanks only") << QStringLiteral("    ") << 1 << QStringList();
        QTest::newRow("two tables: the first opens") << QStringLiteral("a.mrv;b.mrv") << 1
                                                     << QStringList{QStringLiteral("a.mrv"), QStringLiteral("b.mrv")};
        // The empty piece before the semicolon ends the split at once, so "/x" is never looked at.
        // That is why the result is 1 here, while "/x" alone gives -1 in badBatchParameters.
        QTest::newRow("leading ; ends the split") << QStringLiteral(";/x") << 1 << QStringList();
        // The blanks in front of each piece and at the end of the line go, but the one before the
        // semicolon stays: the first parameter is "my table.mrv " with its closing blank, the
        // second is "x".
        QTest::newRow("blanks inside stay") << QStringLiteral("  my table.mrv ;  x ") << 1
                                            << QStringList{QStringLiteral("my table.mrv "), QStringLiteral("x")};
        // Only "a" survives: the empty second piece ends the list, and "b" is dropped without an
        // error.
        QTest::newRow("empty parameter ends") << QStringLiteral("a;;b") << 1 << QStringList{QStringLiteral("a")};
        // The empty second string is not an expected parameter. It marks the row for commandLines,
        // which then compares cmdArgs[1] alone, read through bufferText.
        QTest::newRow("absolute table path") << QStringLiteral("/home/u/t.mrv") << 1
                                             << QStringList{QStringLiteral("/home/u/t.mrv"), QString()};
    }
    void commandLines()
    {
        QFETCH(QString, line);
        QFETCH(int, result);
        QFETCH(QStringList, params);
        TestDesktop d;
        commandLine = line;
        int16_t kind = 0, show = 0;
        QCOMPARE(int(parseCommandLine(kind, show)), result);
        QCOMPARE(cmdArgs.value(0), QStringLiteral("/opt/karumio/bin/karumio"));
        if (params.size() == 2 && params[1].isEmpty()) {
            // A table path that begins with "/" comes back from the parser as the input path.
            QCOMPARE(bufferText(cmdArgs.value(1)), params[0]);
        } else {
            // Comparing the whole rest of the list also checks its length, so a piece that should
            // have been dropped makes the row fail.
            QCOMPARE(cmdArgs.mid(1), params);
        }
    }

    // Two codes are told apart: -1 for parameters that are wrong in themselves and -3 for a wrong
    // number of them. Each has its own message.
    void badBatchParameters_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("two batch parameters") << QStringLiteral("/x;/y") << -1
                                              << QStringLiteral("ﾊﾟﾗﾒｰﾀが不正です。処理を中断します。");
        QTest::newRow("unknown switch") << QStringLiteral("/x") << -1
                                        << QStringLiteral("ﾊﾟﾗﾒｰﾀが不正です。処理を中断します。");
        // Command and input are given but no /o=, so the count is wrong. The test does not create
        // a.csv, yet the answer is -3 and not the -2 of a missing input file: the count is judged
        // first.
        QTest::newRow("missing output") << QStringLiteral("/c=1 /i=a.csv") << -3
                                        << QStringLiteral("ﾊﾟﾗﾒｰﾀの数が不正です。処理を中断します。");
    }
    void badBatchParameters()
    {
        QFETCH(QString, line);
        QFETCH(int, result);
        QFETCH(QString, message);
        TestDesktop d;
        // The box has to be queued before the parser runs, because the parser shows it during the
        // call. allUsed then proves that the message really came; the return code alone would not
        // show that.
        d.expectBox(message, QStringLiteral("ｶﾙﾐｵ"), vbCritical);
        commandLine = line;
        int16_t kind = 0, show = 0;
        QCOMPARE(int(parseCommandLine(kind, show)), result);
        QVERIFY(d.allUsed());
    }

    void missingInputFile()
    {
        TestDesktop d;
        const QString in = fx->path(QStringLiteral("nothere.csv"));
        // The message begins with the full input path, followed by an empty line, so the expected
        // text has to be built from the same string that goes into /i=.
        d.expectBox(in + QStringLiteral("\r\n\r\nﾌｧｲﾙが存在しません。処理を中断します。"), QStringLiteral("ｶﾙﾐｵ"), vbCritical);
        // Here the switches are parted by blanks within one line; a semicolon between two batch
        // parameters is refused, as the row "/x;/y" shows.
        commandLine = QStringLiteral("/c=1 /i=%1 /o=%2").arg(in, fx->path(QStringLiteral("out.mrv")));
        int16_t kind = 0, show = 0;
        QCOMPARE(int(parseCommandLine(kind, show)), -2);
        QVERIFY(d.allUsed());
    }

    void validBatchCreatesOutputDirectory()
    {
        TestDesktop d;
        // The blank in the name is deliberate: blanks also part the switches, and the path must
        // still come back whole. An empty file will do, since the parser accepts it and the
        // conversion is not run here.
        const QString in = fx->path(QStringLiteral("in file.csv"));
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString outDir = fx->path(QStringLiteral("out/a/b"));
        // The parser leaves the process in the output directory, so the old one is kept and put
        // back at the end. Otherwise relative paths in later tests would start from out/a/b.
        const QString saved = QDir::currentPath();
        // The test creates none of the levels out, a and b, so the directory check further down
        // can only pass if the parser made them. The numbers after /c= and /w= come back in kind
        // and show.
        commandLine = QStringLiteral("/c=1 /i=%1 /o=%2/table.mrv /w=0").arg(in, outDir);
        int16_t kind = 0, show = 0;
        QCOMPARE(int(parseCommandLine(kind, show)), 0);
        QCOMPARE(int(kind), 1);
        QCOMPARE(int(show), 0);
        QCOMPARE(bufferText(cmdArgs[1]), in);
        QCOMPARE(bufferText(cmdArgs[2]), outDir + QStringLiteral("/table.mrv"));
        QVERIFY(QFileInfo(outDir).isDir());
        QCOMPARE(QDir::currentPath(), outDir);   // the output directory is current afterwards
        QDir::setCurrent(saved);
    }

    // makeDirPath answers 0 when the directory is there afterwards and 1 when it refuses the path.
    // Each level has to be closed by a slash, which is why "x/y/z/" works and "x/y" does not.
    void dirPaths_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<int>("result");
        QTest::newRow("levels created") << QStringLiteral("x/y/z/") << 0;
        // Joined to the base this gives "dirs/", which the test has just made, so an existing
        // directory counts as success.
        QTest::newRow("existing") << QStringLiteral("") << 0;
        // The two slashes enclose a level without a name, and this refuses the path although it
        // ends with a slash.
        QTest::newRow("empty name") << QStringLiteral("x//y/") << 1;
        QTest::newRow("no closing slash") << QStringLiteral("x/y") << 1;
    }
    void dirPaths()
    {
        QFETCH(QString, dir);
        QFETCH(int, result);
        const QString saved = QDir::currentPath();
        QString base = fx->path(QStringLiteral("dirs"));
        QDir().mkpath(base);
        QCOMPARE(int(makeDirPath(base + QLatin1Char('/') + dir)), result);
        if (result == 0)
            QVERIFY(QFileInfo(base + QLatin1Char('/') + dir).isDir());
        // A relative path is refused even with its closing slash. The check does not depend on the
        // row and is repeated with each.
        QCOMPARE(int(makeDirPath(QStringLiteral("relative/"))), 1);
        QDir::setCurrent(saved);
    }

    void favoritesNamesOfSixteenBytes()
    {
        TestDesktop d;
        QVERIFY(VN_createDataBase(fx->path(QStringLiteral("fav.mrv"))) == 0);
        // The names lie one after another in fields of 16 bytes, so the 80 bytes hold five. The
        // zeroes set here end the shorter names and leave the unused fields empty.
        char buffer[80] = {};
        // Half-width katakana take one byte each in code page 932, so sixteen of them fill the
        // field to its last byte. With no zero to stop at, the loader must stop at the field's
        // length, or the second name would run into the first.
        const QByteArray full = toSjis(QStringLiteral("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ"));   // 16 bytes, no NUL
        QCOMPARE(full.size(), 16);
        std::memcpy(buffer, full.constData(), 16);
        // Three kanji of two bytes each make 6 bytes, placed at offset 16 where the second field
        // begins. The ten bytes behind them stay zero.
        std::memcpy(buffer + 16, toSjis(QStringLiteral("取引先")).constData(), 6);
        QCOMPARE(int(VN_writeOkonomi(0, buffer)), 0);
        loadOkonomiNames(0);
        QCOMPARE(okonomiNames[0], QStringLiteral("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ"));
        QCOMPARE(okonomiNames[1], QStringLiteral("取引先"));
        QCOMPARE(okonomiNames[2], QString());
        (void)VN_closeDataBase(1);
    }

    void absoluteTablePathOpensTheTable()
    {
        TestDesktop d;
        // The path begins with "/" like a batch switch and contains blanks, yet it must be taken
        // as one table name. This is how a file manager hands a file over.
        const QString path = fx->path(QStringLiteral("opened from a file manager.mrv"));
        QVERIFY(VN_createDataBase(path) == 0);
        (void)VN_closeDataBase(0);
        commandLine = path;
        int16_t kind = 0, show = 0;
        // Has to come before formLoad: the window is given no path, so it can only learn of the
        // table from the globals filled here.
        QCOMPARE(int(parseCommandLine(kind, show)), 1);
        frmMain* m = new frmMain();
        m->formLoad();
        // 2 stands for a table opened from a file; a new, unnamed table gives 1.
        QCOMPARE(int(fileState), 2);
        QCOMPARE(workFileName, path);
        delete m;
        (void)VN_closeDataBase(1);
    }

    // A table named on the command line is opened and listed before the window is first drawn,
    // so that the first drawing shows it; a new table still waits for the first drawing.
    void namedTableIsListedBeforeTheFirstDrawing_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("table named") << true;
        QTest::newRow("no table") << false;
    }
    void namedTableIsListedBeforeTheFirstDrawing()
    {
        QFETCH(bool, named);
        TestDesktop d;
        const QString path = fx->path(QStringLiteral("listed at once.mrv"));
        QVERIFY(makeTableFile(path, [] {
            addKojin({QStringLiteral("あおき"), QStringLiteral("あおき"), QStringLiteral("03-1111-2222"), QString()});
        }));
        commandLine = named ? path : QString();
        int16_t kind = 0, show = 0;
        QCOMPARE(int(parseCommandLine(kind, show)), 1);
        frmMain* m = new frmMain();
        // Set before formLoad, which has to know whether a new table should wait for the first
        // drawing.
        m->setOpenAfterFirstPaint(true);
        m->formLoad();
        if (named) {
            // Nothing has been drawn yet: no event has been handled since the window was shown.
            QCOMPARE(int(fileState), 2);
            QCOMPARE(workFileName, path);
            // Reading the model directly needs no drawing and no event handling, so the check
            // cannot itself bring about the listing it is looking for.
            auto* grid = m->findChild<QAbstractItemView*>(QStringLiteral("grdMain"));
            QVERIFY(grid);
            // The whole first row is collected, so the test does not depend on which column shows
            // the name.
            QStringList row;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                row << grid->model()->index(0, c).data().toString();
            QVERIFY2(row.contains(QStringLiteral("あおき")), qPrintable(row.join(QLatin1Char('|'))));
        } else {
            // 0 means that no table is open yet. QTRY_COMPARE then lets events run until the first
            // drawing has led to the new table, state 1.
            QCOMPARE(int(fileState), 0);
            QTRY_COMPARE(int(fileState), 1);
        }
        delete m;
        (void)VN_closeDataBase(1);
    }

    void secondCopyEndsSilently()
    {
        QProcessEnvironment env = noDisplay();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QLockFile lock(fx->path(QStringLiteral("prun/karumio.lock")));
        // This process holds the lock while the child runs, so the child finds an owner that is
        // alive. The zero means try once without waiting.
        QVERIFY(lock.tryLock(0));
        QByteArray err;
        QCOMPARE(runProgram({}, &err, env), 0);
        // Lines from Qt itself are tolerated; what must not appear is the program's own title,
        // which would mean that it reported something.
        QVERIFY2(err.isEmpty() || !err.contains("ｶﾙﾐｵ"), err.constData());
        lock.unlock();
    }

    void staleLockDoesNotBlock()
    {
        // A lock left by a process that no longer exists: the editor starts (and opens its
        // table, which it locks), and ends cleanly at SIGTERM.
        QFile stale(fx->path(QStringLiteral("prun/karumio.lock")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // Written in QLockFile's own form: process number, program name, host name, one to a line.
        // The host must be this machine, because a process number can only be looked up locally;
        // with another name the lock could not be recognised as stale this way.
        stale.write("999999\nkarumio\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        stale.close();
        const QString table = fx->path(QStringLiteral("stale lock.mrv"));
        QVERIFY(makeTableFile(table));
        QProcessEnvironment env = noDisplay();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), fx->path(QStringLiteral("pdata")));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KARUMIO_BINARY), {table});
        QElapsedTimer clock;
        clock.start();
        // The table's lock file is the sign that start-up has got as far as opening the table. The
        // loop also ends when the child dies early or after 30 seconds, and the check below then
        // fails instead of the test hanging.
        while (!QFile::exists(lockFilePath(table)) && p.state() != QProcess::NotRunning && clock.elapsed() < 30000)
            QTest::qWait(50);
        QVERIFY(QFile::exists(lockFilePath(table)));
        // On Unix this sends SIGTERM. Exit code 0 together with the vanished lock file shows that
        // the program closed its table on the way out.
        p.terminate();
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QFile::exists(lockFilePath(table)));
    }

    void withoutDisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("stderrHas");
        const QByteArray noScreen("karumio: 画面(ディスプレイ)がありません。DISPLAY を設定して起動してください。\n");
        // With no screen the interactive starts end with 2, whether or not a table is named;
        // refused batch parameters end with 1.
        QTest::newRow("interactive") << QStringList() << 2 << noScreen;
        QTest::newRow("table to open") << QStringList{QStringLiteral("a.mrv")} << 2 << noScreen;
        // The parameters are judged before the screen is needed. In the other order this row would
        // give 2 and the message about the missing display.
        QTest::newRow("bad batch") << QStringList{QStringLiteral("/x;/y")} << 1
                                   << QByteArray("ﾊﾟﾗﾒｰﾀが不正です。処理を中断します。");
        QTest::newRow("missing count") << QStringList{QStringLiteral("/c=2")} << 1
                                       << QByteArray("ﾊﾟﾗﾒｰﾀの数が不正です。処理を中断します。");
    }
    void withoutDisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, stderrHas);
        QByteArray err;
        QCOMPARE(runProgram(args, &err, noDisplay()), exitCode);
        QVERIFY2(err.contains(stderrHas), err.constData());
    }

    // The program converts on its own: only the editor and the conversions that show windows
    // need the windows' module, and without it the program says so instead of failing silently.
    void convertsWithoutTheWindowsModule()
    {
        // The copy stands alone in a new folder, so it finds no windows' module beside it.
        // QFile::copy carries the permissions over, which keeps the copy executable.
        const QString alone = fx->path(QStringLiteral("alone/karumio"));
        QVERIFY(QDir().mkpath(fx->path(QStringLiteral("alone"))));
        QVERIFY(QFile::copy(QStringLiteral(KARUMIO_BINARY), alone));
        const QString csv = QStringLiteral(KARUMIO_FIXTURES "/csv/cp932_crlf.csv");
        const QString table = fx->path(QStringLiteral("alone/out.mrv"));
        QProcess p;
        QProcessEnvironment env = noDisplay();
        // With a platform that always works, the editor's failure below must come from the module
        // and not from a missing display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);

        // A conversion whose messages go to standard error.
        p.start(alone, {QStringLiteral("/c=1"), QStringLiteral("/i=%1").arg(csv), QStringLiteral("/o=%1").arg(table)});
        QVERIFY(p.waitForFinished(30000));
        QByteArray err = p.readAllStandardError();
        QVERIFY2(err.isEmpty(), err.constData());
        QCOMPARE(p.exitCode(), 0);
        // The result is opened through the store in this process, which proves that the lone
        // program wrote a real table. At least one entry is asked for, without fixing the number
        // in the CSV file.
        QVERIFY(VN_openDataBase(table) == kVnOk);
        int16_t kojin = 0;
        int16_t groups = 0;
        QVERIFY(VN_readDataCount(kojin, groups) == kVnOk);
        (void)VN_closeDataBase(1);
        QVERIFY(kojin > 0);

        // The editor cannot start.
        p.start(alone, QStringList());
        QVERIFY(p.waitForFinished(30000));
        err = p.readAllStandardError();
        QCOMPARE(p.exitCode(), 2);
        // Only the beginning is compared: what follows the bracket is left open, so the test does
        // not depend on its wording.
        QVERIFY2(err.startsWith("karumio: ｶﾙﾐｵの画面の部分が読み込めません: 見つかりません ("), err.constData());
    }

    void validBatchWithoutDisplay()
    {
        // The input exists but has no content. It therefore passes the parser's check for a
        // missing file and fails only in the conversion, which is the error wanted here.
        const QString in = fx->path(QStringLiteral("table in.mrv"));
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QByteArray err;
        const int code = runProgram(
            {QStringLiteral("/c=2"), QStringLiteral("/i=%1").arg(in), QStringLiteral("/o=%1").arg(fx->path(QStringLiteral("o/out.csv"))),
             QStringLiteral("/w=1")},
            &err, noDisplay());
        QVERIFY(code != 0);
        // Both lines must come together and in this order, each with the program's name in front,
        // since without a display they go to standard error instead of a box.
        QVERIFY2(err.contains("karumio: ﾊﾞｯﾁ変換中にｴﾗｰが発生しました。\nkarumio: 処理を中断します。\n"), err.constData());
    }
};

KARUMIO_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
