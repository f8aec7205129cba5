// Check and repair of table files through the store's repair run: each named damage with its
// result, the empty-group flag and what the repaired file holds; files that are no tables; a
// healthy full table; saving over the damaged file; the run's arguments; the fuzzing seeds.
#include "damagedtables.h"
#include "helper_store.h"

#include "store/cp932.h"
#include "store/tablefile.h"
#include "store/tablerepair.h"
#include "store/vn.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using damaged::Damage;

namespace {

// One line per entry: an individual's texts and choice bytes, a group's name and members.
QStringList describe(const DestTable& t)
{
    QStringList lines;
    // An entry number belongs either to an individual or to a group. kojin() gives a null pointer
    // for a group's number, and that alone picks the branch.
    for (int16_t idx : t.allEntries()) {
        if (const KojinRecord* k = t.kojin(idx)) {
            lines << QStringLiteral("%1 name=%2 yomi=%3 fax=%4 fav=%5 com=%6")
                         .arg(idx)
                         .arg(FIELD_TEXT(*k, name), FIELD_TEXT(*k, yomi), FIELD_TEXT(*k, faxNo))
                         .arg(k->okonomi)
                         .arg(k->comMode);
        } else {
            QStringList members;
            for (int16_t m : *t.members(idx))
                members << QString::number(m);
            lines << QStringLiteral("%1 name=%2 members=%3")
                         .arg(idx)
                         .arg(FIELD_TEXT(*t.group(idx), name), members.join(QLatin1Char(',')));
        }
    }
    return lines;
}

// The description of the table that keeps every intact entry, with the row's edits: "-n"
// removes entry n, a line replaces the line of its entry.
QStringList expectedLines(const QStringList& edits, Damage damage = Damage::none)
{
    // The map is keyed by entry number, so values() comes out in ascending order whatever order
    // the edits have. The comparison with describe() relies on allEntries() giving that same
    // order.
    QMap<int, QString> lines;
    for (const QString& l : describe(damaged::intactTable(damage)))
        lines[l.section(QLatin1Char(' '), 0, 0).toInt()] = l;
    // For "-3" the text after the sign is the key, so entry 3 is removed. For "16385 name=営業
    // members=1,2" the part before the first blank is the key, so the whole line of 16385 is
    // replaced; an edit has to spell out the full line, not just the changed field.
    for (const QString& e : edits) {
        if (e.startsWith(QLatin1Char('-')))
            lines.remove(e.mid(1).toInt());
        else
            lines[e.section(QLatin1Char(' '), 0, 0).toInt()] = e;
    }
    return lines.values();
}

// Outcome of one pass over the slots. steps counts the calls that returned kVnOk, so a pass that
// stopped early shows as a number below 2048; noMembers becomes 1 as soon as one group reports an
// empty member list.
struct Walk {
    int steps = 0;
    int16_t noMembers = 0;
};

// Hands every slot to the run as the check and repair command does.
Walk walkAll(int32_t& run, int32_t& found)
{
    Walk w;
    for (int idx = 1; idx <= kMaxKojin; ++idx) {
        // The same found variable goes into each call, so the kinds of damage add up over the
        // pass. The two 1s ask for mending; checkOnlyKeepsBytes() passes 0, 0 to have damage
        // reported and left as it is.
        if (VN_repairKjnData(int16_t(idx), run, found, 1, 1) != kVnOk)
            return w;
        ++w.steps;
    }
    for (int idx = kFirstGroupIdx; idx <= kLastGroupIdx; ++idx) {
        // The flag is set back for each group and copied to noMembers only when it is 1, so a
        // later group with members cannot wipe out an earlier finding.
        int16_t flag = 0;
        if (VN_repairGrpData(int16_t(idx), run, found, 1, 1, flag) != kVnOk)
            return w;
        if (flag == 1)
            w.noMembers = 1;
        ++w.steps;
    }
    return w;
}

} // namespace

// The tests drive a run in the order the store expects: VN_startFileRepair(), the slot calls,
// VN_getRepairResult(), VN_endFileRepair(). The result has to be fetched before the end call,
// because a finished run answers -1.
class TestRepair : public QObject {
    Q_OBJECT

private slots:
    void damages_data();
    void damages();

