// Batch conversion as a whole process without a display: CSV to table and back, a file with
// faulty records, files that cannot be converted, a read-only output, and the exit codes.
#include "exchange_helpers.h"
#include "mainfixture.h"

#include <QDir>
#include <QProcess>

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(KARUMIO_FIXTURES "/") + name;
}

} // namespace

class BatchTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;

    // Runs the program headless as a shell would; returns its exit code.
    int run(const QString& parameter, QByteArray* err = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), fx->path(QStringLiteral("pconfig")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), fx->path(QStringLiteral("pdata")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), fx->path(QStringLiteral("prun")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KARUMIO_BINARY), parameter.split(QLatin1Char(' ')));
        if (!p.waitForFinished(60000)) {
            p.kill();
            return -100;
        }
        const QByteArray e = p.readAllStandardError();
        if (err)
            *err = e;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -200;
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
        QVERIFY2(err.contains("ｶﾙﾐｵ: 読み込みに失敗したﾃﾞｰﾀがあります。\n"), err.constData());
        QVERIFY2(err.contains("ﾛｸﾞ: "), err.constData());
        QCOMPARE(countsOf(fx->path(QStringLiteral("vcard/gmail.mrv"))), (QPair<int, int>{1, 0}));
    }

    void faultyRecordsConvertWithTheNotice()
    {
        const QString table = fx->path(QStringLiteral("partly.mrv"));
        QByteArray err;
        QCOMPARE(run(QStringLiteral("/c=1 /i=%1 /o=%2").arg(fixture(QStringLiteral("csv/fault_members.csv")), table), &err), 3);
        QVERIFY2(err.contains("ｶﾙﾐｵ: 読み込みに失敗したﾃﾞｰﾀがあります。\n"), err.constData());
        const qsizetype at = err.indexOf("ﾛｸﾞ: ");
        QVERIFY2(at >= 0, err.constData());
        const QString log = QString::fromUtf8(err.mid(at + int(qstrlen("ﾛｸﾞ: "))).trimmed());
        QVERIFY(log.startsWith(fx->path(QStringLiteral("pdata/karumio/log/csv_"))));
        QVERIFY(fileText(log).contains(QStringLiteral("ID 9 の個人データはﾌｧｲﾙにありません。")));
        QCOMPARE(countsOf(table), (QPair<int, int>{2, 2}));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QByteArray>("stderrHas");
        const QByteArray batchError("ﾊﾞｯﾁ変換中にｴﾗｰが発生しました。\n処理を中断します。");
        QTest::newRow("binary file") << QStringLiteral("/c=1 /i=%1 /o=%2").arg(fixture(QStringLiteral("csv/binary.bin")))
                                     << "bin.mrv" << batchError;
        QTest::newRow("no header row") << QStringLiteral("/c=1 /i=%1 /o=%2").arg(fixture(QStringLiteral("csv/no_header.csv")))
                                       << "noheader.mrv" << batchError;
        QTest::newRow("no vCard file") << QStringLiteral("/c=3 /i=%1 /o=%2").arg(fixture(QStringLiteral("vcard/not_vcard.vcf")))
                                       << "notvcard.mrv" << batchError;
        QTest::newRow("damaged table to vCard") << QStringLiteral("/c=4 /i=%1 /o=%2").arg(fixture(QStringLiteral("store/broken_magic.mrv")))
                                                << "broken.vcf" << QByteArray("宛先表が開けません。");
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
        QVERIFY2(err.contains("ﾊﾞｯﾁ変換中にｴﾗｰが発生しました。"), err.constData());
        QVERIFY(!QFile::exists(out));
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
};

KARUMIO_TEST_MAIN(BatchTest)
#include "tst_batch.moc"
