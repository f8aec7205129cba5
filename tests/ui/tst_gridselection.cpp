// The selection unit of the destination grids on a bare grid, driven by real mouse and key
// events: clicks, second clicks, presses below the last row in the three ways the grids treat
// them, drags into the header and past the bottom, the popup, double clicks, refused keys and
// the column border dragged on the header.
#include "griddriver.h"
#include "testsupport.h"
#include "ui/flexgrid.h"
#include "ui/gridselection.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>

#include <memory>

// Lets the enum be a column type of the data table: addColumn and QFETCH both go through Qt's
// meta-type system. The macro has to stand at global scope, so it comes ahead of the unnamed
// namespace.
Q_DECLARE_METATYPE(GridSelection::BelowLastRow)

namespace {

// Serves both as the column GridSelection is told holds the index and as the column from which the
// harness draws a selection back to column 0.
constexpr int kIndexColumn = 3;
// The expected top rows in gestures_data() follow from this: with nine data rows in view, row n
// stands at the bottom when the top row is n - 8.
constexpr int kShownRows = 10;   // the header and nine data rows

// A window with a grid of four columns (three texts and the hidden index number) whose
// selection is applied as the windows apply it.
class Harness {
public:
    // Sets the grid up from the outside in: column widths first, since the grid's size is computed
    // from them, then the rows, then what the selection must know about both. The window is shown
    // last, and gestures() waits for it before it sends events.
    Harness(GridSelection::BelowLastRow below, bool secondClickClears, int rows)
    {
        window.setObjectName(QStringLiteral("harness"));
        // The window is the grid's parent and deletes it, so the plain pointer needs no delete.
        grid = new FlexGrid(&window);
        // With the bar there for any number of rows, the viewport is equally wide in every case,
        // and the check of the filled width can compare with it.
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        grid->setCols(4);
        GridSelection::Options o;
        o.indexColumn = kIndexColumn;
        o.fillColumn = 2;
        o.belowLastRow = below;
        o.secondClickClears = secondClickClears;
        selection = new GridSelection(grid, o);
        // Twips. The index column gets 1, which keeps it in the grid but out of sight.
        const int widths[4] = {1200, 1200, 2600, 1};
        int columnsPx = 0;
        for (int c = 0; c < 4; ++c) {
            selection->setColumnTwips(c, widths[c]);
            columnsPx += grid->columnWidth(c);
        }
        // The size is summed from pixel widths read back from the grid, plus the bar. The window
        // leaves 70 pixels under the grid, so the "below" point, 8 pixels under the viewport, is
        // still inside the window.
        const int rowPx = grid->verticalHeader()->defaultSectionSize();
        const int bar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
        grid->setGeometry(10, 10, columnsPx + bar, rowPx * kShownRows);
        window.resize(columnsPx + bar + 20, rowPx * kShownRows + 80);
        // Blank rows fill the grid up to its height, so there are cells to press below the data: 3
        // rows give a grid of 10 with rows 4 to 9 blank, while 15 rows give 16 and none blank.
        grid->setRows(std::max(kShownRows, rows + 1));
        for (int r = 1; r <= rows; ++r) {
            grid->setTextMatrix(r, 0, QStringLiteral("名前%1").arg(r));
            grid->setTextMatrix(r, kIndexColumn, QString::number(r));
        }
        // Must agree with the grid filled above: the data rows without the header here, the rows
        // in view with the header in the next call.
        selection->setRowCount(rows);
        selection->setVisibleRows(kShownRows);
        // Taken after the widths are set, as the state that a border drag is later compared with.
        selection->recordColumnBytes();

        // The range runs from the index column back to column 0 and so covers whole rows. When the
        // selection goes off, the rows are left as they are and only the highlight is dropped,
        // which is what selected() goes by.
        QObject::connect(selection, &GridSelection::selectionChanged, grid, [this](bool on, int from, int to) {
            grid->setCurrentCell(grid->row(), kIndexColumn);
            if (on)
                grid->setSelection(from, kIndexColumn, to, 0);
            grid->setHighlight(on);
        });
        QObject::connect(selection, &GridSelection::popupRequested, grid, [this] { told << QStringLiteral("popup"); });
        QObject::connect(selection, &GridSelection::activated, grid,
                         [this](int row) { told << QStringLiteral("activated %1").arg(row); });
        QObject::connect(selection, &GridSelection::columnBytesChanged, grid, [this] { told << QStringLiteral("bytes"); });
        window.show();
    }

