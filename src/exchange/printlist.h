// Printing the destination list ("宛先一覧表"): a page header, then one block per individual and
// per group, in registration or reading order, 96 lines to a page and no block split across
// pages.
//
// A print job is composed first, in points, into a PrintDocument: text at character columns of
// the current font and rules, page by page, exactly as the list is laid out. Only then does the
// document go to the printer, the PDF file or the preview, scaled as a whole to the printable
// area. So nothing reaches a printer before the job is complete, and a printer that fails part
// way through leaves no half-written PDF file behind.
#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class QPainter;
class QPaintDevice;
class QPrinter;

// The state of the job being composed.
extern int16_t printLineCount;    // lines used on the current page (1 after the header)
extern int16_t printTotalCount;   // destinations counted by the listing, shown in the header
extern int16_t printPageNo;       // the page being composed, from 1

constexpr int kPrintLinesPerPage = 96;
// Rules run from x = 10 to x = 560 points.
constexpr double kRuleLeftPt = 10.0;
constexpr double kRuleRightPt = 560.0;
// The widest line a block can have, in columns of the body font (a relay broadcast line with
// every field full).
constexpr int kPrintWidestColumns = 145;

// The two fonts of the list: the header in "ＭＳ ゴシック" 10 pt, the blocks in "ＭＳ 明朝" 8 pt.
enum class PrintFont : uint8_t { Head, Body };

// Sizes of a font in points: its size (the line pitch: the ＭＳ fonts are one em high),
// the width of a column (the font's average character width: one half-width character) and
// the baseline's distance from the top of a line.
struct PrintFontMetrics {
    double em = 0;
    double column = 0;
    double baseline = 0;
};
const PrintFontMetrics& printFontMetrics(PrintFont font);

// One thing drawn on a page. Texts keep the column they start at, rules their dot width.
struct PrintItem {
    bool rule = false;
    PrintFont font = PrintFont::Body;
    int column = 0;       // text: first column, from 1
    double x = 0;         // text: left edge; rule: start (points from the printable area's left)
    double y = 0;         // text: top of its line; rule: its height
    double x2 = 0;        // rule: end
    int dots = 0;         // rule: width in printer dots
    QString text;
    // Right edge of a text (its columns in code page 932 bytes) or of a rule.
    double right() const;
};

struct PrintPage {
    std::vector<PrintItem> items;
    // The texts of one line (same top), left to right, joined with the blanks between their
    // columns: what the line reads like.
    QStringList lines() const;
};

struct PrintDocument {
    std::vector<PrintPage> pages;
};

// The printer of a job being composed: a current font, a current position (column and line)
// and text output by columns, as the layout of the list is written.
class ListPrinter {
public:
    explicit ListPrinter(PrintDocument& doc);

    void setFont(PrintFont font);
    PrintFont font() const { return font_; }
    // n blank columns.
    void spc(int n);
    // To column n (from 1); past it already, to column n of the next line.
    void tab(int column);
    // Text at the current position; the position moves on by its columns (bytes in code
    // page 932).
    void text(const QString& s);
    // Ends the line: the position goes to column 1 of the next line.
    void endLine();
    void rule(double x1, double x2, double y, int dots);
    void moveDown(double points) { y_ += points; }
    double y() const { return y_; }
    int column() const;
    // Ends the page; the position goes to the top of a new one.
    void newPage();

private:
    PrintDocument& doc_;
    PrintFont font_ = PrintFont::Body;
    double x_ = 0;
    double y_ = 0;
};

// The layout procedures. They write to the job that composeDestList is composing.
// Page header: file part of the main window's caption, count and page number; body font.
void printHead();
// Ends the page: printLineCount 0, printPageNo + 1.
void printTail();
// The rule between two blocks (none directly under the header).
void printSEPARATOR();
// One individual / group block with its running number; an entry that cannot be read prints
// nothing.
void printKojinData(int16_t idxNo, int16_t no);
void printGroupData(int16_t idxNo, int16_t no);

// The member entries of a group, "( 1)name" … "(10)name" …, as printed lines: the first line
// starts after "【メンバー】 " (column 23), every line ends by column 110.
std::vector<QStringList> wrapMemberEntries(const QStringList& entries);
// A number as the list prints it: a leading blank when it is not negative.
QString printNumber(int value);

// Composes the list of the open table: counts the destinations, prints the header and every
// entry in the stored print order (registration or reading order, the latter through the
// main window's sorted listing).
PrintDocument composeDestList();

// The scale at which a page of the list fits a printable area of the given size in points
// (never above 1): the widest line and a page of 96 lines with as many rules as it can hold.
double printScale(double printableWidthPt, double printableHeightPt);
// Draws page `index` on the painter's device (a printer or a PDF writer), at the top left of
// its printable area.
void renderPrintPage(QPainter& painter, const PrintDocument& doc, int index);
// Draws page `index` for a printable area of `areaPt` points whose top left is at the painter's
// origin, at `dpi` device units per inch (the preview, which draws on a window).
void renderPrintPage(QPainter& painter, const PrintDocument& doc, int index, QSizeF areaPt, double dpi);
// Sends the document to the printer: to its PDF file atomically (the old file stays whole when
// anything fails), or to a printer of the system; the printer's page range and page order are
// followed. False on any printer error, the job then aborted.
bool outputPrintDocument(const PrintDocument& doc, QPrinter& printer);

// The print command: printer set-up, the A4 / portrait question, composing and printing, and
// the messages of a failure.
void printDestList();
// The print preview of the same pages, from which the user may print as well.
void printPreview();
