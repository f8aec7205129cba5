// The rules of a record: the faults each check gives and their order, the choice names, the
// department's lines, whole records, and the code page's sequences that the rules measure with.
#include "store/cp932.h"
#include "store/recordrules.h"

#include <QtTest>

#include <cstring>

// The data tables carry both types through QTest's metatype storage, so they must be declared at
// global scope before the first addColumn uses them.
Q_DECLARE_METATYPE(RecField)
Q_DECLARE_METATYPE(RecordFaults)

namespace {

// Faults written as "field:code" pairs, so that a table row reads at a glance and a failure
// names what differs.
QString describe(const RecordFaults& faults)
{
    // The pairs keep the order of the list, so comparing two texts checks the order of faults as
    // well. No faults give an empty text.
    QStringList out;
    for (const RecordFault& f : faults)
        out << QStringLiteral("%1:%2").arg(int(f.field)).arg(int(f.code));
    return out.join(QLatin1Char(' '));
}

RecordFault fault(RecField field, RuleCode code)
{
    return {field, code};
}

// An individual that breaks no rule.
KojinRecord goodKojin()
{
    KojinRecord rec;
    // The record starts as zeros, and each text below gets one byte less than its field, which
    // keeps a NUL at the end.
    std::memset(&rec, 0, sizeof rec);
    setFieldText(QStringLiteral("山田太郎"), rec.name, sizeof rec.name - 1);
    setFieldText(QStringLiteral("やまだたろう"), rec.yomi, sizeof rec.yomi - 1);
    setFieldText(QStringLiteral("営業部\r\n第一課"), rec.busho, sizeof rec.busho - 1);
    setFieldText(QStringLiteral("03-1234-5678"), rec.faxNo, sizeof rec.faxNo - 1);
    setFieldText(QStringLiteral("12"), rec.boxNo, sizeof rec.boxNo - 1);
    rec.naisen = 2;
    // 5 is accepted, while wholeKojin sets 6 and expects badChoice.
    rec.okonomi = 5;
    // Option 1 goes with the box number 12 set above. Tests that add relay fields to this record
    // therefore create a conflict unless they clear the box first.
    rec.sendOption = 1;
    return rec;
}

} // namespace

class TestRecordRules : public QObject {
    Q_OBJECT

private slots:
    // The position of a name in its list is the stored value, so する at index 1 is what choiceName
    // gives for 1. Reordering a list would change the meaning of saved records. The leading ::
    // reaches the free function behind the slot's name.
    void choiceNames()
    {
        QCOMPARE(::choiceNames(Choice::lineType), QStringList({"外線", "内線", "しない"}));
        QCOMPARE(::choiceNames(Choice::comMode), QStringList({"Ｇ３自動", "Ｇ４自動", "国際通信"}));
        QCOMPARE(::choiceNames(Choice::sendOption), QStringList({"なし", "親展送信", "中継同報"}));
        QCOMPARE(::choiceNames(Choice::relayOutput), QStringList({"しない", "する"}));
        QCOMPARE(choiceName(Choice::relayOutput, 1), QStringLiteral("する"));
        // A byte the list does not have shows as its number, so a damaged value stays visible.
        QCOMPARE(choiceName(Choice::lineType, 3), QStringLiteral("3"));
        QCOMPARE(comModeText(-1), QStringLiteral("-1"));
    }

    void text_data()
    {
        QTest::addColumn<RecField>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");   // -1: accepted
        const int ok = -1;
        QTest::newRow("required name empty") << RecField::name << "" << int(RuleCode::notSet);
        QTest::newRow("required group reading empty") << RecField::groupYomi << "" << int(RuleCode::notSet);
        QTest::newRow("optional memo empty") << RecField::memo << "" << ok;
        // Lengths are measured in code page bytes: 20 kanji of 2 bytes fill the 40 exactly, and
        // the single letter added in the next row is byte 41.
        QTest::newRow("name of 40 bytes") << RecField::name << QString(20, QChar(u'山')) << ok;
        QTest::newRow("name of 41 bytes") << RecField::name << QString(20, QChar(u'山')) + "a" << int(RuleCode::tooLong);
        // The same kana would take more than one byte each in UTF-8; in code page 932 these 32
        // characters are 32 bytes and still fit.
        QTest::newRow("half-width kana count one byte") << RecField::telNo << QString(32, QChar(u'ｱ')) << ok;
        QTest::newRow("tab in the memo") << RecField::memo << "a\tb" << int(RuleCode::controlChar);
        QTest::newRow("DEL in the name") << RecField::name << "a\x7f" << int(RuleCode::controlChar);
        QTest::newRow("line break in the e-mail") << RecField::email << "a\r\nb" << int(RuleCode::controlChar);
        // The department is the one field in these rows where CR LF is accepted, since it has two
        // lines. The e-mail row above refuses the same text.
        QTest::newRow("line break in the department") << RecField::busho << "a\r\nb" << ok;
        // The text has 51 characters and breaks both rules, so the row fixes which check comes
        // first.
        QTest::newRow("control before length") << RecField::name << QString(50, u'a') + "\t" << int(RuleCode::controlChar);
    }
    void text()
    {
        QFETCH(RecField, field);
        QFETCH(QString, text);
        QFETCH(int, code);
        const std::optional<RuleCode> got = checkText(field, text);
        // The code is turned into a plain int, with -1 for no fault, so accepted and refused texts
        // go through one comparison.
        QCOMPARE(got ? int(*got) : -1, code);
    }