    // Reads the grid and not the GridSelection, so a test sees what the connected handler really
    // applied.
    QString selected() const
    {
        if (!grid->highlight())
            return QStringLiteral("none");
        return QStringLiteral("%1-%2").arg(grid->selStartRow()).arg(grid->selEndRow());
    }

    QWidget window;
    FlexGrid* grid = nullptr;
    GridSelection* selection = nullptr;
    // The other signals in the order they came. gestures() joins them with blanks, so a signal
    // sent twice shows up as a repeated word.
    QStringList told;
};

// A point named in a gesture: a row number, "head" (the header row) or "below" (under the
// grid's last row shown).
QPoint pointOf(GridDriver& d, const QString& name)
{
    if (name == QLatin1String("head"))
        return d.header();
    // Differs from a blank row, which is named by its number: this point lies outside the
    // viewport, where a drag can make the grid scroll.
    if (name == QLatin1String("below"))
        return {d.cell(1).x(), d.grid()->viewport()->height() + 8};
    return d.cell(name.toInt());
}

// Plays a gesture: "click 2", "click 2; click 2", "right 2", "dclick 2", "drag 3>2>head",
// "drag 1>below*4" (four moves below), "border 0-20" (the border right of column 0 moved 20
// pixels to the left), "key Down", "key shift+Down", "key ctrl+Space".
void play(Harness& h, const QString& gestures)
{
    // Gestures run one after another on the same grid. Points are worked out when a gesture's turn
    // comes, after earlier ones may have scrolled it, but all stops of one drag are fixed before
    // its press.
    GridDriver d(h.grid);
    for (const QString& g : gestures.split(QLatin1Char(';'))) {
        const QString verb = g.trimmed().section(QLatin1Char(' '), 0, 0);
        const QString arg = g.trimmed().section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("click")) {
            d.click(pointOf(d, arg));
        } else if (verb == QLatin1String("right")) {
            d.click(pointOf(d, arg), Qt::RightButton);
        } else if (verb == QLatin1String("dclick")) {
            d.doubleClick(pointOf(d, arg));
        } else if (verb == QLatin1String("drag")) {
            QList<QPoint> path;
            const QStringList stops = arg.split(QLatin1Char('>'));
            // Stop 0 is where the button goes down, so the path of moves begins at 1.
            for (int i = 1; i < stops.size(); ++i) {
                const int times = stops[i].contains(QLatin1Char('*')) ? stops[i].section(QLatin1Char('*'), 1).toInt() : 1;
                // Repeated moves alternate by one pixel, so that each goes to a new position:
                // "below*4" gives offsets 0, 1, 0, 1.
                for (int k = 0; k < times; ++k)
                    path << pointOf(d, stops[i].section(QLatin1Char('*'), 0, 0)) + QPoint(0, k % 2);
            }
            d.drag(pointOf(d, stops.first()), path);
        } else if (verb == QLatin1String("border")) {
            // The sign divides column from distance and stays with the distance: "0-30" gives
            // column 0 and -30, "1+40" gives column 1 and 40.
            const int sign = arg.indexOf(QRegularExpression(QStringLiteral("[+-]")));
            d.dragBorder(arg.left(sign).toInt(), arg.mid(sign).toInt());
        } else if (verb == QLatin1String("key")) {
            QStringList parts = arg.split(QLatin1Char('+'));
            // The key is the last part and what remains are modifiers: "shift+F10" leaves one,
            // "Down" leaves none. A modifier that is neither shift nor ctrl counts as alt.
            const QString key = parts.takeLast();
            Qt::KeyboardModifiers mods;
            for (const QString& m : parts)
                mods |= m == QLatin1String("shift") ? Qt::ShiftModifier
                    : m == QLatin1String("ctrl")    ? Qt::ControlModifier
                                                    : Qt::AltModifier;
            static const QHash<QString, Qt::Key> keys = {
                {QStringLiteral("Down"), Qt::Key_Down},       {QStringLiteral("Up"), Qt::Key_Up},
                {QStringLiteral("PageDown"), Qt::Key_PageDown}, {QStringLiteral("PageUp"), Qt::Key_PageUp},
                {QStringLiteral("Home"), Qt::Key_Home},       {QStringLiteral("End"), Qt::Key_End},
                {QStringLiteral("Space"), Qt::Key_Space},     {QStringLiteral("Return"), Qt::Key_Return},
                {QStringLiteral("Menu"), Qt::Key_Menu},       {QStringLiteral("F10"), Qt::Key_F10},
            };
            // A gesture may begin with a key, with no click before it to bring the focus to the
            // grid.
            h.grid->setFocus();
            // A name not in the table is played as the A key; "key A" relies on this.
            QTest::keyClick(h.grid, keys.value(key, Qt::Key_A), mods);
        }
    }
}

} // namespace

