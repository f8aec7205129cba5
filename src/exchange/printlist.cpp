/*
 * Composes the destination list in memory and then replays it onto a printer, a PDF file or the
 * preview. composeDestList makes its ListPrinter the current job and runs the layout procedures,
 * which append text and rule items to the last page; printKojinData and printGroupData turn the
 * page through printLineCount before a block that would not fit. These procedures use the job
 * pointer unchecked, so one must be installed before they run. drawPrintPage later turns the
 * stored points into device units with one scale for the whole page, whichever output asked for
 * it. The counters and the job pointer are shared state of the file, reset by each composition.
 */
#include "exchange/printlist.h"

#include "app/globals.h"
#include "app/textrules.h"
#include "store/atomicwrite.h"
#include "store/recordrules.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/fonts.h"
#include "ui/mainhost.h"
#include "ui/vn_print.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <map>

int16_t printLineCount = 0;
int16_t printTotalCount = 0;
int16_t printPageNo = 0;

namespace {

const QString kPrintTitle = QStringLiteral("登録データの印刷");
const QString kSetupFatal = QStringLiteral("印刷設定において致命的ｴﾗｰが発生しました。\r\n処理を中断します。");
const QString kNotA4 = QStringLiteral(
    "現在のﾌﾟﾘﾝﾀ設定では正しく印刷できません。\r\n「A4/たて」に設定する必要があります。\r\n\r\n"
    "一時的に「A4/たて」に変更して印刷を続けますか？\r\n");
const QString kPrinterFailed = QStringLiteral(
    "印刷中に致命的なエラーが発生しました\r\n\r\nプリンタフォルダのプリンタ設定を確認してから再度印刷して下さい");

// The job being composed; the layout procedures write to it.
ListPrinter* job = nullptr;

// Both measuring and drawing take their fonts from here, so the column widths belong to the face
// that is drawn. Kerning is off because the layout counts fixed columns, and a glyph's advance
// must not depend on its neighbour.
QFont fontOf(PrintFont font, double pointSize)
{
    registerFontSubstitutions();
    QFont f = font == PrintFont::Head ? gothicFont(pointSize) : minchoFont(pointSize);
    f.setKerning(false);
    return f;
}

PrintFontMetrics measure(PrintFont font)
{
    // These sizes must agree with the 10 and 8 points used in drawPrintPage, otherwise the text
    // would no longer match the measured columns and baselines.
    const double size = font == PrintFont::Head ? 10.0 : 8.0;
    // Measured at a large pixel size so that no hinting rounds the widths.
    QFont f = fontOf(font, size);
    // One hundred pixels stand for one point: the 8 point body font is measured at 800 pixels, and
    // an average width of 400 pixels becomes a column of 4.0 points.
    const int pixels = int(size * 100);
    f.setPixelSize(pixels);
    const QFontMetricsF m(f);
    PrintFontMetrics r;
    r.em = size;
    r.column = m.averageCharWidth() / 100.0;
    // Without a usable width the column falls back to half an em; a column of 0 would make
    // ListPrinter::column() divide by zero.
    if (r.column <= 0)
        r.column = size / 2;
    // The ascent is taken as a fraction of the em and capped at 1, so the baseline stays within
    // the line's own height: an ascent of 880 at 1000 pixels puts the header's baseline 8.8 points
    // below the top of its line.
    r.baseline = size * std::min(1.0, m.ascent() / pixels);
    return r;
}

// The main window's caption: its text after the first "-" and the blank behind it.
QString captionFilePart()
{
    MainHost* host = mainHost();
    const QString caption = host && host->hostWindow() ? host->hostWindow()->windowTitle()
                                                       : getWindowTitle(1);
    const qsizetype dash = caption.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return QString();
    // Leaves out the dash and the one character behind it: for "AB - list" the dash is at 3, n is
    // 9 - 4 - 1 = 4, and "list" remains. The first dash counts, so later ones stay in the result;
    // a caption that ends at the dash or one character behind it gives an empty string.
    const qsizetype n = caption.size() - (dash + 1) - 1;
    return n > 0 ? caption.right(n) : QString();
}

// The file part cut so that the header's text ends before "Page" at column 95: a long file
// name would otherwise push the page number to a line of its own or past the paper's edge.
QString fitFilePart(const QString& part, int columns)
{
    if (getByteLen(part) <= columns)
        return part;
    const QString ellipsis = QStringLiteral("…");
    // The ellipsis has to fit into the allowed columns too, so its width is set aside before any
    // character is taken.
    const int keep = columns - getByteLen(ellipsis);
    QString cut;
    int used = 0;
    for (qsizetype i = 0; i < part.size(); ++i) {
        // Widths are added character by character, so a double-byte character is either kept whole
        // or dropped.
        const int w = getByteLen(part.mid(i, 1));
        if (used + w > keep)
            break;
        used += w;
        cut += part.at(i);
    }
    return cut + ellipsis;
}

// The head of a block: the running number right-aligned in 8 columns and ":".
void printBlockHead(int16_t no)
{
    const QString n = QString::number(no);
    // The number 12 gets 6 blanks, which puts the colon in column 9. The label behind it then
    // starts in column 10, level with the block's other lines, which are indented by spc(9).
    job->spc(8 - int(n.size()));
    job->text(n + QLatin1Char(':'));
}

void printRegDate(int16_t year, int16_t monthDay)
{
    job->tab(116);
    // The month is in the high byte and the day in the low byte: 3097 is 12 * 256 + 25 and prints
    // as month 12, day 25.
    job->text(QStringLiteral("【登録日】") + printNumber(year) + QLatin1Char('/') + printNumber(monthDay / 256)
              + QLatin1Char('/') + printNumber(monthDay % 256));
}

// A choice between angle brackets: the first two values are followed by two blanks, any other
// value prints as the last one.
QString printedChoice(Choice choice, uint8_t code)
{
    const int last = choiceCount(choice) - 1;
    // The comparison also keeps a stored code beyond the table from reaching choiceName: with
    // three choices, code 7 prints the name of code 2.
    if (code < last)
        return QStringLiteral("＜") + choiceName(choice, code) + QStringLiteral("＞  ");
    return QStringLiteral("＜") + choiceName(choice, last) + QStringLiteral("＞");
}

// Index number of a line of the main window's sorted listing: the field after the displayed
// columns, followed by the mark and the line's last tab.
int16_t listLineIdx(const QString& line)
{
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() < 3)
        return 0;
    // Counting from the end makes the result independent of how many columns are displayed. "A",
    // "B", "5", "*" each followed by a tab split into five fields, the last one empty, and the
    // field at 5 - 3 = 2 is "5".
    return int16_t(fields.at(fields.size() - 3).trimmed().toInt());
}

