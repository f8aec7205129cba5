// The frame of the main window: menus, toolbar and tooltips, resizing, help and the About box.
#include "app/globals.h"
#include "mainfixture.h"
#include "mainwin/indextabstrip.h"
#include "ui/flexgrid.h"
#include "ui/helpwindow.h"

#include <QAction>
#include <QImage>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <cmath>

// Drives the main window through a MainFixture that lives for the whole test class, while init()
// and cleanup() start and tear down the state around each test. A test calls fx->load() for a
// frmMain, then works it through its actions, buttons and mouse moves and reads back widget
// properties. Beeps and help calls are read from the TestDesktop behind desk. Timer-driven effects
// are awaited with the QTRY macros, which keep the event loop running. Widgets are found by object
// name, so renaming an action or button in the window breaks the lookups here.
class FrameTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    // Borrowed from fx->desk, which keeps the ownership; init() sets it again for each test.
    TestDesktop* desk = nullptr;

    // Searches the main window's children by object name and gives null when there is no match. It
    // goes through fx->main, so call it only after fx->load().
    QAction* action(const QString& name) { return fx->main->findChild<QAction*>(name); }

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        fx->startTest();
        // Fetched after startTest(), so that the pointer is the one valid for the test about to
        // run.
        desk = fx->desk.get();
    }
    void cleanup()
    {
        fx->tearDown();
        fx->endTest();
    }

    void menuEntries_data()
    {
        // The name column holds the action's object name, the key for action(). Captions are
        // compared character by character, so half-width and full-width kana count as different.
        // An empty QKeySequence in a row asserts that the entry has no shortcut.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("new") << "mnuF(0)" << "新規宛先表(&N)" << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("open") << "mnuF(1)" << "宛先表を開く(&O)" << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("read") << "mnuF(3)" << "データ読み込み(&R)" << QKeySequence();
        QTest::newRow("read speed-dial") << "ReadFile(2)" << "Tovra/Quenmark本体短縮番号ﾌｧｲﾙ" << QKeySequence();
        QTest::newRow("write") << "mnuF(4)" << "データ書き出し(&W)" << QKeySequence();
        QTest::newRow("save") << "mnuF(6)" << "上書き保存(&S)" << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("save as") << "mnuF(7)" << "名前を付けて保存(&A)" << QKeySequence();
        QTest::newRow("print") << "mnuF(9)" << "登録データの印刷(&P)" << QKeySequence(Qt::CTRL | Qt::Key_P);
        QTest::newRow("settings") << "mnuF(11)" << "環境設定(&K)" << QKeySequence();
        QTest::newRow("csv write order") << "UsrSet(4)" << "CSV書き出し方法の設定(&W)" << QKeySequence();
        QTest::newRow("exit") << "mnuF(13)" << "終了(&X)" << QKeySequence();
        QTest::newRow("undo") << "mnuE(0)" << "やり直し(&U)" << QKeySequence(Qt::CTRL | Qt::Key_Z);
        QTest::newRow("cut") << "mnuE(1)" << "切り抜き(&T)" << QKeySequence(Qt::CTRL | Qt::Key_X);
        QTest::newRow("copy") << "mnuE(2)" << "コピー(&C)" << QKeySequence(Qt::CTRL | Qt::Key_C);
        QTest::newRow("paste") << "mnuE(3)" << "貼り付け(&V)" << QKeySequence(Qt::CTRL | Qt::Key_V);
        QTest::newRow("select all") << "mnuE(5)" << "すべてを選択(&A)" << QKeySequence(Qt::CTRL | Qt::Key_A);
        QTest::newRow("delete") << "mnuE(7)" << "削除(&D)" << QKeySequence();
        QTest::newRow("new individual") << "mnuR(0)" << "新規登録(&N)" << QKeySequence(Qt::CTRL | Qt::Key_R);
        QTest::newRow("new group") << "mnuR(1)" << "新規グループ登録(&G)" << QKeySequence(Qt::CTRL | Qt::Key_G);
        QTest::newRow("correct") << "mnuR(3)" << "登録データの修正(&R)" << QKeySequence();
        QTest::newRow("correct group") << "mnuR(4)" << "グループデータの修正(&D)" << QKeySequence();
        QTest::newRow("members") << "mnuR(6)" << "グループメンバーへの登録(&M)" << QKeySequence();
        QTest::newRow("favorites names") << "mnuR(8)" << "お好みタブ名の変更(&C)" << QKeySequence();
        QTest::newRow("search") << "mnuEXEs(0)" << "検索(&F)" << QKeySequence(Qt::CTRL | Qt::Key_F);
        QTest::newRow("repair") << "mnuEXEr(1)" << "宛先表ﾌｧｲﾙの検査/修復(&R)" << QKeySequence();
        QTest::newRow("log") << "mnuEXEl(2)" << "CSVﾌｧｲﾙ変換ﾛｸﾞを参照する(&L)" << QKeySequence();
        QTest::newRow("help contents") << "mnuH(0)" << "目次(&C)" << QKeySequence();
        QTest::newRow("about") << "mnuH(2)" << "バージョン情報(&A)" << QKeySequence();
    }
    void menuEntries()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        fx->load();
        QAction* a = action(name);
        // A missing action ends the test here with its name in the message, before the pointer is
        // used below.
        QVERIFY2(a, qPrintable(name));
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut(), shortcut);
    }

    void menuBarAndSeparators()
    {
        frmMain* m = fx->load();
        QStringList titles;
        for (QAction* a : m->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{"ﾌｧｲﾙ(&F)", "編集(&E)", "登録(&R)", "実行(&X)", "ヘルプ(&H)"}));
        // These numbers fill the gaps left by menuEntries_data(): together they cover mnuF 0 to
        // 13, mnuE 0 to 7 and mnuR 0 to 8.
        for (const char* sep : {"mnuF(2)", "mnuF(5)", "mnuF(8)", "mnuF(10)", "mnuF(12)", "mnuE(4)", "mnuE(6)",
                                "mnuR(2)", "mnuR(5)", "mnuR(7)"})
            QVERIFY2(action(QString::fromLatin1(sep))->isSeparator(), sep);
        // User-defined read formats stay hidden until some are defined.
        for (int j = 3; j <= 13; ++j)
            QVERIFY(!m->ReadFile(j)->isVisible());
    }

    void noTableEnablesOnlyFileAndHelp()
    {
        frmMain* m = fx->load();
        m->setTableMenu(0);
        // A menu's title in the bar is its menuAction(), so disabling that action greys the whole
        // menu at once.
        QVERIFY(!m->mnuEdit()->menuAction()->isEnabled());
        QVERIFY(!m->mnuReg()->menuAction()->isEnabled());
        QVERIFY(!m->mnuEXE()->menuAction()->isEnabled());
        // Reading, writing, saving, printing and the settings need a table; new, open, save as and
        // exit, checked next, do not.
        for (int i : {3, 4, 6, 9, 11})
            QVERIFY(!m->mnuF(i)->isEnabled());
        for (int i : {0, 1, 7, 13})
            QVERIFY(m->mnuF(i)->isEnabled());
        // Tabs 11 to 15 are the favorites; the first and the last must show the default names,
        // whose digits are full-width.
        QCOMPARE(m->tabStrip()->tabCaption(11), QStringLiteral("お好み１"));
        QCOMPARE(m->tabStrip()->tabCaption(15), QStringLiteral("お好み５"));
    }

    // With no table open the titles 編集, 登録 and 実行 are disabled but stay readable on the grey
    // bar: their text stands out from the bar as clearly as grey text on the classic grey does.
    void disabledMenuTitlesReadable()
    {
        frmMain* m = fx->load();
        m->setTableMenu(0);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        QMenuBar* bar = m->menuBar();
        const QImage picture = bar->grab().toImage();
        // Relative luminance, 0 for black and 1 for white. Each channel is first made linear,
        // because the stored values are not proportional to light: 128 of 255 comes out near
        // 0.216, not 0.5.
        auto luminance = [](QRgb c) {
            auto channel = [](int v) {
                const double x = v / 255.0;
                return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
        };
        // actionGeometry() answers in logical coordinates, but the grabbed image has device
        // pixels. At a ratio of 2 a title starting at x = 10 starts at pixel 20.
        const qreal ratio = picture.devicePixelRatio();
        for (QMenu* menu : {m->mnuEdit(), m->mnuReg(), m->mnuEXE()}) {
            QVERIFY(!menu->menuAction()->isEnabled());
            const QRect r = bar->actionGeometry(menu->menuAction());
            const QRect px(QPoint(int(r.left() * ratio), int(r.top() * ratio)),
                           QPoint(int(r.right() * ratio), int(r.bottom() * ratio)));
            // The bar's colour is the one at the title's corner; the text's, the darkest in it.
            const double background = luminance(picture.pixel(px.topLeft() + QPoint(1, 1)));
            // Starting from the background means that a title with no darker pixel gives a
            // contrast of exactly 1 and fails below.
            double darkest = background;
            for (int y = px.top(); y <= px.bottom(); ++y)
                for (int x = px.left(); x <= px.right(); ++x)
                    darkest = std::min(darkest, luminance(picture.pixel(x, y)));
            const double contrast = (background + 0.05) / (darkest + 0.05);
            // Grey 128 on grey 192 gives (0.527 + 0.05) / (0.216 + 0.05), about 2.17, so the limit
            // of 2.0 just admits the classic look.
            QVERIFY2(contrast >= 2.0, qPrintable(QStringLiteral("%1: contrast %2")
                                                     .arg(menu->menuAction()->text()).arg(contrast)));
        }
        m->hide();
    }

    void toolbarButtonsAndTooltip()
    {
        frmMain* m = fx->load();
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        for (int i = 1; i <= 10; ++i) {
            auto* b = m->findChild<QToolButton*>(QStringLiteral("ssCmd(%1)").arg(i));
            QVERIFY(b);
            QVERIFY(!b->icon().isNull());
            QCOMPARE(b->width(), twipsToPixels(350));
        }
        auto* panel = m->findChild<QLabel*>(QStringLiteral("SSPanel2"));
        auto* search = m->findChild<QToolButton*>(QStringLiteral("ssCmd(9)"));
        // Only the pointer moves; nothing is clicked, so the tooltip has to come from hovering.
        QTest::mouseMove(search);
        QVERIFY(!panel->isVisible());          // shown at the next tick of the timer
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 2500);
        QCOMPARE(panel->text(), QStringLiteral(" 検索 "));
        // The tooltip stands to the right of its button with a gap of 50 twips, which pins its
        // place to the hovered button.
        QCOMPARE(panel->x(), search->x() + search->width() + twipsToPixels(50));
        // The bottom left corner of the central widget is away from the buttons. The check follows
        // without a wait, so the tooltip must go with the mouse move itself and not at a later
        // tick.
        QTest::mouseMove(m->centralWidget(), QPoint(5, m->centralWidget()->height() - 5));
        QVERIFY(!panel->isVisible());
        // Leaving a button straight onto the list hides the tooltip too.
        QTest::mouseMove(search);
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 2500);
        QTest::mouseMove(m->grid(), m->grid()->rect().center());
        QVERIFY(!panel->isVisible());
        QTest::qWait(1200);   // two ticks of the timer: it does not bring the tooltip back
        QVERIFY(!panel->isVisible());
    }

    // Without a table the toolbar's entry and search buttons refuse, as their menus are off.
    void toolbarWithoutATableRefuses_data()
    {
        QTest::addColumn<int>("button");
        // The values are the indexes in the ssCmd object names.
        QTest::newRow("new individual") << 6;
        QTest::newRow("new group") << 7;
        QTest::newRow("search") << 9;
    }
    void toolbarWithoutATableRefuses()
    {
        QFETCH(int, button);
        frmMain* m = fx->load();
        m->show();
        m->setTableMenu(0);
        // The global state is set along with the menus, so that both say no table is open before
        // the button is pressed.
        fileState = 0;
        // Only the difference is compared below, so beeps made while the window was loading do not
        // matter.
        const int beeps = desk->beeps;
        m->findChild<QToolButton*>(QStringLiteral("ssCmd(%1)").arg(button))->click();
        // Gives a window that the click might have opened the chance to appear before the
        // top-level windows are checked.
        QApplication::processEvents();
        QCOMPARE(desk->beeps, beeps + 1);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible() || w == m, qPrintable(w->objectName()));
    }

    void shrinkingSnapsBack()
    {
        frmMain* m = fx->load();
        m->show();
        const QSize start = m->size();
        m->resize(50, 50);
        // The size is compared straight after resize() with no wait, so the window must correct
        // itself while handling the resize. At 15 twips to the pixel, 5865 twips are 391 pixels.
        // The height returns to its starting value, not to a fixed number.
        QCOMPARE(pixelsToTwips(m->width()), 5865);
        QCOMPARE(m->height(), start.height());
    }

    void gridIsWholeRows_data()
    {
        QTest::addColumn<int>("extra");
        QTest::newRow("load size") << 0;
        QTest::newRow("taller") << 97;
        QTest::newRow("much taller") << 333;
    }
    void gridIsWholeRows()
    {
        QFETCH(int, extra);
        frmMain* m = fx->load();
        m->show();
        // The width grows by 40 pixels in every row, so even the row with no extra height goes
        // through a resize.
        m->resize(m->width() + 40, m->height() + extra);
        FlexGrid* g = m->grid();
        const int rowTw = g->rowHeightTwips();
        const int gridTw = pixelsToTwips(g->height());
        // After 30 twips are taken off, the height must be a multiple of the row height, give or
        // take 15 twips for rounding to pixels. With rows of 240, a height of 2425 leaves 2395 %
        // 240 = 235; that is 5 short of a full row, which the second half of the condition
        // accepts.
        QVERIFY(qAbs((gridTw - 30) % rowTw) <= 15 || qAbs((gridTw - 30) % rowTw - rowTw) <= 15);
        // Adding half a row rounds to the nearest count: (2395 + 120) / 240 gives 10 rows, where
        // plain division would give 9.
        QCOMPARE(g->rows(), (gridTw - 30 + rowTw / 2) / rowTw);
        QCOMPARE(pixelsToTwips(g->width()), pixelsToTwips(m->width()) - 1200);
        QCOMPARE(pixelsToTwips(m->tabStrip()->width()), pixelsToTwips(g->width()) + 600);
    }

    void resizeRefusedIsRetriedByTheTimer()
    {
        frmMain* m = fx->load();
        // Sets the flag by hand, as a refused resize would leave it; nothing else here asks for a
        // resize, so only the window's timer can clear it.
        resizePending = 1;
        QTRY_COMPARE_WITH_TIMEOUT(int(resizePending), 0, 2500);
        // The window is never shown in this test, so isVisible() would be false; isVisibleTo()
        // asks whether the grid would show along with its window.
        QVERIFY(m->grid()->isVisibleTo(m));
    }

    void helpCommands()
    {
        frmMain* m = fx->load();
        action(QStringLiteral("mnuH(0)"))->trigger();
        action(QStringLiteral("mnuH(1)"))->trigger();
        m->findChild<QToolButton*>(QStringLiteral("ssCmd(10)"))->click();
        // The count is checked first because the entries are then read by index, in the order of
        // the three calls above.
        QCOMPARE(desk->helps.size(), std::size_t(3));
        QCOMPARE(desk->helps[0].command, int(helpContents));
        QCOMPARE(desk->helps[1].command, int(helpPartialKey));
        QCOMPARE(desk->helps[1].keyword, QString());
        QCOMPARE(desk->helps[2].command, int(helpContents));
    }

    // Quitting with the help window open: the help window goes with the main window, so that
    // no window is left to keep the program running.
    void quittingClosesTheHelpWindow()
    {
        frmMain* m = fx->load();
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        openHelpWindow(helpContents, 0, QString());
        // A QPointer turns null when the window is destroyed, which tells destruction from mere
        // hiding. The check after close() retries, so deletion may come a little later.
        QPointer<HelpWindow> help = helpWindow();
        QVERIFY(help && help->isVisible());
        QVERIFY(m->close());
        QTRY_VERIFY(help.isNull());
        // No window is left shown that would keep the program's event loop running.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    void aboutBox()
    {
        frmMain* m = fx->load();
        QStringList seen;
        // Set up before the action is triggered, because trigger() does not return while the modal
        // box is open. Findings go into answer and seen and are verified afterwards, since a
        // QVERIFY inside the lambda would only leave the lambda.
        ModalAnswer about([&](QWidget* box, ModalAnswer& answer) {
            answer.checkEqual(box->objectName(), QStringLiteral("About"), QStringLiteral("the modal window"));
            seen << box->windowTitle();
            for (QLabel* l : box->findChildren<QLabel*>())
                seen << l->text();
            // Escape ends the box; without it trigger() would keep waiting.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        action(QStringLiteral("mnuH(2)"))->trigger();
        QVERIFY2(about.ok(), qPrintable(about.failures()));
        QVERIFY(seen.contains(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報")));
        QVERIFY(seen.contains(QStringLiteral("Version 3.04")));
        QVERIFY(seen.contains(QStringLiteral("ｶﾙﾐｵ for Linux")));
        QVERIFY(!seen.join(QLatin1Char(' ')).contains(QStringLiteral("Windows")));
        Q_UNUSED(m);
    }

    void speedDialEntryFollowsSetting()
    {
        TovraInfo off = {};
        off.offerImport = 0;
        (void)VN_IniInfoSetTovraInfo(off);
        frmMain* m = fx->load();
        QVERIFY(!m->ReadFile(2)->isVisible());
        // The first window is torn down before the setting changes, so the second load() starts
        // with the new value; cleanup() then tears down the second window.
        fx->tearDown();
        TovraInfo on = {};
        on.offerImport = 1;
        (void)VN_IniInfoSetTovraInfo(on);
        m = fx->load();
        QVERIFY(m->ReadFile(2)->isVisible());
    }
};

KARUMIO_TEST_MAIN(FrameTest)
#include "tst_frame.moc"
