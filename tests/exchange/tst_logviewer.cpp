// The conversion log viewer: the menu entry with its open dialog in the log folder, the
// 65535-byte limit, leading tabs, logs that cannot be read, and deleting the log.
#include "app/globals.h"
#include "exchange/frmLogDg.h"
#include "exchange_helpers.h"
#include "mainfixture.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QDir>
#include <QScrollBar>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

// Writes the bytes unchanged, so line breaks and encoding are up to the caller. The file is closed
// when f goes out of scope, so the viewer can open it right after the call. A failed check marks
// the test as failed but leaves only this helper; the calling test runs on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// 98 characters plus CR LF make 100 bytes a line, so byte totals near the limit are easy to work
// out: 655 lines are 65500 bytes.
QByteArray hundredByteLines(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QByteArray(98, 'x') + "\r\n";
    return out;
}

} // namespace

class LogViewerTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    TestDesktop* desk = nullptr;

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        fx->startTest();
        // desk is owned by the fixture. It is fetched after startTest and set back to null in
        // cleanup, so no test keeps using the desktop of the one before.
        desk = fx->desk.get();
    }
    void cleanup()
    {
        fx->tearDown();
        fx->endTest();
        desk = nullptr;
    }

    // The log and the answer to the open dialog have to be in place before the menu entry runs,
    // because the viewer opens modally inside mnuEXE_Click. The script checks it from within and
    // closes it with cmdOK; its findings are read afterwards.
    void fromTheMenu()
    {
        frmMain* m = fx->load();
        m->show();
        QString folder;
        QCOMPARE(VN_getLogFolder(folder), int16_t(0));
        QCOMPARE(folder, fx->path(QStringLiteral("data/karumio/log")));
        QVERIFY(QDir(folder).exists());
        const QString log = folder + QStringLiteral("/csv_20240630_101502.log");
        writeBytes(log, toSjis(QStringLiteral("ｶﾙﾐｵ CSVﾌｧｲﾙ変換ﾛｸﾞ\r\n\r\n3行目 個人: ふりがな: 設定されていません。\r\n\t2,加藤,,\r\n")));
        desk->answerFileDialog(log);
        ModalAnswer script([](QWidget* w, ModalAnswer& a) {
            a.checkEqual(w->objectName(), QStringLiteral("frmLogDg"), QStringLiteral("the viewer"));
            a.checkEqual(w->windowTitle(), QStringLiteral("ﾛｸﾞ表示"), QStringLiteral("its caption"));
            a.checkEqual(child<QLabel>(w, QStringLiteral("lblFile"))->text(), QStringLiteral("ｴﾗｰﾛｸﾞ"),
                         QStringLiteral("lblFile"));
            a.checkEqual(child<QPushButton>(w, QStringLiteral("cmdLogDel"))->text(), QStringLiteral("ﾛｸﾞﾌｧｲﾙ削除"),
                         QStringLiteral("cmdLogDel"));
            // QPlainTextEdit hands its text back with plain LF. The tab that starts the log's last
            // line is gone, and the line break ending the file gives no extra empty line in the
            // box.
            a.checkEqual(child<QPlainTextEdit>(w, QStringLiteral("txtFile"))->toPlainText(),
                         QStringLiteral("ｶﾙﾐｵ CSVﾌｧｲﾙ変換ﾛｸﾞ\n\n3行目 個人: ふりがな: 設定されていません。\n2,加藤,,"),
                         QStringLiteral("the log shown"));
            clickButton(w, "cmdOK");
        });
        m->mnuEXE_Click(2);
        QVERIFY2(script.ok(), qPrintable(script.failures()));
        const ShownDialog& d = desk->dialogs.front();
        QCOMPARE(d.request.title, QStringLiteral("ﾌｧｲﾙを開く"));
        QCOMPARE(d.request.filter, QStringLiteral("CSVﾌｧｲﾙ変換ﾛｸﾞ(*.log)|*.log"));
        QCOMPARE(d.request.flags, 4100);
        QCOMPARE(d.request.initialDir, folder);
        QVERIFY(QFile::exists(log));   // OK keeps the file
    }

    void displayLimit_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");       // what is shown, lines joined by CR LF; "*": not checked
        QTest::addColumn<bool>("tooLarge");
        QTest::addColumn<int>("linesShown");

        // 655 lines of 100 bytes, then 33 + 2 bytes, come to 65535: the largest file still shown
        // whole, with 656 lines.
        const QByteArray exact = hundredByteLines(655) + QByteArray(33, 'y') + "\r\n";
        QTest::newRow("exactly 65535 bytes") << exact << "*" << false << 656;
        // 65500 + 34 + 2 = 65536 bytes. The line that crosses the limit is dropped whole, not cut,
        // which leaves 655 lines.
        QTest::newRow("one byte more") << QByteArray(hundredByteLines(655) + QByteArray(34, 'y') + "\r\n") << "*" << true << 655;
        // The single line already exceeds the limit, so nothing is shown beside the warning.
        QTest::newRow("one line too long") << QByteArray(70000, 'z') << "" << true << 0;
        // The loaded text ends its last line with CR LF even where the file does not.
        QTest::newRow("last line without a line break")
            << QByteArray("a\r\nb") << "a\r\nb\r\n" << false << 2;
        // One leading tab is taken off a line: two tabs leave one, and a tab at the end of a line
        // stays.
        QTest::newRow("leading tabs") << QByteArray("\tone\r\n\t\ttwo\r\nthree\t\r\n")
                                      << "one\r\n\ttwo\r\nthree\t\r\n" << false << 3;
        // A bare LF also ends a line, and comes back as CR LF in the loaded text.
        QTest::newRow("Shift-JIS and LF") << toSjis(QStringLiteral("変換ﾛｸﾞ\n～①\n")) << "変換ﾛｸﾞ\r\n～①\r\n" << false << 2;
        QTest::newRow("empty file") << QByteArray() << "" << false << 0;
    }
    void displayLimit()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, tooLarge);
        QFETCH(int, linesShown);
        const QString path = fx->path(QStringLiteral("limit.log"));
        writeBytes(path, bytes);
        // The warning appears during formLoad, so its answer must be queued before that call.
        if (tooLarge)
            desk->expectBox(QStringLiteral("ﾌｧｲﾙｻｲｽﾞが大きいため、すべてを表示できません。"), QStringLiteral("ﾛｸﾞ表示"), vbExclamation);
        frmLogDg viewer;
        QString p = path;
        viewer.getLogFileName(p);
        auto* box = child<QPlainTextEdit>(&viewer, QStringLiteral("txtFile"));
        // The text box is disabled until formLoad has run, and enabled afterwards even for an
        // empty or shortened log.
        QVERIFY(!box->isEnabled());
        viewer.formLoad();
        QVERIFY(box->isEnabled());
        if (text != QLatin1String("*"))
            QCOMPARE(viewer.loadedText(), text);
        // Counting line ends gives the number of lines because the last line is terminated too.
        QCOMPARE(int(viewer.loadedText().count(QStringLiteral("\r\n"))), linesShown);
    }

    void logThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        const QString gone = QDir::tempPath() + QStringLiteral("/karumio-no-such.log");
        // The path stands above the message, separated by a blank line. With an empty path the
        // message stands alone, without the leading line breaks.
        QTest::newRow("missing file") << gone << gone + QStringLiteral("\r\n\r\nﾛｸﾞﾌｧｲﾙを開けません。");
        QTest::newRow("no path") << QString() << QStringLiteral("ﾛｸﾞﾌｧｲﾙを開けません。");
        // A folder exists under its path but cannot be opened as a log, so it must end in the same
        // message as a missing file.
        QTest::newRow("a folder") << QDir::tempPath() << QDir::tempPath() + QStringLiteral("\r\n\r\nﾛｸﾞﾌｧｲﾙを開けません。");
    }
    // A log that cannot be read still leaves a usable viewer: after the message the box is enabled
    // and empty.
    void logThatCannotBeRead()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        desk->expectBox(message, QStringLiteral("ﾛｸﾞ表示"), vbCritical);
        frmLogDg viewer;
        viewer.getLogFileName(path);
        viewer.formLoad();
        auto* box = child<QPlainTextEdit>(&viewer, QStringLiteral("txtFile"));
        QVERIFY(box->isEnabled());
        QCOMPARE(box->toPlainText(), QString());
    }

    void deleteButton_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("log present") << true;
        QTest::newRow("log gone meanwhile") << false;
    }
    // Deleting a log that has vanished since it was loaded counts as done: the window closes as
    // usual, and no message is expected.
    void deleteButton()
    {
        QFETCH(bool, present);
        const QString path = fx->path(QStringLiteral("delete.log"));
        writeBytes(path, "x\r\n");
        frmLogDg viewer;
        QString p = path;
        viewer.getLogFileName(p);
        viewer.formLoad();
        viewer.show();
        // Removed only after formLoad, so the viewer has already read the file and the delete
        // button is what meets the missing one.
        if (!present)
            QFile::remove(path);
        clickButton(&viewer, "cmdLogDel");
        QVERIFY(!viewer.isVisible());
        QVERIFY(!QFile::exists(path));
    }

    // The window starts at its designed size and can be resized and maximised; the text box
    // takes what the window gains; a long line scrolls sideways, or wraps when asked.
    void sizeAndLongLines()
    {
        const QString path = fx->path(QStringLiteral("long.log"));
        // The 600 characters are far wider than the text box at its designed size, which gives the
        // sideways scroll bar something to do.
        writeBytes(path, "short\r\n" + QByteArray(600, 'w') + "\r\n");
        frmLogDg viewer;
        QString p = path;
        viewer.getLogFileName(p);
        viewer.formLoad();
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QCOMPARE(viewer.size(), QSize(twipsToPixels(5910), twipsToPixels(4335)));
        QVERIFY(viewer.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(viewer.minimumSize().width() < viewer.width() && viewer.maximumSize().width() > 2000);

        auto* box = child<QPlainTextEdit>(&viewer, QStringLiteral("txtFile"));
        auto* wrap = child<QCheckBox>(&viewer, QStringLiteral("chkWrap"));
        QVERIFY(wrap && !wrap->isChecked());
        QCOMPARE(box->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(box->horizontalScrollBar()->maximum() > 0);
        const QSize boxBefore = box->size();
        viewer.resize(viewer.width() + 300, viewer.height() + 200);
        // Lets pending events run so that the layout has settled before sizes are compared. The
        // same wait follows the wrap change and the maximising.
        QTest::qWait(0);
        // The box gains exactly the 300 by 200 pixels the window gained; none of it goes to the
        // margins or buttons.
        QCOMPARE(box->size(), boxBefore + QSize(300, 200));
        auto* ok = child<QPushButton>(&viewer, QStringLiteral("cmdOK"));
        QVERIFY(viewer.rect().contains(ok->geometry()));

        wrap->click();
        QCOMPARE(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QTest::qWait(0);
        QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
        viewer.showMaximized();
        QTest::qWait(0);
        QVERIFY(viewer.isMaximized());
        // Wider than after the resize by 300, so maximising too hands its width on to the box.
        QVERIFY(box->width() > boxBefore.width() + 300);
    }
};

KARUMIO_TEST_MAIN(LogViewerTest)
#include "tst_logviewer.moc"
