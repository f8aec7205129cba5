// The batch parameter, path splitting, the drive check, the resize check and the department
// check.
#include "helper_store.h"

#include "store/cp932.h"
#include "store/vn.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Cuts at the first NUL, as a C string reader would; text without a NUL comes back whole.
QString beforeNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

} // namespace

// QtTest runs initTestCase first, then each test slot. A slot with a matching _data slot runs once
// per row of that table, fetching its columns by name.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void batchParameter_data();
    void batchParameter();
    void fileName_data();
    void fileName();
    void driveName_data();
    void driveName();
    void resizeCheck();
    void departmentLines_data();
    void departmentLines();

private:
    // Must outlive the tests, because the folder is deleted with this object while it serves as
    // the current folder.
    QTemporaryDir cwd_;
};

void TestCommandLine::initTestCase()
{
    QVERIFY(cwd_.isValid());
    // Relative paths in the rows resolve against the current folder, so a temporary one keeps the
    // results independent of where the test is started.
    QVERIFY(QDir::setCurrent(cwd_.path()));
}

// A result of 0 means a complete set of switches, 1 a plain table path, and a negative value a
// rejected parameter. In the last two cases kind and showMsg stay at the -1 they were given.
void TestCommandLine::batchParameter_data()
{
    QTest::addColumn<QString>("param");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("showMsg");
    QTest::addColumn<QString>("in");     // "./x" stands for x in the current folder
    QTest::addColumn<QString>("out");

    const int bad = -1;
    // Kept apart from bad: the switches present are well formed, but a required one is absent.
    const int missing = -3;
    QTest::newRow("CSV to table")
        << "/c=1 /i=/data/in.csv /o=/data/out.mrv" << 0 << 1 << 1 << "/data/in.csv"
        << "/data/out.mrv";
    // /w=0 turns showMsg to 0; rows without /w expect 1.
    QTest::newRow("table to CSV, window hidden")
        << "/c=2 /i=/d/t.mrv /o=/d/t.csv /w=0" << 0 << 2 << 0 << "/d/t.mrv" << "/d/t.csv";
    QTest::newRow("vCard to table") << "/c=3 /i=/d/a.vcf /o=/d/t.mrv" << 0 << 3 << 1 << "/d/a.vcf" << "/d/t.mrv";
    QTest::newRow("table to vCard") << "/c=4 /i=/d/t.mrv /o=/d/a.vcf /w=0" << 0 << 4 << 0 << "/d/t.mrv" << "/d/a.vcf";
    QTest::newRow("window shown explicitly") << "/c=1 /i=/a.csv /o=/b.mrv /w=1" << 0 << 1 << 1
                                             << "/a.csv" << "/b.mrv";
    QTest::newRow("switches in any order") << "/o=/x/o.mrv /w=0 /c=1 /i=/x/i.csv" << 0 << 1 << 0
                                           << "/x/i.csv" << "/x/o.mrv";
    // A blank alone does not end a value; the next switch does. Here the input path runs up to the
    // blank before /o=.
    QTest::newRow("blanks inside paths")
        << "/c=1 /i=/my data/in file.csv /o=/out dir/out.mrv" << 0 << 1 << 1
        << "/my data/in file.csv" << "/out dir/out.mrv";
    QTest::newRow("blanks between switches") << "  /c=1   /i=/a.csv   /o=/b.mrv  " << 0 << 1 << 1
                                             << "/a.csv" << "/b.mrv";
    QTest::newRow("capital switches") << "/C=2 /I=/a.mrv /O=/b.csv /W=0" << 0 << 2 << 0
                                      << "/a.mrv" << "/b.csv";
    QTest::newRow("relative paths") << "/c=1 /i=in.csv /o=sub/out.mrv" << 0 << 1 << 1
                                    << "./in.csv" << "./sub/out.mrv";
    // The text "/a=" looks like a switch but directly follows "=" with no blank before it, so it
    // belongs to the value.
    QTest::newRow("= and / inside a value") << "/c=1 /i=/a=b/c.csv /o=/x/y=z.mrv" << 0 << 1 << 1
                                            << "/a=b/c.csv" << "/x/y=z.mrv";
    QTest::newRow("output without a name") << "/c=1 /i=/a.csv /o=/out/" << 0 << 1 << 1
                                           << "/a.csv" << "/out/";

    QTest::newRow("table path") << "/home/u/table.mrv" << 1 << -1 << -1 << "/home/u/table.mrv" << "";
    QTest::newRow("table path with =") << "/home/u/a=b.mrv" << 1 << -1 << -1 << "/home/u/a=b.mrv"
                                       << "";
    // Unlike the value of /i=, a bare table path is expected back as given, without the current
    // folder in front.
    QTest::newRow("relative table path") << "table.mrv" << 1 << -1 << -1 << "table.mrv" << "";

    QTest::newRow("no value") << "/x" << bad << -1 << -1 << "" << "";
    QTest::newRow("empty") << "" << bad << -1 << -1 << "" << "";
    QTest::newRow("kind 5") << "/c=5 /i=/a /o=/b" << bad << -1 << -1 << "" << "";
    // Guards against reading only the first digit, which would accept 12 as kind 1.
    QTest::newRow("kind 12") << "/c=12 /i=/a /o=/b" << bad << -1 << -1 << "" << "";
    QTest::newRow("kind not a number") << "/c=x /i=/a /o=/b" << bad << -1 << -1 << "" << "";
    QTest::newRow("window 2") << "/c=1 /i=/a /o=/b /w=2" << bad << -1 << -1 << "" << "";
    QTest::newRow("unknown switch") << "/c=1 /i=/a /o=/b /z=1" << bad << -1 << -1 << "" << "";
    // Both /c values are valid by themselves; the repetition is what gets rejected.
    QTest::newRow("switch twice") << "/c=1 /i=/a /o=/b /c=2" << bad << -1 << -1 << "" << "";
    // A switch present with an empty value counts as bad, not as missing.
    QTest::newRow("empty value") << "/c=1 /i= /o=/b" << bad << -1 << -1 << "" << "";
    QTest::newRow("no output") << "/c=1 /i=/a.csv" << missing << -1 << -1 << "" << "";
    QTest::newRow("no kind") << "/i=/a.csv /o=/b.mrv" << missing << -1 << -1 << "" << "";
}

