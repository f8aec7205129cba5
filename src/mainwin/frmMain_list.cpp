// The destination list of the main window: columns from the display items, the tabs, the
// sorted listing of a tag, and the selection by mouse.
#include "mainwin/frmMain.h"

#include "app/globals.h"
#include "app/sortedlist.h"
#include "app/textrules.h"
#include "mainwin/indextabstrip.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/flexgrid.h"
#include "ui/icons.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <cmath>

namespace {

// Header texts and weights of the display items, indexed by item code.
const char* const kColTitles[9] = {"", "", "名前", "ふりがな", "所属", "ﾌｧｸｽ番号", "電話番号", "E-mail", "メモ"};
const int kColWeights[9] = {0, 0, 1, 1, 1, 1, 1, 1, 1};

QString colTitle(int code)
{
    return code >= 0 && code <= 8 ? QString::fromUtf8(kColTitles[code]) : QString();
}

int colWeight(int code)
{
    return code >= 0 && code <= 8 ? kColWeights[code] : 0;
}

// The index number as a list field: decimal with a leading blank.
QString idxText(int16_t idx)
{
    // The texts are made once per number: every listing shows them again.
    static QHash<int16_t, QString> texts;
    auto it = texts.constFind(idx);
    if (it == texts.constEnd())
        it = texts.insert(idx, QLatin1Char(' ') + QString::number(idx));
    return *it;
}

bool isGroupOrSearchState(int s)
{
    return s == 30 || s == 33 || s == 34 || s == 35 || (s >= 50 && s <= 58);
}

} // namespace

// ---- columns -------------------------------------------------------------------------------------

void frmMain::dispChangeMain()
{
    VN_IniInfoGetDispInfo(dispInfo);
    const int count = dispInfo.count;
    grdMain->setCols(count + 2);
    colHeads.fill(QString(), count + 3);
    colWidthBase.fill(0, count + 3);
    colMap.fill(0, count + 3);
    colChars.resize(count + 3);
    colCharsFirst.resize(count + 3);

    int weightSum = 0;
    for (int i = 0; i <= count + 1; ++i) {
        if (i == 0 || i == count + 1) {
            colHeads[i] = QString();
        } else {
            colHeads[i] = colTitle(dispInfo.codes[i - 1]);
            weightSum += colWeight(dispInfo.codes[i - 1]);
        }
    }
    if (weightSum == 0)
        weightSum = 1;

    int itemSum = 0;
    for (int i = 0; i <= count + 1; ++i) {
        if (i == 0) {
            colWidthBase[i] = 300;
        } else if (i < count) {
            colWidthBase[i] = int(std::lround(colWeight(dispInfo.codes[i - 1]) * (4365.0 / weightSum)));
            itemSum += colWidthBase[i];
        } else if (i == count) {
            colWidthBase[i] = 4365 - itemSum;
        } else {
            colWidthBase[i] = 1;
        }
        colMap[i] = i;
    }
    colMap[count + 2] = 0;

    grdMain->centerHeader();
    laidOutPx.fill(0, count + 2);
    laidOutTw.fill(0, count + 2);
    for (int i = 0; i <= count + 1; ++i) {
        grdMain->setTextMatrix(0, i, colHeads[i]);
        setColWidth(i, colWidthBase[i]);
    }

    if (windowStateCode() != 1)
        formResize();
}

// ---- listing a tag -------------------------------------------------------------------------------

// The first member of a group as a list entry; false when the group has none or it cannot be
// read.
static bool readFirstMember(int16_t idx, IndexList& member)
{
    bool read = false;
    if (VN_openGroup(idx) == 0) {
        GroupRecord grp = {};
        if (VN_readGroupData(grp) == 0 && grp.memberCount > 0) {
            member = {};
            read = VN_readGroupMember(member) == 0;
        }
    }
    VN_closeGroup();
    return read;
}

void frmMain::readGroupCols(int16_t idx, QString& dept, QString& fax, QString& tel, QString& mail, QString& memo)
{
    IndexList member = {};
    if (readFirstMember(idx, member)) {
        dept = fieldToStr(member.busho);
        fax = fieldToStr(member.faxNo);
        tel = fieldToStr(member.telNo);
        mail = fieldToStr(member.email);
        memo = fieldToStr(member.memo);
    } else {
        dept.clear();
        fax.clear();
        tel.clear();
        mail.clear();
        memo.clear();
    }
}

