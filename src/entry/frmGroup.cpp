// The group entry window's frame: opening in its modes, the controls, the name, reading and
// favorites, the buttons and the closing. The member list and its grid are in
// frmGroup_members.cpp, the member grid's edit commands in frmGroup_edit.cpp.
#include "entry/frmGroup.h"

#include "app/cutentry.h"
#include "app/globals.h"
#include "app/groupmembers.h"
#include "app/menurules.h"
#include "app/sortedlist.h"
#include "app/textrules.h"
#include "entry/edithost.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/fieldrules.h"
#include "ui/flexgrid.h"
#include "ui/fonts.h"
#include "ui/gridselection.h"
#include "ui/placement.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

// The window that instance() returns. It is cleared when the window closes, not when it is
// deleted, since a window that deletes itself on close lives on until the event loop runs.
frmGroup* current = nullptr;

constexpr int kGridDataRows = 9;       // member rows the grid shows at once
// In twips, 5001 in total. The last column is one twip wide and carries the index number the
// selection works with.
constexpr int kColWidths[4] = {1200, 1200, 2600, 1};

const QString kHintFirst = QStringLiteral("まず、グループ名とふりがなを入力してください");
const QString kHintMembers = QStringLiteral(
    "宛先表画面でメンバ宛先を選択してから、「グループメンバーへ登録」ボタンをクリックしてください");
// Appended to the refusals of checkGroupTaiwa(). The button names quoted here must match the
// captions given in setImportButtons().
const QString kTaiwaButtonLines = QStringLiteral(
    "\r\n「登録しない」ﾎﾞﾀﾝを押下すると、このﾚｺｰﾄﾞは登録されません。"
    "\r\n「読み込み中止」ﾎﾞﾀﾝを押下すると、以降のﾃﾞｰﾀ読み込みを中止します。");

void place(QWidget* w, int x, int y, int width, int height)
{
    w->setGeometry(twipsToPixels(x), twipsToPixels(y), twipsToPixels(width), twipsToPixels(height));
}

} // namespace

// ---- Opening --------------------------------------------------------------------------------

frmGroup::frmGroup(EditHost* host, QWidget* parent)
    : QDialog(parent),
      host(host)
{
    // Both registrations are withdrawn in onClosing() or, failing that, in the destructor.
    current = this;
    setMemberTarget(this);
    // A modal window of the import lives on its caller's stack.
    if (normalEntry != 0)
        setAttribute(Qt::WA_DeleteOnClose);
    setFont(gothicFont(9));

    // These globals outlive a window, so they are reset before the members are loaded; a change
    // mark left by an earlier window would cost an unchanged group its registration date.
    openWindowFlags[3] = 1;
    addMemList.clear();
    grpMembersChanged = 0;

    createControls();
    registerWindow(3, this);

    centreOnAvailableScreen(this);

    // The normal captions and enabled states come first; the import then overrides them here and
    // in disableForImport().
    initGroupButtons();
    if (normalEntry == 0)
        setImportButtons();
    // The order matters from here on. The grid's column widths must be recorded before members are
    // listed, because the cells are cut to them. loadMembers() fills groupRec and may change
    // grpLoadMode, both of which showTexts() and fillFavorites() read, and disableForImport()
    // decides by the texts already shown.
    setUpGrid();
    loadMembers();
    showTexts();
    fillFavorites();
    dispGroup(grpIdxNo);
    if (normalEntry == 0)
        disableForImport();
    if (checkMemberCount(grpMemberCount)) {
        show();
        showMemberExcess();
    }
    setGrpMenu(29);
    updateColBytes();
}

frmGroup::~frmGroup()
{
    // Destroyed without closing only when the main window goes away with it.
    if (!closed)
        openWindowFlags[3] = 0;
    // Compared with this because another group window may have been opened between this one's
    // closing and its deletion; its registration must survive.
    if (current == this)
        current = nullptr;
    if (memberTarget() == this)
        setMemberTarget(nullptr);
}

