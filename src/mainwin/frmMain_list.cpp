// The destination list of the main window: columns from the display items, the tabs, the
// sorted listing of a tag, and the selection by mouse.
#include "mainwin/frmMain.h"

#include "app/globals.h"
#include "app/listcolumns.h"
#include "app/menurules.h"
#include "app/taglisting.h"
#include "app/textrules.h"
#include "mainwin/indextabstrip.h"
#include "store/vn.h"
#include "ui/flexgrid.h"
#include "ui/gridmodel.h"
#include "ui/gridselection.h"
#include "ui/icons.h"

#include <QAction>
#include <QMenu>

namespace {

// Header texts of the display items, indexed by item code.
const char* const kColTitles[9] = {"", "", "名前", "ふりがな", "所属", "ﾌｧｸｽ番号", "電話番号", "E-mail", "メモ"};

QString colTitle(int code)
{
    return code >= 0 && code <= 8 ? QString::fromUtf8(kColTitles[code]) : QString();
}

} // namespace

// ---- columns -------------------------------------------------------------------------------------

void frmMain::dispChangeMain()
{
    (void)VN_IniInfoGetDispInfo(dispInfo);   // the settings' Gets always give a usable block
    const int count = dispInfo.count;
    grdMain->setCols(count + 2);
    colHeads.fill(QString(), count + 3);
    colMap.fill(0, count + 3);
    colChars.resize(count + 3);
    colCharsFirst.resize(count + 3);

    for (int i = 0; i <= count + 1; ++i)
        colHeads[i] = i == 0 || i == count + 1 ? QString() : colTitle(dispInfo.codes[i - 1]);
    colWidthBase = designColumnTwips(dispInfo);
    for (int i = 0; i <= count + 1; ++i)
        colMap[i] = i;
    colMap[count + 2] = 0;

    grdMain->centerHeader();
    // The hidden index number is the last column; the last item column takes the rest.
    selection->setColumns(count + 1, count);
    for (int i = 0; i <= count + 1; ++i) {
        grdMain->setTextMatrix(0, i, colHeads[i]);
        selection->setColumnTwips(i, colWidthBase[i]);
    }

    if (windowStateCode() != 1)
        formResize();
}

// ---- listing a tag -------------------------------------------------------------------------------

QVector<int> frmMain::itemBytes() const
{
    QVector<int> bytes(dispInfo.count + 1, 0);
    for (int l = 1; l <= dispInfo.count; ++l)
        bytes[l] = selection->columnBytes(l);
    return bytes;
}

void frmMain::setListCount(int n)
{
    listCount = int16_t(n);
    selection->setRowCount(n);
}

void frmMain::dispTag(int16_t tagNo, int16_t mode)
{
    const int count = dispInfo.count;
    const QVector<int> bytes = itemBytes();

    setSelectMenu(0);
    if (fileState == 0)
        return;
    clearGrid();
    const QVector<int16_t> order = listing.order(tagNo, dispInfo, bytes);

    // The grid makes a row from the entry when the row is first shown or read: field k of the
    // row (the reading, then the column texts) goes to column colMap(k), the index number to
    // its hidden column, and the mark to column 0, where a group shows the group picture.
    grdMain->setUpdatesEnabled(false);
    const int lines = int(order.size());
    const int cols = grdMain->cols();
    QVector<quint8> personPictures(cols, 0);
    QVector<quint8> groupPictures(cols, 0);
    groupPictures[colMap[count + 2]] = grdMain->pictureNumber(groupIcon());
    const QVector<int> map = colMap;
    auto makeRow = [order, read = listing.rowReader(dispInfo, bytes), map, cols, count, personPictures, groupPictures](int j) {
        const int16_t idx = order[j];
        const QStringList f = read(idx);
        GridModel::Row row;
        row.texts.resize(cols);
        for (int k = 1; k <= count && k < f.size(); ++k)
            row.texts[map[k]] = f[k];
        row.texts[map[count + 1]] = TagListing::indexText(idx);
        if (isGroupIdx(idx)) {
            row.pictures = groupPictures;
        } else {
            row.pictures = personPictures;
            row.texts[map[count + 2]] = QStringLiteral(" ");
        }
        return row;
    };
    grdMain->setSourcedRows(lines, makeRow, std::max(visibleRows, lines + 1));
    selection->fitFillColumn();
    grdMain->setUpdatesEnabled(true);
    grdMain->setCurrentCell(grdMain->row(), count + 1);
    setListCount(lines);
    listMain.clear();

    if (mode > 0) {
        mnuE_[5]->setEnabled(listCount > 0);
        if (mainState == 14)
            mnuE_[0]->setEnabled(false);
    }
}