    void faxNumber_data()
    {
        QTest::addColumn<QString>("fax");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("digits, blanks and symbols") << "+81 (3) 1234-5678 #*" << true;
        QTest::newRow("tilde, the last printable") << "~" << true;
        // Printable ASCII alone is not enough: the bracket is refused although it lies below the
        // tilde accepted above.
        QTest::newRow("[") << "03[1]" << false;
        QTest::newRow("full-width digit") << QStringLiteral("０３") << false;
        // This kana is a single byte in the code page, so a check on byte length alone would let
        // it through.
        QTest::newRow("half-width katakana") << QStringLiteral("ｱ") << false;
        QTest::newRow("tab") << "03\t1" << false;
    }
    void faxNumber()
    {
        QFETCH(QString, fax);
        QFETCH(bool, accepted);
        // checkFaxNumber returns the fault, so an empty result means the number is accepted.
        QCOMPARE(!checkFaxNumber(fax), accepted);
    }

    // The line rule itself is tested through VN_checkComField; here only which fault wins and
    // that a text and its bytes agree.
    void departmentFaults()
    {
        const QString forty(40, u'a');
        // The first line has 41 bytes and the text has three lines, so both rules are broken and
        // the number of lines is reported first. Without the third line, the next check gives
        // lineTooLong.
        QCOMPARE(checkDepartment(forty + "b\r\nb\r\nc"), std::optional(RuleCode::tooManyLines));
        QCOMPARE(checkDepartment(forty + "b\r\nb"), std::optional(RuleCode::lineTooLong));
        // Both lines are exactly at the limit: 20 double-byte characters make 40 bytes, and so do
        // 40 letters.
        QCOMPARE(checkDepartment(QString(20, u'課') + "\r\n" + forty), std::nullopt);
        // 21 double-byte characters make 42 bytes. This call passes the converted bytes, where the
        // ones above pass text.
        QCOMPARE(checkDepartment(toSjis(QString(21, u'課'))), std::optional(RuleCode::lineTooLong));
    }