    void refusedFiles_data();
    void refusedFiles();

    void healthyFullTable();
    void saveOverTheDamagedFile();
    void failedSaveLeavesNoFile();
    void runArguments();
    void checkOnlyKeepsBytes();
    void unwalkedSlotsAreMendedOnSave();

    void fuzzSeedsGiveReadableTables();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // One folder serves the whole test object, so files written by one data row are still there
    // for the next. Tests that reuse a name have to clear or overwrite it themselves.
    QTemporaryDir dir_;
};

// The result is a sum of two kinds. In these rows 1 goes with files the normal reader refuses,
// such as broken checksums, counts or lists, and 2 with files it still opens although a record
// holds bad contents. A file with both gives 3.
void TestRepair::damages_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<bool>("opensBefore");   // the normal reader takes the damaged file
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("noMembers");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("lost");   // entries that could not be kept

    // The default note "" is contained in any text, so a row without a note accepts whatever the
    // run wrote. Only for result 0 does damages() insist on an empty note.
    auto row = [](const char* name, Damage d, bool opens, int result, int flag, QStringList edits,
                  const char* note = "", int lost = 0) {
        QTest::newRow(name) << int(d) << opens << result << flag << edits << QString::fromLatin1(note) << lost;
    };
    row("healthy", Damage::none, true, 0, 0, {});
    row("flipped byte in a text", Damage::textByteFlipped, false, 1, 0,
        {QStringLiteral("2 name=伊藤 花子 yomi=いとう fax=02-3201-2222 fav=0 com=0")}, "body checksum");
    row("flipped byte in the header count", Damage::headerCountFlipped, false, 1, 0, {}, "header damaged");
    // The group survives with the part of its list that can still be read, here member 5. As the
    // list is not empty, the empty-group flag stays 0.
    row("truncated in a group's members", Damage::truncatedInGroup, false, 1, 0,
        {QStringLiteral("16387 name=会議 members=5")}, "member list of group 16387");
    // Here the cut falls before the group's record is complete, so there is nothing to keep: the
    // entry disappears and counts as one lost, unlike the cut in the member list above.
    row("truncated in a group's record", Damage::truncatedInGroupRecord, false, 1, 0,
        {QStringLiteral("-16387")}, "group cut inside its record", 1);
    row("garbage appended", Damage::garbageAppended, false, 1, 0, {}, "bytes after the body");
    row("member naming a deleted entry", Damage::memberOfDeleted, false, 1, 0, {});
    // The group itself is kept with an empty list. This raises the flag but loses no entry, so
    // lost stays 0.
    row("only member deleted", Damage::onlyMemberDeleted, false, 1, 1,
        {QStringLiteral("16387 name=会議 members=")});
    row("invalid lead byte", Damage::invalidLeadByte, true, 2, 0,
        {QStringLiteral("1 name=青木 一郎? yomi=あおき fax=03-3201-1111 fav=0 com=0")});
    // The expected name is 40 letters long, the alphabet of 26 followed by A to N, which is 14
    // more. The other fields of the entry must come through unchanged.
    row("missing NUL", Damage::missingNul, true, 2, 0,
        {QStringLiteral("4 name=ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN yomi=えとう fax=045-201-4444 fav=0 com=0")});
    row("choice bytes out of range", Damage::choiceOutOfRange, true, 2, 0,
        {QStringLiteral("5 name=加藤 美咲 yomi=かとう fax=03-5555-0001 fav=0 com=0")});
    // With number 2 present twice, one record is dropped and no entry 3 is left. Group 16385 is
    // therefore expected with members 1 and 2 only, and the lost count is 1.
    row("repeated index number", Damage::repeatedIndex, false, 1, 0,
        {QStringLiteral("-3"), QStringLiteral("16385 name=営業 members=1,2")},
        "individual number 2 repeated, dropped", 1);
    row("member count wrong", Damage::memberCountWrong, false, 1, 0, {}, "member list of group 16385");
    row("member count beyond any group", Damage::memberCountTooLarge, false, 1, 0, {},
        "member list of group 16385");
    // Result 3 is 1 + 2: the unreadable character in entry 1 gives the 2, the structural damage
    // gives the 1, and the emptied group 16387 raises the flag as well.
    row("both kinds and a group without members", Damage::bothKinds, false, 3, 1,
        {QStringLiteral("1 name=青木 一郎? yomi=あおき fax=03-3201-1111 fav=0 com=0"),
         QStringLiteral("16387 name=会議 members=")});
    // Wrong counts with valid checksums: the body's own lengths keep every entry.
    row("counts wrong, checksums valid", Damage::countsWrong, false, 1, 0, {},
        "counts corrected to 5 individuals and 5 groups");
    row("individual count one too high", Damage::kojinCountOneHigh, false, 1, 0, {},
        "counts corrected to 5 individuals and 5 groups");
    row("group count one too low", Damage::groupCountOneLow, false, 1, 0, {},
        "counts corrected to 5 individuals and 5 groups");
}