namespace {

// True when two list entries hold the same texts.
bool sameTexts(const IndexList& a, const IndexList& b)
{
    return fieldsEqual(a.name, b.name, sizeof a.name) && fieldsEqual(a.yomi, b.yomi, sizeof a.yomi)
        && fieldsEqual(a.busho, b.busho, sizeof a.busho) && fieldsEqual(a.faxNo, b.faxNo, sizeof a.faxNo)
        && fieldsEqual(a.telNo, b.telNo, sizeof a.telNo) && fieldsEqual(a.email, b.email, sizeof a.email)
        && fieldsEqual(a.memo, b.memo, sizeof a.memo);
}

} // namespace

// Reads the entries of one tag, sorted; bytes[l] is the byte width of item column l. Each
// entry's fields are the reading and the column texts, cut to their columns. Shows the store's
// errors.
SortedList frmMain::listTag(int16_t tagNo, const int* bytes)
{
    SortedList sorted;
    const int count = dispInfo.count;
    const int16_t tag = tagCodes[tagNo];
    if (VN_openTag(tag) != 0) {
        showErrMsg(1, QStringLiteral("タグＯＰＥＮエラー"));
        return sorted;
    }
    int16_t n = 0;
    if (VN_readTagWeightCount(tag, n) != 0) {
        showErrMsg(1, QStringLiteral("個数がよみだせません"));
        VN_closeTag();
        return sorted;
    }

    // Entries cut or deleted from the list but not yet carried out stay hidden.
    QVector<int16_t> hidden;
    if (clipInfo.clipSource == 1 && (clipInfo.clipMode == 1 || clipInfo.clipMode == 7))
        hidden = clipInfo.clipIdxList.mid(0, clipInfo.clipDelCount);

    // A row's texts follow from the entry's texts (a group's from its first member's too) and
    // the columns. Rows listed before with the same texts and columns are taken as they were,
    // so listing a tab again costs little more than filling the grid.
    QByteArray layout;
    bool membersShown = false;
    for (int l = 1; l <= count; ++l) {
        layout += QByteArray::number(dispInfo.codes[l - 1]) + ':' + QByteArray::number(bytes[l]) + ',';
        membersShown = membersShown || (dispInfo.codes[l - 1] >= 4 && dispInfo.codes[l - 1] <= 8);
    }
    if (layout != rowCacheLayout) {
        rowCache.clear();
        rowCacheLayout = layout;
    }

    QStringList fields;
    for (int16_t k = 0; k < n; ++k) {
        for (char* f : {listBuffer.name, listBuffer.yomi, listBuffer.busho, listBuffer.faxNo,
                        listBuffer.telNo, listBuffer.email, listBuffer.memo})
            f[0] = '\0';
        if (VN_readTagData(listBuffer, tag) != 0)
            continue;
        const int16_t idx = listBuffer.idx;
        if (hidden.contains(idx))
            continue;
        const bool group = isGroupIdx(idx);
        IndexList member = {};
        const bool memberRead = group && membersShown && readFirstMember(idx, member);

        auto cached = rowCache.constFind(idx);
        if (cached != rowCache.constEnd() && cached->memberRead == memberRead
            && sameTexts(cached->entry, listBuffer) && (!memberRead || sameTexts(cached->member, member))) {
            sorted.addWithKey(cached->sortKey, cached->fields, idx);
            continue;
        }

        const QString name = fieldToStr(listBuffer.name);
        const QString yomi = fieldToStr(listBuffer.yomi);
        const IndexList& texts = group ? member : listBuffer;
        fields.clear();
        fields << yomi;
        for (int l = 1; l <= count; ++l) {
            QString text;
            switch (dispInfo.codes[l - 1]) {
            case 2: text = name; break;
            case 3: text = yomi; break;
            case 4: text = fieldToStr(texts.busho); break;
            case 5: text = fieldToStr(texts.faxNo); break;
            case 6: text = fieldToStr(texts.telNo); break;
            case 7: text = fieldToStr(texts.email); break;
            case 8: text = fieldToStr(texts.memo); break;
            default: continue;
            }
            text.truncate(getFitLength(text, bytes[l]));
            fields << text;
        }
        const QByteArray key = SortedList::keyOf(yomi);
        rowCache.insert(idx, RowCacheEntry{listBuffer, member, memberRead, fields, key});
        sorted.addWithKey(key, fields, idx);
    }
    VN_closeTag();
    sorted.sort();
    return sorted;
}