// Table-driven for the most part: each row of gestures_data() gets a fresh Harness, plays its
// gesture and is compared with the range selected, the top row, the signals told and the beeps.
// The last test sets widths directly, without events.
class GridSelectionTest : public QObject {
    Q_OBJECT

    TestFixture fx;
    // Borrowed: fx owns the desktop, and init() fetches the pointer after startTest().
    TestDesktop* desk = nullptr;

private slots:
    // Qt Test runs init() and cleanup() around each data row too. The beep counts in the table are
    // totals, so they rely on every row starting from zero.
    void init()
    {
        fx.startTest();
        desk = fx.desk.get();
    }
    void cleanup() { fx.endTest(); }

    // "rows" counts data rows without the header, "top" is the grid's top row after the gesture,
    // "told" the joined signals. "filled" marks the border drags, after which the widths are
    // checked as well.
    void gestures_data()
    {
        using B = GridSelection::BelowLastRow;
        QTest::addColumn<B>("below");
        QTest::addColumn<bool>("secondClickClears");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("top");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<bool>("filled");

        QTest::newRow("click selects the row") << B::Nothing << false << 3 << "click 2" << "2-2" << 1 << "" << 0 << false;
        QTest::newRow("second click keeps it") << B::Nothing << false << 3 << "click 2; click 2" << "2-2" << 1 << "" << 0 << false;
        QTest::newRow("second click clears it") << B::NothingOnClick << true << 3 << "click 2; click 2" << "none" << 1 << "" << 0 << false;
        QTest::newRow("another row after a click") << B::NothingOnClick << true << 3 << "click 2; click 3" << "3-3" << 1 << "" << 0 << false;
        QTest::newRow("click on the header") << B::Nothing << false << 3 << "click 2; click head" << "none" << 1 << "" << 0 << false;
        // Row 5 is a blank row of the grid here, since the data ends at row 3. This case and the
        // next two press the same spot under each of the three settings.
        QTest::newRow("below the last row: nothing") << B::Nothing << false << 3 << "click 5" << "none" << 1 << "" << 0 << false;
        QTest::newRow("below the last row: nothing on a click") << B::NothingOnClick << true << 3 << "click 5" << "none" << 1 << "" << 0 << false;
        QTest::newRow("below the last row: the last row") << B::LastRow << false << 3 << "click 5" << "3-3" << 1 << "" << 0 << false;
        // The range is cut at the last row: pressed on 5 and moved to 2, it covers 2-3.
        QTest::newRow("from below up: anchor below") << B::Nothing << false << 3 << "drag 5>2" << "2-3" << 1 << "" << 0 << false;
        QTest::newRow("from below onto the last row: anchor below") << B::Nothing << false << 3 << "drag 5>3" << "3-3" << 1 << "" << 0 << false;
        // Differs from the case above because the anchor already sits on row 3: moving onto row 3
        // does not leave the anchor, so the drag counts as a click below the rows and selects
        // nothing.
        QTest::newRow("from below onto the last row: a click") << B::NothingOnClick << true << 3 << "drag 5>3" << "none" << 1 << "" << 0 << false;
        QTest::newRow("from below up: anchor on the last row") << B::NothingOnClick << true << 3 << "drag 5>1" << "1-3" << 1 << "" << 0 << false;
        QTest::newRow("drag upwards") << B::Nothing << false << 4 << "drag 4>2" << "2-4" << 1 << "" << 0 << false;
        // The header counts as row 1 for the moving end, while the anchor stays on 3.
        QTest::newRow("drag into the header") << B::Nothing << false << 4 << "drag 3>2>head" << "1-3" << 1 << "" << 0 << false;
        QTest::newRow("press and drag on the header") << B::Nothing << false << 4 << "drag head>head" << "none" << 1 << "" << 0 << false;
        // The range reaches row 15 although the grid scrolls by one row a move: four moves take
        // the top from 1 to 5, where row 13 is the lowest in view.
        QTest::newRow("drag past the bottom scrolls a row a move") << B::Nothing << false << 15 << "drag 1>below*4" << "1-15" << 5 << "" << 0 << false;
        // Six moves, but the top stops at 4, where row 12 is the lowest in view (12 - 8).
        QTest::newRow("scrolling stops at the last row") << B::Nothing << false << 12 << "drag 1>below*6" << "1-12" << 4 << "" << 0 << false;
        QTest::newRow("no scrolling when all rows show") << B::Nothing << false << 5 << "drag 1>below*3" << "1-5" << 1 << "" << 0 << false;
        QTest::newRow("right click opens the popup") << B::Nothing << false << 3 << "click 2; right 2" << "2-2" << 1 << "popup" << 0 << false;
        // The second press of a double click must not clear the row, though second clicks clear it
        // in this setting.
        QTest::newRow("double click opens the row") << B::NothingOnClick << true << 3 << "dclick 2" << "2-2" << 1 << "activated 2" << 0 << false;
        QTest::newRow("double click below opens nothing") << B::NothingOnClick << true << 3 << "dclick 6" << "none" << 1 << "" << 0 << false;
        // Two refused keys give two beeps, and the selection stays.
        QTest::newRow("navigation keys are refused") << B::Nothing << false << 3 << "click 2; key Down; key Return" << "2-2" << 1 << "" << 2 << false;
        QTest::newRow("keys with alt pass") << B::Nothing << false << 3 << "key alt+Down; key A" << "none" << 1 << "" << 0 << false;
        QTest::newRow("shift+down without a selection: the first row") << B::Nothing << false << 5 << "key shift+Down" << "1-1" << 1 << "" << 0 << false;
        QTest::newRow("shift+down extends") << B::NothingOnClick << true << 5 << "click 2; key shift+Down; key shift+Down" << "2-4" << 1 << "" << 0 << false;
        QTest::newRow("shift+up after shift+down shrinks") << B::Nothing << false << 5 << "click 2; key shift+Down; key shift+Down; key shift+Up" << "2-3" << 1 << "" << 0 << false;
        // The anchor is 3 and the moving end goes 4, 3, 2, so the range turns over to 2-3.
        QTest::newRow("shift+up passes the anchor") << B::Nothing << false << 5 << "click 3; key shift+Down; key shift+Up; key shift+Up" << "2-3" << 1 << "" << 0 << false;
        QTest::newRow("shift+up from a drag upwards keeps its anchor") << B::Nothing << false << 5 << "drag 4>2; key shift+Up" << "1-4" << 1 << "" << 0 << false;
        QTest::newRow("shift+down stops at the last row") << B::Nothing << false << 3 << "click 2; key shift+Down; key shift+Down" << "2-3" << 1 << "" << 0 << false;
        // Top row 7 is 15 - 8, just enough to show the last row.
        QTest::newRow("shift+end extends to the last row and scrolls") << B::Nothing << false << 15 << "click 2; key shift+End" << "2-15" << 7 << "" << 0 << false;
        QTest::newRow("shift+home extends to the first row") << B::Nothing << false << 15 << "click 5; key shift+Home" << "1-5" << 1 << "" << 0 << false;
        // A page is the nine data rows less one, so the end goes from 1 to 9, still in view; the
        // next case goes on to 17 and needs top row 17 - 8 = 9.
        QTest::newRow("shift+page down: the rows shown less one") << B::Nothing << false << 20 << "click 1; key shift+PageDown" << "1-9" << 1 << "" << 0 << false;
        QTest::newRow("shift+page down twice scrolls") << B::Nothing << false << 20 << "click 1; key shift+PageDown; key shift+PageDown" << "1-17" << 9 << "" << 0 << false;
        // The end goes 9, 17, 9, 1 round the anchor 9, and the grid scrolls back to the top with
        // it.
        QTest::newRow("shift+page up passes the anchor back") << B::Nothing << false << 20 << "click 9; key shift+PageDown; key shift+PageUp; key shift+PageUp" << "1-9" << 1 << "" << 0 << false;
        QTest::newRow("ctrl+down moves the row") << B::Nothing << false << 5 << "click 2; key ctrl+Down" << "3-3" << 1 << "" << 0 << false;
        QTest::newRow("ctrl+down from a range moves its end") << B::Nothing << false << 5 << "click 2; key shift+Down; key ctrl+Down" << "4-4" << 1 << "" << 0 << false;
        QTest::newRow("ctrl+up stops at the first row") << B::Nothing << false << 5 << "click 1; key ctrl+Up" << "1-1" << 1 << "" << 0 << false;
        QTest::newRow("ctrl+down without a selection: the first row") << B::Nothing << false << 5 << "key ctrl+Down" << "1-1" << 1 << "" << 0 << false;
        QTest::newRow("ctrl+down scrolls the row into view") << B::Nothing << false << 15 << "click 9; key ctrl+Down" << "10-10" << 2 << "" << 0 << false;
        QTest::newRow("ctrl+space deselects the row") << B::Nothing << false << 5 << "click 2; key ctrl+Space" << "none" << 1 << "" << 0 << false;
        QTest::newRow("ctrl+space selects it again") << B::Nothing << false << 5 << "click 2; key ctrl+Space; key ctrl+Space" << "2-2" << 1 << "" << 0 << false;
        // Ctrl+Space on several rows does not deselect: the range 2-3 shrinks to its moving end.
        QTest::newRow("ctrl+space on a range keeps its moving end") << B::Nothing << false << 5 << "click 2; key shift+Down; key ctrl+Space" << "3-3" << 1 << "" << 0 << false;
        QTest::newRow("ctrl+return opens the row") << B::NothingOnClick << true << 5 << "click 2; key ctrl+Return" << "2-2" << 1 << "activated 2" << 0 << false;
        // Opening by key needs exactly one selected row; with none, or with several as in the next
        // case, it beeps and activates nothing.
        QTest::newRow("ctrl+return without a row beeps") << B::Nothing << false << 5 << "key ctrl+Return" << "none" << 1 << "" << 1 << false;
        QTest::newRow("ctrl+return on several rows beeps") << B::Nothing << false << 5 << "click 2; key shift+Down; key ctrl+Return" << "2-3" << 1 << "" << 1 << false;
        QTest::newRow("menu key opens the popup") << B::Nothing << false << 5 << "click 2; key Menu" << "2-2" << 1 << "popup" << 0 << false;
        QTest::newRow("shift+F10 opens the popup") << B::Nothing << false << 5 << "click 3; key shift+F10" << "3-3" << 1 << "popup" << 0 << false;
        QTest::newRow("border dragged left: fill and list again") << B::Nothing << false << 3 << "border 0-30" << "none" << 1 << "bytes" << 0 << true;
        // The drag starts with a press on the header, and that press clears row 2 just as a click
        // there would.
        QTest::newRow("border dragged right: the press on the header deselects") << B::NothingOnClick << true << 3 << "click 2; border 1+40" << "none" << 1 << "bytes" << 0 << true;
    }
    void gestures()
    {
        QFETCH(GridSelection::BelowLastRow, below);
        QFETCH(bool, secondClickClears);
        QFETCH(int, rows);
        QFETCH(QString, gesture);
        QFETCH(QString, selected);
        QFETCH(int, top);
        QFETCH(QString, told);
        QFETCH(int, beeps);
        QFETCH(bool, filled);

        Harness h(below, secondClickClears, rows);
        // The gestures aim at positions on the screen, so the window must be up and laid out
        // before the first one.
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        // Columns 0 and 1 are the ones whose borders the table drags; the fill column is left out
        // because it changes in answer to them.
        const int bytesBefore = h.selection->recordedBytes(0) + h.selection->recordedBytes(1);
        play(h, gesture);

        QCOMPARE(h.selected(), selected);
        QCOMPARE(h.grid->topRow(), top);
        QCOMPARE(h.told.join(QLatin1Char(' ')), told);
        QCOMPARE(desk->beeps, beeps);
        // Zero stands for no press in progress, so every gesture must leave it cleared.
        QCOMPARE(h.selection->mouseDownY(), 0);
        if (filled) {
            // The fill column took what the others left: no blank strip at the right.
            int sum = 0;
            for (int c = 0; c < h.grid->cols(); ++c)
                sum += h.grid->columnWidth(c);
            QCOMPARE(sum, h.grid->viewport()->width());
            QVERIFY(h.selection->recordedBytes(0) + h.selection->recordedBytes(1) != bytesBefore);
            // The drag must have recorded the new widths by itself, for all columns, without a
            // call from here.
            for (int c = 0; c < h.grid->cols(); ++c)
                QCOMPARE(h.selection->recordedBytes(c), h.selection->columnBytes(c));
        }
    }

    // The fill column keeps the twips it was laid out with while it keeps its pixels, so that
    // widths stored in twips come back exactly; a dragged column is measured in pixels.
    void columnTwipsSurviveRounding()
    {
        // Works on widths alone, so it needs no exposed window.
        Harness h(GridSelection::BelowLastRow::Nothing, false, 1);
        // At 96 dpi a pixel is 15 twips, so 1207 lies between 80 pixels (1200) and 81 (1215): a
        // value worked out from the pixels could not come back as 1207.
        h.selection->setColumnTwips(1, 1207);
        QCOMPARE(h.selection->columnTwips(1), 1207);
        // Whole-number division, so this expects 12.
        QCOMPARE(h.selection->columnBytes(1), 1207 / 93);
        // Changes the pixels behind the selection's back, as a dragged border does. The stored
        // 1207 no longer fits them, and the width must now come from the grid's own measure.
        h.grid->setColumnWidth(1, h.grid->columnWidth(1) + 3);
        QCOMPARE(h.selection->columnTwips(1), h.grid->colWidthTwips(1));
    }
};

KARUMIO_TEST_MAIN(GridSelectionTest)
#include "tst_gridselection.moc"