// Runs through tabs 0 to 10 twice, first for the individuals (index up to 16383) and then for the
// groups, so every group comes after the individuals of all tabs. The running number continues
// across tabs and passes, and it advances even when the entry's record cannot be read and nothing
// is printed.
void composeInReadingOrder()
{
    MainHost* host = mainHost();
    if (!host)
        return;
    // The loop sorts the listing for other tabs, so the current one is noted first and handed back
    // to sortPrintData at the end.
    const int16_t rememberedTab = currentTagNo;
    int16_t no = 1;
    for (int pass = 1; pass <= 2; ++pass) {
        for (int16_t tab = 0; tab <= 10; ++tab) {
            host->sortPrintData(tab, 1);
            const QStringList lines = host->listMainLines();
            for (const QString& line : lines) {
                const int16_t idx = listLineIdx(line);
                if (pass == 1 && idx < 16384) {
                    printKojinData(idx, no);
                    ++no;
                } else if (pass == 2 && idx > 16383) {
                    printGroupData(idx, no);
                    ++no;
                }
            }
            host->clearListMain();
        }
    }
    host->sortPrintData(rememberedTab, 0);
}

// Reads from the search cursor that composeDestList has opened, one entry for each turn, so it
// must run between VN_beginSRCH and VN_endSRCH. The printed number is the turn of the loop: an
// entry that fails to read is left out and its number is missing from the list.
void composeInRegistrationOrder(int16_t count)
{
    for (int16_t i = 1; i <= count; ++i) {
        IndexList entry;
        std::memset(&entry, 0, sizeof entry);
        if (VN_readSrchData(entry) != 0)
            continue;
        if (entry.idx > 16383)
            printGroupData(entry.idx, i);
        else
            printKojinData(entry.idx, i);
    }
}