frmGroup* frmGroup::instance()
{
    return current;
}

void frmGroup::createControls()
{
    setWindowTitle(QStringLiteral("新規グループ登録"));
    // Provisional: the final height is set below, once the grid's height in pixels is known.
    setFixedSize(twipsToPixels(7000), twipsToPixels(6000));

    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lblDate, 3600, 120, 3240, 270);

    const QString labels[3] = {QString(), QStringLiteral("グループ名(&G)"), QStringLiteral("ふりがな(&S)")};
    const int tops[3] = {0, 480, 870};
    const int widths[3] = {0, 3720, 5400};
    // Index 0 is unused, so 1 is the name and 2 the reading here, in grpTextLimits and in the
    // object names.
    for (int i = 1; i <= 2; ++i) {
        lblGrp_[i] = new QLabel(labels[i], this);
        lblGrp_[i]->setObjectName(QStringLiteral("lblGrp(%1)").arg(i));
        place(lblGrp_[i], 120, tops[i], 1300, 300);
        txtGrp_[i] = new QLineEdit(this);
        txtGrp_[i]->setObjectName(QStringLiteral("txtGrp(%1)").arg(i));
        place(txtGrp_[i], 1440, tops[i], widths[i], 300);
        lblGrp_[i]->setBuddy(txtGrp_[i]);
        auto* rules = FieldRules::install(txtGrp_[i], grpTextLimits[i], FieldRules::Limit::AfterTyping);
        // Enter in the reading, the last text field, presses OK; returning true reports the key as
        // handled.
        if (i == 2)
            rules->setEnterHandler([this] {
                cmdGrpOK->click();
                return true;
            });
        // Installed after the rules, so it sees every key before them.
        txtGrp_[i]->installEventFilter(this);
    }

    lblOKO = new QLabel(QStringLiteral("お好み登録(&L)"), this);
    lblOKO->setObjectName(QStringLiteral("lblOKO"));
    place(lblOKO, 120, 1260, 1300, 300);
    chkGrpOKO = new QCheckBox(this);
    chkGrpOKO->setObjectName(QStringLiteral("chkGrpOKO"));
    place(chkGrpOKO, 1440, 1260, 300, 300);
    lblOKO->setBuddy(chkGrpOKO);
    FieldRules::installEnterMovesOn(chkGrpOKO);
    connect(chkGrpOKO, &QCheckBox::toggled, this, &frmGroup::chkGrpOKO_Click);
    cboGrpOKO = new QComboBox(this);
    cboGrpOKO->setObjectName(QStringLiteral("cboGrpOKO"));
    place(cboGrpOKO, 1800, 1245, 2160, 330);
    FieldRules::installEnterMovesOn(cboGrpOKO);

    SSPanel1 = new QLabel(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SSPanel1->setWordWrap(true);
    SSPanel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SSPanel1->setMargin(twipsToPixels(45));
    place(SSPanel1, 120, 1680, 6720, 570);

    lblMember = new QLabel(QStringLiteral("メンバー"), this);
    lblMember->setObjectName(QStringLiteral("lblMember"));
    place(lblMember, 120, 2340, 1300, 270);

    grdGrp = new FlexGrid(this);
    grdGrp->setObjectName(QStringLiteral("grdGrp"));
    grdGrp->setFont(font());
    // The row height follows the font, and the grid is sized in whole rows: with a font 14 pixels
    // high a row takes 20, and nine member rows plus the header take 200, to which the frame is
    // added.
    const int rowPx = grdGrp->fontMetrics().height() + 6;
    grdGrp->setRowHeightPx(rowPx);
    // The scroll bar shows only when the members pass the rows; its room stays kept at the right.
    grdGrp->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grdGrp->setScrollBarRoomKept(true);
    grdGrp->setAutoScroll(false);
    grdGrp->setContextMenuPolicy(Qt::PreventContextMenu);
    lblMember->setBuddy(grdGrp);
    {
        int columnsPx = 0;
        for (int w : kColWidths)
            columnsPx += twipsToPixels(w);
        const int frame = grdGrp->frameWidth() * 2;
        const int scrollBar = grdGrp->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grdGrp);
        grdGrp->setGeometry(twipsToPixels(120), twipsToPixels(2640), columnsPx + frame + scrollBar,
                            rowPx * (kGridDataRows + 1) + frame);
    }
    GridSelection::Options rules;
    rules.indexColumn = 3;
    rules.fillColumn = 2;
    rules.belowLastRow = GridSelection::BelowLastRow::Nothing;
    selection = new GridSelection(grdGrp, rules);
    // After a border drag column 2 takes what the others leave of the columns' own width, not
    // the room kept for the scroll bar.
    {
        int columnsTwips = 0;
        for (int w : kColWidths)
            columnsTwips += w;
        selection->setLayoutWidthTwips(columnsTwips);
    }
    connect(selection, &GridSelection::pressed, this, &frmGroup::onGridPressed);
    connect(selection, &GridSelection::selectionChanged, this, &frmGroup::setGrpSelection);
    connect(selection, &GridSelection::popupRequested, this, [this](const QPoint& at) { mnuGRP->popup(at); });
    // The byte widths must be recorded before the list is drawn again, or the texts would be cut
    // to the old column widths.
    connect(selection, &GridSelection::columnBytesChanged, this, [this] {
        updateColBytes();
        dispGroup(grpIdxNo);
    });
    // Name, fax number and department cut to their columns show their whole text as a tooltip.
    grdGrp->setFullTextSource([this](int r, int c) {
        // Row 0 is the header, so grid row r shows listedRows[r - 1]; the header and the blank
        // rows below the last member have no tooltip.
        if (r < 1 || r > listedRows.size())
            return QString();
        const MemberRow& m = listedRows[r - 1];
        return c == 0 ? m.name : c == 1 ? m.fax : c == 2 ? m.busho : QString();
    });

    // Measured from the grid's real height, so the buttons stay below it whatever the font. Their
    // horizontal positions come later, from initGroupButtons() or setImportButtons().
    const int buttonTop = twipsToPixels(2640) + grdGrp->height() + twipsToPixels(240);
    auto makeButton = [this](const QString& name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        // Push buttons in a QDialog are auto-default otherwise, and Enter in a field could then
        // click one of them.
        b->setAutoDefault(false);
        return b;
    };
    cmdGrpDel = makeButton(QStringLiteral("cmdGrpDel"));
    cmdGrpDel->setText(QStringLiteral("削除"));
    place(cmdGrpDel, 5760, 2640, 1000, 360);
    cmdGrpOK = makeButton(QStringLiteral("cmdGrpOK"));
    cmdGrpCan = makeButton(QStringLiteral("cmdGrpCan"));
    cmdHLP = makeButton(QStringLiteral("cmdHLP"));
    for (QPushButton* b : {cmdGrpOK, cmdGrpCan, cmdHLP})
        b->setGeometry(0, buttonTop, twipsToPixels(1000), twipsToPixels(360));
    setFixedSize(twipsToPixels(7000), buttonTop + twipsToPixels(360) + twipsToPixels(240));

    connect(cmdGrpOK, &QPushButton::clicked, this, &frmGroup::cmdGrpOK_Click);
    connect(cmdGrpCan, &QPushButton::clicked, this, &frmGroup::cmdGrpCan_Click);
    connect(cmdGrpDel, &QPushButton::clicked, this, &frmGroup::cmdGrpDel_Click);
    connect(cmdHLP, &QPushButton::clicked, this, &frmGroup::cmdHLP_Click);

    mnuGRP = new QMenu(this);
    mnuGRP->setObjectName(QStringLiteral("mnuGRP"));
    const QString captions[8] = {
        QStringLiteral("やり直し(&U)"), QStringLiteral("切り抜き(&T)"), QStringLiteral("コピー(&C)"),
        QStringLiteral("貼り付け(&V)"), QString(), QStringLiteral("すべてを選択(&A)"), QString(),
        QStringLiteral("削除(&D)")};
    // The position in captions is the command number handed to mnuG_Click(). The separators at 4
    // and 6 take up numbers too, so inserting an entry renumbers those after it.
    for (int i = 0; i < 8; ++i) {
        QAction* a = mnuGRP->addAction(captions[i]);
        if (captions[i].isEmpty())
            a->setSeparator(true);
        a->setObjectName(QStringLiteral("mnuG(%1)").arg(i));
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, [this, i] { mnuG_Click(i); });
        mnuG_[i] = a;
    }

    setTabOrder(txtGrp_[1], txtGrp_[2]);
    setTabOrder(txtGrp_[2], chkGrpOKO);
    setTabOrder(chkGrpOKO, cboGrpOKO);
    setTabOrder(cboGrpOKO, grdGrp);
    setTabOrder(grdGrp, cmdGrpDel);
    setTabOrder(cmdGrpDel, cmdGrpOK);
    setTabOrder(cmdGrpOK, cmdGrpCan);
    setTabOrder(cmdGrpCan, cmdHLP);
}

