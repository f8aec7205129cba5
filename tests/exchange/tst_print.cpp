// Printing the destination list: the blocks as laid out in columns, the page breaks of the
// 96-line rule, the PDF files read back with pdftotext, the printer dialog's outcomes, the
// A4 / portrait question, a printer that fails, the preview and the print order dialog.
#include "app/globals.h"
#include "app/textrules.h"
#include "exchange/printlist.h"
#include "mainfixture.h"
#include "mainwin/indextabstrip.h"
#include "sampletable.h"
#include "settings/frmPrintSort.h"
#include "ui/desktop.h"
#include "ui/printpreview.h"

#include <QAction>
#include <QPainter>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <cstring>

namespace {

// This text and the paper question come under kPrintTitle, while kPrinterFailed is shown under the
// main window's title; the tests check the difference.
const QString kSetupFatal = QStringLiteral("印刷設定において致命的ｴﾗｰが発生しました。\r\n処理を中断します。");
const QString kNotA4 = QStringLiteral(
    "現在のﾌﾟﾘﾝﾀ設定では正しく印刷できません。\r\n「A4/たて」に設定する必要があります。\r\n\r\n"
    "一時的に「A4/たて」に変更して印刷を続けますか？\r\n");
const QString kPrinterFailed = QStringLiteral(
    "印刷中に致命的なエラーが発生しました\r\n\r\nプリンタフォルダのプリンタ設定を確認してから再度印刷して下さい");
const QString kPrintTitle = QStringLiteral("登録データの印刷");

// The defaults give the smallest block for an individual: four lines of text and one line for the
// rule, five in all. A department shares existing lines; the box or relay option, telephone,
// e-mail and memo add one line each.
struct Person {
    QString name = QStringLiteral("青木 一郎");
    QString yomi = QStringLiteral("あおき いちろう");
    QString fax = QStringLiteral("03-3201-1111");
    QString dept;
    QString tel, mail, memo;
    uint8_t naisen = 0, comMode = 0, okonomi = 0, option = 0, relayOut = 0;
    QString boxNo, boxPass, relayId, doho;
};

// Appends an individual to the open table and returns its number, which the group tests use as a
// member id. Returns 0 if the write fails.
int16_t addPerson(const Person& p)
{
    KojinRecord r;
    // Clears every byte of the record, padding included, before clearKojinRec sets it up, so
    // nothing left on the stack can get into the file.
    std::memset(&r, 0, sizeof r);
    clearKojinRec(r);
    r.regYear = 2026;
    // The month sits in the high byte and the day in the low one; this prints as 12/ 1. The fixed
    // date keeps the expected 【登録日】 text the same on any day the tests run.
    r.regMonthDay = 12 * 256 + 1;
    strToField(p.name, r.name);
    strToField(p.yomi, r.yomi);
    strToField(p.fax, r.faxNo);
    strToField(p.dept, r.busho);
    strToField(p.tel, r.telNo);
    strToField(p.mail, r.email);
    strToField(p.memo, r.memo);
    strToField(p.boxNo, r.boxNo);
    strToField(p.boxPass, r.boxPass);
    strToField(p.relayId, r.relayId);
    strToField(p.doho, r.dohoList);
    r.naisen = p.naisen;
    r.comMode = p.comMode;
    r.okonomi = p.okonomi;
    r.sendOption = p.option;
    r.relayOutput = p.relayOut;
    // The count is read before the write, so the new record's number is that count plus one. The
    // number of groups is needed only to make the call.
    int16_t before = 0, groups = 0;
    (void)VN_readDataCount(before, groups);
    return VN_writeKojin(r, 0, -1) == 0 ? int16_t(before + 1) : int16_t(0);
}

// `text` starting at column `col` of a line (columns in code page 932 bytes, from 1).
QString at(const QString& line, int col, const QString& text)
{
    // Double-byte characters count as two. The reading line of 37 bytes, for instance, gets 78
    // blanks so that the date starts at column 116. If the line already reaches the column, the
    // text is joined on without a blank.
    const int used = getByteLen(line);
    return line + QString(std::max(0, col - 1 - used), QLatin1Char(' ')) + text;
}

// Nine blanks, as wide as the running number with its colon ("       1:"), so the later lines of a
// block align with the first.
QString body(const QString& text)
{
    return QString(9, QLatin1Char(' ')) + text;
}

// Runs a command-line tool and returns what it printed. If the tool does not start, the test is
// marked as failed and an empty string comes back, so callers must cope with no output.
QString runTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForStarted()) {
        QTest::qFail(qPrintable(tool + QStringLiteral(" is missing: run scripts/setup.sh")), __FILE__, __LINE__);
        return {};
    }
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages of a PDF file as pdftotext lays them out.
QStringList pdfPages(const QString& path)
{
    // The "-" sends the text to standard output, where pdftotext ends each page with a form feed.
    QStringList pages = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    // The form feed after the last page leaves an empty piece behind the split, which would count
    // as one page too many. When there is no output at all, this makes the list empty.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Returns -1 when pdfinfo reports no page count, for example because the file does not exist, so a
// missing file cannot pass for an empty one.
int pdfPageCount(const QString& path)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The size as pdfinfo words it, with the paper name in brackets, or an empty string if there is
// none.
QString pdfPageSize(const QString& path)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([^\\n]+)")).match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// The running numbers of the blocks that start on a page of pdftotext's text.
QList<int> blockNumbers(const QString& page)
{
    QList<int> numbers;
    // Matches digits and a colon at the start of a line, which only the first line of a block has.
    // Member entries such as "( 9)" begin with a bracket and are not taken for block numbers.
    static const QRegularExpression head(QStringLiteral("^\\s*(\\d+):"), QRegularExpression::MultilineOption);
    auto it = head.globalMatch(page);
    while (it.hasNext())
        numbers << it.next().captured(1).toInt();
    return numbers;
}

// Rules on a composed page.
int ruleCount(const PrintPage& page)
{
    int n = 0;
    for (const PrintItem& item : page.items)
        n += item.rule ? 1 : 0;
    return n;
}

// The first line of a composed page is its header. Rules are separate items without a text line,
// so they do not turn up here and are checked with ruleCount.
QStringList linesBelowHeader(const PrintDocument& doc, std::size_t page = 0)
{
    QStringList lines = doc.pages.at(page).lines();
    lines.removeFirst();
    return lines;
}

} // namespace