// The widest a page of the list gets, in points: the widest block line or the rules.
double pageWidthPt()
{
    // With a body column of 4 points, 145 columns take 580 points, which is more than the 560
    // where the rules end, so the text decides.
    return std::max(kRuleRightPt, kPrintWidestColumns * printFontMetrics(PrintFont::Body).column);
}

// The tallest a page gets: the header, 95 body lines, and a rule (3 points) between each two
// of the most blocks that fit (the smallest block has 4 lines).
double pageHeightPt()
{
    const PrintFontMetrics& head = printFontMetrics(PrintFont::Head);
    const PrintFontMetrics& body = printFontMetrics(PrintFont::Body);
    const int bodyLines = kPrintLinesPerPage - 1;
    // 95 lines hold at most 23 blocks of 4 lines, which have 22 rules between them. The height is
    // then 3 * 10 + 3 + 95 * 8 + 22 * 3 = 859 points. The 3 points for each rule must match the
    // moveDown(3) of printHead and printSEPARATOR.
    const int rules = bodyLines / 4 - 1;
    return 3 * head.em + 3 + bodyLines * body.em + rules * 3.0;
}

// Rules are as wide as the layout's printer dots: at most 600 to the inch, so that a rule does
// not become a hairline on a device of finer resolution (a PDF file has 1200).
double dotsToDevice(int dots, double dpi)
{
    // At 1200 dpi the factor is 2 and a rule of 5 dots becomes 10 units wide; at 600 dpi or less
    // it remains 5.
    return dots * std::max(1.0, dpi / 600.0);
}

// newPage is called between pages but not before the first, because beginning the painter has
// already opened one and a further call would leave it blank. An empty order paints nothing and
// counts as success.
bool paintPages(QPainter& painter, const PrintDocument& doc, const std::vector<int>& order,
                const std::function<bool()>& newPage)
{
    bool first = true;
    for (int index : order) {
        if (!first && !newPage())
            return false;
        first = false;
        renderPrintPage(painter, doc, index);
    }
    return true;
}

// The pages to send, in the order the printer asks for.
std::vector<int> pagesToSend(const PrintDocument& doc, const QPrinter& printer)
{
    int from = 1;
    int to = int(doc.pages.size());
    // Qt reports 0 for a page that is not set, so a range without a first page prints everything
    // and one without a last page runs to the end. Pages 2 to 9 of a list of 4 become the indices
    // 1, 2 and 3.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(from, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    std::vector<int> order;
    for (int p = from; p <= to; ++p)
        order.push_back(p - 1);
    // Qt leaves following this setting to the program, so the indices themselves are reversed.
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(order.begin(), order.end());
    return order;
}

bool isA4Portrait(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    return layout.orientation() == QPageLayout::Portrait && layout.pageSize().id() == QPageSize::A4;
}

QWidget* ownerWindow()
{
    MainHost* host = mainHost();
    return host ? host->hostWindow() : nullptr;
}

QString mainCaption()
{
    QWidget* owner = ownerWindow();
    return owner ? owner->windowTitle() : getWindowTitle(1);
}

} // namespace

// ---- fonts and items ------------------------------------------------------------------------

const PrintFontMetrics& printFontMetrics(PrintFont font)
{
    // Each font is measured once and kept for the life of the program. A std::map does not move
    // its elements on insertion, so callers may hold the reference for one font while the other is
    // being added.
    static std::map<PrintFont, PrintFontMetrics> measured;
    auto it = measured.find(font);
    if (it == measured.end())
        it = measured.emplace(font, measure(font)).first;
    return it->second;
}

double PrintItem::right() const
{
    if (rule)
        return x2;
    return x + getByteLen(text) * printFontMetrics(font).column;
}