// Sets captions, horizontal positions and widths only; the vertical position and height are those
// computed in createControls().
void frmGroup::initGroupButtons()
{
    cmdGrpOK->setText(QStringLiteral("OK"));
    cmdGrpCan->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    cmdHLP->setText(QStringLiteral("ヘルプ"));
    const int lefts[3] = {3360, 4560, 5760};
    QPushButton* buttons[3] = {cmdGrpOK, cmdGrpCan, cmdHLP};
    for (int i = 0; i < 3; ++i)
        buttons[i]->setGeometry(twipsToPixels(lefts[i]), buttons[i]->y(), twipsToPixels(1000),
                                buttons[i]->height());
    for (QWidget* w : std::initializer_list<QWidget*>{cboGrpOKO, chkGrpOKO, SSPanel1, lblOKO, lblMember,
                                                      grdGrp, cmdGrpDel, txtGrp_[1], txtGrp_[2],
                                                      lblGrp_[1], lblGrp_[2]})
        w->setEnabled(true);
}

// Gives the same three buttons other meanings: the handlers test normalEntry, and the help button
// becomes the one that stops the reading. The longer captions need 1250 twips each, so the buttons
// start 1300 apart and the last ends at 6850 of the window's 7000.
void frmGroup::setImportButtons()
{
    cmdGrpOK->setText(QStringLiteral("登録する"));
    cmdGrpCan->setText(QStringLiteral("登録しない"));
    cmdHLP->setText(QStringLiteral("読み込み中止"));
    const int lefts[3] = {3000, 4300, 5600};
    QPushButton* buttons[3] = {cmdGrpOK, cmdGrpCan, cmdHLP};
    for (int i = 0; i < 3; ++i)
        buttons[i]->setGeometry(twipsToPixels(lefts[i]), buttons[i]->y(), twipsToPixels(1250),
                                buttons[i]->height());
}