void frmMain::dispTag(int16_t tagNo, int16_t mode)
{
    const int count = dispInfo.count;
    int bytes[10] = {};
    for (int l = 1; l <= count; ++l)
        bytes[l] = colWidthTw(l) / 93;

    setSelectMenu(0);
    if (fileState == 0)
        return;
    clearGrid();
    const SortedList sorted = listTag(tagNo, bytes);

    // Field k of a line goes to column colMap(k): the column texts, the index number, and the
    // mark into column 0, where a group's "G" becomes the group picture.
    grdMain->setUpdatesEnabled(false);
    const int lines = int(sorted.size());
    if (lines + 1 > grdMain->rows())
        grdMain->setRows(lines + 1);
    const QPixmap groupPicture = groupIcon();
    for (int j = 0; j < lines; ++j) {
        const QStringList& f = sorted.fields(j);
        const int row = j + 1;
        for (int k = 1; k <= count && k < f.size(); ++k)
            grdMain->setTextMatrix(row, colMap[k], f[k]);
        const int16_t idx = sorted.idx(j);
        grdMain->setTextMatrix(row, colMap[count + 1], idxText(idx));
        if (isGroupIdx(idx))
            grdMain->setCellPicture(row, colMap[count + 2], groupPicture);
        else
            grdMain->setTextMatrix(row, colMap[count + 2], QStringLiteral(" "));
    }
    fitLastColumn();
    grdMain->setUpdatesEnabled(true);
    grdMain->setCurrentCell(grdMain->row(), count + 1);
    listCount = int16_t(lines);
    listMain.clear();

    if (mode > 0) {
        mnuE_[5]->setEnabled(listCount > 0);
        if (mainState == 14)
            mnuE_[0]->setEnabled(false);
    }
}

void frmMain::sortPrintData(int16_t tagNo, int16_t mode)
{
    const int count = dispInfo.count;
    int bytes[10] = {};
    for (int l = 1; l <= count; ++l)
        bytes[l] = colWidthTw(l) / 93;
    // The list lines: reading, the column texts, the index number and the mark, each followed
    // by a tab.
    const SortedList sorted = listTag(tagNo, bytes);
    listMain.clear();
    for (qsizetype j = 0; j < sorted.size(); ++j) {
        const int16_t idx = sorted.idx(j);
        listMain << sorted.fields(j).join(QLatin1Char('\t')) + QLatin1Char('\t') + idxText(idx)
                + QLatin1Char('\t') + (isGroupIdx(idx) ? QStringLiteral("G") : QStringLiteral(" "))
                + QLatin1Char('\t');
    }
    lastListIdx = int16_t(listMain.size() - 1);
    listCount = int16_t(listMain.size());
    if (mode == 0) {
        listMain.clear();
        mnuE_[5]->setEnabled(listCount > 0);
    }
}

void frmMain::clearGrid()
{
    grdMain->clearContents();
    grdMain->setRows(visibleRows);
    listCount = 0;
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

void frmMain::dragSelect(int y)
{
    if (listCount == 0 || mouseDownY == 0)
        return;
    const int rowH = gridRowHeight;
    // Auto-scroll goes on until the last entry is the bottom row shown.
    if (listCount > visibleRows - 1 && y != mouseDownY) {
        if (y < 2 * rowH && grdMain->topRow() > 1)
            grdMain->setTopRow(grdMain->topRow() - 1);
        else if (y > rowH * visibleRows - 1 && grdMain->topRow() <= listCount - visibleRows + 1)
            grdMain->setTopRow(grdMain->topRow() + 1);
    }
    const int cur = (y / rowH) + grdMain->topRow() - 1;
    if ((anchorRow > listCount && cur > listCount) || (mouseDownY < rowH && y < rowH)) {
        selectRows(0, 0, 0);
        return;
    }
    int from, to;
    if (y < rowH) {
        from = 1;
        to = std::min<int>(anchorRow, listCount);
    } else if (cur < anchorRow) {
        from = cur;
        to = std::min<int>(anchorRow, listCount);
    } else {
        from = anchorRow;
        to = std::min<int>(cur, listCount);
    }
    selectRows(1, from, to);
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
        lastClickRow = -1;
    }
    if (mainState == 14 && !grdMain->highlight()) {
        mnuE_[0]->setEnabled(false);
        mnuE_[5]->setEnabled(listCount > 0);
    }
}

// ---- grid events ---------------------------------------------------------------------------------