QStringList PrintPage::lines() const
{
    // Exact comparison of y is good enough as a key, because all texts of a line take the same
    // unchanged y_. Empty lines have no item and therefore do not show up in the result.
    std::map<double, std::vector<const PrintItem*>> byLine;
    for (const PrintItem& item : items)
        if (!item.rule)
            byLine[item.y].push_back(&item);
    QStringList out;
    for (auto& [y, texts] : byLine) {
        std::sort(texts.begin(), texts.end(),
                  [](const PrintItem* a, const PrintItem* b) { return a->column < b->column; });
        QString line;
        int used = 0;
        for (const PrintItem* t : texts) {
            // A text of 6 columns at column 1 followed by one at column 10 gets 9 - 6 = 3 blanks
            // between them. Texts that touch or overlap are joined without any.
            if (t->column - 1 > used) {
                line += QString(t->column - 1 - used, QLatin1Char(' '));
                used = t->column - 1;
            }
            line += t->text;
            used += getByteLen(t->text);
        }
        out << line;
    }
    return out;
}

// ---- ListPrinter ------------------------------------------------------------------------------

ListPrinter::ListPrinter(PrintDocument& doc)
    : doc_(doc)
{
    // text() and rule() append to the last page, so there has to be one from the start.
    if (doc_.pages.empty())
        doc_.pages.emplace_back();
}

void ListPrinter::setFont(PrintFont font)
{
    font_ = font;
}

int ListPrinter::column() const
{
    // The position is kept in points, and adding 0.5 absorbs the rounding errors of repeated
    // additions: 36 points at 4 points a column give 9 whole columns, so the next one is column
    // 10. After a change of font the same x_ gives a different column.
    return int(x_ / printFontMetrics(font_).column + 0.5) + 1;
}

void ListPrinter::spc(int n)
{
    if (n > 0)
        x_ += n * printFontMetrics(font_).column;
}

void ListPrinter::tab(int column)
{
    // Being exactly at the wanted column is not past it: a text ending in column 64 leaves the
    // position at 65, and tab(65) stays on the line.
    if (this->column() > column)
        endLine();
    x_ = (column - 1) * printFontMetrics(font_).column;
}

void ListPrinter::text(const QString& s)
{
    if (s.isEmpty())
        return;
    PrintItem item;
    item.font = font_;
    item.column = column();
    item.x = x_;
    item.y = y_;
    item.text = s;
    // The position moves by the counted columns and not by the width the glyphs will have, so the
    // layout stays on its column grid.
    x_ += getByteLen(s) * printFontMetrics(font_).column;
    doc_.pages.back().items.push_back(std::move(item));
}

void ListPrinter::endLine()
{
    x_ = 0;
    // The step is the height of the font set at this moment, 10 points for the header and 8 for
    // the body, so the order of setFont and endLine matters.
    y_ += printFontMetrics(font_).em;
}

// Adds the rule without moving the position; callers make room for it with moveDown.
void ListPrinter::rule(double x1, double x2, double y, int dots)
{
    PrintItem item;
    item.rule = true;
    item.x = x1;
    item.x2 = x2;
    item.y = y;
    item.dots = dots;
    doc_.pages.back().items.push_back(std::move(item));
}

void ListPrinter::newPage()
{
    // The current font carries over to the new page; printHead sets its own at the start.
    doc_.pages.emplace_back();
    x_ = 0;
    y_ = 0;
}

// ---- the layout procedures --------------------------------------------------------------------

QString printNumber(int value)
{
    return value >= 0 ? QLatin1Char(' ') + QString::number(value) : QString::number(value);
}

// Expects the position at the top of a page. Two lines bring y to 20, the rule lies at 17, and the
// extra 3 points and the third line put the first block at 33 points.
void printHead()
{
    job->setFont(PrintFont::Head);
    const QString before = QStringLiteral("宛先一覧表 ");
    const QString after = QStringLiteral("  （件数:") + printNumber(printTotalCount) + QStringLiteral("）");
    // 94 columns lie before "Page" and 10 of them are the indent. The title takes 11, and the text
    // behind the file part takes 15 with a count of 120, which leaves 58 columns for the file
    // part.
    const int room = 94 - 10 - getByteLen(before) - getByteLen(after);
    job->spc(10);
    job->text(before + fitFilePart(captionFilePart(), std::max(room, 0)) + after);
    job->tab(95);
    job->text(QStringLiteral("Page ") + printNumber(printPageNo));
    job->endLine();
    job->endLine();
    job->rule(kRuleLeftPt, kRuleRightPt, job->y() - 3, 5);
    job->moveDown(3);
    job->endLine();
    // The body font may be set only after the last endLine, because the three lines of the header
    // are advanced at the header font's height, as pageHeightPt assumes.
    job->setFont(PrintFont::Body);
    // The header counts as one line of the 96, which leaves 95 for blocks. The value 1 also tells
    // printSEPARATOR that no block is on the page yet.
    printLineCount = 1;
}