void TestRepair::damages()
{
    QFETCH(int, damage);
    QFETCH(bool, opensBefore);
    QFETCH(int, result);
    QFETCH(int, noMembers);
    QFETCH(QStringList, edits);
    QFETCH(QString, note);
    QFETCH(int, lost);

    const QByteArray bytes = damaged::damagedFile(Damage(damage));
    const QString file = path(QStringLiteral("damaged.mrv"));
    const QString out = path(QStringLiteral("repaired.mrv"));
    // All rows save to the same name. Without the removal, a repaired file from the previous row
    // could stand in for a save that did not happen.
    QFile::remove(out);
    QVERIFY(writeBytes(file, bytes));
    std::optional<DestTable> before;
    QCOMPARE(loadTableFile(file, before) == FileResult::ok, opensBefore);

    int32_t run = 0;
    int32_t found = 0;
    RepairNote buffer;
    QCOMPARE(VN_startFileRepair(file, run, buffer, found), kVnOk);
    const QString noteText = QString::fromLatin1(buffer.data());
    QVERIFY2(noteText.contains(note), qPrintable(noteText));
    // A healthy file must leave the note empty; the contains() check before it could not notice an
    // unwanted text, since it passes for an empty expected note.
    QVERIFY2(result != 0 || noteText.isEmpty(), qPrintable(noteText));
    const Walk w = walkAll(run, found);
    // 1024 individual slots and 1024 group slots, 16385 to 17408, make 2048. Slots without an
    // entry count too, so the number is the same for every damage.
    QCOMPARE(w.steps, 2048);
    QCOMPARE(int(VN_getRepairResult(run, found)), result);
    QCOMPARE(int(found), result);
    QCOMPARE(int(w.noMembers), noMembers);
    QCOMPARE(int(VN_getRepairLostCount(run)), lost);
    // The argument after the target path selects the save: 0 goes with an empty path and writes
    // nothing, 1 writes to another file, 2 replaces the checked file and keeps a backup. The last
    // argument is the status of the run so far, 0 here.
    QCOMPARE(VN_endFileRepair(run, file, found, buffer, out, 1, 0), kVnOk);

    QCOMPARE(fileBytes(file), bytes);   // the damaged file is only read
    std::optional<DestTable> repaired;
    QCOMPARE(loadTableFile(out, repaired), FileResult::ok);
    QCOMPARE(describe(*repaired), expectedLines(edits, Damage(damage)));
    if (edits.isEmpty())   // nothing of the contents was lost: the healthy file comes back
        QCOMPARE(fileBytes(out), serializeTable(damaged::intactTable(Damage(damage))));
    QCOMPARE(VN_openDataBase(out), kVnOk);
    QCOMPARE(VN_closeDataBase(1), kVnOk);

    // The whole repair at once, as the fuzzing harness runs it, comes to the same.
    std::optional<DestTable> once;
    int16_t onceFound = 0;
    bool onceEmpty = false;
    QCOMPARE(repairTableBytes(bytes, once, onceFound, onceEmpty), FileResult::ok);
    QCOMPARE(int(onceFound), result);
    QCOMPARE(onceEmpty, noMembers == 1);
    // Comparing the serialized bytes ties both ways of repair together: a change to the
    // slot-by-slot run that is not matched in repairTableBytes() fails here, even if describe()
    // shows no difference.
    QCOMPARE(serializeTable(*once), fileBytes(out));
}