void frmGroup::setUpGrid()
{
    grdGrp->setCols(4);
    grdGrp->setCurrentCell(0, 0);
    grdGrp->centerHeader();
    const QString heads[4] = {QStringLiteral(" 名前"), QStringLiteral(" ﾌｧｸｽ番号"), QStringLiteral(" 所属"),
                              QString()};
    for (int c = 0; c < 4; ++c) {
        selection->setColumnTwips(c, kColWidths[c]);
        grdGrp->setTextMatrix(0, c, heads[c]);
    }
    // Counts the header as well: nine member rows make ten.
    visibleRows = kGridDataRows + 1;
    selection->setVisibleRows(visibleRows);
    grdGrp->setRows(visibleRows);
    // The cells are cut to these widths from the first listing on.
    updateColBytes();
}

// Copies the widths, as bytes of text that fit, into grpColBytes. Call it after each change of
// column width and before the members are listed.
void frmGroup::updateColBytes()
{
    selection->recordColumnBytes();
    for (int c = 0; c < 4; ++c)
        grpColBytes[c] = selection->recordedBytes(c);
}

void frmGroup::loadMembers()
{
    // The import has already filled groupRec and taiwaMembers. Zeroing grpFromSel and grpIdxNo
    // makes the two steps below do nothing, and mode 3 makes showTexts() take both texts from
    // groupRec.
    if (normalEntry == 0) {
        members.loadImported(groupRec.memberCount, taiwaMembers);
        grpFromSel = 0;
        grpIdxNo = 0;
        grpLoadMode = 3;
    }
    // A pasted group that was cut is no longer in the table: it comes from the cut's copy. A
    // group that cannot be read opens empty, without members, and shows nothing of the group
    // that the working record held before.
    if (grpIdxNo != 0) {
        QVector<int16_t> cutMembers;
        // Mode 1 with an index number is a paste. When cutGroup() finds the group it supplies both
        // groupRec and the members, and pastedFromCut tells cmdGrpOK_Click() to treat the save as
        // a move. Otherwise, and in a correction, the stored group is read.
        pastedFromCut = grpLoadMode == 1 && cutGroup(grpIdxNo, groupRec, cutMembers);
        if (pastedFromCut)
            members.loadSelection(cutMembers);
        else if (!members.loadStored(grpIdxNo, groupRec))
            clearGroupRec(groupRec);
    }
    // The request is good for one opening: it is cleared here so that the next window does not
    // take the old selection as its members.
    if (grpFromSel > 0) {
        members.loadSelection(selIdxList);
        grpFromSel = 0;
    }
}