// Callers follow this with printHead, which sets the line count to 1 and prints the page number
// raised here.
void printTail()
{
    job->newPage();
    printLineCount = 0;
    ++printPageNo;
}

void printSEPARATOR()
{
    // This works only while the coming block's lines have not been added to printLineCount, so the
    // block procedures call it before they raise the count.
    if (printLineCount == 1)
        return;
    // The rule lies in the empty line that ends the block above, and the following 3 points push
    // the next block away from it.
    job->rule(kRuleLeftPt, kRuleRightPt, job->y() - 3, 3);
    job->moveDown(3);
}

std::vector<QStringList> wrapMemberEntries(const QStringList& entries)
{
    std::vector<QStringList> lines;
    // The counter is the last column used, starting with the 22 in front of the first entry.
    // Entries of 30 columns end at 52 and 82; the third would reach 112, so it opens a new line
    // and ends at 52 there. An entry that ends exactly at 110 still fits.
    int counter = 22;
    for (const QString& e : entries) {
        const int d = getByteLen(e);
        // The first entry opens a line without the width test, so no empty line comes first; an
        // entry too long for any line stands alone on its own.
        if (lines.empty()) {
            lines.emplace_back();
            counter += d;
        } else if (counter + d > 110) {
            lines.emplace_back();
            counter = 22 + d;
        } else {
            counter += d;
        }
        lines.back() << e;
    }
    return lines;
}

void printKojinData(int16_t idxNo, int16_t no)
{
    KojinRecord rec;
    std::memset(&rec, 0, sizeof rec);
    if (VN_readKojin(rec, idxNo) != 0)
        return;
    const QString tel = fieldToStr(rec.telNo);
    const QString mail = fieldToStr(rec.email);
    const QString memo = fieldToStr(rec.memo);
    // Five lines are fixed: fax number, reading, name with department, communication mode and the
    // closing empty line. The conditions here must match those around the optional lines below, or
    // the page count drifts from what is printed. An individual with a telephone number and a memo
    // takes 7.
    int16_t lines = 5;
    if (!tel.isEmpty())
        ++lines;
    if (!mail.isEmpty())
        ++lines;
    if (!memo.isEmpty())
        ++lines;
    if (rec.sendOption == 1 || rec.sendOption == 2)
        ++lines;

    // The whole block is tested before anything is written, which keeps it on one page: with 89
    // lines used a block of 7 still fits (96), with 90 it moves to the next page.
    if (printLineCount + lines > kPrintLinesPerPage) {
        printTail();
        printHead();
    }
    printSEPARATOR();
    printLineCount = int16_t(printLineCount + lines);

    QString dept1, dept2;
    departmentLines(fieldToStr(rec.busho), dept1, dept2);

    printBlockHead(no);
    job->text(QStringLiteral("【ﾌｧｸｽ番号】 ") + printedChoice(Choice::lineType, rec.naisen) + fieldToStr(rec.faxNo));
    job->endLine();

    job->spc(9);
    job->text(QStringLiteral("【ふりがな】 ") + fieldToStr(rec.yomi));
    printRegDate(rec.regYear, rec.regMonthDay);
    job->endLine();

    job->spc(9);
    job->text(QStringLiteral("【名    前】 ") + fieldToStr(rec.name));
    job->tab(65);
    job->text(QStringLiteral("【所  属】 ") + dept1);
    job->endLine();

    job->spc(9);
    job->text(QStringLiteral("【通信ﾓｰﾄﾞ】 ") + printedChoice(Choice::comMode, rec.comMode));
    job->tab(40);
    // Stored values run from 1 and the table from 0; a value outside 1 to 5 leaves the label
    // without a name.
    const QString okonomi = (rec.okonomi >= 1 && rec.okonomi <= 5) ? okonomiNames[rec.okonomi - 1] : QString();
    job->text(QStringLiteral("【お好み】") + okonomi);
    // Column 76 is where the first department part begins on the line above: column 65 plus the 11
    // columns of its label.
    job->tab(76);
    job->text(dept2);
    job->endLine();

    if (rec.sendOption == 1) {
        job->spc(9);
        // The password is printed as four asterisks whatever its length, so the paper shows only
        // whether one is set.
        job->text(QStringLiteral("【親展送信】 ＜親展ボックス番号:") + fieldToStr(rec.boxNo)
                  + QStringLiteral("/暗証番号:")
                  + (getFieldLen(rec.boxPass) > 0 ? QStringLiteral("****") : QString())
                  + QStringLiteral("＞"));
        job->endLine();
    } else if (rec.sendOption == 2) {
        job->spc(9);
        job->text(QStringLiteral("【中継同報】 ＜中継局ID:") + fieldToStr(rec.relayId)
                  + QStringLiteral("/中継局に出力:")
                  + choiceName(Choice::relayOutput, rec.relayOutput == 1 ? 1 : 0)
                  + QStringLiteral("/短縮番号:") + fieldToStr(rec.dohoList) + QStringLiteral("＞"));
        job->endLine();
    }
    if (!tel.isEmpty()) {
        job->spc(9);
        job->text(QStringLiteral("【電話番号】 ") + tel);
        job->endLine();
    }
    if (!mail.isEmpty()) {
        job->spc(9);
        job->text(QStringLiteral("【 E-mail 】 ") + mail);
        job->endLine();
    }
    if (!memo.isEmpty()) {
        job->spc(9);
        job->text(QStringLiteral("【メ    モ】 ") + memo);
        job->endLine();
    }
    // This is the fifth fixed line, and the rule before the next block is drawn into it.
    job->endLine();
}

