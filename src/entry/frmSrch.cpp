// The search window's frame: opening, the controls, the search text with its history, the
// search and the rows of results. The result grid's selection and commands are in
// frmSrch_results.cpp.
#include "entry/frmSrch.h"

#include "app/globals.h"
#include "app/keywordhistory.h"
#include "app/textrules.h"
#include "entry/searchhost.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/fieldrules.h"
#include "ui/flexgrid.h"
#include "ui/fonts.h"
#include "ui/gridselection.h"
#include "ui/icons.h"
#include "ui/placement.h"
#include "ui/settingsreport.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

frmSrch* current = nullptr;

// The window's heights (title bar included) and width, in twips.
constexpr int kHeightControls = 2400;    // the search controls only
constexpr int kHeightResults = 5685;     // with the result grid
constexpr int kWidth = 7320;
// The part of a window's height that its title bar and borders take; the rest is the client
// area that the controls are laid out in.
constexpr int kCaptionTwips = 405;

constexpr int kGridTop = kHeightControls - kCaptionTwips;   // just below the first height
constexpr int kTextBytes = 80;                              // the search text
constexpr int kColWidths[5] = {300, 1200, 1200, 0, 1};     // column 3 takes the rest
constexpr int kIdxCol = 4;

void place(QWidget* w, int x, int y, int width, int height)
{
    w->setGeometry(twipsToPixels(x), twipsToPixels(y), twipsToPixels(width), twipsToPixels(height));
}

// The combo box of the search text; its list is filled from the stored history each time it
// drops down.
class KeywordBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> beforeDropDown;

    void showPopup() override
    {
        if (beforeDropDown)
            beforeDropDown();
        QComboBox::showPopup();
    }
};

} // namespace

// ---- Opening --------------------------------------------------------------------------------

frmSrch::frmSrch(SearchHost* host, QWidget* parent)
    : QDialog(parent),
      host(host)
{
    current = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(gothicFont(9));
    openWindowFlags[2] = 1;

    createControls();
    registerWindow(2, this);

    // Centred as the whole window, then only the search controls are shown: the results
    // open below them.
    setWindowHeightTwips(kHeightResults);
    centreOnAvailableScreen(this);
    setWindowHeightTwips(kHeightControls);

    Check_Name->setChecked(true);
    setUpGrid();
    grdSrch->setHighlight(false);
    resultRows = 0;
    Check_Yomi->setChecked(true);
    Check_Com->setChecked(true);
    Check_Memo->setChecked(true);
}

frmSrch::~frmSrch()
{
    // Destroyed without closing only when the main window goes away with it.
    if (!closed)
        openWindowFlags[2] = 0;
    if (current == this)
        current = nullptr;
}

frmSrch* frmSrch::instance()
{
    return current;
}