void TestCommandLine::batchParameter()
{
    QFETCH(QString, param);
    QFETCH(int, result);
    QFETCH(int, kind);
    QFETCH(int, showMsg);
    QFETCH(QString, in);
    QFETCH(QString, out);

    // The callers pass buffers holding a copy of the parameter and -1 in both integers.
    QString inPath = param;
    QString outPath = param;
    int16_t k = -1;
    int16_t show = -1;
    QCOMPARE(int(VN_batchMain(param, inPath, outPath, k, show)), result);
    QCOMPARE(int(k), kind);
    QCOMPARE(int(show), showMsg);
    // On failure both path buffers must still hold the parameter. The in and out columns are empty
    // in those rows, so the test stops here.
    if (result < 0) {
        QCOMPARE(inPath, param);
        QCOMPARE(outPath, param);
        return;
    }
    auto resolved = [](const QString& p) {
        // Dropping only the dot keeps the slash as separator: "./in.csv" becomes the current path
        // followed by "/in.csv".
        return p.startsWith(QLatin1String("./")) ? QDir::currentPath() + p.mid(1) : p;
    };
    // Both results must end in a NUL, even the empty output path that goes with a plain table
    // path.
    QVERIFY(inPath.endsWith(QChar(0)));
    QVERIFY(outPath.endsWith(QChar(0)));
    QCOMPARE(beforeNul(inPath), resolved(in));
    QCOMPARE(beforeNul(outPath), resolved(out));
}