void frmGroup::showTexts()
{
    switch (grpLoadMode) {
    case 2:
        setWindowTitle(QStringLiteral("グループデータ修正"));
        lblDate->setText(getRegDateCaption(groupRec.regYear, groupRec.regMonthDay));
        txtGrp_[1]->setText(fieldToStr(groupRec.name));
        txtGrp_[2]->setText(fieldToStr(groupRec.yomi));
        SSPanel1->setText(kHintMembers);
        break;
    case 3:
        setWindowTitle(QStringLiteral("新規グループ登録"));
        lblDate->setText(getTodayCaption());
        txtGrp_[1]->setText(fieldToStr(groupRec.name));
        txtGrp_[2]->setText(fieldToStr(groupRec.yomi));
        SSPanel1->setText(kHintFirst);
        break;
    default:
        setWindowTitle(QStringLiteral("新規グループ登録"));
        lblDate->setText(getTodayCaption());
        // A pasted group keeps its name but not its reading. As checkGroupInput() refuses an unset
        // reading, the user has to type one before the copy can be saved.
        txtGrp_[1]->setText(grpIdxNo != 0 ? fieldToStr(groupRec.name) : QString());
        txtGrp_[2]->clear();
        SSPanel1->setText(kHintFirst);
        break;
    }
    // The texts as loaded are the baseline for the duplicate check. They are read back from the
    // fields, so they hold what the fields actually show.
    loadName = txtGrp_[1]->text();
    loadYomi = txtGrp_[2]->text();
}

void frmGroup::fillFavorites()
{
    cboGrpOKO->clear();
    for (const QString& name : okonomiNames)
        cboGrpOKO->addItem(name);
    // An entirely new group is tested by mode and index, because nothing clears groupRec for it
    // and the favorite found there may belong to an earlier group. Stored values 1 to 5 name a
    // favorite and other values mean none; 3 selects list index 2, and checkGroupInput() adds the
    // 1 again.
    const bool none = (grpLoadMode == 1 && grpIdxNo == 0) || groupRec.okonomi == 0 || groupRec.okonomi > 5;
    if (none) {
        cboGrpOKO->setCurrentIndex(0);
        chkGrpOKO->setChecked(false);
        // Set explicitly, since unchecking a box that is already unchecked emits no toggled signal
        // and chkGrpOKO_Click() would not run.
        cboGrpOKO->setEnabled(false);
    } else {
        cboGrpOKO->setCurrentIndex(groupRec.okonomi - 1);
        chkGrpOKO->setChecked(true);
        cboGrpOKO->setEnabled(true);
    }
}

