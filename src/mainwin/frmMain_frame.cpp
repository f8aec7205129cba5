// The frame of the main window: controls, menus, toolbar with tooltips, load, resize, close,
// the timer, the Help menu and the About box.
#include "mainwin/frmMain.h"

#include "app/globals.h"
#include "app/startup.h"
#include "app/tablechecks.h"
#include "app/taglisting.h"
#include "app/textrules.h"
#include "entry/entrywindows.h"
#include "exchange/csvexport.h"
#include "exchange/csvimport.h"
#include "mainwin/indextabstrip.h"
#include "mainwin/tableguard.h"
#include "store/recovery.h"
#include "store/tablelock.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/flexgrid.h"
#include "ui/fonts.h"
#include "ui/gridselection.h"
#include "ui/helpwindow.h"
#include "ui/firstpaint.h"
#include "ui/icons.h"
#include "ui/placement.h"
#include "ui/settingsreport.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSysInfo>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Set by the constructor and cleared by the destructor, so instance() gives null before the window
// is built and after it is gone; callers at start or shutdown must allow for that.
frmMain* theMainWindow = nullptr;

// Design size of the window and the positions of its controls, in twips.
constexpr int kDesignWidth = 5745;
// The constructor sizes the window from this pair and formLoad then measures the result as
// loadWidth and loadHeight. Changing either value therefore also shifts the base for column
// scaling and the least height.
constexpr int kDesignHeight = 4695;
constexpr int kButtonTop = 80;
constexpr int kButtonSize = 350;
// Indexed by button number. Buttons count from 1, so entry 0 is only a filler. Neighbours in a
// group stand closer than kButtonSize: 150 and 480 are 330 apart, so button 2 begins 20 twips
// before button 1 ends.
constexpr int kButtonLefts[11] = {0, 150, 480, 950, 1400, 1690, 2200, 2520, 2850, 3350, 3800};
constexpr int kTabLeft = 255;
constexpr int kTabTop = 750;
constexpr int kGridLeft = kTabLeft + 300;    // the list sits 300 twips inside the tab panel
constexpr int kGridTopInTab = 800;           // below the two rows of tabs

// Window measures are kept in twips and Qt works in pixels, so values pass through this pair at
// the border between the two. Mixing the units in one sum gives wrong layouts without any compiler
// error.
int twips(int px) { return pixelsToTwips(px); }
int px(int tw) { return twipsToPixels(tw); }

// Gives the system name followed by kernel type, kernel version and processor in brackets, in the
// pattern "name (linux 6.1, x86_64)".
QString platformLine()
{
    return QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType()
        + QLatin1Char(' ') + QSysInfo::kernelVersion() + QStringLiteral(", ")
        + QSysInfo::currentCpuArchitecture() + QLatin1Char(')');
}

} // namespace

frmMain* frmMain::instance()
{
    return theMainWindow;
}

frmMain::frmMain()
{
    // The global pointer and the main host are set before menus and controls are built, so code
    // reached during their creation can already find the window.
    theMainWindow = this;
    setMainHost(this);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("ｶﾙﾐｵ"));
    setWindowIcon(appIcon());
    setFont(gothicFont(9));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    // Closing only hides the window; the object lives on until its owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    createMenus();
    createControls();
    guard = new TableGuard(this);
    connect(guard, &TableGuard::fileChanged, this, &frmMain::noticeDiskChange);
    connect(guard, &TableGuard::recoveryDue, this, &frmMain::writeRecoveryCopyNow);
    registerWindow(1, this);
    // This size is the base that formLoad measures, so it has to be set before formLoad runs.
    resize(px(kDesignWidth), px(kDesignHeight));
}

frmMain::~frmMain()
{
    // The pointer and the host are cleared only if they still refer to this object, so destroying
    // an old window cannot unregister a newer one.
    if (theMainWindow == this)
        theMainWindow = nullptr;
    if (mainHost() == this)
        setMainHost(nullptr);
}

// ---- controls ----------------------------------------------------------------------------------

