#include "entry/frmGroup.h"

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
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

frmGroup* current = nullptr;

constexpr int kGridDataRows = 9;       // member rows the grid shows at once
constexpr int kColWidths[4] = {1200, 1200, 2600, 1};

const QString kHintFirst = QStringLiteral("まず、グループ名とふりがなを入力してください");
const QString kHintMembers = QStringLiteral(
    "宛先表画面でメンバ宛先を選択してから、「グループメンバーへ登録」ボタンをクリックしてください");
const QString kTaiwaButtonLines = QStringLiteral(
    "\r\n「登録しない」ﾎﾞﾀﾝを押下すると、このﾚｺｰﾄﾞは登録されません。"
    "\r\n「読み込み中止」ﾎﾞﾀﾝを押下すると、以降のﾃﾞｰﾀ読み込みを中止します。");

void place(QWidget* w, int x, int y, int width, int height)
{
    w->setGeometry(twipsToPixels(x), twipsToPixels(y), twipsToPixels(width), twipsToPixels(height));
}

void markMember(int16_t idx, uint8_t mark)
{
    if (idx >= 1 && idx <= kMaxKojin)
        markList[markIndexOf(idx)] = mark;
}

} // namespace

// ---- Opening --------------------------------------------------------------------------------

frmGroup::frmGroup(EditHost* host, QWidget* parent)
    : QDialog(parent),
      host(host)
{
    current = this;
    setMemberTarget(this);
    // A modal window of the import lives on its caller's stack.
    if (normalEntry != 0)
        setAttribute(Qt::WA_DeleteOnClose);
    setFont(gothicFont(9));

    openWindowFlags[3] = 1;
    addMemList.clear();
    grpMembersChanged = 0;

    createControls();
    registerWindow(3, this);

    centreOnAvailableScreen(this);

    initGroupButtons();
    if (normalEntry == 0)
        setImportButtons();
    setUpGrid();
    loadMembers();
    showTexts();
    fillFavorites();
    dispGroup(grpIdxNo);
    if (normalEntry == 0)
        disableForImport();
    if (grpMemberCount > kMaxGroupMembers) {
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
    setFixedSize(twipsToPixels(7000), twipsToPixels(6000));

    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lblDate, 3600, 120, 3240, 270);

    const QString labels[3] = {QString(), QStringLiteral("グループ名(&G)"), QStringLiteral("ふりがな(&S)")};
    const int tops[3] = {0, 480, 870};
    const int widths[3] = {0, 3720, 5400};
    for (int i = 1; i <= 2; ++i) {
        lblGrp_[i] = new QLabel(labels[i], this);
        lblGrp_[i]->setObjectName(QStringLiteral("lblGrp(%1)").arg(i));
        place(lblGrp_[i], 120, tops[i], 1300, 300);
        txtGrp_[i] = new QLineEdit(this);
        txtGrp_[i]->setObjectName(QStringLiteral("txtGrp(%1)").arg(i));
        place(txtGrp_[i], 1440, tops[i], widths[i], 300);
        lblGrp_[i]->setBuddy(txtGrp_[i]);
        auto* rules = FieldRules::install(txtGrp_[i], grpTextLimits[i], FieldRules::Limit::AfterTyping);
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
    const int rowPx = grdGrp->fontMetrics().height() + 6;
    grdGrp->setRowHeightPx(rowPx);
    grdGrp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
    connect(selection, &GridSelection::pressed, this, &frmGroup::onGridPressed);
    connect(selection, &GridSelection::selectionChanged, this, &frmGroup::setGrpSelection);
    connect(selection, &GridSelection::popupRequested, this, [this](const QPoint& at) { mnuGRP->popup(at); });
    connect(selection, &GridSelection::columnBytesChanged, this, [this] {
        updateColBytes();
        dispGroup(grpIdxNo);
    });

    const int buttonTop = twipsToPixels(2640) + grdGrp->height() + twipsToPixels(240);
    auto makeButton = [this](const QString& name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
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
    visibleRows = kGridDataRows + 1;
    selection->setVisibleRows(visibleRows);
    grdGrp->setRows(visibleRows);
    // The cells are cut to these widths from the first listing on.
    updateColBytes();
}

void frmGroup::updateColBytes()
{
    selection->recordColumnBytes();
    for (int c = 0; c < 4; ++c)
        grpColBytes[c] = selection->recordedBytes(c);
}

void frmGroup::loadMembers()
{
    if (normalEntry == 0) {
        members.loadImported(groupRec.memberCount, taiwaMembers);
        grpFromSel = 0;
        grpIdxNo = 0;
        grpLoadMode = 3;
    }
    // A group that cannot be read opens without members.
    if (grpIdxNo != 0)
        (void)members.loadStored(grpIdxNo, groupRec);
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
        txtGrp_[1]->setText(grpIdxNo != 0 ? fieldToStr(groupRec.name) : QString());
        txtGrp_[2]->clear();
        SSPanel1->setText(kHintFirst);
        break;
    }
    loadName = txtGrp_[1]->text();
    loadYomi = txtGrp_[2]->text();
}

void frmGroup::fillFavorites()
{
    cboGrpOKO->clear();
    for (const QString& name : okonomiNames)
        cboGrpOKO->addItem(name);
    const bool none = (grpLoadMode == 1 && grpIdxNo == 0) || groupRec.okonomi == 0 || groupRec.okonomi > 5;
    if (none) {
        cboGrpOKO->setCurrentIndex(0);
        chkGrpOKO->setChecked(false);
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
    for (int i = 1; i <= 2; ++i) {
        if (!txtGrp_[i]->text().isEmpty()) {
            txtGrp_[i]->setEnabled(false);
            lblGrp_[i]->setEnabled(false);
        }
    }
}

void frmGroup::showMemberExcess()
{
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
        const int fit = getFitLength(text, grpTextLimits[i]);
        if (fit < text.size())
            txtGrp_[i]->setText(text.left(fit));
    }
}

bool frmGroup::findSameGroup(const QString& name, const QString& yomi)
{
    bool found = false;
    int16_t count = 0;
    if (VN_beginSRCH(count) == 0) {
        for (int i = 1; i <= count; ++i) {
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

int16_t frmGroup::checkGroupInput()
{
    const QString name = txtGrp_[1]->text();
    if (name.isEmpty()) {
        showErrMsg(3, QStringLiteral("グループ名が設定されていません。"));
        txtGrp_[1]->setFocus();
        return 1;
    }
    strToField(name, groupRec.name);
    const QString yomi = txtGrp_[2]->text();
    if (yomi.isEmpty()) {
        showErrMsg(3, QStringLiteral("ふりがなが設定されていません。"));
        txtGrp_[2]->setFocus();
        return 2;
    }
    strToField(yomi, groupRec.yomi);
    const bool unchanged = SortedList::sameText(name, loadName) && SortedList::sameText(yomi, loadYomi);
    if (!unchanged && findSameGroup(name, yomi)) {
        showErrMsg(3, QStringLiteral("同一グループが既に登録されています。"));
        txtGrp_[1]->setFocus();
        return 1;
    }
    groupRec.okonomi = uint8_t(chkGrpOKO->isChecked() ? cboGrpOKO->currentIndex() + 1 : 0);
    return 0;
}

int16_t frmGroup::checkGroupTaiwa()
{
    trimTexts();
    const QString name = txtGrp_[1]->text();
    if (name.isEmpty()) {
        showErrMsg(3, QStringLiteral("グループ名の設定が不正です。") + kTaiwaButtonLines);
        txtGrp_[1]->setFocus();
        return 0;
    }
    strToField(name, groupRec.name);
    const QString yomi = txtGrp_[2]->text();
    if (yomi.isEmpty()) {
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
    if (groupCount >= 1025) {
        showErrMsg(3, QStringLiteral("グループデータ数が最大件数まで登録されています。\r\n\r\nこのデータは登録できません！"));
        return;
    }
    if (grpMemberCount >= kMaxGroupMembers + 1) {
        showMemberExcess();
        return;
    }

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

    const int16_t index = grpLoadMode == 1 ? 0 : grpIdxNo;
    const int16_t result = VN_writeGroup(groupRec, index, memberRows, members.shown().constData());
    if (result != 0) {
        showErrMsg(3, QStringLiteral("グループ登録できませんでした。"));
    } else {
        host->tableChanged();
        host->listAgain();
        lastEntrySaved = -1;
    }

    if (editCommand == 14) {
        prevMainState = mainState;
        mainState = 9;
        host->editStateChanged(mainState);
    }
    prevMainState = 9;
    mainState = 9;
    // State 9 leaves Undo and Paste of the list off.
    host->editStateChanged(9);

    closeWindow();
}

void frmGroup::cmdGrpCan_Click()
{
    if (normalEntry == 0) {
        taiwaResult = 2;
    } else {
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
    if (memberRows <= 0)
        return;
    editCommand = 35;
    removeGrpMembers(0);
}

void frmGroup::reject()
{
    if (leaving)
        QDialog::reject();
    else
        cmdGrpCan_Click();
}

void frmGroup::closeWindow()
{
    leaving = true;
    onClosing();
    QDialog::reject();
}

void frmGroup::onClosing()
{
    if (closed)
        return;
    closed = true;
    openWindowFlags[3] = 0;
    if (current == this)
        current = nullptr;
    if (memberTarget() == this)
        setMemberTarget(nullptr);
    if (host)   // none during an import
        host->entryWindowClosed(3);
}

// ---- Member list ----------------------------------------------------------------------------

void frmGroup::dispGroup(int16_t)
{
    const QVector<MemberRow> rows = members.listRows();
    const int n = int(rows.size());
    grdGrp->setRows(1);
    grdGrp->setRows(std::max(visibleRows, n + 1));
    for (int r = 1; r <= n; ++r) {
        const MemberRow& m = rows[r - 1];
        grdGrp->setTextMatrix(r, 0, m.name.left(getFitLength(m.name, grpColBytes[0])));
        grdGrp->setTextMatrix(r, 1, m.fax.left(getFitLength(m.fax, grpColBytes[1])));
        grdGrp->setTextMatrix(r, 2, m.busho.left(getFitLength(m.busho, grpColBytes[2])));
        grdGrp->setTextMatrix(r, 3, QString::number(m.idx));
    }
    memberRows = int16_t(n);
    selection->setRowCount(n);
    grpMemberCount = int16_t(n);
    setGrpSelection(false, 1, 1);
}

void frmGroup::addGrpMem()
{
    if (members.addWaiting())
        cmdGrpDel->setEnabled(false);
}

void frmGroup::delGrpMem()
{
    members.removeTakenOut();
}

bool frmGroup::containsMember(int16_t idx) const
{
    return checkGroup(grpIdxNo, idx) == -1;
}

void frmGroup::addMembers(const QVector<int16_t>& idx)
{
    addMemList = idx;
    addGrpMem();
    dispGroup(grpIdxNo);
}

int16_t frmGroup::checkGroup(int16_t, int16_t gChk) const
{
    return members.contains(gChk) ? -1 : 0;
}

// ---- Member grid: selection --------------------------------------------------------------------

int16_t frmGroup::getGrpSelCount() const
{
    if (grdGrp->highlight() && grdGrp->rowSel() >= grdGrp->row())
        return int16_t(grdGrp->rowSel() - grdGrp->row() + 1);
    return 0;
}

void frmGroup::setGrpSelection(bool on, int from, int to)
{
    grdGrp->setCurrentCell(grdGrp->row(), 3);
    if (on) {
        // Whole rows from..to; the current cell stays in the index column.
        grdGrp->setSelection(from, 3, to, 0);
        grdGrp->setHighlight(true);
        cmdGrpDel->setEnabled(true);
        setGrpMenu(mainState);
    } else {
        grdGrp->setHighlight(false);
        cmdGrpDel->setEnabled(false);
    }
}

void frmGroup::clearGrpSelection()
{
    grdGrp->setHighlight(false);
    grdGrp->setSelection(1, 3, grpMemberCount, 0);
}

void frmGroup::onGridPressed(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        setGrpMenu(mainState);
        // A command of the list or the search window was pending: the group window takes over.
        if (isListOrSearchState(mainState)) {
            prevMainState = mainState;
            mainState = 29;
            setGrpMenu(29);
        }
        if (memberRows <= 0)
            cmdGrpOK->setFocus(Qt::MouseFocusReason);
        return;
    }

    // Any other button: the popup menu, switched for what is selected.
    if (isListOrSearchState(mainState)) {
        clearGrpSelection();
        prevMainState = mainState;
        mainState = 29;
        setGrpMenu(29);
    } else {
        if (mainState == 11 || mainState == 41)
            mnuG_[0]->setEnabled(false);
        const int s = getGrpSelCount();
        if (s == 1)
            setGrpMenu(mainState);
        else if (s > 1)
            setGrpMenu(100);
    }
}

bool frmGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && normalEntry != 0
        && (watched == txtGrp_[1] || watched == txtGrp_[2]))
        updateHint();
    return QDialog::eventFilter(watched, event);
}

// ---- Member grid: menu enabling -----------------------------------------------------------------

void frmGroup::setGrpMenu(int16_t code)
{
    EditMenuInput in;
    in.code = code;
    in.mainState = mainState;
    in.prevMainState = prevMainState;
    in.editCommand = editCommand;
    in.selected = getGrpSelCount();
    in.rows = grpMemberCount;
    const GroupMenuEntries g = grpMenuRule(in);
    mnuG_[0]->setEnabled(g.menu.undo);
    mnuG_[1]->setEnabled(g.menu.cut);
    mnuG_[2]->setEnabled(g.menu.copy);
    mnuG_[3]->setEnabled(g.menu.paste);
    mnuG_[5]->setEnabled(g.menu.selectAll);
    mnuG_[7]->setEnabled(g.menu.del);
    cmdGrpDel->setEnabled(g.deleteButton);
}

// ---- Member grid: commands ----------------------------------------------------------------------

void frmGroup::mnuG_Click(int index)
{
    switch (index) {
    case 0:
        editCommand = 30;
        groupUndo(1);
        break;
    case 1:
        editCommand = 31;
        removeGrpMembers(0);
        if (mainState == 31)
            setGrpMenu(31);
        break;
    case 2:
        copyMembers();
        break;
    case 3:
        pasteMembers();
        break;
    case 5:
        selectAllMembers();
        break;
    case 7:
        editCommand = 35;
        removeGrpMembers(0);
        break;
    default:
        break;
    }
}

void frmGroup::copyMembers()
{
    const int n = getGrpSelCount();
    if (n == 0) {
        showErrMsg(3, QStringLiteral("範囲が選択されていません。"));
        return;
    }
    editCommand = 32;
    clipInfo.clipGrpIdx = grpIdxNo;
    clipInfo.clipCount = int16_t(n);
    clipInfo.clipIdxCopy.fill(0, n);
    clearMarks(0);
    const int start = grdGrp->selStartRow();
    for (int i = 0; i < n; ++i) {
        const int row = start + i;
        if (row >= 1 && row <= members.shown().size())
            markMember(members.shown()[row - 1], 51);
    }
    markKind = 0;
    setGrpSelection(false, 1, 1);
    host->pasteAvailable();
    prevMainState = mainState;
    mainState = 32;
    setGrpMenu(32);
}

void frmGroup::pasteMembers()
{
    if (mainState == 32)
        return;
    if (mainState == 12 || mainState == 41) {
        const int excess = grpMemberCount + editSelCount - kMaxGroupMembers;
        if (excess > 0) {
            showErrMsg(3, memberLimitMessage(excess));
            return;
        }
        editCommand = 33;
    } else {
        if (clipInfo.clipCount <= 0)
            return;
        if (mainState != 11 && mainState != 41)
            editCommand = 33;
    }
    groupUndo(1);
}

void frmGroup::selectAllMembers()
{
    if (memberRows <= 0)
        return;
    editCommand = 34;
    prevMainState = mainState;
    mainState = 34;
    setGrpSelection(true, 1, memberRows);
    setGrpMenu(34);
}

void frmGroup::removeGrpMembers(int keep)
{
    const int n = getGrpSelCount();
    grpMembersChanged = 1;
    const bool undoingPaste = editCommand == 30;
    if (n == 0 && !undoingPaste) {
        showErrMsg(3, QStringLiteral("削除データが選択されていません。"));
        return;
    }
    if (n > 1) {
        const int answer = msgBox(
            QStringLiteral("複数の宛先情報を削除すると\r\n元に戻すことができません。\r\n削除しますか"),
            vbOKCancel + vbExclamation, windowTitle());
        if (answer == vbCancel)
            return;
    }

    // The undo of a paste takes out exactly the members that the paste added; otherwise the
    // selected rows go.
    const int start = grdGrp->selStartRow();
    const int r = undoingPaste ? int(members.pasted.size()) : grdGrp->selEndRow() - start + 1;
    clipInfo.clipMode = 7;
    clipInfo.clipSource = 3;
    clipInfo.clipGrpIdx = grpIdxNo;
    clipInfo.clipDelCount = int16_t(r);
    clipInfo.clipCount = int16_t(r);
    clipInfo.clipIdxList.fill(0, r);
    clipInfo.clipIdxCopy.fill(0, r);
    QVector<int16_t> takenOut(r, 0);
    if (!undoingPaste) {
        clearMarks(0);
        markKind = 0;
    }
    for (int i = 0; i < r; ++i) {
        int16_t idx = 0;
        if (undoingPaste) {
            idx = members.pasted[i];
        } else {
            const int row = start + i;
            if (row >= 1 && row <= members.shown().size())
                idx = members.shown()[row - 1];
        }
        clipInfo.clipIdxList[i] = idx;
        clipInfo.clipIdxCopy[i] = idx;
        takenOut[i] = idx;
        markMember(idx, 70);
    }
    members.setTakenOut(takenOut);
    if (undoingPaste)
        members.pasted.clear();

    host->commitPendingEdit();
    dispGroup(grpIdxNo);

    prevMainState = mainState;
    mainState = (n > 1 && editCommand == 35) ? 131 : editCommand;
    if (keep != 1)
        members.clearTakenOut();
    setGrpMenu(mainState);
}

int16_t frmGroup::chkClipForGroups(int16_t count)
{
    for (int i = 0; i < count && i < clipInfo.clipIdxList.size(); ++i) {
        if (isGroupIdx(clipInfo.clipIdxList[i])) {
            showErrMsg(3, QStringLiteral("グループ宛先を他のグループの\r\nメンバーには登録できません。\r\n"
                                         "もう一度、登録するメンバーを\r\n選択して登録してください"));
            return -1;
        }
    }
    return 0;
}

void frmGroup::undoRemoval()
{
    const int16_t keptMode = clipInfo.clipMode;
    const int16_t keptCommand = editCommand;
    if (clipInfo.clipCount < 1)
        return;
    editCommand = 33;
    host->commitPendingEdit();
    const int n = clipInfo.clipCount;
    const QVector<int16_t> removed = clipInfo.clipIdxCopy;
    clipInfo.clipMode = 3;
    clipInfo.clipSource = 3;
    clipInfo.clipGrpIdx = grpIdxNo;
    clipInfo.clipDelCount = int16_t(n);
    clipInfo.clipIdxList.fill(0, n);
    addMemList.fill(0, n);
    for (int i = 0; i < n; ++i) {
        if (i < removed.size() && isGroupIdx(removed[i])) {
            showErrMsg(3, QStringLiteral("グループメンバーにグループデータは指定できません。"));
            addMemList.clear();
            clipInfo.clipMode = keptMode;
            editCommand = keptCommand;
            return;
        }
        const int16_t idx = getMarkedIdx(markKind, i + 1);
        clipInfo.clipIdxList[i] = idx;
        addMemList[i] = idx;
    }
    // The members come back into the member list at once, so that a later registration from
    // the main window cannot drop them from addMemList.
    addGrpMem();
    dispGroup(grpIdxNo);
    prevMainState = mainState;
    mainState = 33;
    setGrpMenu(33);

    clipInfo.clipMode = keptMode;
    editCommand = keptCommand;
    prevMainState = mainState;
    mainState = keptCommand;
    setGrpMenu(mainState);
}

bool frmGroup::pasteFromMainWindow()
{
    const int16_t keptMode = clipInfo.clipMode;
    const int16_t keptCommand = editCommand;
    clipInfo.clipMode = 3;
    if (clipInfo.clipCount < 1) {
        clipInfo.clipMode = keptMode;
        return false;
    }
    editCommand = 33;
    auto restore = [&] {
        clipInfo.clipMode = keptMode;
        editCommand = keptCommand;
    };
    if (chkClipForGroups(editSelCount) != 0) {
        restore();
        prevMainState = 29;
        mainState = 29;
        return false;
    }
    clipInfo.clipMode = 3;
    clipInfo.clipSource = 3;
    clipInfo.clipGrpIdx = grpIdxNo;
    const int n = clipInfo.clipCount;
    clipInfo.clipDelCount = int16_t(n);
    clipInfo.clipIdxList.fill(0, n);
    addMemList.fill(0, n);
    int placed = 0;
    int skipped = 0;
    for (int i = 0; i < n; ++i) {
        const int16_t idx = getMarkedIdx(markKind, i + 1);
        if (isGroupIdx(idx)) {
            showErrMsg(3, QStringLiteral("グループメンバーにグループデータは指定できません。"));
            addMemList.clear();
            restore();
            return false;
        }
        if (checkGroup(grpIdxNo, idx) == -1) {
            ++skipped;
            continue;
        }
        clipInfo.clipIdxList[placed] = idx;
        addMemList[placed] = idx;
        ++placed;
    }
    clipInfo.clipCount = int16_t(n - skipped);
    clipInfo.clipDelCount = clipInfo.clipCount;
    if (placed == 0) {
        addMemList.clear();
        restore();
        prevMainState = 29;
        mainState = 29;
        return false;
    }
    addMemList.resize(placed);
    members.pasted = addMemList;
    addGrpMem();
    dispGroup(grpIdxNo);
    prevMainState = mainState;
    mainState = 33;
    setGrpMenu(33);
    restore();
    if (prevMainState != 12)
        clearMarks(2);
    return true;
}

void frmGroup::groupUndo(int16_t)
{
    switch (mainState) {
    case 35:
    case 31:
        undoRemoval();
        break;
    case 32:
        prevMainState = 32;
        mainState = 30;
        break;
    case 33:
        prevMainState = 33;
        mainState = 30;
        removeGrpMembers(1);
        break;
    case 34:
        clearGrpSelection();
        cmdGrpDel->setEnabled(false);
        prevMainState = mainState;
        mainState = 30;
        setGrpMenu(30);
        break;
    case 11:
    case 41:
        showErrMsg(3, QStringLiteral("宛先表画面で切り抜いたレコードの貼り付けはできません。"));
        return;
    case 12:
        pasteFromMainWindow();
        return;
    default:
        break;
    }
    clearMarks(2);
}