bool frmMain::onGridKeyPress(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            beep();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void frmMain::onGridMousePress(QMouseEvent* e)
{
    const int y = gridY(e);
    const int count = dispInfo.count;
    belowList = 0;
    if (mainState == 14)
        mnuE_[0]->setEnabled(false);

    if (e->button() == Qt::LeftButton) {
        gridMouseDown = -1;
        // A press on a data cell makes it current; a press on the header or a border does not.
        const QPoint at = grdMain->viewport()->mapFromGlobal(e->globalPosition().toPoint());
        int r = 0, c = 0;
        if (grdMain->viewport()->rect().contains(at) && grdMain->cellAt(at, r, c))
            grdMain->setCurrentCell(r, c);
        if (grdMain->col() == count + 1)
            ignoreClick = -1;
        if (isGroupOrSearchState(mainState)) {
            prevMainState = mainState;
            mainState = 9;
            ClipMenu(9);
        }
        if (listCount > 0) {
            mouseDownY = std::max(1, y);
            const int pressed = grdMain->rowAtGridY(y);
            if (y < gridRowHeight) {
                anchorRow = grdMain->topRow();
                selectRows(0, 0, 0);
            } else if (pressed > listCount) {
                belowList = 1;
                anchorRow = listCount;
                selectRows(0, 0, 0);
            } else {
                anchorRow = pressed;
                selectRows(1, anchorRow, anchorRow);
            }
            mnuE_[5]->setEnabled(true);
        } else {
            SSTab1->setFocus();
        }
        return;
    }

    // Any other button: the Edit menu as a context menu.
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
    if (ignoreClick == 0) {
        mnuEdit_->popup(e->globalPosition().toPoint());
        mouseDownY = 0;
        if (gridMouseDown == -1)
            grdMain->setCurrentCell(grdMain->row(), count + 1);
    }
}

void frmMain::onGridMouseMove(QMouseEvent* e)
{
    grdMain->scrollToFirstColumn();
    dragSelect(gridY(e));
    if (ignoreClick == -1)
        grdMain->viewport()->update();
}

void frmMain::onGridMouseRelease(QMouseEvent* e)
{
    const int y = gridY(e);
    const int count = dispInfo.count;
    const int top = grdMain->topRow();
    if (e->button() == Qt::LeftButton) {
        gridMouseDown = 0;
        ignoreClick = 0;
    }
    if (ignoreClick == -1)
        return;
    grdMain->scrollToFirstColumn();

    // The user may have dragged a column border: the last item column takes the rest, and a
    // column whose byte width changed lists the tab again.
    bool changed = false;
    int h = 0;
    for (int i = 0; i < count; ++i)
        h += colWidthTw(i);
    if (gridWidthTw > h && colWidthTw(count) != gridWidthTw - h) {
        setColWidth(count, gridWidthTw - h);
        fitLastColumn();
    }
    for (int i = 0; i <= count + 1 && i < colChars.size(); ++i) {
        const int chars = colWidthTw(i) / 93;
        if (chars != colChars[i]) {
            colChars[i] = chars;
            changed = true;
        }
    }

    dragSelect(y);
    if (grdMain->highlight() && grdMain->selStartRow() == grdMain->selEndRow()) {
        const int row = grdMain->selStartRow();
        if (row == lastClickRow || belowList == 1) {
            setSelectMenu(0);
            lastClickRow = -1;
        } else {
            lastClickRow = row;
        }
    }
    if (changed)
        dispTag(currentTagNo, 1);
    if (gridMouseDown == 0)
        mouseDownY = 0;
    grdMain->setTopRow(top);
}

void frmMain::onGridDoubleClick(QMouseEvent*)
{
    if (ignoreClick == -1)
        return;
    if (listCount == 0) {
        SSTab1->setFocus();
        mouseDownY = 0;
        return;
    }
    const int row = grdMain->row();
    if (row >= 1 && row <= listCount && belowList != 1) {
        selectRows(1, row, row);
        lastClickRow = -1;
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
    mouseDownY = 0;
}

int frmMain::colWidthTw(int i) const
{
    if (i < 0 || i >= laidOutPx.size())
        return 0;
    if (grdMain->columnWidth(i) == laidOutPx[i])
        return laidOutTw[i];
    return grdMain->colWidthTwips(i);
}

void frmMain::setColWidth(int i, int twips)
{
    if (i < 0 || i >= laidOutPx.size())
        return;
    laidOutTw[i] = twips;
    grdMain->setColWidthTwips(i, twips);
    laidOutPx[i] = grdMain->columnWidth(i);
}

void frmMain::fitLastColumn()
{
    const int count = dispInfo.count;
    // Only a column as the layout left it is fitted; a border the user dragged stays put.
    if (count < laidOutPx.size() && grdMain->columnWidth(count) == laidOutPx[count])
        laidOutPx[count] = grdMain->fitColumnToWidth(count);
}

int frmMain::gridY(QMouseEvent* e) const
{
    const QPoint inViewport = grdMain->viewport()->mapFromGlobal(e->globalPosition().toPoint());
    return grdMain->gridYFromViewport(inViewport);
}

void frmMain::showTab(int16_t tagNo)
{
    SSTab1->setCurrentTab(tagNo);
    currentTagNo = tagNo;
    dispTag(tagNo, 1);
}
