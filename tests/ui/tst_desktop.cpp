/*
 * Tests the layer between the program and its message boxes, file dialogs, beeps and help calls,
 * along with the helpers other tests use to answer them. The free functions msgBox(), beep() and
 * showHelp() go to the backend set with setDesktopBackend(), which here records each call and
 * returns prepared answers. The real backend is tried with an actual Qt file dialog and in the
 * mode that opens no windows. ModalAnswer acts while a modal call blocks, so it has to be
 * constructed before that call, and its verdict is read afterwards.
 */
#include "scripteddesktop.h"
#include "testdesktop.h"
#include "testsupport.h"
#include "ui/desktop.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void filters_data()
    {
        // The classic form alternates shown text and pattern, parted by "|". Qt wants one entry
        // per filter, parted by ";;", with the globs in the last brackets.
        QTest::addColumn<QString>("classic");
        QTest::addColumn<QString>("qt");
        // A text that ends in its own pattern is shown as it stands.
        QTest::newRow("table files")
            << QStringLiteral("ﾌｧｸｽ宛先表ﾌｧｲﾙ(*.mrv)|*.mrv|すべてのﾌｧｲﾙ(*.*)|*.*")
            << QStringLiteral("ﾌｧｸｽ宛先表ﾌｧｲﾙ(*.mrv);;すべてのﾌｧｲﾙ(*.*)");
        QTest::newRow("log files") << QStringLiteral("CSVﾌｧｲﾙ変換ﾛｸﾞ(*.log)|*.log") << QStringLiteral("CSVﾌｧｲﾙ変換ﾛｸﾞ(*.log)");
        // The brackets already hold the globs parted by blanks, as Qt reads them, so nothing is
        // added.
        QTest::newRow("several patterns, blank")
            << QStringLiteral("CSV(*.csv *.txt)|*.csv;*.txt") << QStringLiteral("CSV(*.csv *.txt)");
        // Otherwise the globs are added as the toolkit reads them.
        QTest::newRow("several patterns, semicolon")
            << QStringLiteral("CSV(*.csv;*.txt)|*.csv;*.txt")
            << QStringLiteral("CSV(*.csv;*.txt) (*.csv *.txt)");
        // The pattern decides, not the text: the brackets name *.mrv, so the real glob *.mrw is
        // added behind them.
        QTest::newRow("another pattern") << QStringLiteral("表(*.mrv)|*.mrw") << QStringLiteral("表(*.mrv) (*.mrw)");
        // An added "*.*" is written as "*", because as a glob it would leave out names without a
        // dot.
        QTest::newRow("no pattern in the text") << QStringLiteral("全部|*.*") << QStringLiteral("全部 (*)");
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
        // Failures are collected instead of failing the test, since two of them are provoked on
        // purpose and counted below.
        ScriptedDesktop d([&](const QString& why) { failures << why; });
        setDesktopBackend(&d);
        // An expectation is set before its box comes up and is used up by it. Its last argument is
        // the answer the box will return.
        d.expectBox(QStringLiteral("保存しますか？"), QStringLiteral("ｶﾙﾐｵ "), vbExclamation + vbYesNoCancel, vbNo);
        QCOMPARE(msgBox(QStringLiteral("保存しますか？"), vbExclamation + vbYesNoCancel, QStringLiteral("ｶﾙﾐｵ ")), int(vbNo));
        QVERIFY(failures.isEmpty());
        QCOMPARE(d.boxes.size(), std::size_t(1));
        // Icon and buttons arrive as one sum in a single argument; the record has to take them
        // apart again.
        QCOMPARE(d.boxes[0].icon(), int(vbExclamation));
        QCOMPARE(d.boxes[0].buttons(), int(vbYesNoCancel));

        // A box nobody expected fails and is answered with Cancel.
        QCOMPARE(msgBox(QStringLiteral("x"), vbOKCancel, QString()), int(vbCancel));
        QCOMPARE(failures.size(), 1);

        // A box with other text than expected fails too.
        d.expectBox(QStringLiteral("a"), QStringLiteral("t"), vbCritical);
        msgBox(QStringLiteral("b"), vbCritical, QStringLiteral("t"));
        // The list keeps growing: one failure from the unexpected box and one from the wrong text.
        QCOMPARE(failures.size(), 2);

        d.answerFileDialog(QStringLiteral("/tmp/a.mrv"));
        FileDialogRequest r;
        r.title = QStringLiteral("宛先表を開く");
        QCOMPARE(d.openFileDialog(r), QStringLiteral("/tmp/a.mrv"));
        QCOMPARE(d.dialogs.back().request.title, QStringLiteral("宛先表を開く"));

        // Called as free functions, so this also shows that they reach the backend set above.
        beep();
        showHelp(helpContext, 1000);
        QCOMPARE(d.beeps, 1);
        QCOMPARE(d.helps.back().context, 1000);
        // The backend is a local object, so the pointer to it has to be withdrawn before the
        // function ends.
        setDesktopBackend(nullptr);
    }

    // The real open dialog as the table commands show it: the toolkit's own dialog, in
    // Japanese, its filters shown as written, and "(*.*)" listing every file.
    void realOpenDialog()
    {
        QTemporaryDir dir;
        // One file per case: the table type, another extension, and no extension at all, which a
        // literal reading of "*.*" would miss.
        for (const char* name : {"a.mrv", "b.txt", "noext"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        FileDialogRequest r;
        r.title = QStringLiteral("宛先表を開く");
        r.filter = QStringLiteral("ﾌｧｸｽ宛先表ﾌｧｲﾙ(*.mrv)|*.mrv|すべてのﾌｧｲﾙ(*.*)|*.*");
        r.initialDir = dir.path();
        r.flags = fdFileMustExist | fdHideReadOnly;

        // Filled while the dialog is open and compared after it has closed. A failing QCOMPARE
        // inside the lambda would only leave the lambda, not the test.
        QString title;
        QStringList labels, buttons, filters, listedMrv, listedAll, typeNames;
        // The names the dialog lists once it shows `count` files (it reads the folder in the
        // background).
        auto listed = [](QFileDialog* d, int count) {
            QStringList names;
            // "listView" and the other object names used here belong to the inside of Qt's own
            // dialog, so a change of the Qt version may call for a change here.
            auto* view = d->findChild<QListView*>(QStringLiteral("listView"));
            (void)QTest::qWaitFor([view, count] { return view->model()->rowCount(view->rootIndex()) == count; }, 3000);
            // The model covers more than this folder, so rows are counted and read below the
            // view's root index. The names are sorted to make the result independent of the view's
            // order.
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                names << view->model()->index(row, 0, view->rootIndex()).data().toString();
            names.sort();
            return names;
        };
        ModalAnswer answer([&](QWidget* w, ModalAnswer& a) {
            auto* d = qobject_cast<QFileDialog*>(w);
            // check() records a failure but does not end the lambda, so the null pointer needs its
            // own return.
            a.check(d != nullptr, QStringLiteral("a file dialog of the toolkit"));
            if (!d)
                return;
            title = d->windowTitle();
            for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                labels << d->findChild<QLabel*>(QString::fromLatin1(name))->text();
            for (QAbstractButton* b : d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->buttons())
                buttons << b->text();
            auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; i < types->count(); ++i)
                filters << types->itemText(i);
            listedMrv = listed(d, 1);
            // setCurrentIndex() alone does not emit activated() or textActivated(), which
            // QComboBox sends only for a choice by the user. Both are therefore emitted by hand to
            // make the dialog apply the filter.
            types->setCurrentIndex(1);
            emit types->activated(1);
            emit types->textActivated(types->itemText(1));
            listedAll = listed(d, 4);
            // The type column, once the folder's details are read.
            auto* view = d->findChild<QListView*>(QStringLiteral("listView"));
            // Gives "name=type" for each row, column 2 being the type in Qt's file system model.
            // As long as the type is not known, the text ends in "=".
            auto typeColumn = [view] {
                QStringList out;
                for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                    const QModelIndex i = view->model()->index(row, 0, view->rootIndex());
                    out << i.data().toString() + QLatin1Char('=') + i.siblingAtColumn(2).data().toString();
                }
                out.sort();
                return out;
            };
            (void)QTest::qWaitFor([&] {
                const QStringList now = typeColumn();
                return std::none_of(now.begin(), now.end(), [](const QString& t) { return t.endsWith(QLatin1Char('=')); });
            }, 3000);
            // Read once more after the wait, even if it timed out, so that a missing type shows in
            // the comparison.
            typeNames = typeColumn();
            // Ends the modal call; without it openFileDialog() would not return until the time
            // limit.
            d->reject();
        });
        // Blocks until the lambda above has rejected the dialog. An empty path means cancelled.
        QCOMPARE(RealDesktop().openFileDialog(r), QString());
        // Comes before the comparisons, because if the lambda gave up early its own message
        // explains the empty lists.
        QVERIFY2(answer.ok(), qPrintable(answer.failures()));
        QCOMPARE(title, QStringLiteral("宛先表を開く"));
        QCOMPARE(labels, (QStringList{QStringLiteral("アドレス:"), QStringLiteral("ファイル名(&N):"),
                                      QStringLiteral("ファイルの種類:")}));
        QCOMPARE(buttons, (QStringList{QStringLiteral("開く(&O)"), QStringLiteral("キャンセル")}));
        QCOMPARE(filters, (QStringList{QStringLiteral("ﾌｧｸｽ宛先表ﾌｧｲﾙ(*.mrv)"), QStringLiteral("すべてのﾌｧｲﾙ(*.*)")}));
        // The folder stays in the list under the *.mrv filter, since name filters apply to files
        // and the user must be able to enter folders.
        QCOMPARE(listedMrv, (QStringList{QStringLiteral("a.mrv"), QStringLiteral("sub")}));
        QCOMPARE(listedAll, (QStringList{QStringLiteral("a.mrv"), QStringLiteral("b.txt"), QStringLiteral("noext"),
                                         QStringLiteral("sub")}));
        // The type names are the program's, in Japanese, a table file's included.
        QCOMPARE(typeNames, (QStringList{QStringLiteral("a.mrv=ｶﾙﾐｵ ファクス宛先表"), QStringLiteral("b.txt=TXT ファイル"),
                                     QStringLiteral("noext=ファイル"), QStringLiteral("sub=フォルダー")}));
    }

    void stderrAnswersDefaults()
    {
        // The switch outlasts the RealDesktop object, so it is set back at the end for the tests
        // that follow.
        setMessagesToStderr(true);
        RealDesktop real;
        QCOMPARE(real.msgBox(QStringLiteral("ﾊﾟﾗﾒｰﾀが不正です。"), vbCritical, QStringLiteral("ｶﾙﾐｵ")), int(vbOK));
        // No window opens and nobody is asked: OK for a plain message, Yes for Yes/No/Cancel.
        QCOMPARE(real.msgBox(QStringLiteral("q"), vbExclamation + vbYesNoCancel, QString()), int(vbYes));
        setMessagesToStderr(false);
    }

    // The tests' way of answering a modal window: a window the answer leaves open is rejected
    // when the time is up, so that exec() returns and the test fails instead of hanging.
    void modalAnswerEndsAWindowLeftOpen()
    {
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("stays"));
        // The check inside succeeds, so the only failure left to report is the window that was not
        // closed within 300 ms. Its object name appears in the message.
        ModalAnswer answer([](QWidget*, ModalAnswer& a) { a.check(true, QStringLiteral("seen")); }, 300);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(!answer.ok());
        QCOMPARE(answer.failures(), QStringLiteral("the modal window stays was left open"));
    }

    void modalAnswerReportsNoWindow()
    {
        ModalAnswer answer([](QWidget*, ModalAnswer&) {}, 100);
        // No exec() runs here, so QTRY_VERIFY has to keep the event loop turning for the time
        // limit to expire.
        QTRY_VERIFY(answer.finished());
        QVERIFY(!answer.ok());
        QCOMPARE(answer.failures(), QStringLiteral("no modal window came up"));
    }

    void modalAnswerCollectsItsChecks()
    {
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("題"));
        ModalAnswer answer([](QWidget* w, ModalAnswer& a) {
            // A failed comparison is noted and the lambda goes on to accept the dialog. The result
            // of exec() is therefore Accepted while ok() is false.
            a.checkEqual(w->windowTitle(), QStringLiteral("別"), QStringLiteral("caption"));
            qobject_cast<QDialog*>(w)->accept();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(!answer.ok());
        // Only the start is compared, which leaves the wording of the two values free.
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
        // All the answers are queued before the first exec(), because each window takes the next
        // one in line.
        answer.then([&](QWidget* w, ModalAnswer&) {
            seen << w->objectName();
            qobject_cast<QDialog*>(w)->reject();
        });
        // No third window ever opens. This answer is there to run out of time, and its lambda must
        // not add to seen.
        answer.then([&](QWidget* w, ModalAnswer&) { seen << w->objectName(); });
        QCOMPARE(first.exec(), int(QDialog::Accepted));
        QCOMPARE(second.exec(), int(QDialog::Rejected));
        // Both dialogs are closed by now, so this waits for the time limit of the third answer.
        QTRY_VERIFY(answer.finished());
        QCOMPARE(seen, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        QVERIFY(!answer.ok());
        QCOMPARE(answer.failures(), QStringLiteral("only 2 of 3 modal windows came up"));
    }
};

KARUMIO_TEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
