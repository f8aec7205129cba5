// vCard files through the store: address books as mail programs, phones and the RFC examples
// write them → the individuals registered and what the log says; the correction hand-over of
// interactive mode; the limits of the streaming reader; a full table written and read back.
#include "helper_store.h"

#include "store/cp932.h"
#include "store/vcard.h"
#include "store/vn_vcard.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <vector>

namespace {

// KARUMIO_FIXTURES has to be a plain string literal, because it is joined with "/vcard/" at
// compile time inside QStringLiteral.
QString fixture(const QString& name)
{
    return QStringLiteral(KARUMIO_FIXTURES "/vcard/") + name;
}

// Asks the store for the log's name and decodes the whole file from Shift-JIS. Without a log name
// the result is empty, so a test looking for a line fails on its own comparison. The CR LF line
// ends stay in the text.
QString logText()
{
    QString path;
    if (VN_getLogFileName(path) != kVnOk)
        return {};
    return fromSjis(fileBytes(path));
}

// An individual as "name|reading|department|fax|telephone|e-mail|memo", the department's line
// break shown as "/".
QString entryText(const KojinRecord& r)
{
    QString busho = FIELD_TEXT(r, busho);
    busho.replace(QStringLiteral("\r\n"), QStringLiteral("/"));
    return QStringList{FIELD_TEXT(r, name), FIELD_TEXT(r, yomi), busho, FIELD_TEXT(r, faxNo),
                       FIELD_TEXT(r, telNo), FIELD_TEXT(r, email), FIELD_TEXT(r, memo)}
        .join(QLatin1Char('|'));
}

// The individuals in the order allEntries() gives them. The tests compare the whole list, so a
// missing, an additional or a moved entry fails alike.
QStringList registered()
{
    QStringList out;
    for (int idx : allEntries()) {
        // Groups share the index range with individuals but do not fit KojinRecord, so they are
        // passed over.
        if (isGroupIdx(idx))
            continue;
        KojinRecord r{};
        (void)VN_readKojin(r, int16_t(idx));
        // The status of the read is dropped; a failed read can only show as a text that differs
        // from the expected one.
        out << entryText(r);
    }
    return out;
}

struct Run {
    // The call that ends the run is not in here, only those that dealt with a card.
    QList<int> results;      // of each read
    // Stays 0 when the file cannot be opened, so a test that expects 0 has to compare the
    // registered entries as well.
    int logged = 0;
};

// Reads the file as the import does (batchMode 0), registering every clean record.
Run readFile(const QString& path, int16_t readMode = 1)
{
    Run run;
    if (VN_CSVRead_Open(path, kVCardFile, 1, 2025, 6, 30, 0) != kVnOk)
        return run;
    // These live outside the loop because they are handed back to the reader with each call. The
    // last result r is needed after the loop too, to choose the way of closing.
    int16_t status = 0, no = 1, requested = 0, k = 0, g = 0, r = 0;
    int32_t pos = 0;
    // The guard ends the loop if the reader never reports its end. 5000 leaves ample room for the
    // 1024 cards of the full table.
    for (int guard = 0; guard < 5000; ++guard) {
        // A new, cleared record for each card, so that a field the card lacks cannot keep the
        // value of the card before.
        KojinRecord rec{};
        clearKojinRec(rec);
        r = VN_CSVRead_Kojin(kVCardFile, rec, status, no, requested, 0, k, 0, nullptr, 0, pos, 0, readMode);
        // Checked before the result is stored: at either end there is no card to register.
        if (r == kCsvCannotGoOn || status == kCsvStatusNone)
            break;
        run.results << r;
        // Only 0 means a clean record. Any other result leaves the table as it is, and the run
        // goes on with the next card.
        if (r == 0)
            (void)VN_writeKojin(rec, 0, requested);
        // Counts faulty cards as well, since it stands outside the condition.
        ++no;
    }
    (void)g;
    // Closing delivers the number of logged cards, so it has to come before the result is taken
    // over and before a test reads the log.
    int16_t logged = 0;
    (void)VN_CSVRead_Close(r == kCsvCannotGoOn ? kCsvEndCannotRead : kCsvEndNormal, logged);
    run.logged = logged;
    return run;
}

} // namespace

