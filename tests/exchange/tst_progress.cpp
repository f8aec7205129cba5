// The progress window of imports and of check and repair: the lines its label shows, its
// caption and its hiding.
#include "testsupport.h"
#include "exchange/frmMsg.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

namespace {

// The lines the window's label shows.
QString shownText(frmMsg* w)
{
    // A missing label gives a marker text that no row expects, so the comparison fails with a
    // readable difference instead of a null pointer being used.
    auto* label = w->findChild<QLabel*>(QStringLiteral("lblMsg"));
    return label ? label->text() : QStringLiteral("(no label)");
}

} // namespace

class TestProgress : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each data row. Rows such as "start" leave the window up, and without
    // the unload its caption and text could carry over into the next row.
    void cleanup() { unloadProgressWindow(); }

    void byteProgress_data()
    {
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("posAfter");
        QTest::newRow("start") << 0 << 4000 << QStringLiteral("処理  0 ％ 終了") << true << 0;
        QTest::newRow("empty file") << 0 << 0 << QStringLiteral("処理  0 ％ 終了") << false << 0;
        QTest::newRow("half") << 2000 << 4000 << QStringLiteral("処理  50 ％ 終了") << true << 2000;
        // 1 of 4000 is 0.025 percent and would round to 0, but past the start the least shown is
        // 1. In the next row 1 of 200 is 0.5, which rounds to the even 0 and is raised to 1 as
        // well.
        QTest::newRow("below one percent") << 1 << 4000 << QStringLiteral("処理  1 ％ 終了") << true << 1;
        QTest::newRow("half a percent rounds to even") << 1 << 200 << QStringLiteral("処理  1 ％ 終了") << true << 1;
        QTest::newRow("two and a half to two") << 5 << 200 << QStringLiteral("処理  2 ％ 終了") << true << 5;
        // Reaching the total exactly hides the window and keeps the position. Going past the
        // total, or having a position with a total of 0, also shows 100 and hides, but sets the
        // position to 1.
        QTest::newRow("done") << 4000 << 4000 << QStringLiteral("処理  100 ％ 終了") << false << 4000;
        QTest::newRow("past the total") << 5000 << 4000 << QStringLiteral("処理  100 ％ 終了") << false << 1;
        QTest::newRow("no total") << 7 << 0 << QStringLiteral("処理  100 ％ 終了") << false << 1;
    }

    void byteProgress()
    {
        QFETCH(int, pos);
        QFETCH(int, total);
        QFETCH(QString, text);
        QFETCH(bool, visible);
        QFETCH(int, posAfter);
        frmMsg* w = showProgressWindow(nullptr);
        // The position needs a variable of its own because dispProgress can change it: 5000 of
        // 4000 comes back as 1.
        int32_t p = pos;
        int32_t t = total;
        (void)dispProgress(p, t);
        QCOMPARE(shownText(w), text);
        QCOMPARE(w->isVisible(), visible);
        QCOMPARE(p, posAfter);
        // The caption is set by the call at position 0, so it is compared for those rows alone.
        if (pos == 0)
            QCOMPARE(w->windowTitle(), QStringLiteral("データ読み出し"));
    }

    void countProgress_data()
    {
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        // Each row starts with a new window, so the caption is filled at position 0 and stays
        // empty in the later rows. At position 0 kind 1 sets no text, while kind 0 already shows 0
        // percent.
        QTest::newRow("repair start") << 0 << 1 << QStringLiteral("宛先表ﾌｧｲﾙの検査/修復") << QString();
        QTest::newRow("repair half") << 1024 << 1 << QString() << QStringLiteral("修復中...\n\n 50 ％ 終了");
        QTest::newRow("repair first step") << 1 << 1 << QString() << QStringLiteral("修復中...\n\n 1 ％ 終了");
        QTest::newRow("repair end") << 2048 << 1 << QString() << QStringLiteral("修復中...\n\n 100 ％ 終了");
        QTest::newRow("read start") << 0 << 0 << QStringLiteral("データ読み出し") << QStringLiteral("処理  0 ％ 終了");
        QTest::newRow("read step") << 512 << 0 << QString() << QStringLiteral("処理  25 ％ 終了");
        // Kind 2 leaves both caption and text untouched, though the window stays up.
        QTest::newRow("other kind") << 512 << 2 << QString() << QString();
    }

    void countProgress()
    {
        QFETCH(int, pos);
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        frmMsg* w = showProgressWindow(nullptr);
        int16_t p = int16_t(pos);
        int16_t t = 2048;
        int16_t k = int16_t(kind);
        (void)dispCountProgress(p, t, k);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(shownText(w), text);
        QVERIFY(w->isVisible());   // the caller closes it
    }

    void unloadLeavesNoWindow()
    {
        showProgressWindow(nullptr);
        unloadProgressWindow();
        QVERIFY(frmMsg::instance() == nullptr);
        int32_t p = 5;
        int32_t t = 10;
        (void)dispProgress(p, t);   // no window: nothing to show, none made
        QVERIFY(frmMsg::instance() == nullptr);
    }
};

KARUMIO_TEST_MAIN(TestProgress)
#include "tst_progress.moc"