void frmMain::sortPrintData(int16_t tagNo, int16_t mode)
{
    // The list lines: reading, the column texts, the index number and the mark, each followed
    // by a tab.
    const SortedList sorted = listing.list(tagNo, dispInfo, itemBytes());
    listMain.clear();
    for (qsizetype j = 0; j < sorted.size(); ++j)
        listMain << TagListing::lineOf(sorted, j);
    lastListIdx = int16_t(listMain.size() - 1);
    setListCount(int(listMain.size()));
    if (mode == 0) {
        listMain.clear();
        mnuE_[5]->setEnabled(listCount > 0);
    }
}

void frmMain::clearGrid()
{
    // One reset to blank rows, rather than blanking each listed row and then removing it.
    grdMain->setRowTexts({}, visibleRows);
    setListCount(0);
}

void frmMain::clearGridSelection()
{
    grdMain->setHighlight(false);
    grdMain->setSelection(1, 0, listCount, 2);
    grdMain->scrollToFirstColumn();
}

void frmMain::setOkonomiTabs()
{
    for (int k = 0; k < 5; ++k)
        SSTab1->setTabCaption(11 + k, QString(okonomiNames[k]).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

// ---- selection -----------------------------------------------------------------------------------

void frmMain::selectRows(int sel, int fromRow, int toRow)
{
    const int count = dispInfo.count;
    grdMain->setCurrentCell(grdMain->row(), count + 1);
    if (sel == 0) {
        setSelectMenu(0);
        return;
    }
    grdMain->setSelection(fromRow, count + 1, toRow, 0);
    setSelectMenu(1);
    grdMain->scrollToFirstColumn();
    mnuR_[6]->setEnabled(true);
    if (fromRow == toRow) {
        const int idx = grdMain->textMatrix(fromRow, count + 1).trimmed().toInt();
        if (idx < 16385)
            mnuR_[3]->setEnabled(true);
        else
            mnuR_[4]->setEnabled(true);
    }
}

// ---- tab strip events ----------------------------------------------------------------------------

void frmMain::onTabClicked(int tab)
{
    currentTagNo = int16_t(tab);
    dispTag(currentTagNo, 1);
}

void frmMain::onTabStripMouseRelease(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        setSelectMenu(0);
        selection->forgetLastClick();
    }
    if (mainState == 14 && !grdMain->highlight()) {
        mnuE_[0]->setEnabled(false);
        mnuE_[5]->setEnabled(listCount > 0);
    }
}

// ---- grid events ---------------------------------------------------------------------------------

void frmMain::onGridPressed(Qt::MouseButton button)
{
    if (mainState == 14)
        mnuE_[0]->setEnabled(false);

    if (button == Qt::LeftButton) {
        // A command of the group or search window was pending: the list takes over.
        if (isGroupOrSearchState(mainState)) {
            prevMainState = mainState;
            mainState = 9;
            ClipMenu(9);
        }
        if (listCount > 0)
            mnuE_[5]->setEnabled(true);
        else
            SSTab1->setFocus();
        return;
    }

    // Any other button: the Edit menu as a context menu, switched for what is selected.
    if (isGroupOrSearchState(mainState)) {
        clearGridSelection();
        prevMainState = mainState;
        mainState = 9;
        ClipMenu(9);
    } else {
        const int16_t n = getGridSelection();
        if (prevMainState == 29 && mainState == 29)
            ClipMenu(29);
        if (n > 1) {
            if (mainState != 9)
                ClipMenu(100);
            else if (prevMainState == 9)
                ClipMenu(9);
        }
        if (n == 1)
            ClipMenu(mainState);
    }
}

void frmMain::onGridActivated(int row)
{
    selectRows(1, row, row);
    if (mainState == 14)
        mnuE_[0]->setEnabled(false);
    getGridSelection();
    const int16_t idx = selIdxList.value(0);
    if (idx < 16385) {
        if (chkKojinWindow(1, 10))
            kjnFormLoad(2, idx);
    } else if (chkGroupWindow(1, 11)) {
        grpFormLoad(2, idx);
        if (lastEntrySaved != 0 && mainState != 31 && mainState != 32) {
            prevMainState = 9;
            mainState = 9;
        }
    }
}

void frmMain::onColumnBytesChanged()
{
    for (int i = 0; i < colChars.size() && i < grdMain->cols(); ++i)
        colChars[i] = selection->recordedBytes(i);
    dispTag(currentTagNo, 1);
}

void frmMain::showTab(int16_t tagNo)
{
    SSTab1->setCurrentTab(tagNo);
    currentTagNo = tagNo;
    dispTag(tagNo, 1);
}