// The directory part keeps its trailing slash, so directory plus name gives back the path up to
// its first NUL.
void TestCommandLine::fileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("name");

    QTest::newRow("full path") << "/data/fax/out.mrv" << "/data/fax/" << "out.mrv";
    QTest::newRow("in the root") << "/x.mrv" << "/" << "x.mrv";
    QTest::newRow("no directory") << "out.mrv" << "" << "out.mrv";
    QTest::newRow("no name") << "/data/fax/" << "/data/fax/" << "";
    QTest::newRow("blanks and dots") << "/my data/a.b/t t.csv" << "/my data/a.b/" << "t t.csv";
    QTest::newRow("text after the NUL ignored")
        << QStringLiteral("/a/b.mrv") + QChar(0) + QStringLiteral("/old/junk") << "/a/" << "b.mrv";
    QTest::newRow("empty") << "" << "" << "";
}

void TestCommandLine::fileName()
{
    QFETCH(QString, path);
    QFETCH(QString, dir);
    QFETCH(QString, name);

    // Both outputs start out holding the path. Comparing the whole strings, NUL included, shows
    // that nothing of the old text is left behind.
    QString d = path;
    QString n = path;
    QCOMPARE(VN_GetFileName(path, d, n), kVnOk);
    QCOMPARE(d, dir + QChar(0));
    QCOMPARE(n, name + QChar(0));
}

void TestCommandLine::driveName_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("root") << "/" << true;
    // The folders need not exist for the path to be accepted.
    QTest::newRow("missing folders below the root") << "/no/such/folder/" << true;
    QTest::newRow("relative") << "sub/dir/" << true;
    QTest::newRow("empty") << "" << false;
    // A lone NUL has length 1 as a QString but is expected to count as empty.
    QTest::newRow("only a NUL") << QString(QChar(0)) << false;
}

void TestCommandLine::driveName()
{
    QFETCH(QString, dir);
    QFETCH(bool, accepted);
    QCOMPARE(VN_checkDriveName(dir) == kVnOk, accepted);
}

void TestCommandLine::resizeCheck()
{
    QCOMPARE(VN_ResizeCheck(0), int16_t(0));
    // The expected result is 1, not the argument handed back.
    QCOMPARE(VN_ResizeCheck(0x2a01), int16_t(1));
}

// Result 0 accepts the text and 1 rejects it. The rows allow at most two lines, split at CR LF, of
// at most 40 bytes each.
void TestCommandLine::departmentLines_data()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<int>("result");

    const QString forty(40, u'a');
    const QString twentyWide(20, u'営');       // 40 bytes
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("one line") << "営業部" << 0;
    QTest::newRow("two lines") << "営業部\r\n第二課" << 0;
    QTest::newRow("three lines") << "a\r\nb\r\nc" << 1;
    QTest::newRow("40 bytes") << forty << 0;
    QTest::newRow("41 bytes") << forty + "b" << 1;
    QTest::newRow("20 full-width characters") << twentyWide << 0;
    // Full-width characters take two bytes each, so 21 of them make 42 bytes and exceed the limit,
    // although 21 characters would not.
    QTest::newRow("21 full-width characters") << twentyWide + u'課' << 1;
    QTest::newRow("second line of 41 bytes") << "a\r\n" + forty + "b" << 1;
    // The limit applies to each line separately: 40 + 2 + 40 = 82 bytes in total still pass.
    QTest::newRow("two lines of 40 bytes") << twentyWide + "\r\n" + forty << 0;
    QTest::newRow("empty second line") << "a\r\n" << 0;
    // A trailing CR LF opens another line even with nothing after it, so this text has three
    // lines.
    QTest::newRow("empty third line") << "a\r\nb\r\n" << 1;
    // Without a CR this is one line of 5 bytes, well under the limit.
    QTest::newRow("LF alone does not split") << "a\nb\nc" << 0;
}

void TestCommandLine::departmentLines()
{
    QFETCH(QString, department);
    QFETCH(int, result);
    // Conversion comes first because the limit counts encoded bytes. The temporary byte array
    // lives until the call has returned, which keeps the pointer valid.
    QCOMPARE(int(VN_checkComField(toSjis(department).constData(), 0)), result);
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