void frmGroup::disableForImport()
{
    for (QWidget* w : std::initializer_list<QWidget*>{cboGrpOKO, chkGrpOKO, lblOKO, lblMember, grdGrp,
                                                      cmdGrpDel, SSPanel1})
        w->setEnabled(false);
    // Only texts the import left empty can be completed; those it supplied are locked. This must
    // therefore run after showTexts().
    for (int i = 1; i <= 2; ++i) {
        if (!txtGrp_[i]->text().isEmpty()) {
            txtGrp_[i]->setEnabled(false);
            lblGrp_[i]->setEnabled(false);
        }
    }
}

void frmGroup::showMemberExcess()
{
    // The message states the surplus: two members over kMaxGroupMembers are reported as 2.
    msgBox(memberExcessMessage(grpMemberCount - kMaxGroupMembers), vbSystemModal + vbExclamation, windowTitle());
}

// ---- Name, reading and favorites ----------------------------------------------------------

void frmGroup::updateHint()
{
    const bool both = !txtGrp_[1]->text().isEmpty() && !txtGrp_[2]->text().isEmpty();
    SSPanel1->setText(both ? kHintMembers : kHintFirst);
}

void frmGroup::chkGrpOKO_Click()
{
    cboGrpOKO->setEnabled(chkGrpOKO->isChecked());
}

void frmGroup::trimTexts()
{
    for (int i = 1; i <= 2; ++i) {
        const QString text = txtGrp_[i]->text();
        // The limit is not a plain character count, so getFitLength() says how many characters
        // fit. The text is set again only when it has to be cut, because setText() moves the
        // cursor and drops the undo history.
        const int fit = getFitLength(text, grpTextLimits[i]);
        if (fit < text.size())
            txtGrp_[i]->setText(text.left(fit));
    }
}

// Reads through the table for a group whose name and reading both match; a match in one alone is
// no duplicate. It overwrites the shared listBuffer, so nothing needed later may be kept there.
bool frmGroup::findSameGroup(const QString& name, const QString& yomi)
{
    bool found = false;
    int16_t count = 0;
    if (VN_beginSRCH(count) == 0) {
        for (int i = 1; i <= count; ++i) {
            // Records that cannot be read are passed over, as are index numbers up to kGroupBase,
            // which are not groups.
            if (VN_readSrchData(listBuffer) != 0 || listBuffer.idx <= kGroupBase)
                continue;
            if (SortedList::sameText(fieldToStr(listBuffer.name), name)
                && SortedList::sameText(fieldToStr(listBuffer.yomi), yomi)) {
                found = true;
                break;
            }
        }
    }
    (void)VN_endSRCH();
    return found;
}

// Returns 0 when the input may be saved, otherwise the number of the field that gets the focus.
// groupRec is filled as the checks pass, so after a return of 2 it already holds the new name.
int16_t frmGroup::checkGroupInput()
{
    const QString name = txtGrp_[1]->text();
    if (checkText(RecField::groupName, name) == RuleCode::notSet) {
        showErrMsg(3, QStringLiteral("グループ名が設定されていません。"));
        txtGrp_[1]->setFocus();
        return 1;
    }
    strToField(name, groupRec.name);
    const QString yomi = txtGrp_[2]->text();
    if (checkText(RecField::groupYomi, yomi) == RuleCode::notSet) {
        showErrMsg(3, QStringLiteral("ふりがなが設定されていません。"));
        txtGrp_[2]->setFocus();
        return 2;
    }
    strToField(yomi, groupRec.yomi);
    // Without this test, correcting only the members of a group would find the group itself in the
    // table and refuse it as its own duplicate. Changing either text makes the search run.
    const bool unchanged = SortedList::sameText(name, loadName) && SortedList::sameText(yomi, loadYomi);
    if (!unchanged && findSameGroup(name, yomi)) {
        showErrMsg(3, QStringLiteral("同一グループが既に登録されています。"));
        txtGrp_[1]->setFocus();
        return 1;
    }
    groupRec.okonomi = uint8_t(chkGrpOKO->isChecked() ? cboGrpOKO->currentIndex() + 1 : 0);
    return 0;
}