void frmSrch::createControls()
{
    setObjectName(QStringLiteral("frmSrch"));
    setWindowTitle(QStringLiteral("検索"));

    Label1 = new QLabel(QStringLiteral("含む文字列"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(Label1, 120, 240, 1140, 330);

    auto* box = new KeywordBox(this);
    box->beforeDropDown = [this] { fillHistoryList(); };
    cboSearchKey = box;
    cboSearchKey->setObjectName(QStringLiteral("cboSearchKey"));
    cboSearchKey->setEditable(true);
    cboSearchKey->setInsertPolicy(QComboBox::NoInsert);
    cboSearchKey->setMaxVisibleItems(10);
    cboSearchKey->setCompleter(nullptr);
    place(cboSearchKey, 1260, 240, 4380, 330);
    Label1->setBuddy(cboSearchKey);
    auto* rules = FieldRules::install(cboSearchKey, kTextBytes, FieldRules::Limit::AfterTyping);
    rules->setEnterHandler([this] {
        cmdSrch_START_Click();
        return true;
    });

    Frame1 = new QGroupBox(QStringLiteral("検索キー"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 120, 720, 5520, 900);
    const QString keyNames[4] = {QStringLiteral("名前"), QStringLiteral("ふりがな"), QStringLiteral("所属"),
                                 QStringLiteral("メモ")};
    const char* objectNames[4] = {"Check_Name", "Check_Yomi", "Check_Com", "Check_Memo"};
    QCheckBox* keys[4] = {};
    for (int i = 0; i < 4; ++i) {
        keys[i] = new QCheckBox(keyNames[i], Frame1);
        keys[i]->setObjectName(QString::fromLatin1(objectNames[i]));
        place(keys[i], 300 + 1320 * i, 390, 1200, 330);
    }
    Check_Name = keys[0];
    Check_Yomi = keys[1];
    Check_Com = keys[2];
    Check_Memo = keys[3];

    auto makeButton = [this](const char* name, const QString& text, int y) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        place(b, 5880, y, 1200, 360);
        return b;
    };
    cmdSrch_START = makeButton("cmdSrch_START", QStringLiteral("検索開始"), 225);
    cmdSrch_CAN = makeButton("cmdSrch_CAN", QStringLiteral("ｷｬﾝｾﾙ"), 705);
    cmdHLP = makeButton("cmdHLP", QStringLiteral("ヘルプ"), 1185);
    connect(cmdSrch_START, &QPushButton::clicked, this, &frmSrch::cmdSrch_START_Click);
    connect(cmdSrch_CAN, &QPushButton::clicked, this, &frmSrch::closeWindow);
    connect(cmdHLP, &QPushButton::clicked, this, &frmSrch::cmdHLP_Click);

    grdSrch = new FlexGrid(this);
    grdSrch->setObjectName(QStringLiteral("grdSrch"));
    grdSrch->setFont(font());
    grdSrch->setFrameShape(QFrame::StyledPanel);
    const int rowPx = grdSrch->fontMetrics().height() + 6;
    grdSrch->setRowHeightPx(rowPx);
    grdSrch->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grdSrch->setAutoScroll(false);
    grdSrch->setContextMenuPolicy(Qt::PreventContextMenu);
    {
        // As many whole rows as the second height leaves below the search controls.
        const int frame = grdSrch->frameWidth() * 2;
        const int bottom = twipsToPixels(kHeightResults - kCaptionTwips - 120);
        const int top = twipsToPixels(kGridTop);
        visibleRows = std::max(2, (bottom - top - frame) / rowPx);
        grdSrch->setGeometry(twipsToPixels(120), top, twipsToPixels(kWidth - 240 - 120),
                             rowPx * visibleRows + frame);
    }
    GridSelection::Options rules2;
    rules2.indexColumn = kIdxCol;
    rules2.fillColumn = 3;
    rules2.belowLastRow = GridSelection::BelowLastRow::LastRow;
    rules2.fillOnlyWidens = true;
    selection = new GridSelection(grdSrch, rules2);
    connect(selection, &GridSelection::pressed, this, &frmSrch::onGridPressed);
    connect(selection, &GridSelection::selectionChanged, this, &frmSrch::setSrchSelection);
    connect(selection, &GridSelection::popupRequested, this, [this](const QPoint& at) { mnuSRCH->popup(at); });
    connect(selection, &GridSelection::activated, this, &frmSrch::onGridActivated);
    // The name, fax number and department of a result cut to their columns show their whole
    // text as a tooltip.
    grdSrch->setFullTextSource([this](int r, int c) {
        if (r < 1 || r > resultRows || r > listSearch.size() || c < 1 || c > 3)
            return QString();
        return listSearch.fields(r - 1).value(c);
    });
    connect(selection, &GridSelection::columnBytesChanged, this, &frmSrch::onColumnBytesChanged);

    picSrcGrp = new QLabel(this);
    picSrcGrp->setObjectName(QStringLiteral("picSrcGrp"));
    picSrcGrp->setPixmap(groupIcon());
    picSrcGrp->hide();

    // The write-out frame lies below the window's visible area and does nothing; it takes no
    // focus, so that the keyboard cannot reach a control nobody sees.
    Frame2 = new QGroupBox(QStringLiteral("書き出し"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    place(Frame2, 120, kHeightResults - kCaptionTwips + 240, 5520, 900);
    optWrite_MRV = new QRadioButton(QStringLiteral("ﾌｧｸｽ宛先表ﾌｧｲﾙ"), Frame2);
    optWrite_MRV->setObjectName(QStringLiteral("optWrite_MRV"));
    optWrite_MRV->setChecked(true);
    place(optWrite_MRV, 240, 360, 2000, 330);
    optWrite_CSV = new QRadioButton(QStringLiteral("CSVﾌｧｸｽ宛先表ﾌｧｲﾙ"), Frame2);
    optWrite_CSV->setObjectName(QStringLiteral("optWrite_CSV"));
    place(optWrite_CSV, 2280, 360, 2200, 330);
    cmdWrite = new QPushButton(QStringLiteral("書き出し"), Frame2);
    cmdWrite->setObjectName(QStringLiteral("cmdWrite"));
    cmdWrite->setAutoDefault(false);
    place(cmdWrite, 4500, 330, 900, 360);
    for (QWidget* w : std::initializer_list<QWidget*>{optWrite_MRV, optWrite_CSV, cmdWrite})
        w->setFocusPolicy(Qt::NoFocus);

    mnuSRCH = new QMenu(this);
    mnuSRCH->setObjectName(QStringLiteral("mnuSRCH"));
    const QString captions[6] = {QStringLiteral("やり直し(&U)"), QStringLiteral("すべてを選択(&A)"), QString(),
                                 QStringLiteral("グループメンバーへ登録(&M)"), QString(), QStringLiteral("削除(&D)")};
    for (int i = 0; i < 6; ++i) {
        QAction* a = mnuSRCH->addAction(captions[i]);
        if (captions[i].isEmpty())
            a->setSeparator(true);
        a->setObjectName(QStringLiteral("mnuS(%1)").arg(i));
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, [this, i] { mnuS_Click(i); });
        mnuS_[i] = a;
    }

    setTabOrder(cboSearchKey, Check_Name);
    setTabOrder(Check_Name, Check_Yomi);
    setTabOrder(Check_Yomi, Check_Com);
    setTabOrder(Check_Com, Check_Memo);
    setTabOrder(Check_Memo, cmdSrch_START);
    setTabOrder(cmdSrch_START, cmdSrch_CAN);
    setTabOrder(cmdSrch_CAN, cmdHLP);
    setTabOrder(cmdHLP, grdSrch);
}

void frmSrch::setUpGrid()
{
    grdSrch->setCols(5);
    grdSrch->setRows(1);
    grdSrch->setCurrentCell(0, 0);
    grdSrch->centerHeader();
    const QString heads[5] = {QString(), QStringLiteral(" 名前"), QStringLiteral(" ﾌｧｸｽ番号"),
                              QStringLiteral(" 所属"), QString()};
    int before = 0;
    for (int c = 0; c < 5; ++c) {
        if (c != 3) {
            selection->setColumnTwips(c, kColWidths[c]);
            before += c < 3 ? kColWidths[c] : 0;
        }
        grdSrch->setTextMatrix(0, c, heads[c]);
    }
    // The department takes what the other columns leave of the grid's width.
    selection->setColumnTwips(3, std::max(0, pixelsToTwips(grdSrch->viewport()->width()) - before));
    selection->fitFillColumn();
    selection->setVisibleRows(visibleRows);
    grdSrch->setRows(visibleRows);
    selection->recordColumnBytes();
    for (int c = 0; c < 5; ++c)
        srchColBytes[c] = selection->recordedBytes(c);
}

void frmSrch::setWindowHeightTwips(int twips)
{
    heightTwips = twips;
    setFixedSize(twipsToPixels(kWidth - 120), twipsToPixels(twips - kCaptionTwips));
}

// ---- Search text and history ---------------------------------------------------------------

void frmSrch::fillHistoryList()
{
    const QString typed = cboSearchKey->currentText();
    KeyWordInfo block;
    std::memset(&block, 0, sizeof block);
    (void)VN_IniInfoGetKeyWordInfo(block);   // without a stored history the list stays empty
    cboSearchKey->clear();
    cboSearchKey->addItems(keywordsOf(block));
    cboSearchKey->setCurrentIndex(-1);
    cboSearchKey->setEditText(typed);
}

void frmSrch::saveKeyWord(const QString& text)
{
    // A text chosen from the list stands in the box exactly as its list entry.
    const int chosen = cboSearchKey->currentIndex();
    const bool fromList = chosen >= 0 && cboSearchKey->itemText(chosen) == text;
    KeyWordInfo block;
    std::memset(&block, 0, sizeof block);
    (void)VN_IniInfoGetKeyWordInfo(block);
    // The history is written only when it changed: the silent refresh repeats the text that
    // stands at its top already.
    if (putKeyword(block, text, fromList))
        reportSettingsSave(VN_IniInfoSetKeyWordInfo(block));
}

// ---- The search -----------------------------------------------------------------------------

void frmSrch::cmdSrch_START_Click()
{
    cmdSrch_Exec(-1);
}

void frmSrch::cmdSrch_Exec(int16_t ShowMSG)
{
    const int bytes[4] = {selection->columnBytes(0), selection->columnBytes(1), selection->columnBytes(2),
                          selection->columnBytes(3)};
    listSearch.clear();

    QString text = cboSearchKey->currentText();
    const int fit = getFitLength(text, kTextBytes);
    if (fit < text.size()) {
        text = text.left(fit);
        cboSearchKey->setEditText(text);
    }
    if (text.isEmpty()) {
        fillSrchGrid(bytes);
        if (ShowMSG != 0)
            showErrMsg(2, msgTable[12]);   // 検索文字列が入力されていません。
        return;
    }
    SearchKeys keys;
    keys.name = Check_Name->isChecked();
    keys.yomi = Check_Yomi->isChecked();
    keys.busho = Check_Com->isChecked();
    keys.memo = Check_Memo->isChecked();
    if (!keys.any()) {
        fillSrchGrid(bytes);
        showErrMsg(2, msgTable[13]);       // 検索キーが指定されていません。
        return;
    }
    saveKeyWord(text);

    collectResults(SearchMatcher(text), keys, ShowMSG);
    fillSrchGrid(bytes);
    (void)VN_endSRCH();   // closing a cursor has nothing to report

    if (resultRows == 0) {
        if (ShowMSG != 0) {
            showErrMsg(2, msgTable[9]);    // 該当するデータがありません。
            cboSearchKey->setFocus();
        }
        mnuS_[1]->setEnabled(false);
    } else {
        if (heightTwips != kHeightResults)
            setWindowHeightTwips(kHeightResults);
        mnuS_[1]->setEnabled(true);
    }
    // A select-all referred to rows that are gone now.
    if (mainState == 54)
        mainState = 56;
}

void frmSrch::collectResults(const SearchMatcher& text, const SearchKeys& keys, int16_t ShowMSG)
{
    int16_t count = 0;
    if (VN_beginSRCH(count) != 0 || count <= 0)
        return;   // no table, or an empty one: no result
    IndexList entry;
    for (int i = 1; i <= count; ++i) {
        if (VN_readSrchData(entry) != 0) {
            if (ShowMSG != 0)
                showErrMsg(2, QStringLiteral("検索データ読み出しエラー"));
            continue;
        }
        if (!matchSrchData(text, keys, entry))
            continue;
        const QString yomi = fieldToStr(entry.yomi);
        const QString name = fieldToStr(entry.name);
        if (isGroupIdx(entry.idx)) {
            listSearch.add({yomi, name, QString(), QString()}, entry.idx, QStringLiteral("G"));
        } else {
            listSearch.add({yomi, name, fieldToStr(entry.faxNo), fieldToStr(entry.busho)}, entry.idx,
                           QString());
        }
    }
    listSearch.sort();
}

void frmSrch::fillSrchGrid(const int bytes[4])
{
    const int n = int(listSearch.size());
    // The grid keeps the rows it had when the window opened and grows by a row for every
    // result beyond them. Cells that already show their text are left alone, so that a
    // repeated search redraws nothing that stayed.
    grdSrch->setUpdatesEnabled(false);
    grdSrch->setRows(std::max(visibleRows, n + 1));
    const QPixmap icon = picSrcGrp->pixmap();
    auto put = [this](int r, int c, const QString& text) {
        if (grdSrch->textMatrix(r, c) != text || (c == 0 && grdSrch->hasCellPicture(r, 0)))
            grdSrch->setTextMatrix(r, c, text);
    };
    for (int r = 1; r <= n; ++r) {
        const QStringList& f = listSearch.fields(r - 1);
        const int16_t idx = listSearch.idx(r - 1);
        if (isGroupIdx(idx)) {
            if (!grdSrch->hasCellPicture(r, 0))
                grdSrch->setCellPicture(r, 0, icon);
        } else {
            put(r, 0, QString());
        }
        for (int c = 1; c <= 3; ++c)
            put(r, c, f[c].left(getFitLength(f[c], bytes[c])));
        put(r, kIdxCol, QString::number(idx));
    }
    for (int r = n + 1; r < grdSrch->rows(); ++r)
        for (int c = 0; c < grdSrch->cols(); ++c)
            put(r, c, QString());
    grdSrch->setUpdatesEnabled(true);
    resultRows = int16_t(n);
    selection->setRowCount(n);
    setSrchSelection(false, 1, 1);
    grdSrch->setCurrentCell(grdSrch->row(), kIdxCol);
}

// ---- Buttons and closing ----------------------------------------------------------------------

void frmSrch::cmdHLP_Click()
{
    showHelp(helpContext, 3000);
}

void frmSrch::reject()
{
    closeWindow();
}

void frmSrch::closeWindow()
{
    leaving = true;
    onClosing();
    QDialog::reject();
}

void frmSrch::closeEvent(QCloseEvent* event)
{
    onClosing();
    QDialog::closeEvent(event);
}

void frmSrch::onClosing()
{
    if (closed)
        return;
    closed = true;
    // The state codes the window set stay until the main window changes them.
    openWindowFlags[2] = 0;
    if (current == this)
        current = nullptr;
}