void frmMain::createControls()
{
    central = new QWidget(this);
    central->setObjectName(QStringLiteral("mainArea"));
    central->setAutoFillBackground(true);
    // Without tracking Qt sends move events only while a button is held, and eventFilter could not
    // hide the tooltip when the pointer merely passes over the background.
    central->setMouseTracking(true);
    central->installEventFilter(this);
    setCentralWidget(central);

    createToolbar();

    for (int i = 1; i <= 4; ++i) {
        lineMain_[i] = new QFrame(central);
        lineMain_[i]->setObjectName(QStringLiteral("lineMain(%1)").arg(i));
        lineMain_[i]->setFrameShape(QFrame::NoFrame);
        lineMain_[i]->setAutoFillBackground(true);
        QPalette p = lineMain_[i]->palette();
        p.setColor(QPalette::Window, i <= 2 ? QColor(0x80, 0x80, 0x80) : QColor(Qt::white));
        lineMain_[i]->setPalette(p);
    }

    SSTab1 = new IndexTabStrip(central);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->installEventFilter(this);
    static const char* const kana[11] = {"あ", "か", "さ", "た", "な", "は", "ま", "や", "ら", "わ", "A-Z／数字"};
    for (int t = 0; t < 11; ++t)
        SSTab1->setTabCaption(t, QString::fromUtf8(kana[t]));
    connect(SSTab1, &IndexTabStrip::tabClicked, this, &frmMain::onTabClicked);
    connect(SSTab1, &IndexTabStrip::mouseReleased, this, &frmMain::onTabStripMouseRelease);

    // The sunken border is a sibling of the list, not its parent. formResize has to place it
    // around the list and keep it below the list in the stacking order.
    grdFrame = new QFrame(central);
    grdFrame->setObjectName(QStringLiteral("grdFrame"));
    grdFrame->setFrameShape(QFrame::Panel);
    grdFrame->setFrameShadow(QFrame::Sunken);
    grdFrame->setLineWidth(1);

    grdMain = new FlexGrid(central);
    grdMain->setObjectName(QStringLiteral("grdMain"));
    // Stays hidden until formResize has given it columns, rows and a size, and shows it.
    grdMain->hide();
    grdMain->viewport()->setMouseTracking(false);
    // The columns (and with them the index column) follow the display items (dispChangeMain).
    GridSelection::Options rules;
    rules.belowLastRow = GridSelection::BelowLastRow::NothingOnClick;
    rules.secondClickClears = true;
    rules.keepsFirstColumnInView = true;
    selection = new GridSelection(grdMain, rules);
    connect(selection, &GridSelection::pressed, this, &frmMain::onGridPressed);
    // selectRows takes its state as a number, so the flag becomes 1 for selected and 0 for
    // cleared.
    connect(selection, &GridSelection::selectionChanged, this,
            [this](bool on, int from, int to) { selectRows(on ? 1 : 0, from, to); });
    // The context menu of the list is the Edit menu itself, so whatever enables or greys an Edit
    // entry holds for both places.
    connect(selection, &GridSelection::popupRequested, this,
            [this](const QPoint& at) { mnuEdit_->popup(at); });
    connect(selection, &GridSelection::activated, this, &frmMain::onGridActivated);
    connect(selection, &GridSelection::columnBytesChanged, this, &frmMain::onColumnBytesChanged);
    // A cell cut to its column shows its whole text as a tooltip, read from the entry.
    grdMain->setFullTextSource([this](int r, int c) {
        // Columns 1 to count show the display items, and column count + 1 carries the entry's
        // index. With count 3, column 2 belongs to codes[1] and the index is read from column 4.
        // The heading row and rows past listCount have no entry and give an empty text.
        const int count = dispInfo.count;
        if (r < 1 || r > listCount || c < 1 || c > count)
            return QString();
        // toInt gives 0 for a cell that holds no number, and an index of 0 or less yields an empty
        // text instead of a lookup.
        const int16_t idx = int16_t(grdMain->textMatrix(r, count + 1).trimmed().toInt());
        return idx > 0 ? TagListing::fullText(idx, dispInfo.codes[c - 1]) : QString();
    });

    // The tooltip is a plain label inside the central widget, so it shares the coordinates of the
    // toolbar buttons and showTooltipFor can place it directly from theirs.
    SSPanel2 = new QLabel(central);
    SSPanel2->setObjectName(QStringLiteral("SSPanel2"));
    SSPanel2->setAutoFillBackground(true);
    SSPanel2->setFrameShape(QFrame::Box);
    QPalette tip = SSPanel2->palette();
    tip.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
    SSPanel2->setPalette(tip);
    SSPanel2->hide();

    tmrMain = new QTimer(this);
    tmrMain->setObjectName(QStringLiteral("tmrMain"));
    // One tick a second serves two jobs in onTimer: repeating a layout that had to wait, and
    // bringing up a pending tooltip.
    tmrMain->setInterval(1000);
    connect(tmrMain, &QTimer::timeout, this, &frmMain::onTimer);
    tmrMain->start();
}

void frmMain::createToolbar()
{
    for (int i = 1; i <= 10; ++i) {
        auto* b = new QToolButton(central);
        b->setObjectName(QStringLiteral("ssCmd(%1)").arg(i));
        b->setIcon(toolbarIcon(i));
        b->setIconSize(QSize(px(kButtonSize) - 8, px(kButtonSize) - 8));
        b->setGeometry(px(kButtonLefts[i]), px(kButtonTop), px(kButtonSize), px(kButtonSize));
        // A click on the toolbar leaves the keyboard focus where it was, so the list does not lose
        // it when a command is started by mouse.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMouseTracking(true);
        // eventFilter sees the button's enter, move and leave events through this and drives the
        // tooltip from them.
        b->installEventFilter(this);
        // The button number is captured by value, so each button reports its own number after the
        // loop has ended.
        connect(b, &QToolButton::clicked, this, [this, i] { ssCmd_Click(i); });
        ssCmd_[i] = b;
    }
}

void frmMain::placeToolbarBand(int width)
{
    // Only the width varies: grey lines lie at 0 and 500 twips, their white partners 10 twips
    // lower. Each is one pixel high whatever the scaling.
    lineMain_[1]->setGeometry(0, px(0), width, 1);
    lineMain_[2]->setGeometry(0, px(500), width, 1);
    lineMain_[3]->setGeometry(0, px(10), width, 1);
    lineMain_[4]->setGeometry(0, px(510), width, 1);
}

// ---- menus -------------------------------------------------------------------------------------

namespace {

// The object name is what findChild looks for, so it must stay unique within the window. An empty
// key leaves the entry without a shortcut.
QAction* addEntry(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key = {})
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

QAction* addSeparator(QMenu* menu, const QString& name)
{
    QAction* a = menu->addSeparator();
    a->setObjectName(name);
    return a;
}

// Hands back two objects: the submenu through sub, for filling it, and its entry in the parent
// menu as the result, for greying or hiding it. The submenu's name gets the suffix "Menu" so that
// the two can be told apart.
QAction* addSubmenu(QMenu* menu, QMenu*& sub, const QString& name, const QString& caption)
{
    sub = menu->addMenu(caption);
    sub->setObjectName(name + QStringLiteral("Menu"));
    QAction* a = sub->menuAction();
    a->setObjectName(name);
    return a;
}

} // namespace