// The import's counterpart of checkGroupInput(), with the opposite result: 1 accepts and 0
// refuses. It leaves the favorite in groupRec alone, as its controls are disabled during an
// import.
int16_t frmGroup::checkGroupTaiwa()
{
    trimTexts();
    const QString name = txtGrp_[1]->text();
    if (checkText(RecField::groupName, name) == RuleCode::notSet) {
        showErrMsg(3, QStringLiteral("グループ名の設定が不正です。") + kTaiwaButtonLines);
        txtGrp_[1]->setFocus();
        return 0;
    }
    strToField(name, groupRec.name);
    const QString yomi = txtGrp_[2]->text();
    if (checkText(RecField::groupYomi, yomi) == RuleCode::notSet) {
        showErrMsg(3, QStringLiteral("ふりがなの設定が不正です。") + kTaiwaButtonLines);
        txtGrp_[2]->setFocus();
        return 0;
    }
    strToField(yomi, groupRec.yomi);
    const bool unchanged = SortedList::sameText(name, loadName) && SortedList::sameText(yomi, loadYomi);
    if (!unchanged && findSameGroup(name, yomi)) {
        showErrMsg(3, QStringLiteral("同一グループが既に登録されています。"));
        txtGrp_[1]->setFocus();
        return 0;
    }
    return 1;
}

bool frmGroup::IsEqualGroup() const
{
    return ::IsEqualGroup(groupRecSaved, groupRec);
}

// ---- Buttons ------------------------------------------------------------------------------

void frmGroup::cmdGrpOK_Click()
{
    // An import writes nothing here: the accepted texts are in groupRec, and the caller reads
    // taiwaResult once the modal window has ended. A refused check leaves the window open.
    if (normalEntry == 0) {
        if (checkGroupTaiwa() == 1) {
            taiwaResult = 1;
            closeWindow();
        }
        return;
    }

    trimTexts();
    if (checkGroupInput() != 0)
        return;
    (void)VN_readDataCount(kojinCount, groupCount);
    // The count has just been read again, so groups added while this window was open are included:
    // 1024 passes, 1025 is refused.
    if (groupCount >= 1025) {
        showErrMsg(3, QStringLiteral("グループデータ数が最大件数まで登録されています。\r\n\r\nこのデータは登録できません！"));
        return;
    }
    if (checkMemberCount(grpMemberCount)) {
        showMemberExcess();
        return;
    }

    // The registration date survives only if the group equals its stored copy and
    // grpMembersChanged is still 0. A new group has no index number, so it gets today's date.
    bool keepDate = false;
    if (grpIdxNo != 0) {
        bool readOk = true;
        if (VN_openGroup(grpIdxNo) == 0) {
            readOk = VN_readGroupData(groupRecSaved) == 0;
            (void)VN_closeGroup();
        }
        keepDate = readOk && grpMembersChanged == 0 && IsEqualGroup();
    }
    host->commitPendingEdit();
    if (!keepDate) {
        groupRec.regYear = todayYear;
        groupRec.regMonthDay = todayMonthDay;
    }

    // In mode 1 grpIdxNo names the group that was copied, not the one to write, so 0 is passed and
    // the original is not overwritten.
    int16_t index = grpLoadMode == 1 ? 0 : grpIdxNo;
    // A paste after a cut is a move: the group comes back under its number and into the groups
    // it was cut from (those that still exist and have room), then takes what the window holds.
    const bool movedBack = pastedFromCut && VN_undoGroupData(grpIdxNo) == 0;
    // If the cut cannot be undone, index stays 0 and the paste is written as a new group.
    if (movedBack)
        index = grpIdxNo;
    const int16_t result = VN_writeGroup(groupRec, index, memberRows, members.shown().constData());
    if (result != 0 && movedBack)
        (void)VN_delGroupData(grpIdxNo);   // back to the table the paste began from
    // The move is complete, so the cut must not be undone a second time.
    if (result == 0)
        pastedFromCut = false;
    if (result != 0) {
        showErrMsg(3, QStringLiteral("グループ登録できませんでした。"));
    } else {
        host->tableChanged();
        host->listAgain();
        lastEntrySaved = -1;
    }

    // With editCommand 14 the host is told of state 9 first and of the final state afterwards. In
    // both cases prevMainState ends as 9.
    if (editCommand == 14) {
        prevMainState = mainState;
        mainState = 9;
        host->editStateChanged(mainState);
    }
    prevMainState = 9;
    // State 9 leaves Undo and Paste of the list off; after a move, Undo takes the group out again.
    const bool moved = result == 0 && movedBack;
    mainState = moved ? kStateCutPastedBack : 9;
    host->editStateChanged(mainState);

    closeWindow();
}