void printGroupData(int16_t idxNo, int16_t no)
{
    GroupRecord rec;
    std::memset(&rec, 0, sizeof rec);
    QStringList entries;
    // Remembers success so that the cursor is closed on every path, also after a failed open or
    // read, before the function returns.
    bool read = false;
    if (VN_openGroup(idxNo) == 0 && VN_readGroupData(rec) == 0) {
        read = true;
        int k = 0;
        for (int m = 0; m < rec.memberCount; ++m) {
            IndexList member;
            std::memset(&member, 0, sizeof member);
            if (VN_readGroupMember(member) != 0)
                continue;
            // Counts the members actually read, so the printed numbers have no gaps when one is
            // skipped. Numbers below 10 are padded to two places, which keeps the entries'
            // brackets equally wide up to 99.
            ++k;
            entries << QLatin1Char('(') + (k < 10 ? QStringLiteral(" ") : QString()) + QString::number(k)
                    + QLatin1Char(')') + fieldToStr(member.name);
        }
    }
    (void)VN_closeGroup();   // closing a cursor has nothing to report
    if (!read)
        return;

    const std::vector<QStringList> memberLines = wrapMemberEntries(entries);
    // Four lines cover the reading, the name, the first line of members and the empty line at the
    // end. Each further line of members adds one, so a group with three of them counts 6.
    const int16_t lines = int16_t(4 + (memberLines.empty() ? 0 : int(memberLines.size()) - 1));
    if (lines + printLineCount > kPrintLinesPerPage) {
        printTail();
        printHead();
    }
    printSEPARATOR();
    printLineCount = int16_t(printLineCount + lines);

    printBlockHead(no);
    job->text(QStringLiteral("【ふりがな】 ") + fieldToStr(rec.yomi));
    printRegDate(rec.regYear, rec.regMonthDay);
    job->endLine();

    job->spc(9);
    job->text(QStringLiteral("【ｸﾞﾙｰﾌﾟ名】 ") + fieldToStr(rec.name));
    job->endLine();

    if (rec.memberCount > 0) {
        job->spc(9);
        job->text(QStringLiteral("【メンバー】 "));
        for (std::size_t l = 0; l < memberLines.size(); ++l) {
            if (l > 0) {
                job->endLine();
                // 22 is the indent of 9 plus the 13 columns of the member label, so continued
                // lines start below the first entry. wrapMemberEntries counts with the same 22.
                job->spc(22);
            }
            job->text(memberLines[l].join(QString()));
        }
        job->endLine();
    }
    // A group without members ends with the empty line too, so that the rule below it does
    // not run through its name.
    job->endLine();
}