// The expected codes are 10 for a path that cannot be read as a file, 11 for contents that are no
// table, 12 for a newer version and 14 for a table cut before its header is complete.
void TestRepair::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("asDirectory");
    QTest::addColumn<int>("result");

    const QByteArray healthy = damaged::damagedFile(Damage::none);
    QByteArray newer = healthy;
    newer[8] = 2;
    damaged::seal(newer);
    QByteArray newerDamaged = newer;
    // This flips one bit after seal() and does not seal again, so the contents no longer match the
    // checksums. The row still expects 12: the version has to be judged before the damage, or a
    // newer file would be "repaired" by rules that do not fit it.
    newerDamaged[40] = char(newerDamaged[40] ^ 0x10);
    QTest::newRow("another kind of file") << QByteArray("PK\x03\x04 not a table at all") << false << 11;
    QTest::newRow("empty") << QByteArray() << false << 11;
    QTest::newRow("newer version") << newer << false << 12;
    QTest::newRow("newer version, damaged") << newerDamaged << false << 12;
    QTest::newRow("cut inside the header") << healthy.left(20) << false << 14;
    // Five bytes that agree with the start of the magic number count as a cut table, 14, whereas
    // an empty file gives 11.
    QTest::newRow("only part of the magic number") << healthy.left(5) << false << 14;
    QTest::newRow("a directory") << QByteArray() << true << 10;
}

void TestRepair::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, asDirectory);
    QFETCH(int, result);
    const QString file = path(QStringLiteral("refused.mrv"));
    // The name may be left over as a directory or as a file, and each call removes just its own
    // kind, so both are needed before the row creates what it wants.
    QDir(file).removeRecursively();
    QFile::remove(file);
    if (asDirectory)
        QVERIFY(QDir().mkpath(file));
    else
        QVERIFY(writeBytes(file, bytes));

    int32_t run = 0;
    int32_t found = 0;
    RepairNote buffer;
    const int16_t r = VN_startFileRepair(file, run, buffer, found);
    QCOMPARE(int(r), result);
    // The refusal code is handed on as the status, and ending is expected to succeed even though
    // the start was refused. Callers can thus end a run without looking at how it began.
    QCOMPARE(VN_endFileRepair(run, file, found, buffer, QString(), 0, r), kVnOk);
    if (!asDirectory)
        QCOMPARE(fileBytes(file), bytes);
    QCOMPARE(int(VN_startFileRepair(path(QStringLiteral("missing.mrv")), run, buffer, found)), 10);
}

void TestRepair::healthyFullTable()
{
    const QByteArray bytes = serializeTable(damaged::fullTable());
    const QString file = path(QStringLiteral("full.mrv"));
    QVERIFY(writeBytes(file, bytes));

    int32_t run = 0;
    int32_t found = 0;
    RepairNote buffer;
    QCOMPARE(VN_startFileRepair(file, run, buffer, found), kVnOk);
    const Walk w = walkAll(run, found);
    QCOMPARE(w.steps, 2048);
    QCOMPARE(VN_getRepairResult(run, found), int16_t(0));
    QCOMPARE(w.noMembers, int16_t(0));
    QCOMPARE(VN_endFileRepair(run, file, found, buffer, QString(), 0, 0), kVnOk);
    QCOMPARE(fileBytes(file), bytes);

    // The tolerant reader reads a healthy table exactly as it was written.
    std::optional<DestTable> again;
    // Both start with values opposite to the expected ones, so the checks below fail if the call
    // leaves them unwritten.
    int16_t f = -1;
    bool empty = true;
    QCOMPARE(repairTableBytes(bytes, again, f, empty), FileResult::ok);
    QCOMPARE(f, int16_t(0));
    QVERIFY(!empty);
    QCOMPARE(serializeTable(*again), bytes);
}