// QtTest runs init() and cleanup() around each test function and each data row. The temporary
// directory is shared by them all and goes away with the object.
class TestVCard : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    // Sets the XDG homes before the first table is created, so that whatever follows these
    // variables is written to the temporary directory and not to the home of the user running the
    // tests.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    }
    // Each row expects nothing but its own entries, so creating the table must give an empty one
    // even where t.mrv is left from the row before.
    void init() { QCOMPARE(VN_createDataBase(dir_.filePath(QStringLiteral("t.mrv"))), kVnOk); }
    // Runs after a failed test too, so the next init() does not meet a table still open. After
    // roundTrip() it closes the second table.
    void cleanup() { (void)VN_closeDataBase(1); }

    // Files as the programs write them → the individuals registered (error mode), how many
    // cards or records the log lists as not registered, and lines it holds.
    void clients_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("logged");
        // Each text must equal a whole line of the log, hence the leading tab in the lines that
        // quote the card.
        QTest::addColumn<QStringList>("logHas");

        // The name in Latin letters is expected as its own reading, so the first two fields are
        // equal. A Japanese name gets no such help, as the Gmail row shows.
        QTest::newRow("Thunderbird 4.0, a contact without fax")
            << "thunderbird.vcf"
            << QStringList{"Anna Schmidt|Anna Schmidt|Beispiel GmbH/Vertrieb|+49 30 1234568|+49 30 1234567|anna@beispiel.de|Kunde seit 2019"}
            << 1 << QStringList{"13行目 ｶｰﾄﾞ: ﾌｧｸｽ番号: ﾌｧｸｽ番号がありません。", "\tFN:Jan Novak", "ｶﾙﾐｵ vCardﾌｧｲﾙ変換ﾛｸﾞ"};
        // The company card has the company as its name, and its department stays empty instead of
        // repeating it.
        QTest::newRow("iPhone 3.0: X-PHONETIC, labels, photo, company card")
            << "iphone.vcf"
            << QStringList{"山田 太郎|やまだ たろう|山田商事株式会社/営業部 第一課|03-1234-5679|03-1234-5678|taro@yamada.example.jp|",
                           "株式会社カルミオ|かぶしきがいしゃかるみお||06-6543-2100|||"}
            << 0 << QStringList{};
        // A warning is written to the log but does not count as a card not registered: 0 logged,
        // yet a line is expected.
        QTest::newRow("Android 2.1: UTF-8 quoted-printable, soft line breaks")
            << "android.vcf"
            << QStringList{"佐藤 花子|さとう はなこ||045-222-3333|080-4444-5555||月曜定休 午後のみ受付の取引先です"}
            << 0 << QStringList{"1行目: (警告) メモ: 改行を空白にしました。 「佐藤 花子」"};
        // In Shift-JIS the second byte of 表 and of ソ is 0x5C, the code of the backslash. A reader
        // that looked for escapes before decoding would damage this name and memo.
        QTest::newRow("Japanese phone 2.1: Shift-JIS, SOUND;X-IRMC-N, quoted-printable")
            << "keitai_sjis.vcf"
            << QStringList{"鈴木 一郎|ｽｽﾞｷ ｲﾁﾛｳ||0312345670|0312345671|ichiro@example.ne.jp|表計算ソフト担当",
                           "表 ソノ子|ｵﾓﾃ ｿﾉｺ||0471-23-4567|||"}
            << 0 << QStringList{};
        // The "tel:" prefix is not part of the number that gets registered. The card without a fax
        // number is refused and accounts for the one logged.
        QTest::newRow("RFC 6350 example and SORT-AS, tel: URIs")
            << "rfc6350.vcf"
            << QStringList{"高橋 健|たかはし けん||+81-3-5555-0101|+81-3-5555-0100|ken@example.jp|"}
            << 1 << QStringList{"1行目 ｶｰﾄﾞ: ﾌｧｸｽ番号: ﾌｧｸｽ番号がありません。"};
        QTest::newRow("RFC 2426 examples, folded lines")
            << "rfc2426.vcf"
            << QStringList{"Frank Dawson|Frank Dawson|Lotus Development Corporation|+1-919-676-9564|+1-919-676-9515|Frank_Dawson@Lotus.com|",
                           "Tim Howes|Tim Howes|Netscape Communications Corp.|+1-415-528-4164|+1-415-937-3419|howes@netscape.com|"}
            << 0 << QStringList{};
        // An individual holds one fax number, so a card with two becomes two individuals. The name
        // gets the kind of number in brackets; the reading, department, telephone and e-mail are
        // the same in both.
        QTest::newRow("Outlook 2003 2.1: two fax numbers by type, code page 932")
            << "outlook.vcf"
            << QStringList{"John Miller(勤務先)|John Miller|Contoso Ltd./Purchasing|(425) 555-0101|(425) 555-0100|john@contoso.example|",
                           "John Miller(自宅)|John Miller|Contoso Ltd./Purchasing|(425) 555-0199|(425) 555-0100|john@contoso.example|",
                           "伊藤 誠|いとう まこと|伊藤工務店/設計部|03-3333-4445|||"}
            << 0 << QStringList{};
        QTest::newRow("Gmail 3.0: a Japanese name without reading is not invented one")
            << "gmail.vcf"
            << QStringList{"Priya Raman|Priya Raman|Raman & Co|+91 80 4000 1234|||"}
            << 1 << QStringList{"1行目 ｶｰﾄﾞ: ふりがな: ｶｰﾄﾞにふりがながありません。", "\tFN:中村 由美"};
        // The comma and the semicolon in the department belong to the text. Only the "/" stands
        // for the break between company and section.
        QTest::newRow("Evolution 3.0: quoted types, escapes, folding inside a character")
            << "evolution.vcf"
            << QStringList{"小林 健|こばやし けん|小林物流, 株式会社/配送;第二|0263-12-3456|0263-12-3450||午前中は倉庫 午後は事務所"}
            << 0 << QStringList{};
        QTest::newRow("Mac Address Book 3.0")
            << "mac.vcf"
            << QStringList{"渡辺 直子|わたなべ なおこ|渡辺設計事務所|092-111-2222|092-111-2220||"}
            << 0 << QStringList{};
        // With both numbers of one kind the type cannot tell the entries apart, so they are
        // numbered FAX1 and FAX2.
        QTest::newRow("Lotus Notes 2.1: two fax numbers of one kind")
            << "lotus.vcf"
            << QStringList{"Marco Rossi(FAX1)|Marco Rossi|Esempio S.p.A.|+39 02 1234 5678|+39 02 1234 5600||",
                           "Marco Rossi(FAX2)|Marco Rossi|Esempio S.p.A.|+39 02 1234 5679|+39 02 1234 5600||"}
            << 0 << QStringList{};
        // Each fault costs its whole card: two logged, none registered.
        QTest::newRow("a value over the limit, a file cut inside a card")
            << "too_long.vcf" << QStringList{} << 2
            << QStringList{"1行目 ｶｰﾄﾞ: NOTE の値が長すぎます(8192ﾊﾞｲﾄまで)。",
                           "7行目 ｶｰﾄﾞ: END:VCARD がありません(ﾌｧｲﾙの途中で終わっています)。"};
        QTest::newRow("no vCard file") << "not_vcard.vcf" << QStringList{} << 1
                                       << QStringList{"vCardﾌｧｲﾙではありません(BEGIN:VCARD がありません)。"};
    }
    void clients()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, entries);
        QFETCH(int, logged);
        QFETCH(QStringList, logHas);
        const Run run = readFile(fixture(file));
        QCOMPARE(registered(), entries);
        QCOMPARE(run.logged, logged);
        // Split into lines, so that contains() asks for an equal line and not for a piece of one.
        const QStringList log = logText().split(QStringLiteral("\r\n"));
        for (const QString& line : logHas)
            QVERIFY2(log.contains(line), qPrintable(line + QStringLiteral("\n--- log:\n") + log.join(u'\n')));
    }

    // Interactive mode: the card without a reading is handed to the correction window (102)
    // with its name and fax number, the reading left for the user; declined, it is logged.
    void correctionHandOver()
    {
        QCOMPARE(VN_CSVRead_Open(fixture(QStringLiteral("gmail.vcf")), kVCardFile, 1, 2025, 6, 30, 0), kVnOk);
        int16_t status = 0, no = 1, requested = 0;
        int32_t pos = 0;
        KojinRecord rec{};
        clearKojinRec(rec);
        // The last argument, 0, selects interactive mode, where readFile() passes 1. The card
        // comes back as correctable instead of going straight to the log.
        QCOMPARE(VN_CSVRead_Kojin(kVCardFile, rec, status, no, requested, 0, 0, 0, nullptr, 0, pos, 0, 0), kCsvCorrectable);
        // The second field is empty: no reading was made up from the name.
        QCOMPARE(entryText(rec), QStringLiteral("中村 由美|||052-777-8888||yumi@nakamura.example|"));
        // Stands for the user declining the correction. It has to run before the file is closed,
        // since the count and the log text checked below come from it.
        QCOMPARE(VN_RewriteLogInfoAndOutputMsg(), kVnOk);
        // In a batch run the same card is an error at once.
        int16_t logged = 0;
        (void)VN_CSVRead_Close(kCsvEndNormal, logged);
        QCOMPARE(logged, 1);
        QVERIFY(logText().contains(QStringLiteral("「登録しない」が選ばれたため、登録しませんでした。")));
        // Opened anew to meet the same first card again, this time with the batch argument set to
        // 1.
        QCOMPARE(VN_CSVRead_Open(fixture(QStringLiteral("gmail.vcf")), kVCardFile, 1, 2025, 6, 30, 0), kVnOk);
        QCOMPARE(VN_CSVRead_Kojin(kVCardFile, rec, status, no, requested, 0, 0, 0, nullptr, 1, pos, 0, 0), kCsvNotRegistered);
        (void)VN_CSVRead_Close(kCsvEndNormal, logged);
    }

    // Values the table cannot hold as given are changed and say so: characters Shift-JIS
    // lacks, full-width digits of telephone numbers.
    void warnings()
    {
        // The fax number is given in full-width characters, which must arrive as the plain
        // "03-12".
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zoë Dvořák\r\nX-PHONETIC-LAST-NAME:ぞえ\r\n"
                                "TEL;TYPE=FAX:\xEF\xBC\x90\xEF\xBC\x93\xE2\x88\x92\xEF\xBC\x91\xEF\xBC\x92\r\nEND:VCARD\r\n";
        const QString path = dir_.filePath(QStringLiteral("w.vcf"));
        QVERIFY(writeBytes(path, card));
        const Run run = readFile(path);
        QCOMPARE(run.logged, 0);
        // ë, ř and á become one "?" each, while the reading and the changed number are kept.
        QCOMPARE(registered(), QStringList{"Zo? Dvo??k|ぞえ||03-12|||"});
        const QString log = logText();
        QVERIFY(log.contains(QStringLiteral("(警告) 名前: ｼﾌﾄJISにない文字を「?」にしました。")));
        // The text stops at the open bracket, so what the message says inside it is left open
        // here. That is why the log is searched as a whole and not by line.
        QVERIFY(log.contains(QStringLiteral("(警告) ﾌｧｸｽ番号: 全角の数字や記号を半角にしました(")));
    }

    // Memory stays bounded: a huge photo passes by, a huge kept value makes its card faulty,
    // and reading goes on with the next card.
    void boundedReading()
    {
        // Three cards: one with 3 MB of photo, one with a 1 MB fax number, and a small one that
        // shows the reader has found its place again.
        QByteArray bytes = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Photo\r\nPHOTO;ENCODING=b;TYPE=JPEG:";
        bytes += QByteArray(3 * 1024 * 1024, 'A');
        bytes += "\r\nTEL;TYPE=FAX:1\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Huge\r\nTEL;TYPE=FAX:";
        bytes += QByteArray(1024 * 1024, '2');
        bytes += "\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Next\r\nTEL;TYPE=FAX:3\r\nEND:VCARD\r\n";
        // QBuffer works on the array itself and not on a copy, so bytes has to outlive the reader
        // and stay unchanged.
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        VCardReader reader(&buffer);
        VCard card;
        QVERIFY(reader.next(card));
        QCOMPARE(card.fn, QStringLiteral("Photo"));
        QVERIFY(card.faults.isEmpty());
        // The raw text kept for the card must not contain the photo either.
        QVERIFY(card.raw.size() < 4096);
        // next() returns true for a faulty card as well; the caller has to look at faults before
        // using it.
        QVERIFY(reader.next(card));
        QCOMPARE(card.faults, QStringList{QStringLiteral("TEL の値が長すぎます(8192ﾊﾞｲﾄまで)。")});
        // The long value is dropped, not cut to the limit. The card object is the one that held
        // the Photo card, so this also shows that next() starts it afresh.
        QVERIFY(card.tels.empty());
        QVERIFY(reader.next(card));
        QCOMPARE(card.fn, QStringLiteral("Next"));
        QVERIFY(!reader.next(card));
        // The position counts the bytes passed over as well, so at the end it equals the size of
        // the file.
        QCOMPARE(reader.position(), qint64(bytes.size()));
    }

    // A full table (1024 individuals, groups of 50) written and read into an empty table
    // gives the same individuals; the groups are on their members' cards.
    void roundTrip()
    {
        QStringList before;
        for (int i = 1; i <= kMaxKojin; ++i) {
            KojinRecord r{};
            clearKojinRec(r);
            // Every third name is in Latin letters with a comma, a semicolon and a backslash, the
            // characters that vCard text has to escape.
            const bool latin = i % 3 == 0;
            setFieldText(latin ? QStringLiteral("Name %1, Co; \\x").arg(i) : QStringLiteral("宛先　%1号").arg(i), r.name, 40);
            setFieldText(latin ? QStringLiteral("Name %1, Co; \\x").arg(i) : QStringLiteral("あてさき %1ごう").arg(i), r.yomi, 80);
            // The divisors 2, 4 and 5 mix filled and empty fields: entry 1 has a department and a
            // telephone number but no memo, entry 20 has only the memo of the three.
            if (i % 2)
                setFieldText(QStringLiteral("営業部\r\n第%1課, 本社").arg(i), r.busho, 82);
            // Padded to four digits, so entry 1 gets "03-0001,,9". The commas must survive in the
            // TEL value without a backslash, as checked below.
            setFieldText(QStringLiteral("03-%1,,9").arg(i, 4, 10, QLatin1Char('0')), r.faxNo, 100);
            if (i % 4)
                setFieldText(QStringLiteral("03-9999-%1").arg(i), r.telNo, 32);
            setFieldText(QStringLiteral("u%1@example.jp").arg(i), r.email, 32);
            if (i % 5 == 0)
                setFieldText(QStringLiteral("ﾒﾓ: 午前のみ; 担当 %1").arg(i), r.memo, 64);
            QCOMPARE(VN_writeKojin(r, 0, 0), kVnOk);
            before << entryText(r);
        }
        for (int g = 0; g < 20; ++g) {
            GroupRecord gr = makeGroup(QStringLiteral("グループ%1").arg(g + 1), QStringLiteral("ぐるーぷ"));
            std::vector<int16_t> members;
            // Group g takes the entries g * 50 + 1 to g * 50 + 50: the first 1 to 50, the last 951
            // to 1000. Entries 1001 to 1024 stay in no group.
            for (int m = 0; m < 50; ++m)
                members.push_back(int16_t(g * 50 + m + 1));
            // Must agree with the count passed to VN_writeGroup and with the length of the member
            // list.
            gr.memberCount = 50;
            QCOMPARE(VN_writeGroup(gr, 0, 50, members.data()), kVnOk);
        }
        const QString path = dir_.filePath(QStringLiteral("all.vcf"));
        QCOMPARE(VN_VCardWrite(path), kVnOk);
        // The line length check splits at LF only, so the CR still counts: 75 bytes and the CR
        // make 76.
        const QByteArray written = fileBytes(path);
        // The line end belongs to the pattern; without it "グループ10" would match too.
        QVERIFY(written.contains("CATEGORIES:グループ1\r\n"));
        QVERIFY(written.contains("TEL;TYPE=WORK,FAX:03-0001,,9\r\n"));
        // Every line is folded to at most 75 bytes.
        for (const QByteArray& line : written.split('\n'))
            QVERIFY(line.size() <= 76);

        (void)VN_closeDataBase(1);
        // A second file, so the cards are read into a table that holds none of the entries yet.
        QCOMPARE(VN_createDataBase(dir_.filePath(QStringLiteral("u.mrv"))), kVnOk);
        const Run run = readFile(path);
        QCOMPARE(run.logged, 0);
        // Compared in order, so the export, the import and allEntries() together must keep the
        // order of writing.
        QCOMPARE(registered(), before);
    }
};

// Runs with a QCoreApplication only, so no display is needed and no widget may be used in these
// tests.
QTEST_GUILESS_MAIN(TestVCard)
#include "tst_vcard.moc"