// ---- the job ----------------------------------------------------------------------------------

PrintDocument composeDestList()
{
    PrintDocument doc;
    ListPrinter printer(doc);
    ListPrinter* outer = job;
    // The job points to a local object, so the earlier value has to be put back before returning,
    // or the pointer would outlive it.
    job = &printer;

    int16_t count = 0;
    (void)VN_beginSRCH(count);   // a cursor that cannot open counts no entries
    // The total must be known before the header is composed, since each page shows it. It is the
    // count of the cursor, not the number of blocks that could be read.
    printTotalCount = count;
    printPageNo = 1;
    printHead();
    // The header is already in place, so an empty table still gives a document of one page.
    if (count > 0) {
        int16_t order = 0;
        (void)VN_IniInfoGetPrintInfo(order);
        if (order != 0)
            composeInReadingOrder();
        else
            composeInRegistrationOrder(count);
    }
    (void)VN_endSRCH();

    job = outer;
    return doc;
}

double printScale(double printableWidthPt, double printableHeightPt)
{
    // The tightest of the three limits applies to both directions, which keeps the proportions.
    // With 4 point columns, an area 522 points wide and 859 high gives 522 / 580 = 0.9.
    return std::min({1.0, printableWidthPt / pageWidthPt(), printableHeightPt / pageHeightPt()});
}

namespace {
// Declared ahead because both renderPrintPage overloads call it before its definition.
void drawPrintPage(QPainter& painter, const PrintDocument& doc, int index, QSizeF areaPt, double dpiX, double dpiY);
} // namespace

void renderPrintPage(QPainter& painter, const PrintDocument& doc, int index)
{
    const QPaintDevice* device = painter.device();
    const double dpiX = device->logicalDpiX();
    const double dpiY = device->logicalDpiY();
    // The device gives its size in its own units: 4960 units at 600 dpi are 595.2 points.
    drawPrintPage(painter, doc, index, QSizeF(device->width() * 72.0 / dpiX, device->height() * 72.0 / dpiY), dpiX, dpiY);
}

void renderPrintPage(QPainter& painter, const PrintDocument& doc, int index, QSizeF areaPt, double dpi)
{
    drawPrintPage(painter, doc, index, areaPt, dpi, dpi);
}

namespace {

void drawPrintPage(QPainter& painter, const PrintDocument& doc, int index, QSizeF areaPt, double dpiX, double dpiY)
{
    if (index < 0 || index >= int(doc.pages.size()))
        return;
    const double scale = printScale(areaPt.width(), areaPt.height());
    // Device units for each point of the layout: a scale of 0.9 at 600 dpi gives 7.5.
    const double kx = scale * dpiX / 72.0;
    const double ky = scale * dpiY / 72.0;

    // Point sizes are taken at the device's own resolution: a window drawn at another scale
    // than its own gets them in proportion.
    const double fontFactor = dpiY / painter.device()->logicalDpiY();
    // Drawing at 144 dpi on a device of 96 gives a factor of 1.5, so the header font is requested
    // at 15 points when the page scale is 1.
    const QFont headFont = fontOf(PrintFont::Head, 10.0 * scale * fontFactor);
    const QFont bodyFont = fontOf(PrintFont::Body, 8.0 * scale * fontFactor);
    painter.save();
    painter.setPen(Qt::black);
    // Must name the font set on the painter in the next statement, because the loop changes fonts
    // only where an item differs from it.
    PrintFont current = PrintFont::Body;
    painter.setFont(bodyFont);
    for (const PrintItem& item : doc.pages[std::size_t(index)].items) {
        if (item.rule) {
            QPen pen(Qt::black);
            pen.setWidthF(dotsToDevice(item.dots, dpiY));
            // Qt's default square cap would lengthen the rule by half its width at both ends.
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(item.x * kx, item.y * ky), QPointF(item.x2 * kx, item.y * ky));
            painter.setPen(Qt::black);
            continue;
        }
        if (item.font != current) {
            current = item.font;
            painter.setFont(current == PrintFont::Head ? headFont : bodyFont);
        }
        // Items hold the top of their line, while drawText at a point expects the baseline.
        const double baseline = item.y + printFontMetrics(item.font).baseline;
        painter.drawText(QPointF(item.x * kx, baseline * ky), item.text);
    }
    painter.restore();
}

} // namespace