void TestRepair::saveOverTheDamagedFile()
{
    const QString file = path(QStringLiteral("over.mrv"));
    const QString backup = file + QStringLiteral(".bak");
    const QByteArray bytes = damaged::damagedFile(Damage::truncatedInGroup);
    QVERIFY(writeBytes(file, bytes));
    QVERIFY(writeBytes(backup, "an older backup"));
    // Access is narrowed to the owner so that the check on the backup further down means
    // something: a backup created with default permissions could be readable by group or others.
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    int32_t run = 0;
    int32_t found = 0;
    RepairNote buffer;
    QCOMPARE(VN_startFileRepair(file, run, buffer, found), kVnOk);
    walkAll(run, found);
    QCOMPARE(VN_endFileRepair(run, file, found, buffer, file, 2, 0), kVnOk);
    std::optional<DestTable> t;
    QCOMPARE(loadTableFile(file, t), FileResult::ok);
    QCOMPARE(describe(*t), expectedLines({QStringLiteral("16387 name=会議 members=5")}));
    QCOMPARE(VN_openDataBase(file), kVnOk);
    QCOMPARE(VN_closeDataBase(1), kVnOk);
    // The damaged file stays beside it, one copy, readable by whom the original was.
    QCOMPARE(fileBytes(backup), bytes);
    QVERIFY(!(QFile::permissions(backup) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));

    // A file saved by someone else after the check is not replaced.
    QVERIFY(writeBytes(file, bytes));
    QCOMPARE(VN_startFileRepair(file, run, buffer, found), kVnOk);
    walkAll(run, found);
    // A valid table plus one zero byte differs from what the run has read. The save must then fail
    // and leave both this file and the earlier backup as they are.
    const QByteArray theirs = serializeTable(damaged::sampleTable()) + QByteArray(1, '\0');
    QVERIFY(writeBytes(file, theirs));
    QCOMPARE(VN_endFileRepair(run, file, found, buffer, file, 2, 0), kVnWriteFailed);
    QCOMPARE(fileBytes(file), theirs);
    QCOMPARE(fileBytes(backup), bytes);
}

void TestRepair::failedSaveLeavesNoFile()
{
    const QString file = path(QStringLiteral("nosave.mrv"));
    const QByteArray bytes = damaged::damagedFile(Damage::garbageAppended);
    QVERIFY(writeBytes(file, bytes));
    // The parent folders do not exist, so the target cannot be created and the save has to fail.
    const QString target = path(QStringLiteral("no/such/folder/out.mrv"));
    int32_t run = 0;
    int32_t found = 0;
    RepairNote buffer;
    QCOMPARE(VN_startFileRepair(file, run, buffer, found), kVnOk);
    walkAll(run, found);
    QCOMPARE(VN_endFileRepair(run, file, found, buffer, target, 1, 0), kVnWriteFailed);
    QVERIFY(!QFile::exists(target));
    QCOMPARE(fileBytes(file), bytes);
    QCOMPARE(VN_getRepairResult(run, found), int16_t(-1));   // the run is over all the same
}

void TestRepair::runArguments()
{
    const QString file = path(QStringLiteral("args.mrv"));
    QVERIFY(writeBytes(file, damaged::damagedFile(Damage::none)));
    int32_t run = 0;
    int32_t found = 0;
    int16_t flag = 0;
    RepairNote buffer;
    int32_t unknown = 987654;
    // No run has been started in this test yet, so a made-up number is used to see that each call
    // refuses it instead of working on some default run.
    QCOMPARE(VN_repairKjnData(1, unknown, found, 1, 1), kVnBadArgument);
    QCOMPARE(VN_repairGrpData(16385, unknown, found, 1, 1, flag), kVnBadArgument);
    QCOMPARE(VN_getRepairResult(unknown, found), int16_t(-1));
    QCOMPARE(VN_endFileRepair(unknown, file, 0, buffer, QString(), 0, 0), kVnBadArgument);

    QCOMPARE(VN_startFileRepair(file, run, buffer, found), kVnOk);
    QVERIFY(run != 0);
    // The numbers sit just outside both ranges: 0 and 1025 around individuals 1 to 1024, 16384 and
    // 17409 around groups 16385 to 17408. They give kVnNotFound, not kVnBadArgument, because the
    // run itself is valid.
    QCOMPARE(VN_repairKjnData(0, run, found, 1, 1), kVnNotFound);
    QCOMPARE(VN_repairKjnData(1025, run, found, 1, 1), kVnNotFound);
    QCOMPARE(VN_repairGrpData(16384, run, found, 1, 1, flag), kVnNotFound);
    QCOMPARE(VN_repairGrpData(17409, run, found, 1, 1, flag), kVnNotFound);
    // Two runs at a time do not mix.
    int32_t second = 0;
    int32_t secondFound = 0;
    RepairNote secondBuffer;
    QCOMPARE(VN_startFileRepair(file, second, secondBuffer, secondFound), kVnOk);
    QVERIFY(second != run);
    QCOMPARE(VN_endFileRepair(second, file, secondFound, secondBuffer, QString(), 0, 0), kVnOk);
    // A path that is not the run's ends nothing; the right one does.
    QCOMPARE(VN_endFileRepair(run, path(QStringLiteral("other.mrv")), found, buffer, QString(), 0, 0),
             kVnBadArgument);
    // Saving is requested with an empty target. The return value equals that of the wrong path
    // above, so it does not tell whether the run ended; the -1 from the next call does.
    QCOMPARE(VN_endFileRepair(run, file, found, buffer, QString(), 1, 0), kVnBadArgument);   // no name
    QCOMPARE(VN_getRepairResult(run, found), int16_t(-1));
}