void frmGroup::cmdGrpCan_Click()
{
    if (normalEntry == 0) {
        taiwaResult = 2;
    } else {
        // For 13 the command is set back to the current state and the host is told again. 11, 12,
        // 14 and 15 leave the states as they are, and other values set both to 29.
        if (editCommand == 13) {
            editCommand = mainState;
            host->editStateChanged(mainState);
        } else if (editCommand < 11 || editCommand > 15) {
            prevMainState = 29;
            mainState = 29;
        }
        lastEntrySaved = 0;
    }
    closeWindow();
}

void frmGroup::cmdHLP_Click()
{
    if (normalEntry == 0) {
        taiwaResult = 3;
        closeWindow();
        return;
    }
    showHelp(helpContext, 2000);
}

void frmGroup::cmdGrpDel_Click()
{
    // Without members editCommand keeps its value; it changes only when there is something to
    // remove.
    if (memberRows <= 0)
        return;
    editCommand = 35;
    removeGrpMembers(0);
}

// Escape and the title bar's close button arrive here and count as Cancel, so an import gets its
// answer 2 and the edit state is settled. Once closeWindow() has set leaving, the call goes
// straight to QDialog and Cancel does not run on top of OK.
void frmGroup::reject()
{
    if (leaving)
        QDialog::reject();
    else
        cmdGrpCan_Click();
}

// The common way out for all the buttons that close the window. leaving must be set first, and
// onClosing() releases the globals before QDialog::reject() hides the window and ends a modal
// exec().
void frmGroup::closeWindow()
{
    leaving = true;
    onClosing();
    QDialog::reject();
}

void frmGroup::onClosing()
{
    // Runs once per window. closed also tells the destructor to leave openWindowFlags[3] alone,
    // which may by then belong to a newer window.
    if (closed)
        return;
    closed = true;
    // The flag and pointers are cleared before the host is notified, so its handler already finds
    // no group window open.
    openWindowFlags[3] = 0;
    if (current == this)
        current = nullptr;
    if (memberTarget() == this)
        setMemberTarget(nullptr);
    if (host)   // none during an import
        host->entryWindowClosed(3);
}

bool frmGroup::eventFilter(QObject* watched, QEvent* event)
{
    // Only the hint is refreshed; the key itself goes on to the field. An import is left out
    // because its hint panel is disabled.
    if (event->type() == QEvent::KeyPress && normalEntry != 0
        && (watched == txtGrp_[1] || watched == txtGrp_[2]))
        updateHint();
    return QDialog::eventFilter(watched, event);
}