// Lets a Person be a column of test data and be fetched with QFETCH. The macro must stand at
// global scope, before the first use of the type as a column.
Q_DECLARE_METATYPE(Person)

class PrintTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    TestDesktop* desk = nullptr;
    // Set by openTable, or by a test that loads a table itself; not valid before that.
    frmMain* m = nullptr;
    // Numbers the tables list1.mrv, list2.mrv and so on and is never reset, so each table has its
    // own file. The file name is printed in the page header, which is why the expected headers are
    // built from this counter.
    int counter = 0;
    QString pdf;

    // A new table that `fill` fills, opened in the main window.
    void openTable(const std::function<void()>& fill)
    {
        // The table is created, filled and closed first, and only then opened from its file in the
        // main window, so the tests print what was really stored. `fill` runs while the new table
        // is the open one, as addPerson and addGroup need.
        const QString path = fx->path(QStringLiteral("list%1.mrv").arg(++counter));
        (void)VN_createDataBase(path);
        fill();
        (void)VN_closeDataBase(0);
        m = fx->load(path);
        m->show();
        pdf = fx->path(QStringLiteral("list%1.pdf").arg(counter));
    }

    // The print command, printing to the PDF file `pdf`.
    void printToPdf(const QString& file)
    {
        // The file name is captured by value because the function is kept in desk and runs later,
        // when the printer is chosen.
        desk->printerSetup = [file](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(file);
        };
        m->mnuF(9)->trigger();
    }

    QString header(int count, int page) const
    {
        // printNumber puts a blank before a positive number, so page 1 reads "Page  1" with two
        // blanks. The page number starts at column 95 whatever the length of the file name.
        return at(QStringLiteral("          宛先一覧表 list%1.mrv  （件数:%2）").arg(counter).arg(printNumber(count)), 95,
                  QStringLiteral("Page ") + printNumber(page));
    }

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        fx->startTest();
        desk = fx->desk.get();
        // Puts the stored order back to registration order before each test. The expected block
        // numbers rely on entries being printed in the order they were added, and the order tests
        // change the setting.
        QCOMPARE(VN_IniInfoSetPrintInfo(0), kVnOk);
    }
    void cleanup()
    {
        fx->tearDown();
        fx->endTest();
        desk = nullptr;
    }

    void emptyTablePrintsTheHeaderAlone()
    {
        // A table without entries still gives one page, with the count 0 in its header.
        openTable([] {});
        printToPdf(pdf);
        QCOMPARE(desk->printerChoices, 1);
        QCOMPARE(pdfPageCount(pdf), 1);
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        const QString text = pages[0].simplified();
        QCOMPARE(text, QStringLiteral("宛先一覧表 list%1.mrv （件数: 0） Page 1").arg(counter));
        QCOMPARE(pdfPageSize(pdf), QStringLiteral("595 x 842 pts (A4)"));
    }

    void individualBlocks_data()
    {
        QTest::addColumn<Person>("person");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("lines");
        // Every person in these rows has addPerson's fixed date and the default reading, so the
        // second line of the block is the same throughout.
        const QString date = QStringLiteral("【登録日】 2026/ 12/ 1");
        const QString yomi = at(body(QStringLiteral("【ふりがな】 あおき いちろう")), 116, date);

        Person five;
        five.dept = QStringLiteral("総務部");
        QTest::newRow("five lines") << five
            << QStringList{QStringLiteral("       1:【ﾌｧｸｽ番号】 ＜外線＞  03-3201-1111"), yomi,
                           at(body(QStringLiteral("【名    前】 青木 一郎")), 65, QStringLiteral("【所  属】 総務部")),
                           at(body(QStringLiteral("【通信ﾓｰﾄﾞ】 ＜Ｇ３自動＞  ")), 40, QStringLiteral("【お好み】"))}
            << 5;

        // Takes the optional lines together: box, telephone, e-mail and memo add four lines to the
        // five. The password is printed as asterisks.
        Person box = five;
        box.naisen = 1;
        box.comMode = 1;
        box.okonomi = 2;
        box.option = 1;
        box.boxNo = QStringLiteral("123");
        box.boxPass = QStringLiteral("4567");
        box.tel = QStringLiteral("03-3201-9999");
        box.mail = QStringLiteral("aoki@example.jp");
        box.memo = QStringLiteral("午前中のみ");
        QTest::newRow("confidential box, telephone, e-mail, memo") << box
            << QStringList{QStringLiteral("       1:【ﾌｧｸｽ番号】 ＜内線＞  03-3201-1111"), yomi,
                           at(body(QStringLiteral("【名    前】 青木 一郎")), 65, QStringLiteral("【所  属】 総務部")),
                           at(body(QStringLiteral("【通信ﾓｰﾄﾞ】 ＜Ｇ４自動＞  ")), 40, QStringLiteral("【お好み】お好み２")),
                           body(QStringLiteral("【親展送信】 ＜親展ボックス番号:123/暗証番号:****＞")),
                           body(QStringLiteral("【電話番号】 03-3201-9999")),
                           body(QStringLiteral("【 E-mail 】 aoki@example.jp")),
                           body(QStringLiteral("【メ    モ】 午前中のみ"))}
            << 9;

        // The line break in the department moves 第二係 to the communication mode line, so it adds no
        // line; the sixth line comes from the relay entry. ＜しない＞ is as wide as ＜外線＞ with its two
        // blanks, which keeps the fax number in the same column.
        Person relay = five;
        relay.naisen = 2;
        relay.comMode = 2;
        relay.option = 2;
        relay.relayId = QStringLiteral("12");
        relay.relayOut = 1;
        relay.doho = QStringLiteral("1,2,G3");
        relay.dept = QStringLiteral("経理部\r\n第二係");
        QTest::newRow("relay broadcast, two-line department") << relay
            << QStringList{QStringLiteral("       1:【ﾌｧｸｽ番号】 ＜しない＞03-3201-1111"), yomi,
                           at(body(QStringLiteral("【名    前】 青木 一郎")), 65, QStringLiteral("【所  属】 経理部")),
                           at(at(body(QStringLiteral("【通信ﾓｰﾄﾞ】 ＜国際通信＞")), 40, QStringLiteral("【お好み】")), 76,
                              QStringLiteral("第二係")),
                           body(QStringLiteral("【中継同報】 ＜中継局ID:12/中継局に出力:する/短縮番号:1,2,G3＞"))}
            << 6;

        // The first part holds 40 columns. After 39 letters the double-byte 部 would end at column
        // 41, so it moves down whole instead of being split.
        Person longDept = five;
        longDept.dept = QString(39, QLatin1Char('A')) + QStringLiteral("部課");
        QTest::newRow("department cut before a double-byte character at column 40") << longDept
            << QStringList{QStringLiteral("       1:【ﾌｧｸｽ番号】 ＜外線＞  03-3201-1111"), yomi,
                           at(body(QStringLiteral("【名    前】 青木 一郎")), 65, QStringLiteral("【所  属】 ") + QString(39, QLatin1Char('A'))),
                           at(at(body(QStringLiteral("【通信ﾓｰﾄﾞ】 ＜Ｇ３自動＞  ")), 40, QStringLiteral("【お好み】")), 76,
                              QStringLiteral("部課"))}
            << 5;

        // Half-width katakana count two columns in the cut, though they print in one.
        Person kana = five;
        // 38 letters and ｱ counted as two fill the 40 columns, so ｲ starts the second part.
        // Counted as one column each, ｱ and ｲ would both have stayed.
        kana.dept = QString(38, QLatin1Char('A')) + QStringLiteral("ｱｲｳ");
        QTest::newRow("department cut counting half-width katakana as two columns") << kana
            << QStringList{QStringLiteral("       1:【ﾌｧｸｽ番号】 ＜外線＞  03-3201-1111"), yomi,
                           at(body(QStringLiteral("【名    前】 青木 一郎")), 65, QStringLiteral("【所  属】 ") + QString(38, QLatin1Char('A')) + QStringLiteral("ｱ")),
                           at(at(body(QStringLiteral("【通信ﾓｰﾄﾞ】 ＜Ｇ３自動＞  ")), 40, QStringLiteral("【お好み】")), 76,
                              QStringLiteral("ｲｳ"))}
            << 5;

        // Without a password the space after the colon stays empty rather than showing asterisks.
        // Of the 44 letters, 40 stay on the first line and four move below.
        Person noPassword = five;
        noPassword.option = 1;
        noPassword.boxNo = QStringLiteral("5");
        noPassword.relayOut = 0;
        noPassword.dept = QString(44, QLatin1Char('x'));
        QTest::newRow("box without password, department cut at column 41") << noPassword
            << QStringList{QStringLiteral("       1:【ﾌｧｸｽ番号】 ＜外線＞  03-3201-1111"), yomi,
                           at(body(QStringLiteral("【名    前】 青木 一郎")), 65, QStringLiteral("【所  属】 ") + QString(40, QLatin1Char('x'))),
                           at(at(body(QStringLiteral("【通信ﾓｰﾄﾞ】 ＜Ｇ３自動＞  ")), 40, QStringLiteral("【お好み】")), 76,
                              QStringLiteral("xxxx")),
                           body(QStringLiteral("【親展送信】 ＜親展ボックス番号:5/暗証番号:＞"))}
            << 6;
    }
    void individualBlocks()
    {
        QFETCH(Person, person);
        QFETCH(QStringList, expected);
        QFETCH(int, lines);
        openTable([&] { addPerson(person); });
        // Composes the pages without a printer, so exact columns can be compared; text read back
        // from a PDF does not keep them reliably.
        const PrintDocument doc = composeDestList();
        QCOMPARE(int(doc.pages.size()), 1);
        QCOMPARE(doc.pages[0].lines().first(), header(1, 1));
        QCOMPARE(linesBelowHeader(doc), expected);
        // printLineCount holds the lines used on the page after composing: one for the header plus
        // the block, whose rule counts as a line. Four lines of text therefore give 1 + 5.
        QCOMPARE(int(printLineCount), 1 + lines);
        // The only rule lies under the header, as a single block has no neighbour to be separated
        // from.
        QCOMPARE(ruleCount(doc.pages[0]), 1);
    }

    // A file name too long for the header is cut with "…" so that the page number stays on
    // the header's line, at column 95.
    void longFileNameIsCutInTheHeader()
    {
        // Loaded directly instead of through openTable, because the header must show this long
        // name and not a numbered one.
        const QString name = QStringLiteral("取引先一覧_2026年度_東京本社_営業本部_第一営業部_法人営業二課_共有用_最新版.mrv");
        const QString path = fx->path(name);
        (void)VN_createDataBase(path);
        addPerson(Person());
        (void)VN_closeDataBase(0);
        m = fx->load(path);
        const PrintDocument doc = composeDestList();
        const QString head = doc.pages[0].lines().first();
        const QString before = QStringLiteral("          宛先一覧表 ");
        const QString after = QStringLiteral("  （件数: 1）");
        QVERIFY2(head.startsWith(before + QStringLiteral("取引先一覧_2026年度_東京本社_")), qPrintable(head));
        QVERIFY(head.contains(QStringLiteral("…") + after));
        // The trimmed text has lost the ten blanks the header starts with, so they are added back
        // before checking that the shortened name ends before column 95.
        QVERIFY(getByteLen(head.section(QStringLiteral("Page"), 0, 0).trimmed()) + 10 <= 94);
        QVERIFY(head.endsWith(QStringLiteral("Page  1")));
        // Exactly 94 bytes stand before the page number, so it starts at column 95 as with a short
        // name.
        QCOMPARE(getByteLen(head) - getByteLen(QStringLiteral("Page  1")), 94);
    }

    // The password never reaches the paper; the block texts do, in Japanese.
    void blockTextsInThePdf()
    {
        Person p;
        p.option = 1;
        p.boxNo = QStringLiteral("123");
        p.boxPass = QStringLiteral("4567");
        p.dept = QStringLiteral("経理部\r\n第二係");
        p.memo = QStringLiteral("午前中のみ");
        openTable([&] { addPerson(p); });
        printToPdf(pdf);
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        // The spacing in pdftotext's output depends on its layout, so runs of blanks are reduced
        // to one on both sides before comparing.
        const QString text = pages[0].simplified();
        for (const char* s : {"1:【ﾌｧｸｽ番号】 ＜外線＞", "03-3201-1111", "【ふりがな】 あおき いちろう", "【登録日】 2026/ 12/ 1",
                              "【名    前】 青木 一郎", "【所  属】 経理部", "第二係", "＜親展ボックス番号:123/暗証番号:****＞",
                              "【メ    モ】 午前中のみ", "宛先一覧表 list"})
            QVERIFY2(text.contains(QString::fromUtf8(s).simplified()), s);
        // Looks for the password anywhere on the page, not just in its own line; no other field of
        // this person contains these digits.
        QVERIFY(!text.contains(QStringLiteral("4567")));
    }

    // Entries of 22 bytes: four reach column 110 exactly and stay on the line, the fifth wraps
    // to column 23; the block's line count includes the wraps.
    void groupMembersWrapAtColumn110()
    {
        const QString wide(18, QChar(0xFF71));   // 18 half-width ｱ
        // Nine members named by 18 bytes each: with "( 1)" in front an entry takes 22. The label
        // ends at column 22, so four entries end at 22 + 4 * 22 = 110.
        openTable([&] {
            QVector<int16_t> ids;
            for (int i = 1; i <= 9; ++i) {
                Person p;
                p.name = wide;
                ids << addPerson(p);
            }
            addGroup(QStringLiteral("支店"), QStringLiteral("してん"), ids);
        });
        const PrintDocument doc = composeDestList();
        QCOMPARE(int(doc.pages.size()), 1);
        const QStringList lines = doc.pages[0].lines();
        const qsizetype g = lines.indexOf(at(QStringLiteral("      10:【ふりがな】 してん"), 116,
                                             QStringLiteral("【登録日】 2026/ 12/ 1")));
        QVERIFY(g > 0);
        // Builds the expected entries from one number to another, each number padded to two places
        // as in the print.
        auto entries = [&](int from, int to) {
            QString s;
            for (int k = from; k <= to; ++k)
                s += QStringLiteral("(%1)").arg(k, 2, 10, QLatin1Char(' ')) + wide;
            return s;
        };
        const QStringList expected{body(QStringLiteral("【ｸﾞﾙｰﾌﾟ名】 支店")),
                                   body(QStringLiteral("【メンバー】 ")) + entries(1, 4),
                                   QString(22, QLatin1Char(' ')) + entries(5, 8),
                                   QString(22, QLatin1Char(' ')) + entries(9, 9)};
        QCOMPARE(lines.mid(g + 1), expected);
        QCOMPARE(getByteLen(expected[1]), 110);
        // The header, nine individuals of five lines, and six for the group: reading, name, three
        // lines of members and the rule.
        QCOMPARE(int(printLineCount), 1 + 9 * 5 + 6);
    }

    // Blocks that would reach line 97 start a new page under a fresh header, with no rule
    // between the header and the block; nothing is split.
    void pageBreaks_data()
    {
        // From 19 up, `kind` is the number of plain individuals. 1 and 2 stand for 18 of them
        // followed by a six-line individual or by a group.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<QList<int>>>("numbersByPage");
        QList<int> first19;
        for (int i = 1; i <= 19; ++i)
            first19 << i;
        QList<int> first18 = first19.mid(0, 18);
        QTest::newRow("nineteen five-line blocks fill a page") << 19 << QList<QList<int>>{first19};
        QTest::newRow("the twentieth starts page two") << 20 << QList<QList<int>>{first19, {20}};
        QTest::newRow("a six-line block reaching line 97") << 1 << QList<QList<int>>{first18, {19}};
        // Nine wide members need three lines, which makes the group six lines long. If the wraps
        // were not counted, it would be taken for four lines and left on page one.
        QTest::newRow("a group counted with its wraps reaching line 97") << 2 << QList<QList<int>>{first18, {19}};
    }
    void pageBreaks()
    {
        QFETCH(int, kind);
        QFETCH(QList<QList<int>>, numbersByPage);
        openTable([&] {
            const QString wide(18, QChar(0xFF71));
            QVector<int16_t> ids;
            const int plain = kind >= 19 ? kind : 18;
            for (int i = 1; i <= plain; ++i) {
                Person p;
                p.name = wide;
                ids << addPerson(p);
            }
            if (kind == 1) {
                Person p;
                p.tel = QStringLiteral("03-0000-0000");
                addPerson(p);
            } else if (kind == 2) {
                addGroup(QStringLiteral("支店"), QStringLiteral("してん"), ids.mid(0, 9));
            }
        });
        // The numbers run on through individuals and groups, so the last one is also the count
        // that each header must show.
        const int total = numbersByPage.last().last();
        printToPdf(pdf);
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pdfPageCount(pdf), int(numbersByPage.size()));
        QCOMPARE(pages.size(), numbersByPage.size());
        for (int p = 0; p < pages.size(); ++p) {
            // The first line of the page's text is the header, which carries the full count and
            // the page's own number.
            const QString head = pages[p].trimmed().section(QLatin1Char('\n'), 0, 0).simplified();
            QCOMPARE(head, QStringLiteral("宛先一覧表 list%1.mrv （件数: %2） Page %3").arg(counter).arg(total).arg(p + 1));
            QCOMPARE(blockNumbers(pages[p]), numbersByPage[p]);
        }
        if (kind == 2) {
            // The group has moved as a whole: its name is not on the first page, and its last
            // member is on the second.
            QVERIFY(!pages[0].contains(QStringLiteral("【ｸﾞﾙｰﾌﾟ名】")));
            QVERIFY(pages[1].contains(QStringLiteral("( 9)")));
        }
        // The same pages as composed: one rule under each header, one between each two blocks.
        const PrintDocument doc = composeDestList();
        QCOMPARE(int(doc.pages.size()), int(numbersByPage.size()));
        // A page with n blocks has one rule under the header and n - 1 between blocks, n in all.
        // None follows the last block.
        for (std::size_t p = 0; p < doc.pages.size(); ++p)
            QCOMPARE(ruleCount(doc.pages[p]), 1 + int(numbersByPage[int(p)].size()) - 1);
    }

    // The fullest page there is (23 four-line blocks with their rules) and the widest line fit
    // the printable area of A4 portrait; so do 130 columns.
    void pagesFitA4Portrait()
    {
        openTable([] {
            // Long values in the relay, fax and reading fields produce the widest line, which is
            // compared with kPrintWidestColumns at the end.
            Person p;
            p.option = 2;
            p.relayId = QString(16, QLatin1Char('9'));
            p.doho = QString(64, QLatin1Char('8'));
            p.fax = QString(100, QLatin1Char('7'));
            p.yomi = QString(40, QChar(0x3042));
            const int16_t id = addPerson(p);
            for (int i = 0; i < 45; ++i)
                addGroup(QStringLiteral("グループ%1").arg(i), QStringLiteral("ぐるーぷ"), {id});
        });
        const PrintDocument doc = composeDestList();
        QCOMPARE(int(doc.pages.size()), 2);
        QCOMPARE(ruleCount(doc.pages[1]), 23);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        const QRectF area = printer.pageLayout().paintRectPoints();
        // The composed positions are unscaled. Multiplied by this factor they must lie within the
        // printable area, which is given in points.
        const double s = printScale(area.width(), area.height());
        // Keeps the scale from dropping so far that the print gets noticeably small; fitting the
        // page alone would also be met by tiny text.
        QVERIFY(s > 0.85);
        QVERIFY(130 * printFontMetrics(PrintFont::Body).column * s <= area.width());
        double widest = 0;
        for (const PrintPage& page : doc.pages) {
            for (const PrintItem& item : page.items) {
                widest = std::max(widest, item.right());
                // A text item's y is its upper edge, so the height of its font is added. A rule
                // has no height of its own.
                const double bottom = item.rule ? item.y : item.y + printFontMetrics(item.font).em;
                QVERIFY2(bottom * s <= area.height(), qPrintable(item.text));
                QVERIFY2(item.right() * s <= area.width(), qPrintable(item.text));
            }
        }
        // The constant must equal the widest line really composed, in columns of the body font. If
        // a change to the layout makes a line wider, this fails rather than letting text run off
        // the paper.
        QCOMPARE(widest, kPrintWidestColumns * printFontMetrics(PrintFont::Body).column);
    }

    void orders_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("readings");
        // Individuals come first in the order they were added, then the groups.
        QTest::newRow("registration order") << 0
            << QStringList{"さとう", "あおき", "ABC", "かとう", "ぜんしてん", "あいう"};
        // Individuals and groups are sorted separately: the group あいう stays behind the individual
        // ABC although its reading would come first of all. Kana readings are placed before Latin
        // ones.
        QTest::newRow("reading order") << 1
            << QStringList{"あおき", "かとう", "さとう", "ABC", "あいう", "ぜんしてん"};
        QTest::newRow("any other stored value is reading order") << 7
            << QStringList{"あおき", "かとう", "さとう", "ABC", "あいう", "ぜんしてん"};
    }
    void orders()
    {
        QFETCH(int, order);
        QFETCH(QStringList, readings);
        openTable([] {
            QVector<int16_t> ids;
            for (const char* y : {"さとう", "あおき", "ABC", "かとう"}) {
                Person p;
                p.yomi = QString::fromUtf8(y);
                p.okonomi = 1;
                ids << addPerson(p);
            }
            addGroup(QStringLiteral("全支店"), QStringLiteral("ぜんしてん"), {ids[0], ids[1]}, 1);
            addGroup(QStringLiteral("会議"), QStringLiteral("あいう"), {ids[2]});
        });
        // Prints while a tab listing a single entry is shown. All six entries must be printed all
        // the same, and that tab must be restored afterwards.
        m->tabStrip()->setCurrentTab(1);
        currentTagNo = 1;
        m->dispTag(1, 1);
        (void)VN_IniInfoSetPrintInfo(int16_t(order));
        printToPdf(pdf);
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QStringList got;
        static const QRegularExpression yomi(QStringLiteral("【ふりがな】 (\\S+)"));
        auto it = yomi.globalMatch(pages[0]);
        while (it.hasNext())
            got << it.next().captured(1);
        QCOMPARE(got, readings);
        // The running numbers follow the printed order, not the stored one, so they rise from 1 in
        // both orders.
        QCOMPARE(blockNumbers(pages[0]), (QList<int>{1, 2, 3, 4, 5, 6}));
        // The tab shown before is listed again.
        QCOMPARE(int(currentTagNo), 1);
        QCOMPARE(int(m->listCountValue()), 1);
        QVERIFY(m->listMainLines().isEmpty());
    }

    void printerDialogOutcomes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("fatal");
        QTest::newRow("cancelled") << 0 << false;
        QTest::newRow("PDF without a file name") << 1 << false;
        QTest::newRow("no usable printer") << 2 << true;
    }
    void printerDialogOutcomes()
    {
        QFETCH(int, kind);
        QFETCH(bool, fatal);
        openTable([] { addPerson(Person()); });
        const QString file = pdf;
        if (kind == 0) {
            // The settings are good enough to print with, so the refused dialog alone is what
            // prevents the file.
            desk->printerAnswer = false;
            desk->printerSetup = [file](QPrinter& p) {
                p.setOutputFormat(QPrinter::PdfFormat);
                p.setOutputFileName(file);
            };
        } else if (kind == 1) {
            // An empty file name gives the job no target. This ends quietly like a cancel, without
            // a message.
            desk->printerSetup = [](QPrinter& p) {
                p.setOutputFormat(QPrinter::PdfFormat);
                p.setOutputFileName(QString());
            };
        } else {
            // A printer that reports an error already when it is chosen.
            const QString unusable = fx->path(QStringLiteral("no such folder/x.pdf"));
            // Starting a painter on a file in a folder that does not exist puts the printer into
            // its error state before the print command gets it back.
            desk->printerSetup = [unusable](QPrinter& p) {
                p.setOutputFormat(QPrinter::PdfFormat);
                p.setOutputFileName(unusable);
                QPainter painter;
                QVERIFY(!painter.begin(&p));
                QCOMPARE(p.printerState(), QPrinter::Error);
            };
        }
        if (fatal)
            desk->expectBox(kSetupFatal, kPrintTitle, vbCritical | vbOKOnly, vbOK);
        m->mnuF(9)->trigger();
        // The dialog is shown once; it does not come back after a failed choice.
        QCOMPARE(desk->printerChoices, 1);
        QVERIFY(!QFile::exists(file));
    }

    void paperQuestion_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("answer");
        // Both size and orientation matter: the rows have a wrong size, a wrong orientation on the
        // right size, and a smaller size already in portrait.
        QTest::newRow("letter, no") << int(QPageSize::Letter) << int(QPageLayout::Portrait) << int(vbNo);
        QTest::newRow("A4 landscape, yes") << int(QPageSize::A4) << int(QPageLayout::Landscape) << int(vbYes);
        QTest::newRow("A5 portrait, yes") << int(QPageSize::A5) << int(QPageLayout::Portrait) << int(vbYes);
    }
    void paperQuestion()
    {
        QFETCH(int, paper);
        QFETCH(int, orientation);
        QFETCH(int, answer);
        openTable([] { addPerson(Person()); });
        const QString file = pdf;
        desk->printerSetup = [=](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(file);
            p.setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
            p.setPageOrientation(QPageLayout::Orientation(orientation));
        };
        desk->expectBox(kNotA4, kPrintTitle, vbQuestion | vbYesNo, answer);
        m->mnuF(9)->trigger();
        // Answering no gives up the job without printing anything on the wrong paper.
        if (answer == vbNo) {
            QVERIFY(!QFile::exists(file));
            return;
        }
        // After yes the file is A4 with the short side across, whatever the printer was set to;
        // 595 by 842 points also rules out landscape.
        QCOMPARE(pdfPageSize(file), QStringLiteral("595 x 842 pts (A4)"));
        QCOMPARE(pdfPageCount(file), 1);
    }

    // A printer that fails leaves no file behind; the message names the main window.
    void printerErrorAbortsTheJob()
    {
        // Unlike the unusable printer in printerDialogOutcomes, this one shows no error when it is
        // chosen. The failure comes up only once the job starts, and has another message and
        // title.
        openTable([] { addPerson(Person()); });
        const QString file = fx->path(QStringLiteral("no such folder/list.pdf"));
        desk->expectBox(kPrinterFailed, m->windowTitle(), vbCritical | vbOKOnly, vbOK);
        printToPdf(file);
        QVERIFY(!QFile::exists(file));
        // The override cursor must be gone after an aborted job too, or the program would go on
        // looking busy.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // A later print to a good file works.
        printToPdf(pdf);
        QCOMPARE(pdfPageCount(pdf), 1);
    }

    // A page range chosen in the dialog prints those pages only.
    void pageRange()
    {
        // 45 blocks of five lines make pages of 19, 19 and 7, so page two starts with number 20.
        openTable([] {
            for (int i = 0; i < 45; ++i)
                addPerson(Person());
        });
        const QString file = pdf;
        desk->printerSetup = [file](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(file);
            p.setPrintRange(QPrinter::PageRange);
            p.setFromTo(2, 2);
        };
        m->mnuF(9)->trigger();
        const QStringList pages = pdfPages(file);
        QCOMPARE(pages.size(), 1);
        // The header keeps the count of the whole list and the page's number in it, even though it
        // is the only page printed.
        QVERIFY(pages[0].simplified().contains(QStringLiteral("（件数: 45） Page 2")));
        QCOMPARE(blockNumbers(pages[0]).first(), 20);
    }

    // The preview shows the pages of the print command, and printing from it gives them too.
    void previewPrintsTheSamePages()
    {
        openTable([] { fillOfficeTable(); });
        printToPdf(pdf);
        const QString fromPreview = fx->path(QStringLiteral("preview.pdf"));
        // Stands in for the preview window: it prints the pages it is handed straight to a second
        // file. The printer must already be set to A4 by then.
        desk->previewAction = [fromPreview](QPrinter& p, const PreviewPages& pages) {
            QCOMPARE(p.pageLayout().pageSize().id(), QPageSize::A4);
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(fromPreview);
            pages.print(&p);
        };
        QAction* preview = m->findChild<QAction*>(QStringLiteral("mnuPrintPreview"));
        QVERIFY(preview);
        QCOMPARE(preview->text(), QStringLiteral("印刷プレビュー(&V)"));
        preview->trigger();
        QCOMPARE(desk->previews, 1);
        // The one choice belongs to the print command before; opening the preview asks for no
        // printer.
        QCOMPARE(desk->printerChoices, 1);
        // Compares the text page by page, so a different page break would show up as well as
        // different contents.
        QCOMPARE(pdfPages(fromPreview), pdfPages(pdf));
    }

    // The preview window shows as many pages as the list has, draws a page only when it comes
    // into view, and moves, zooms and prints from its buttons.
    void previewWindowShowsThePages()
    {
        openTable([] {
            // At 19 blocks a page this makes 16 pages, enough to tell drawing on demand from
            // drawing everything at once.
            for (int i = 0; i < 300; ++i)
                addPerson(Person());
        });
        int count = -1;
        int drawnAtOpen = -1;
        int pageAfterNext = -1;
        QString label;
        QString title;
        bool zoomedIn = false;
        // The script runs while the preview command is still in progress, so it can fill the local
        // variables by reference. They are compared after the window has closed.
        ModalAnswer answer([&](QWidget* modal, ModalAnswer& a) {
            auto* dialog = qobject_cast<PrintPreviewDialog*>(modal);
            a.check(dialog, QStringLiteral("the preview window is up"));
            if (!dialog)
                return;
            // The window must be on screen and its paint events handled before pagesDrawn is read,
            // otherwise the count could still be zero.
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QCoreApplication::processEvents();
            title = dialog->windowTitle();
            count = dialog->pageCount();
            drawnAtOpen = dialog->pagesDrawn();
            dialog->findChild<QAction*>(QStringLiteral("previewNext"))->trigger();
            pageAfterNext = dialog->currentPage();
            label = dialog->findChild<QLabel*>(QStringLiteral("previewPageLabel"))->text();
            const double before = dialog->zoom();
            dialog->findChild<QAction*>(QStringLiteral("previewZoomIn"))->trigger();
            // Zooming in must not move the view to another page.
            zoomedIn = dialog->zoom() > before && dialog->currentPage() == pageAfterNext;
            dialog->findChild<QAction*>(QStringLiteral("previewPrint"))->trigger();
        });
        const QString file = fx->path(QStringLiteral("previewed.pdf"));
        desk->printerSetup = [file](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(file);
        };
        // Passes the request on to the real desktop's preview, so this test works on the actual
        // window and its buttons.
        desk->previewAction = [](QPrinter& p, const PreviewPages& pages) {
            RealDesktop().showPrintPreview(p, nullptr, pages);
        };
        m->findChild<QAction*>(QStringLiteral("mnuPrintPreview"))->trigger();
        QVERIFY2(answer.ok(), qPrintable(answer.failures()));
        QCOMPARE(title, QStringLiteral("印刷プレビュー"));
        QVERIFY(count > 3);
        // At least one page is drawn at once and at most two, out of the 16.
        QVERIFY2(drawnAtOpen >= 1 && drawnAtOpen <= 2, qPrintable(QString::number(drawnAtOpen)));
        QCOMPARE(pageAfterNext, 2);
        QCOMPARE(label, QStringLiteral("2 / %1 ページ").arg(count));
        QVERIFY(zoomedIn);
        // Printing from the preview chose a printer and printed every page.
        QCOMPARE(pdfPageCount(file), count);
    }

    // The preview entry is enabled and disabled together with the print command when the table
    // menu is switched off and on.
    void previewEntryFollowsThePrintCommand()
    {
        openTable([] {});
        QAction* preview = m->findChild<QAction*>(QStringLiteral("mnuPrintPreview"));
        QVERIFY(preview->isEnabled());
        m->setTableMenu(0);
        QVERIFY(!m->mnuF(9)->isEnabled());
        QVERIFY(!preview->isEnabled());
        m->setTableMenu(1);
        QVERIFY(preview->isEnabled());
    }

    void toolbarButtonPrints()
    {
        openTable([] { addPerson(Person()); });
        const QString file = pdf;
        desk->printerSetup = [file](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(file);
        };
        // The toolbar button takes the same path as the menu command, through the printer dialog
        // to the file.
        m->ssCmd_Click(3);
        QCOMPARE(pdfPageCount(file), 1);
    }

    void printOrderDialog_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("readingShown");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("storedAfter");
        QTest::newRow("registration, choose reading, OK") << 0 << false << "SortOpt2" << "SortOK" << 1;
        QTest::newRow("reading, choose registration, OK") << 1 << true << "SortOpt1" << "SortOK" << 0;
        // A stored value other than 0 or 1 shows as reading order. Cancel must leave the 3 as it
        // was, neither saving the option just clicked nor turning the value into 1.
        QTest::newRow("other value shown as reading, cancel") << 3 << true << "SortOpt1" << "SortCancel" << 3;
    }
    void printOrderDialog()
    {
        QFETCH(int, stored);
        QFETCH(bool, readingShown);
        QFETCH(QString, click);
        QFETCH(QString, button);
        QFETCH(int, storedAfter);
        openTable([] {});
        QCOMPARE(VN_IniInfoSetPrintInfo(int16_t(stored)), kVnOk);
        // Set up before the menu entry is triggered, since the dialog is modal: the script checks
        // it, makes its choice and closes it while the trigger call is still waiting.
        ModalAnswer answer([&](QWidget* modal, ModalAnswer& a) {
            auto* dialog = qobject_cast<frmPrintSort*>(modal);
            a.check(dialog, QStringLiteral("the print order dialog is up"));
            a.checkEqual(modal->windowTitle(), QStringLiteral("印刷方法の設定"), QStringLiteral("caption"));
            auto* opt1 = modal->findChild<QRadioButton*>(QStringLiteral("SortOpt1"));
            auto* opt2 = modal->findChild<QRadioButton*>(QStringLiteral("SortOpt2"));
            a.checkEqual(opt1->text(), QStringLiteral("登録順"), QStringLiteral("SortOpt1"));
            a.checkEqual(opt2->text(), QStringLiteral("50音順"), QStringLiteral("SortOpt2"));
            a.checkEqual(modal->findChild<QPushButton*>(QStringLiteral("SortCancel"))->text(), QStringLiteral("ｷｬﾝｾﾙ"),
                         QStringLiteral("SortCancel"));
            a.checkEqual(opt2->isChecked(), readingShown, QStringLiteral("reading order shown"));
            a.checkEqual(opt1->isChecked(), !readingShown, QStringLiteral("registration order shown"));
            a.check(!(modal->windowFlags() & Qt::WindowCloseButtonHint), QStringLiteral("no close button"));
            QTest::mouseClick(modal->findChild<QRadioButton*>(click), Qt::LeftButton);
            QTest::mouseClick(modal->findChild<QPushButton*>(button), Qt::LeftButton);
        });
        m->UsrSet(2)->trigger();
        QVERIFY2(answer.ok(), qPrintable(answer.failures()));
        // Starts from a value no row expects, so a read that leaves it untouched cannot pass.
        int16_t now = -1;
        QCOMPARE(VN_IniInfoGetPrintInfo(now), kVnOk);
        QCOMPARE(int(now), storedAfter);
    }
};

KARUMIO_TEST_MAIN(PrintTest)
#include "tst_print.moc"
