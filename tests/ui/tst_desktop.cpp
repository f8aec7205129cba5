#include "scripteddesktop.h"
#include "testdesktop.h"
#include "testsupport.h"
#include "ui/desktop.h"

#include <QDialog>
#include <QTest>

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void filters_data()
    {
        QTest::addColumn<QString>("classic");
        QTest::addColumn<QString>("qt");
        QTest::newRow("table files")
            << QStringLiteral("ﾌｧｸｽ宛先表ﾌｧｲﾙ(*.mrv)|*.mrv|すべてのﾌｧｲﾙ(*.*)|*.*")
            << QStringLiteral("ﾌｧｸｽ宛先表ﾌｧｲﾙ(*.mrv) (*.mrv);;すべてのﾌｧｲﾙ(*.*) (*)");
        QTest::newRow("several patterns")
            << QStringLiteral("CSV(*.csv;*.txt)|*.csv;*.txt")
            << QStringLiteral("CSV(*.csv;*.txt) (*.csv *.txt)");
        QTest::newRow("empty") << QString() << QString();
    }
    void filters()
    {
        QFETCH(QString, classic);
        QFETCH(QString, qt);
        QCOMPARE(toQtFilter(classic), qt);
    }

    void scriptedRecordsAndAnswers()
    {
        QStringList failures;
        ScriptedDesktop d([&](const QString& why) { failures << why; });
        setDesktopBackend(&d);
        d.expectBox(QStringLiteral("保存しますか？"), QStringLiteral("ｶﾙﾐｵ "), vbExclamation + vbYesNoCancel, vbNo);
        QCOMPARE(msgBox(QStringLiteral("保存しますか？"), vbExclamation + vbYesNoCancel, QStringLiteral("ｶﾙﾐｵ ")), int(vbNo));
        QVERIFY(failures.isEmpty());
        QCOMPARE(d.boxes.size(), std::size_t(1));
        QCOMPARE(d.boxes[0].icon(), int(vbExclamation));
        QCOMPARE(d.boxes[0].buttons(), int(vbYesNoCancel));

        // A box nobody expected fails and is answered with Cancel.
        QCOMPARE(msgBox(QStringLiteral("x"), vbOKCancel, QString()), int(vbCancel));
        QCOMPARE(failures.size(), 1);

        // A box with other text than expected fails too.
        d.expectBox(QStringLiteral("a"), QStringLiteral("t"), vbCritical);
        msgBox(QStringLiteral("b"), vbCritical, QStringLiteral("t"));
        QCOMPARE(failures.size(), 2);

        d.answerFileDialog(QStringLiteral("/tmp/a.mrv"));
        FileDialogRequest r;
        r.title = QStringLiteral("宛先表を開く");
        QCOMPARE(d.openFileDialog(r), QStringLiteral("/tmp/a.mrv"));
        QCOMPARE(d.dialogs.back().request.title, QStringLiteral("宛先表を開く"));

        beep();
        showHelp(helpContext, 1000);
        QCOMPARE(d.beeps, 1);
        QCOMPARE(d.helps.back().context, 1000);
        setDesktopBackend(nullptr);
    }

    void stderrAnswersDefaults()
    {
        RealDesktop::setMessagesToStderr(true);
        RealDesktop real;
        QCOMPARE(real.msgBox(QStringLiteral("ﾊﾟﾗﾒｰﾀが不正です。"), vbCritical, QStringLiteral("ｶﾙﾐｵ")), int(vbOK));
        QCOMPARE(real.msgBox(QStringLiteral("q"), vbExclamation + vbYesNoCancel, QString()), int(vbYes));
        RealDesktop::setMessagesToStderr(false);
    }

    // The tests' way of answering a modal window: a window the answer leaves open is rejected
    // when the time is up, so that exec() returns and the test fails instead of hanging.
    void modalAnswerEndsAWindowLeftOpen()
    {
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("stays"));
        ModalAnswer answer([](QWidget*, ModalAnswer& a) { a.check(true, QStringLiteral("seen")); }, 300);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(!answer.ok());
        QCOMPARE(answer.failures(), QStringLiteral("the modal window stays was left open"));
    }

    void modalAnswerReportsNoWindow()
    {
        ModalAnswer answer([](QWidget*, ModalAnswer&) {}, 100);
        QTest::qWait(250);
        QVERIFY(!answer.ok());
        QCOMPARE(answer.failures(), QStringLiteral("no modal window came up"));
    }

    void modalAnswerCollectsItsChecks()
    {
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("題"));
        ModalAnswer answer([](QWidget* w, ModalAnswer& a) {
            a.checkEqual(w->windowTitle(), QStringLiteral("別"), QStringLiteral("caption"));
            qobject_cast<QDialog*>(w)->accept();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(!answer.ok());
        QVERIFY2(answer.failures().startsWith(QStringLiteral("caption: ")), qPrintable(answer.failures()));
    }

    // Windows that come up one after the other are answered in turn; an answer whose window
    // never came is reported.
    void modalAnswerTakesWindowsInTurn()
    {
        QDialog first;
        first.setObjectName(QStringLiteral("first"));
        QDialog second;
        second.setObjectName(QStringLiteral("second"));
        QStringList seen;
        ModalAnswer answer(
            [&](QWidget* w, ModalAnswer&) {
                seen << w->objectName();
                qobject_cast<QDialog*>(w)->accept();
            },
            300);
        answer.then([&](QWidget* w, ModalAnswer&) {
            seen << w->objectName();
            qobject_cast<QDialog*>(w)->reject();
        });
        answer.then([&](QWidget* w, ModalAnswer&) { seen << w->objectName(); });
        QCOMPARE(first.exec(), int(QDialog::Accepted));
        QCOMPARE(second.exec(), int(QDialog::Rejected));
        QTest::qWait(450);
        QCOMPARE(seen, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        QVERIFY(!answer.ok());
        QCOMPARE(answer.failures(), QStringLiteral("only 2 of 3 modal windows came up"));
    }
};

KARUMIO_TEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
