/*
 * Types, inserts and commits text into line edits that carry FieldRules, then compares the text
 * left and the number of beeps. The limit counts bytes, with a full-width character as two, so
 * "abあ" is 4. Characters can be stopped as they are typed, and a rule on text changes trims
 * whatever gets in by another way. The TestDesktop has to exist before any input, since it is what
 * counts the beeps.
 */
#include "testsupport.h"
#include "testdesktop.h"
#include "typing.h"
#include "ui/fieldrules.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

class FieldRulesTest : public QObject {
    Q_OBJECT

private slots:
    void typing_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("beeps");
        // The enum goes through the table as an int and is cast back in typing().
        const int after = int(FieldRules::Limit::AfterTyping);
        const int before = int(FieldRules::Limit::BeforeTyping);
        QTest::newRow("after: 3 into 4") << after << QStringLiteral("abc") << QStringLiteral("d") << QStringLiteral("abcd") << 0;
        // 3 bytes and 2 more make 5, over the limit of 4, so the character is refused before it
        // enters.
        QTest::newRow("after: full refused at 3") << after << QStringLiteral("abc") << QStringLiteral("あ") << QStringLiteral("abc") << 1;
        QTest::newRow("after: full fits at 2") << after << QStringLiteral("ab") << QStringLiteral("あ") << QStringLiteral("abあ") << 0;
        QTest::newRow("after: full at 4") << after << QStringLiteral("abcd") << QStringLiteral("e") << QStringLiteral("abcd") << 1;
        // Only the 3 bytes already there are compared with 4, so the character gets in. The text
        // is then 5 bytes long and is cut back to "abc", with a single beep.
        QTest::newRow("before: full at 3 passes, then trimmed") << before << QStringLiteral("abc") << QStringLiteral("あ") << QStringLiteral("abc") << 1;
        QTest::newRow("before: at 4 refused") << before << QStringLiteral("abcd") << QStringLiteral("e") << QStringLiteral("abcd") << 1;
    }
    void typing()
    {
        QFETCH(int, limit);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(int, beeps);
        TestDesktop d;
        QLineEdit edit;
        // The starting text is set before the rules are installed, so it cannot cause a beep of
        // its own.
        edit.setText(start);
        edit.setCursorPosition(int(start.size()));
        FieldRules::install(&edit, 4, FieldRules::Limit(limit));
        typeText(&edit, typed);
        QCOMPARE(edit.text(), result);
        // "before" lets the full-width character in at 3 bytes; the change rule then trims it.
        QCOMPARE(d.beeps, beeps);
    }

    void pasteIsTrimmed()
    {
        TestDesktop d;
        QLineEdit edit;
        FieldRules::install(&edit, 5, FieldRules::Limit::AfterTyping);
        // insert() sends no key events, so only the rule on changes can act. Two characters take 4
        // of the 5 bytes, and the byte left over is not filled with half a character.
        edit.insert(QStringLiteral("あいうえ"));
        QCOMPARE(edit.text(), QStringLiteral("あい"));
        QCOMPARE(d.beeps, 1);
    }

    void inputMethodCommitStopsWhereTypingWould()
    {
        TestDesktop d;
        QLineEdit edit;
        edit.setText(QStringLiteral("ab"));
        edit.setCursorPosition(2);
        FieldRules::install(&edit, 7, FieldRules::Limit::AfterTyping);
        QInputMethodEvent im;
        // The commit arrives as one string but is taken character by character: 2 bytes for "ab",
        // then 4 and 6; the third would make 8, over 7. The rest costs one beep.
        im.setCommitString(QStringLiteral("あいう"));
        QApplication::sendEvent(&edit, &im);
        QCOMPARE(edit.text(), QStringLiteral("abあい"));
        QCOMPARE(d.beeps, 1);
    }

    void refuseRule()
    {
        TestDesktop d;
        QLineEdit edit;
        // The limit of 100 is out of reach, so the beep can only come from the refusal.
        auto* rules = FieldRules::install(&edit, 100, FieldRules::Limit::AfterTyping);
        rules->setRefuse([](const QString&, int, const QString& ch) { return ch == QStringLiteral("["); });
        QTest::keyClicks(&edit, QStringLiteral("0[3"));
        // The key after the refused one is still accepted.
        QCOMPARE(edit.text(), QStringLiteral("03"));
        QCOMPARE(d.beeps, 1);
    }

    void enterMovesOn()
    {
        TestDesktop d;
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* a = new QLineEdit(&w);
        auto* b = new QLineEdit(&w);
        layout->addWidget(a);
        layout->addWidget(b);
        FieldRules::install(a, 10, FieldRules::Limit::AfterTyping);
        w.show();
        // Focus can only be checked in a window that is really shown, hence the wait before
        // setFocus().
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(a->text(), QString());
        // b follows a in the tab order because it was created after it.
        QCOMPARE(QApplication::focusWidget(), b);
    }
};

KARUMIO_TEST_MAIN(FieldRulesTest)
#include "tst_fieldrules.moc"