// The index of an entry in its array is also the number given to the click handler. Separators and
// submenus take up an index too, so inserting an entry shifts the numbers and the handler's cases
// and the connect loops must follow.
void frmMain::createMenus()
{
    QMenuBar* bar = menuBar();

    mnuFile_ = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    mnuFile_->setObjectName(QStringLiteral("mnuFile"));
    mnuF_[0] = addEntry(mnuFile_, QStringLiteral("mnuF(0)"), QStringLiteral("新規宛先表(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuF_[1] = addEntry(mnuFile_, QStringLiteral("mnuF(1)"), QStringLiteral("宛先表を開く(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuF_[2] = addSeparator(mnuFile_, QStringLiteral("mnuF(2)"));
    mnuF_[3] = addSubmenu(mnuFile_, mnuReadFile_, QStringLiteral("mnuF(3)"), QStringLiteral("データ読み込み(&R)"));
    readFile_[0] = addEntry(mnuReadFile_, QStringLiteral("ReadFile(0)"), QStringLiteral("ﾌｧｸｽ宛先表ﾌｧｲﾙ"));
    readFile_[1] = addEntry(mnuReadFile_, QStringLiteral("ReadFile(1)"), QStringLiteral("CSVﾌｧｸｽ宛先表ﾌｧｲﾙ"));
    readFile_[2] = addEntry(mnuReadFile_, QStringLiteral("ReadFile(2)"), QStringLiteral("Tovra/Quenmark本体短縮番号ﾌｧｲﾙ"));
    // vCard files of address books: read and written like the CSV files, without a number
    // of the described menu arrays.
    QAction* readVCard = addEntry(mnuReadFile_, QStringLiteral("mnuReadVCard"), QStringLiteral("vCardﾌｧｲﾙ(*.vcf)"));
    readFile_[3] = addSeparator(mnuReadFile_, QStringLiteral("ReadFile(3)"));
    readFile_[3]->setVisible(false);
    // These entries are made once, without caption and hidden, and are connected below like the
    // visible ones. Giving one a caption and showing it is enough to make it work.
    for (int j = 4; j <= 13; ++j) {
        readFile_[j] = addEntry(mnuReadFile_, QStringLiteral("ReadFile(%1)").arg(j), QString());
        readFile_[j]->setVisible(false);
    }
    mnuF_[4] = addSubmenu(mnuFile_, mnuWriteFile_, QStringLiteral("mnuF(4)"), QStringLiteral("データ書き出し(&W)"));
    writeFile_[0] = addEntry(mnuWriteFile_, QStringLiteral("WriteFile(0)"), QStringLiteral("CSVﾌｧｸｽ宛先表ﾌｧｲﾙ"));
    QAction* writeVCard = addEntry(mnuWriteFile_, QStringLiteral("mnuWriteVCard"), QStringLiteral("vCardﾌｧｲﾙ"));
    mnuF_[5] = addSeparator(mnuFile_, QStringLiteral("mnuF(5)"));
    mnuF_[6] = addEntry(mnuFile_, QStringLiteral("mnuF(6)"), QStringLiteral("上書き保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuF_[7] = addEntry(mnuFile_, QStringLiteral("mnuF(7)"), QStringLiteral("名前を付けて保存(&A)"));
    mnuF_[8] = addSeparator(mnuFile_, QStringLiteral("mnuF(8)"));
    mnuF_[9] = addEntry(mnuFile_, QStringLiteral("mnuF(9)"), QStringLiteral("登録データの印刷(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P));
    // The print preview of the same pages; it is there whenever printing is.
    QAction* preview = addEntry(mnuFile_, QStringLiteral("mnuPrintPreview"), QStringLiteral("印刷プレビュー(&V)"));
    // The preview copies each change of the print entry's enabled state. Both start enabled, so
    // they agree from the beginning; only the print entry needs to be switched.
    connect(mnuF_[9], &QAction::enabledChanged, preview, &QAction::setEnabled);
    connect(preview, &QAction::triggered, this, [this] { printPreviewCommand(); });
    mnuF_[10] = addSeparator(mnuFile_, QStringLiteral("mnuF(10)"));
    mnuF_[11] = addSubmenu(mnuFile_, mnuUsrSet_, QStringLiteral("mnuF(11)"), QStringLiteral("環境設定(&K)"));
    const char* const usr[6] = {"表示項目設定(&S)", "ﾃﾞﾌｫﾙﾄ値設定(&D)", "印刷方法の設定(&P)",
                                "CSV読み込み項目設定(&C)", "CSV書き出し方法の設定(&W)", "CSV読み込み方法の設定(&H)"};
    for (int k = 0; k < 6; ++k)
        usrSet_[k] = addEntry(mnuUsrSet_, QStringLiteral("UsrSet(%1)").arg(k), QString::fromUtf8(usr[k]));
    mnuF_[12] = addSeparator(mnuFile_, QStringLiteral("mnuF(12)"));
    mnuF_[13] = addEntry(mnuFile_, QStringLiteral("mnuF(13)"), QStringLiteral("終了(&X)"));
    // The numbers left out are separators (2, 5, 8, 10, 12) and submenus (3, 4, 11), whose own
    // entries carry the commands.
    for (int i : {0, 1, 6, 7, 9, 13})
        connect(mnuF_[i], &QAction::triggered, this, [this, i] { mnuF_Click(i); });
    // Number 3 is the separator and is skipped; the hidden entries 4 to 13 are connected already
    // here.
    for (int j : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})
        connect(readFile_[j], &QAction::triggered, this, [this, j] { readFile_Click(j); });
    connect(writeFile_[0], &QAction::triggered, this, [this] { writeFile_Click(0); });
    // The import runs only when chkOtherWindows reports 0, and it goes through runUndoableImport
    // rather than calling the reader directly. The vCard export makes the same check but needs no
    // undo wrapper.
    connect(readVCard, &QAction::triggered, this, [this] {
        if (!chkOtherWindows())
            runUndoableImport(readDATA_vcf);
    });
    connect(writeVCard, &QAction::triggered, this, [this] {
        if (!chkOtherWindows())
            writeDATA_vcf();
    });
    for (int k = 0; k < 6; ++k)
        connect(usrSet_[k], &QAction::triggered, this, [this, k] { usrSet_Click(k); });

    mnuEdit_ = bar->addMenu(QStringLiteral("編集(&E)"));
    mnuEdit_->setObjectName(QStringLiteral("mnuEdit"));
    mnuE_[0] = addEntry(mnuEdit_, QStringLiteral("mnuE(0)"), QStringLiteral("やり直し(&U)"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuE_[1] = addEntry(mnuEdit_, QStringLiteral("mnuE(1)"), QStringLiteral("切り抜き(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuE_[2] = addEntry(mnuEdit_, QStringLiteral("mnuE(2)"), QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuE_[3] = addEntry(mnuEdit_, QStringLiteral("mnuE(3)"), QStringLiteral("貼り付け(&V)"), QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuE_[4] = addSeparator(mnuEdit_, QStringLiteral("mnuE(4)"));
    mnuE_[5] = addEntry(mnuEdit_, QStringLiteral("mnuE(5)"), QStringLiteral("すべてを選択(&A)"), QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuE_[6] = addSeparator(mnuEdit_, QStringLiteral("mnuE(6)"));
    mnuE_[7] = addEntry(mnuEdit_, QStringLiteral("mnuE(7)"), QStringLiteral("削除(&D)"));
    // The edit commands start greyed, which also keeps their shortcuts from firing, since Qt
    // ignores the shortcut of a disabled action.
    for (int i : {0, 1, 2, 3, 5, 7}) {
        mnuE_[i]->setEnabled(false);
        connect(mnuE_[i], &QAction::triggered, this, [this, i] { mnuE_Click(i); });
    }

    mnuReg_ = bar->addMenu(QStringLiteral("登録(&R)"));
    mnuReg_->setObjectName(QStringLiteral("mnuReg"));
    mnuR_[0] = addEntry(mnuReg_, QStringLiteral("mnuR(0)"), QStringLiteral("新規登録(&N)"), QKeySequence(Qt::CTRL | Qt::Key_R));
    mnuR_[1] = addEntry(mnuReg_, QStringLiteral("mnuR(1)"), QStringLiteral("新規グループ登録(&G)"), QKeySequence(Qt::CTRL | Qt::Key_G));
    mnuR_[2] = addSeparator(mnuReg_, QStringLiteral("mnuR(2)"));
    mnuR_[3] = addEntry(mnuReg_, QStringLiteral("mnuR(3)"), QStringLiteral("登録データの修正(&R)"));
    mnuR_[4] = addEntry(mnuReg_, QStringLiteral("mnuR(4)"), QStringLiteral("グループデータの修正(&D)"));
    mnuR_[5] = addSeparator(mnuReg_, QStringLiteral("mnuR(5)"));
    mnuR_[6] = addEntry(mnuReg_, QStringLiteral("mnuR(6)"), QStringLiteral("グループメンバーへの登録(&M)"));
    mnuR_[7] = addSeparator(mnuReg_, QStringLiteral("mnuR(7)"));
    mnuR_[8] = addEntry(mnuReg_, QStringLiteral("mnuR(8)"), QStringLiteral("お好みタブ名の変更(&C)"));
    // Both entries for changing existing data start greyed on their own account, so enabling the
    // whole menu does not yet make them available.
    mnuR_[3]->setEnabled(false);
    mnuR_[4]->setEnabled(false);
    for (int i : {0, 1, 3, 4, 6, 8})
        connect(mnuR_[i], &QAction::triggered, this, [this, i] { mnuR_Click(i); });
    // This greys the menu's title in the bar, independently of the state of the single entries.
    // The Execute menu below starts the same way.
    mnuReg_->menuAction()->setEnabled(false);

    mnuEXE_ = bar->addMenu(QStringLiteral("実行(&X)"));
    mnuEXE_->setObjectName(QStringLiteral("mnuEXE"));
    mnuEXEs_ = addEntry(mnuEXE_, QStringLiteral("mnuEXEs(0)"), QStringLiteral("検索(&F)"), QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuEXEr_ = addEntry(mnuEXE_, QStringLiteral("mnuEXEr(1)"), QStringLiteral("宛先表ﾌｧｲﾙの検査/修復(&R)"));
    mnuEXEl_ = addEntry(mnuEXE_, QStringLiteral("mnuEXEl(2)"), QStringLiteral("CSVﾌｧｲﾙ変換ﾛｸﾞを参照する(&L)"));
    // The three entries have members of their own but share one handler, which tells them apart by
    // 0, 1 and 2.
    connect(mnuEXEs_, &QAction::triggered, this, [this] { mnuEXE_Click(0); });
    connect(mnuEXEr_, &QAction::triggered, this, [this] { mnuEXE_Click(1); });
    connect(mnuEXEl_, &QAction::triggered, this, [this] { mnuEXE_Click(2); });
    mnuEXE_->menuAction()->setEnabled(false);

    mnuHELP_ = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    mnuHELP_->setObjectName(QStringLiteral("mnuHELP"));
    mnuH_[0] = addEntry(mnuHELP_, QStringLiteral("mnuH(0)"), QStringLiteral("目次(&C)"));
    mnuH_[1] = addEntry(mnuHELP_, QStringLiteral("mnuH(1)"), QStringLiteral("検索(&S)"));
    mnuH_[2] = addEntry(mnuHELP_, QStringLiteral("mnuH(2)"), QStringLiteral("バージョン情報(&A)"));
    for (int i = 0; i < 3; ++i)
        connect(mnuH_[i], &QAction::triggered, this, [this, i] { mnuH_Click(i); });
}

// ---- load ----------------------------------------------------------------------------------------

int frmMain::windowStateCode() const
{
    // The codes are 0 normal, 1 minimised and 2 maximised, and they are stored in WinInfo.state.
    // Qt can set both flags at once, so the order counts: a maximised window that has been
    // minimised gives 1.
    if (windowState() & Qt::WindowMinimized)
        return 1;
    if (windowState() & Qt::WindowMaximized)
        return 2;
    return 0;
}

namespace {

// A table is named on the command line, it exists, no copy of an earlier session waits to be
// recovered and nobody else holds the table: it opens without a question.
bool tableOpensWithoutQuestion()
{
    // The table's name is the second argument; fewer than two means that none was given.
    if (cmdArgs.size() < 2)
        return false;
    const QString path = bufferText(cmdArgs[1]);
    // Each test rules out a case in which loadFirstTable might stop to ask or to report. A
    // question would otherwise appear with no main window behind it.
    return QFileInfo(path).isFile() && recoveryCopiesLeft().isEmpty() && !tableHolder(path);
}

} // namespace

// Measures the design layout, restores the stored placement, builds the columns, shows the window
// and loads the first table. The order matters: the base measures must exist before a layout runs,
// and formLoaded must be set before show().
void frmMain::formLoad()
{
    // Indexed by button number like kButtonLefts, with an empty entry 0. The blanks around each
    // text serve as the margin inside the tooltip.
    const char* const tips[11] = {"", " 新規宛先表 ", " 宛先表を開く ", " 登録データの印刷 ", " コピー ",
                                  " 貼り付け ", " 新規登録 ", " 新規グループ登録 ",
                                  " グループメンバーへの登録 ", " 検索 ", " ヘルプ "};
    for (int i = 0; i <= 10; ++i)
        toolTips[i] = QString::fromUtf8(tips[i]);
    // A first value, so that a layout running during dispChangeMain has a limit; the final one is
    // worked out below from the tab strip.
    minWidth = 5865;

    // The stored placement is in twips, so the screen is converted once and compared in that unit.
    const QRect screenRect = screen()->geometry();
    const int screenW = twips(screenRect.width());
    const int screenH = twips(screenRect.height());

    // Centred on the screen at the design size.
    centreOnScreen(this);
    placeToolbarBand(width());
    // Makes the next formResize record its column sizes as the first ones in colCharsFirst.
    firstResizeDone = 0;
    setTableMenu(0);

    // These are the reference for later layouts: formResize scales columns by the current width
    // over loadWidth and adds to the list whatever the height exceeds loadHeight by.
    loadHeight = twips(height());
    loadWidth = twips(width());
    const int menuTw = twips(menuBar()->sizeHint().height());
    // formResize divides by this value, so it must be known and not zero before the first layout.
    gridRowHeight = grdMain->rowHeightTwips();
    // The list takes the design height less the toolbar band, the tab rows and the margins.
    loadGridHeight = loadHeight - menuTw - kTabTop - 1100 - 150;
    grdMain->setCurrentCell(0, 0);

    WinInfo win = {};
    (void)VN_IniInfoGetWinInfo(win);   // the settings' Gets always give a usable block
    // An unknown state from the settings counts as a normal window.
    if (win.state < 0 || win.state > 2)
        win.state = 0;
    // A window that would not lie wholly on this screen loses its place. On a screen 15000 wide,
    // left 10000 with width 6000 ends at 16000, so both coordinates become -1, which means "centre
    // it". A stored -1 takes the same path.
    if (win.left < 0 || win.top < 0 || win.left > screenW || win.top > screenH
        || win.left + win.width > screenW || win.top + win.height > screenH) {
        win.left = -1;
        win.top = -1;
    }
    // A size larger than the screen is dropped to 0; the std::max calls below then turn it into
    // the smallest allowed size.
    if ((win.left == -1 || win.top == -1) && (win.width > screenW || win.height > screenH)) {
        win.width = 0;
        win.height = 0;
    }

    if (win.state == 2)
        setWindowState(Qt::WindowMaximized);
    else if (win.state == 1)
        setWindowState(Qt::WindowMinimized);
    // 0 makes formResize scale the columns from their base widths; nonzero makes it take the
    // stored ones from dispInfo.
    keepColWidths = 0;
    // While this is 0, resizeEvent and changeEvent start no layout of their own.
    formLoaded = 0;

    dispChangeMain();

    int tabWidth = twips(SSTab1->width());
    // A maximised window does not let the tab strip's width raise the limit, so the fixed least
    // width applies.
    if (win.state == 2)
        tabWidth = 0;
    // The tab strip needs 600 twips beside it. A strip of 6000 gives a least width of 6600, while
    // one of 5200 gives 5800 and the fixed 5865 wins.
    minWidth = tabWidth + 600 > 5865 ? tabWidth + 600 : 5865;
    setMinimumSize(px(minWidth), px(loadHeight));

    // Size and place apply to the normal state only. The stored size is raised to the minimum
    // where needed, and centring comes after resize() because it depends on the final size.
    if (win.state == 0) {
        resize(px(std::max<int>(win.width, minWidth)), px(std::max<int>(win.height, loadHeight)));
        if (win.left == -1 || win.top == -1)
            centreOnScreen(this);
        else
            move(px(win.left), px(win.top));
    }

    // A table named on the command line that opens without a question is listed before the
    // window is first drawn: the user's first sight is the table, not an empty frame followed
    // by a second drawing. A question (a copy to recover, a table in use) waits for the window.
    const bool loadedBeforeShown = openAfterFirstPaint && tableOpensWithoutQuestion();
    if (loadedBeforeShown)
        loadFirstTable();

    // Set before show(), so that the resize events caused by showing already reach formResize.
    formLoaded = -1;
    show();
    if (windowStateCode() == 2)
        formResize();

    // Stored column widths are taken only when they fill the list exactly as it is now.
    const int count = dispInfo.count;
    // Must stay the same formula as gridW in formResize; otherwise the stored widths would be
    // compared with a list of another size.
    const int gridW = twips(width()) - 1200;
    bool widthsFit = true;
    int sum = 0;
    // Columns 0 to count share the list's width, so only they are summed; column count + 1 with
    // the index must merely have a plausible width. With count 2 and gridW 4800, widths 300, 2000
    // and 2500 fit, while a sum of 4790 is refused.
    for (int i = 0; i <= count + 1; ++i) {
        const int w = dispInfo.widths[i];
        if (w <= 0 || w >= gridW)
            widthsFit = false;
        if (i <= count)
            sum += w;
    }
    if (widthsFit && sum == gridW) {
        // Switched on for this one layout only, so later resizes scale the columns in proportion
        // again.
        keepColWidths = -1;
        formResize();
        keepColWidths = 0;
    }

    resizePending = 0;
    // The table is already listed; going on would load it a second time.
    if (loadedBeforeShown)
        return;
    // A window that is not visible may get no paint event to wait for, so the table is loaded at
    // once in that case.
    if (openAfterFirstPaint && isVisible())
        afterFirstPaint(this, [this] { loadFirstTable(); });
    else
        loadFirstTable();
}

// Picks the first table in a fixed order: recovered changes, then a new table if no name was given
// or the named one is not to be opened, then the named table.
void frmMain::loadFirstTable()
{
    (void)VN_getTempPathAndName(tempFileName);   // an unusable name fails at VN_createDataBase
    if (offerRecovery()) {
        // The changes of the last session are the first table.
    } else if (cmdArgs.size() < 2) {
        newFILE();
    } else if (askHeldTable(bufferText(cmdArgs[1])) == 0) {
        newFILE();   // not opened: a new table as without a name
    } else {
        (void)VN_deleteTempFile(tempFileName);
        // openTable takes no argument, so the name has to be in workFileName before the call.
        workFileName = bufferText(cmdArgs[1]);
        openTable();
    }
    prevMainState = 9;
    mainState = 9;

    TovraInfo tovra = {};
    (void)VN_IniInfoGetTovraInfo(tovra);
    // The block starts zeroed, so the entry stays hidden unless the settings explicitly hold 1.
    readFile_[2]->setVisible(tovra.offerImport == 1);
}

// ---- resize --------------------------------------------------------------------------------------

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (formLoaded != 0)
        formResize();
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // formResize skips a minimised window, so the change back to normal or maximised has to start
    // the layout itself, even if the size stayed the same.
    if (event->type() == QEvent::WindowStateChange && formLoaded != 0)
        formResize();
}

// Lays out the whole window from its current size: toolbar lines, columns, a whole number of rows,
// tab strip and border, and then lists the current tab again. It may be called at any time; it
// returns early when already running, minimised or told to wait.
void frmMain::formResize()
{
    // resize(), hide() and show() below can send events that lead back here. The flag stops that
    // recursion, so every way out after this point must clear it.
    if (inResize)
        return;
    inResize = true;
    const int count = dispInfo.count;
    colChars.resize(count + 3);
    if (windowStateCode() == 1) {
        inResize = false;
        return;
    }
    // A 0 means the layout cannot run now. The request is noted in resizePending and onTimer tries
    // again at its next tick.
    if (VN_ResizeCheck(quintptr(this)) == 0) {
        resizePending = 1;
        inResize = false;
        return;
    }
    resizePending = 0;

    if (formLoaded == 0 && isVisible())
        hide();
    // Painting stops while the parts move and is switched on again near the end, so half-finished
    // layouts do not show. A new early return in between would leave the window frozen.
    central->setUpdatesEnabled(false);

    int H = twips(height());
    int W = twips(width());
    // Too small a normal window is enlarged, and the layout goes on with the corrected H and W.
    // The resize event this causes is stopped by inResize.
    if (windowStateCode() == 0 && (H < loadHeight || W < minWidth)) {
        H = std::max(H, loadHeight);
        W = std::max(W, minWidth);
        resize(px(W), px(H));
    }

    placeToolbarBand(width());
    // The rows are emptied before their number and the columns change; dispTag fills them again
    // below.
    if (fileState > 0)
        clearGrid();

    const int gridW = W - 1200;
    selection->setLayoutWidthTwips(gridW);
    const int gridTopPx = px(kTabTop + kGridTopInTab);
    grdMain->move(px(kGridLeft), gridTopPx);
    SSTab1->move(px(kTabLeft), px(kTabTop));

    // Here h is the sum of the column widths so far, not a height.
    int h = 0;
    for (int i = 0; i <= count + 1; ++i) {
        int w;
        // Column count takes what the others leave, so rounding never leaves a gap or an overhang.
        // With gridW 4800 and earlier columns of 300 and 2000 it gets 2500. Column count + 1 lies
        // beyond that width.
        if (i == count) {
            w = gridW - h;
        } else {
            // The scaled width follows the window: a base of 1000 becomes 2000 when W is twice
            // loadWidth.
            w = keepColWidths != 0 ? dispInfo.widths[i]
                                   : int(std::lround(colWidthBase.value(i) * (double(W) / loadWidth)));
            h += w;
        }
        selection->setColumnTwips(i, w);
        // Read back after the width is set, as it depends on the new width.
        colChars[i] = selection->columnBytes(i);
        if (firstResizeDone == 0) {
            colCharsFirst.resize(count + 3);
            colCharsFirst[i] = colChars[i];
        }
    }
    firstResizeDone = 1;
    selection->recordColumnBytes();

    // loadHeight less loadGridHeight is the fixed space around the list, and the division keeps
    // whole rows only. With 2300 of fixed space, H 6000 and rows of 255, 3700 / 255 gives 14 rows.
    const int n = (H - (loadHeight - loadGridHeight)) / gridRowHeight;
    const int gridH = n * gridRowHeight + 30;
    grdMain->resize(px(gridW), px(gridH));
    // The 30 twips added above for the edge vanish in the rounding: 14 rows of 255 give 3600, and
    // 3600 / 255 rounds back to 14. This holds as long as a row is higher than 60 twips.
    grdMain->setRows(int(std::lround(double(gridH) / gridRowHeight)));
    // The panel keeps 300 twips around the list: the list starts 300 from the left, which leaves
    // 300 of the 600 on the right, and 1100 less kGridTopInTab leaves 300 below.
    SSTab1->resize(px(gridW + 600), px(gridH + 1100));
    grdFrame->setGeometry(px(kGridLeft - 30), gridTopPx - px(20), px(gridW + 60), px(gridH + 38));
    visibleRows = grdMain->rows();
    selection->setVisibleRows(visibleRows);

    // Lists the tab only now, because the number of visible rows and the column widths have to be
    // settled first.
    dispTag(currentTagNo, 1);

    // The stacking follows the order of the raise() calls: border, list, tooltip. Raised after the
    // list, the border would cover it.
    grdFrame->raise();
    central->setUpdatesEnabled(true);
    grdMain->show();
    grdMain->raise();
    SSPanel2->raise();
    // Brings back a window that is hidden although loading has finished; during loading it stays
    // hidden.
    if (formLoaded == -1 && !isVisible())
        show();
    inResize = false;
}

// ---- timer and tooltips --------------------------------------------------------------------------

void frmMain::onTimer()
{
    if (resizePending == 1)
        formResize();
    // The panel appears at the first tick whose clock second differs from the last one noted, so a
    // pointer that only crosses a button usually shows nothing. tipPending stays set, and later
    // ticks merely show and raise the panel again.
    if (tipPending != 0) {
        const int second = QTime::currentTime().second();
        if (second != tipSecond) {
            tipSecond = second;
            SSPanel2->show();
            SSPanel2->raise();
        }
    }
}

// Only prepares text and place and marks the tooltip as pending; onTimer shows it. It runs for
// each mouse move over a button, so it has to stay cheap and repeatable.
void frmMain::showTooltipFor(int button)
{
    QToolButton* b = ssCmd_[button];
    SSPanel2->setText(toolTips[button]);
    // The label is in no layout, so it must be fitted to its new text by hand.
    SSPanel2->adjustSize();
    SSPanel2->move(b->x() + b->width() + px(50), b->y() + b->height() + px(10));
    tipPending = 1;
}

// Clearing tipPending matters as much as hiding: otherwise the next tick would show the panel
// again.
void frmMain::hideTooltip()
{
    SSPanel2->hide();
    tipPending = 0;
}

// ---- close ---------------------------------------------------------------------------------------

void frmMain::closeEvent(QCloseEvent* event)
{
    // Code that closes the window sets this property first. It is reset at once, so that after a
    // refused close the user's next attempt is not mistaken for one from code.
    const bool fromCode = property("closingFromCode").toBool();
    setProperty("closingFromCode", false);
    if (queryUnload(fromCode))
        event->accept();
    else
        event->ignore();
}

// Decides whether the window may close, and saves file, placement and settings on the way. A
// result of 3 or 2 from currentFileClose always keeps the window open; one below 1 keeps it open
// only if the user asked, not if code did.
bool frmMain::queryUnload(bool fromCode)
{
    // This path opens no message, so a failed save of the placement is deliberately dropped.
    if (endingBySignal) {
        // The changes are in the recovery copy already; nobody is there to answer.
        (void)storePlacement();
        closeEntryWindows();
        closeHelpWindow();
        return true;
    }
    if (clipInfo.clipMode == 7)
        updateEditFile(1);
    const int16_t r = currentFileClose(13);
    if (r == 3) {
        reportSettingsSave(VN_WriteFaxFileInfo());
        return false;
    }
    if (r == 2) {
        // A read-only target: the table stays open with its changes, so the editor stays too.
        showWriteError(1);
        reportSettingsSave(VN_WriteFaxFileInfo());
        return false;
    }

    // Runs before accepted is worked out, so the placement is stored even if the close is then
    // refused for a result below 1.
    reportSettingsSave(storePlacement());

    bool accepted = true;
    if (fromCode) {
        closeEntryWindows();
    } else if (r < 1) {
        accepted = false;
    } else {
        closeEntryWindows();
    }
    // The help window goes with the editor: left alone it would keep the program running.
    if (accepted)
        closeHelpWindow();
    reportSettingsSave(VN_WriteFaxFileInfo());
    return accepted;
}

// Stores placement and column widths, trying both even if the first fails, and returns the first
// failure or else the result of the second.
int16_t frmMain::storePlacement()
{
    WinInfo win = {};
    win.state = int16_t(windowStateCode());
    // A minimised or maximised window has no useful normal place, so the values are stored that
    // formLoad reads as "centre it" and "smallest size".
    if (win.state != 0) {
        win.left = -1;
        win.top = -1;
        win.width = 0;
        win.height = 0;
    } else {
        // x() and y() include the window frame while width() and height() do not. move() and
        // resize() in formLoad use the same measures, so the window returns to its old place
        // without creeping.
        win.left = int16_t(twips(x()));
        win.top = int16_t(twips(y()));
        win.width = int16_t(twips(width()));
        win.height = int16_t(twips(height()));
    }
    // Settings that cannot be written keep their earlier values; the editor closes all the same.
    const int16_t placed = VN_IniInfoSetWinInfo(win);

    const int count = dispInfo.count;
    // Zero widths fail the test in formLoad, so after a minimised close the columns are scaled
    // afresh.
    if (win.state == 1) {
        for (int i = 0; i <= count + 1; ++i)
            dispInfo.widths[i] = 0;
    } else {
        // The widths as laid out, unless the user dragged a border since.
        for (int i = 0; i <= count + 1; ++i)
            dispInfo.widths[i] = int16_t(selection->columnTwips(i));
    }
    const int16_t widths = VN_IniInfoSetDispInfo(dispInfo);
    return placed != kVnOk ? placed : widths;
}

// ---- Help menu and About box ---------------------------------------------------------------------

void frmMain::mnuH_Click(int index)
{
    switch (index) {
    case 0: showHelp(helpContents); break;
    case 1: showHelp(helpPartialKey, 0, QString()); break;
    case 2: showAbout(); break;
    default: break;
    }
}

void frmMain::showAbout()
{
    // The dialog lives on the stack and exec() blocks until it closes; its labels, layout and
    // button are children and go with it.
    QDialog about(this);
    about.setObjectName(QStringLiteral("About"));
    about.setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    about.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(&about);
    layout->setContentsMargins(px(300), px(200), px(300), px(200));
    layout->setSpacing(px(120));
    auto* picture = new QLabel(&about);
    picture->setObjectName(QStringLiteral("picAbout"));
    picture->setFrameShape(QFrame::Panel);
    picture->setFrameShadow(QFrame::Sunken);
    picture->setPixmap(aboutPicture());
    // The hint is read after frame and picture are set, so the label fits both exactly and the
    // layout cannot stretch it.
    picture->setFixedSize(picture->sizeHint());
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    // Only the first letter of the kernel type is raised, so "linux" becomes "Linux".
    auto* product = new QLabel(QStringLiteral("ｶﾙﾐｵ for ") + QSysInfo::kernelType().replace(0, 1, QSysInfo::kernelType().left(1).toUpper()), &about);
    product->setObjectName(QStringLiteral("lblProduct"));
    layout->addWidget(product, 0, Qt::AlignHCenter);
    auto* platform = new QLabel(platformLine(), &about);
    platform->setObjectName(QStringLiteral("lblPlatform"));
    layout->addWidget(platform, 0, Qt::AlignHCenter);
    // qVersion() names the Qt library loaded at run time, which may differ from the one used for
    // building.
    auto* qt = new QLabel(QStringLiteral("Qt ") + QString::fromLatin1(qVersion()), &about);
    qt->setObjectName(QStringLiteral("lblToolkit"));
    layout->addWidget(qt, 0, Qt::AlignHCenter);
    auto* version = new QLabel(QStringLiteral("Version ") + QStringLiteral("3.04"), &about);
    version->setObjectName(QStringLiteral("lblVersion"));
    layout->addWidget(version, 0, Qt::AlignHCenter);
    auto* ok = new QPushButton(QStringLiteral("OK"), &about);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, &about, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The size must be final before centring, since the place is worked out from it.
    about.adjustSize();
    centreOnScreen(&about);
    about.exec();
}

// ---- events of the controls ----------------------------------------------------------------------

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // createControls installs this filter on the central widget before the list and the tooltip
    // exist, so early events must pass through untouched.
    if (!grdMain || !SSPanel2)
        return QMainWindow::eventFilter(watched, event);
    const QEvent::Type type = event->type();

    for (int i = 1; i <= 10; ++i) {
        if (watched == ssCmd_[i]) {
            if (type == QEvent::MouseMove || type == QEvent::Enter)
                showTooltipFor(i);
            // Leaving the button straight onto another control (the list) hides it as well.
            if (type == QEvent::Leave)
                hideTooltip();
            // False lets the button handle the event itself; true would swallow its hover drawing
            // and, with other events, its clicks.
            return false;
        }
    }
    // Moving over the window's own background or the tab strip hides the tooltip; a move that
    // a control passed on to its parent does not count.
    if (watched == SSTab1 && type == QEvent::MouseMove)
        hideTooltip();
    if (watched == central && type == QEvent::MouseMove
        && !central->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
        hideTooltip();
    // A release on the bare background is treated like one on the tab strip; a release over any
    // child widget is left out.
    if (watched == central && type == QEvent::MouseButtonRelease
        && !central->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
        onTabStripMouseRelease(static_cast<QMouseEvent*>(event)->button());
    return QMainWindow::eventFilter(watched, event);
}