    void departmentLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const QString forty(40, u'a');
        QTest::newRow("one line") << "営業部" << "営業部" << "";
        QTest::newRow("split at CR LF") << "営業部\r\n第一課" << "営業部" << "第一課";
        QTest::newRow("40 bytes stay on one line") << forty << forty << "";
        // Without a line break the text is cut after 40 bytes, and the rest, "bc", becomes the
        // second line.
        QTest::newRow("41st byte begins line two") << forty + "bc" << forty << "bc";
        // The kanji would take bytes 40 and 41. It is not split but moves whole to the second
        // line, which leaves the first with 39 bytes.
        QTest::newRow("double-byte character across the end")
            << QString(39, u'a') + "課x" << QString(39, u'a') << "課x";
        // Here the cut counts columns and not bytes: each kana takes two of the 40, so 20 fit and
        // the 21st goes to the second line, although all 21 would be only 21 bytes.
        QTest::newRow("half-width kana take two columns") << QString(21, u'ｱ') << QString(20, u'ｱ') << "ｱ";
    }
    void departmentLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QString a, b;
        ::departmentLines(text, a, b);
        QCOMPARE(a, first);
        QCOMPARE(b, second);
    }

    // Every fault of both transmission options and their order; the windows take the first,
    // the readers log them all.
    void transmission_data()
    {
        QTest::addColumn<QStringList>("fields");   // box number, password, station, list
        QTest::addColumn<int>("output");
        // -1 stands for a row that names no option. Where one is named, 1 belongs to the box and 2
        // to the relay, the same values as in the made column.
        QTest::addColumn<int>("option");
        QTest::addColumn<RecordFaults>("faults");
        QTest::addColumn<int>("made");             // the option the fields make
        using F = RecField;
        using C = RuleCode;
        QTest::newRow("nothing") << QStringList{"", "", "", ""} << 0 << -1 << RecordFaults{} << 0;
        QTest::newRow("box 200 with 0000") << QStringList{"200", "0000", "", ""} << 0 << -1 << RecordFaults{} << 1;
        QTest::newRow("box without password") << QStringList{"7", "", "", ""} << 0 << -1 << RecordFaults{} << 1;
        // Both fields are wrong and both faults are listed, the box number before the password.
        QTest::newRow("box 0, password of three")
            << QStringList{"0", "123", "", ""} << 0 << -1
            << RecordFaults{fault(F::boxNo, C::badNumber), fault(F::boxPass, C::badPassword)} << 1;
        QTest::newRow("box 1000") << QStringList{"1000", "", "", ""} << 0 << -1
                                  << RecordFaults{fault(F::boxNo, C::badNumber)} << 1;
        // The fault is placed on the empty box number and not on the password that was filled in.
        // The password alone still makes option 1.
        QTest::newRow("password without box") << QStringList{"", "1234", "", ""} << 0 << -1
                                              << RecordFaults{fault(F::boxNo, C::passwordWithoutBox)} << 1;
        QTest::newRow("relay 99 with a list") << QStringList{"", "", "99", "1,#2,3*"} << 1 << -1 << RecordFaults{} << 2;
        QTest::newRow("station 100, bad list")
            << QStringList{"", "", "100", "#0"} << 0 << -1
            << RecordFaults{fault(F::relayId, C::badNumber), fault(F::dohoList, C::badList)} << 2;
        // Turning the output on is enough to make the relay option, even with no station and no
        // list.
        QTest::newRow("output on alone") << QStringList{"", "", "", ""} << 1 << -1
                                         << RecordFaults{fault(F::relayOutput, C::outputWithoutRelay)} << 2;
        // As with the password, the fault names the field that is missing: a list alone points to
        // the station, and in the next row a station alone points to the list.
        QTest::newRow("list without station") << QStringList{"", "", "", "1"} << 0 << -1
                                              << RecordFaults{fault(F::relayId, C::listWithoutId)} << 2;
        QTest::newRow("station without list") << QStringList{"", "", "5", ""} << 0 << -1
                                              << RecordFaults{fault(F::dohoList, C::idWithoutList)} << 2;
        QTest::newRow("list past the field's bytes")
            << QStringList{"", "", "5", QString(65, u'1')} << 0 << -1 << RecordFaults{fault(F::dohoList, C::badList)} << 2;
        // The conflict belongs to no single field, so its field is none. The option made is the
        // box, which takes precedence over the relay.
        QTest::newRow("both options") << QStringList{"5", "", "5", "1"} << 0 << -1
                                      << RecordFaults{fault(F::none, C::boxAndRelay)} << 1;
        // The named option contradicts the fields. The fault goes to sendOption, while the option
        // made still follows the fields: relay, 2.
        QTest::newRow("option box, relay given") << QStringList{"", "", "5", "1"} << 0 << 1
                                                 << RecordFaults{fault(F::sendOption, C::relayWithBoxOption)} << 2;
        QTest::newRow("option relay, box given") << QStringList{"5", "", "", ""} << 0 << 2
                                                 << RecordFaults{fault(F::sendOption, C::boxWithRelayOption)} << 1;
        // Option 0 with a box filled in is no contradiction, and the fields still make option 1.
        QTest::newRow("option none, box given") << QStringList{"5", "", "", ""} << 0 << 0 << RecordFaults{} << 1;
    }
    void transmission()
    {
        QFETCH(QStringList, fields);
        QFETCH(int, output);
        QFETCH(int, option);
        QFETCH(RecordFaults, faults);
        QFETCH(int, made);
        // The values fill the members by position. The first four are all texts, so swapping two
        // of them would compile without complaint and test something else.
        const Transmission t{fields[0], fields[1], fields[2], fields[3], output, option};
        QCOMPARE(describe(checkTransmission(t)), describe(faults));
        QCOMPARE(int(transmissionOption(t)), made);
    }

    // A box or relay set into a record that holds the other option is refused before its own
    // fields are looked at.
    void entryIntoRecord()
    {
        KojinRecord rec = goodKojin();
        // Station 5 with list 1 is a complete relay, so the refusal comes only from box 12, which
        // goodKojin puts in the record.
        QCOMPARE(describe(checkRelayEntry(rec, "5", "1", 0)),
                 describe({fault(RecField::sendOption, RuleCode::boxSetAlready)}));
        // Replacing box 12 by 13 stays within the same option and is allowed.
        QVERIFY(checkBoxEntry(rec, "13", "").empty());
        std::memset(rec.boxNo, 0, sizeof rec.boxNo);
        // With the box cleared, the output flag alone is enough for the record to count as holding
        // a relay.
        rec.relayOutput = 1;
        // Box 0 would be a bad number by itself, but only relaySetAlready is reported, which shows
        // that the other option is checked first.
        QCOMPARE(describe(checkBoxEntry(rec, "0", "")),
                 describe({fault(RecField::sendOption, RuleCode::relaySetAlready)}));
        // The record now holds the relay option itself, so nothing blocks the entry and its own
        // fields are judged: output on with neither station nor list.
        QCOMPARE(describe(checkRelayEntry(rec, "", "", 1)),
                 describe({fault(RecField::relayOutput, RuleCode::outputWithoutRelay)}));
    }

    void wholeKojin()
    {
        QVERIFY(checkKojin(goodKojin()).empty());

        KojinRecord rec = goodKojin();
        // A NUL in the first byte makes the name empty, whatever bytes follow it.
        rec.name[0] = '\0';
        std::memset(rec.memo, 'm', sizeof rec.memo);   // no terminating NUL
        setFieldText(QStringLiteral("03[1]"), rec.faxNo, sizeof rec.faxNo - 1);
        setFieldText(QStringLiteral("a\r\nb\r\nc"), rec.busho, sizeof rec.busho - 1);
        rec.comMode = 3;
        rec.okonomi = 6;
        // Station and list are valid together, but box 12 is still in the record, so the only
        // transmission fault is the conflict between the two.
        setFieldText(QStringLiteral("5"), rec.relayId, sizeof rec.relayId - 1);
        setFieldText(QStringLiteral("1"), rec.dohoList, sizeof rec.dohoList - 1);
        using F = RecField;
        using C = RuleCode;
        // The order is fixed by the check and not by the assignments above: texts first, then the
        // choices, and the transmission fault last.
        QCOMPARE(describe(checkKojin(rec)),
                 describe({fault(F::name, C::notSet), fault(F::busho, C::tooManyLines),
                           fault(F::faxNo, C::badFaxChar), fault(F::memo, C::tooLong),
                           fault(F::comMode, C::badChoice), fault(F::okonomi, C::badChoice),
                           fault(F::none, C::boxAndRelay)}));
    }

    void wholeGroup()
    {
        GroupRecord rec;
        std::memset(&rec, 0, sizeof rec);
        setFieldText(QStringLiteral("営業"), rec.name, sizeof rec.name - 1);
        setFieldText(QStringLiteral("えいぎょう"), rec.yomi, sizeof rec.yomi - 1);
        // The number of members is passed separately from the record. The maximum itself is
        // accepted, and one more gives the fault below.
        QVERIFY(checkGroup(rec, kMaxGroupMembers).empty());
        rec.yomi[0] = '\0';
        QCOMPARE(describe(checkGroup(rec, kMaxGroupMembers + 1)),
                 describe({fault(RecField::groupYomi, RuleCode::notSet),
                           fault(RecField::members, RuleCode::tooManyMembers)}));
    }

    // The one table of code page 932 sequences that the converter, the repair's check and the
    // search all take.
    void codePageSequences()
    {
        QCOMPARE(sjisChar('A'), u'A');
        QCOMPARE(sjisChar(0xB1), u'ｱ');
        QCOMPARE(sjisChar(0x82, 0xA0), u'あ');
        // This is the full-width tilde of the Windows code page; some other Shift_JIS tables give
        // the wave dash here, which is a different character.
        QCOMPARE(sjisChar(0x81, 0x60), u'～');
        // A NUL result also means that a sequence has no character, as the next two lines show, so
        // a caller must handle byte 0 itself if the difference matters.
        QCOMPARE(sjisChar(0), u'\0');
        QCOMPARE(sjisChar(0x82, 0x20), u'\0');   // no trail byte
        QCOMPARE(sjisChar(0xEF, 0x40), u'\0');   // a pair of the user-defined area's gap
        // The NEC and IBM extensions give some characters twice: ∵ is 81 E6 and 87 9A.
        QList<uint16_t> because;
        int count = 0;
        forEachSjisChar([&](uint16_t sequence, char16_t u) {
            ++count;
            if (u == u'∵')
                because << sequence;
        });
        // Three sequences lead to this one character, so the way back from Unicode has to choose
        // one. The comparison also requires the walk to visit them in ascending order.
        QCOMPARE(because, QList<uint16_t>({0x81E6, 0x879A, 0xFA5B}));
        // A lower bound is enough to catch a table that is cut short or a walk that ends early.
        QVERIFY(count > 7000);
    }
};

QTEST_GUILESS_MAIN(TestRecordRules)
#include "tst_recordrules.moc"