bool outputPrintDocument(const PrintDocument& doc, QPrinter& printer)
{
    const std::vector<int> order = pagesToSend(doc, printer);
    // For PDF the printer object only supplies the settings; the pages go through a QPdfWriter
    // into the AtomicFile, so the target is replaced by commit alone.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString path = printer.outputFileName();
        if (path.isEmpty())
            return false;
        AtomicFile file(path);
        if (!file.open())
            return false;
        bool ok = false;
        {
            // The writer lives in a block of its own so that it is destroyed before the file is
            // committed or cancelled.
            QPdfWriter writer(file.device());
            writer.setResolution(printer.resolution());
            writer.setPageLayout(printer.pageLayout());
            writer.setTitle(printer.docName());
            writer.setCreator(printer.creator());
            QPainter painter;
            if (painter.begin(&writer)) {
                ok = paintPages(painter, doc, order, [&writer] { return writer.newPage(); });
                // painter.end() stands first so that it runs even after a page has failed; its own
                // result counts as well.
                ok = painter.end() && ok;
            }
        }
        if (!ok) {
            file.cancel();
            return false;
        }
        return file.commit() == CommitResult::ok;
    }

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    bool ok = paintPages(painter, doc, order, [&printer] { return printer.newPage(); });
    ok = ok && printer.printerState() != QPrinter::Error;
    // The abort has to come before painter.end(), which would otherwise finish the job and send
    // what has been painted.
    if (!ok)
        printer.abort();
    painter.end();
    // The state is read again because ending the painter can still bring up an error.
    return ok && printer.printerState() != QPrinter::Error;
}

void printDestList()
{
    QWidget* owner = ownerWindow();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("宛先一覧表"));
    QString device;
    const int16_t result = VN_openPrintDialog(device, printer, owner);
    if (result == -1) {
        msgBox(kSetupFatal, vbCritical | vbOKOnly, kPrintTitle);
        return;
    }
    // Both results end the command without a message.
    if (result == 1 || result == 2)
        return;
    // The installed printer of that name becomes the printer of the job.
    if (!device.isEmpty() && printer.printerName() != device) {
        const QStringList installed = QPrinterInfo::availablePrinterNames();
        if (installed.contains(device))
            printer.setPrinterName(device);
    }
    // Tested after the printer has been chosen, since the page layout belongs to the printer now
    // set. The change below affects only this local QPrinter and so lasts for this job.
    if (!isA4Portrait(printer)) {
        if (msgBox(kNotA4, vbQuestion | vbYesNo, kPrintTitle) != vbYes)
            return;
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PrintDocument doc = composeDestList();
    const bool ok = outputPrintDocument(doc, printer);
    // The normal cursor returns before the failure message opens.
    QApplication::restoreOverrideCursor();
    if (!ok)
        msgBox(kPrinterFailed, vbCritical | vbOKOnly, mainCaption());
}

void printPreview()
{
    QWidget* owner = ownerWindow();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("宛先一覧表"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PrintDocument doc = composeDestList();
    QApplication::restoreOverrideCursor();

    PreviewPages pages;
    pages.count = int(doc.pages.size());
    // Both callbacks hold the local document by reference, so they may be called only until this
    // function returns.
    pages.draw = [&doc](QPainter& painter, int index, QSizeF areaPt, double dpi) {
        renderPrintPage(painter, doc, index, areaPt, dpi);
    };
    // Prints the document already composed for the preview, so the paper shows the same pages even
    // if the table has changed since.
    pages.print = [&doc](QPrinter* target) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = outputPrintDocument(doc, *target);
        QApplication::restoreOverrideCursor();
        if (!ok)
            msgBox(kPrinterFailed, vbCritical | vbOKOnly, mainCaption());
    };
    desktop().showPrintPreview(printer, owner, pages);
}