void TestRepair::checkOnlyKeepsBytes()
{
    const QString file = path(QStringLiteral("check.mrv"));
    const QString out = path(QStringLiteral("checked.mrv"));
    const QByteArray bytes = damaged::damagedFile(Damage::invalidLeadByte);
    QVERIFY(writeBytes(file, bytes));
    int32_t run = 0;
    int32_t found = 0;
    RepairNote buffer;
    QCOMPARE(VN_startFileRepair(file, run, buffer, found), kVnOk);
    QCOMPARE(VN_repairKjnData(1, run, found, 0, 0), kVnOk);
    QCOMPARE(found, 2);   // reported, not mended
    // The remaining individuals are visited with 0, 0 too, since slots that were not walked are
    // mended on save. The groups are left out, as this damage gives them nothing to mend.
    for (int idx = 2; idx <= kMaxKojin; ++idx)
        QCOMPARE(VN_repairKjnData(int16_t(idx), run, found, 0, 0), kVnOk);
    QCOMPARE(VN_endFileRepair(run, file, found, buffer, out, 1, 0), kVnOk);
    QCOMPARE(fileBytes(out), bytes);
}

void TestRepair::unwalkedSlotsAreMendedOnSave()
{
    const QString file = path(QStringLiteral("unwalked.mrv"));
    const QString out = path(QStringLiteral("unwalked_out.mrv"));
    QVERIFY(writeBytes(file, damaged::damagedFile(Damage::bothKinds)));
    int32_t run = 0;
    int32_t found = 0;
    RepairNote buffer;
    QCOMPARE(VN_startFileRepair(file, run, buffer, found), kVnOk);
    // The run is ended straight after its start, without a single slot call. The saved file must
    // still have both the bad text and the dangling member put right.
    QCOMPARE(VN_endFileRepair(run, file, found, buffer, out, 1, 0), kVnOk);
    std::optional<DestTable> t;
    QCOMPARE(loadTableFile(out, t), FileResult::ok);
    QCOMPARE(describe(*t), expectedLines({QStringLiteral("1 name=青木 一郎? yomi=あおき fax=03-3201-1111 fav=0 com=0"),
                                          QStringLiteral("16387 name=会議 members=")}));
}

void TestRepair::fuzzSeedsGiveReadableTables()
{
    const QString seeds = QStringLiteral(KARUMIO_SOURCE_DIR "/fuzz/corpus/repair");
    QDirIterator it(seeds, QDir::Files);
    int count = 0;
    while (it.hasNext()) {
        const QString seed = it.next();
        ++count;
        std::optional<DestTable> t;
        int16_t found = 0;
        bool empty = false;
        // A seed may be refused, which is a valid outcome. What is checked is that a table which
        // did come back can be written and then taken by the strict reader.
        if (repairTableBytes(fileBytes(seed), t, found, empty) != FileResult::ok)
            continue;
        QBuffer buffer;
        buffer.setData(serializeTable(*t));
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        std::optional<DestTable> back;
        QVERIFY2(readTable(&buffer, back) == FileResult::ok, qPrintable(seed));
    }
    // Without this, a missing or empty seed folder would let the loop run zero times and the test
    // pass. The bound asks for at least as many seeds as there are named damages.
    QVERIFY(count >= int(damaged::allDamages().size()));
}

QTEST_MAIN(TestRepair)
#include "tst_repair.moc"
