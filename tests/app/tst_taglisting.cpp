// Listing a tab again after changes: a listing that keeps its keys, its sorted order and its
// number between calls must give exactly what a listing made from nothing gives, whatever
// changed in between (readings that move an entry, texts, deletions, new entries, a group's
// first member, entries hidden by a cut). And the order, which reads the column texts only
// where readings tie, is the order of the whole rows.
#include "app/globals.h"
#include "app/taglisting.h"
#include "app/textrules.h"
#include "store/vn.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char* const kReadings[] = {"あべ", "いとう", "うえだ", "えのもと", "おおた", "あさい", "いのうえ", "アベ", "ｱｵｷ", "あべ"};

DispInfo items()
{
    DispInfo d = {};
    d.count = 4;
    d.codes[0] = 2;   // name
    d.codes[1] = 3;   // reading
    d.codes[2] = 4;   // department
    d.codes[3] = 5;   // fax number
    return d;
}

const QVector<int> kBytes = {0, 20, 20, 12, 14};

// The number a new entry gets: the lowest one not in use, from `first`.
int16_t lowestFree(const QVector<int16_t>& used, int first)
{
    int idx = first;
    while (used.contains(int16_t(idx)))
        ++idx;
    return int16_t(idx);
}

// Writes individual idx (0: a new one, which takes the lowest free number of `used`).
int16_t writePerson(int16_t idx, int n, quint32 salt, const QVector<int16_t>& used = {})
{
    KojinRecord rec = {};
    clearKojinRec(rec);
    strToField(QStringLiteral("宛先%1-%2").arg(n).arg(salt % 7), rec.name);
    strToField(QString::fromUtf8(kReadings[(n + salt) % 10]), rec.yomi);
    strToField(QStringLiteral("営業部\r\n第%1課").arg(salt % 3), rec.busho);
    strToField(QStringLiteral("03-%1").arg(n), rec.faxNo);
    const int16_t number = idx != 0 ? idx : lowestFree(used, 1);
    if (VN_writeKojin(rec, idx, -1) != 0)
        return 0;
    return number;
}

struct Listed {
    QVector<int16_t> idx;
    QList<QStringList> fields;
    bool operator==(const Listed&) const = default;
};

Listed listedBy(TagListing& listing, int16_t tab)
{
    const SortedList sorted = listing.list(tab, items(), kBytes);
    Listed out;
    for (qsizetype j = 0; j < sorted.size(); ++j) {
        out.idx << sorted.idx(j);
        out.fields << sorted.fields(j);
    }
    return out;
}

// The entries of a listing sorted again from their whole rows, every one read.
QVector<int16_t> sortedByWholeRows(const Listed& listed)
{
    SortedList all;
    for (const int16_t idx : listed.idx)
        all.add(TagListing::rowFields(idx, items(), kBytes), idx, QString());
    all.sort();
    QVector<int16_t> out;
    for (qsizetype j = 0; j < all.size(); ++j)
        out << all.idx(j);
    return out;
}

} // namespace

class TagListingTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QVector<int16_t> people;

private slots:
    void init()
    {
        resetGlobals();
        QCOMPARE(VN_createDataBase(dir.filePath(QStringLiteral("listing.mrv"))), int16_t(0));
        people.clear();
        for (int n = 0; n < 40; ++n) {
            const int16_t idx = writePerson(0, n, 0, people);
            QVERIFY(idx > 0);
            people << idx;
        }
    }
    void cleanup() { (void)VN_closeDataBase(1); }

    void listingAgainIsTheSameListing()
    {
        TagListing listing;
        const Listed first = listedBy(listing, 0);
        QVERIFY(first.idx.size() > 10);
        const quint64 serial = listing.lastSerial();
        QCOMPARE(listedBy(listing, 0), first);
        QCOMPARE(listing.lastSerial(), serial);

        // Any rewrite gives a listing of its own, even with the same texts.
        QVERIFY(writePerson(people[3], 3, 0) > 0);
        QCOMPARE(listedBy(listing, 0), first);
        QVERIFY(listing.lastSerial() != serial);
    }

    void changesGiveWhatAFreshListingGives()
    {
        TagListing kept;
        QRandomGenerator random(20261214);
        QVector<int16_t> groups;
        for (int step = 0; step < 120; ++step) {
            switch (random.bounded(6)) {
            case 0:   // a new reading or new texts
            case 1: {
                const int n = random.bounded(int(people.size()));
                QVERIFY(writePerson(people[n], n, random.generate()) > 0);
                break;
            }
            case 2:   // an individual deleted or a new one
                if (random.bounded(2) == 0 && people.size() > 5) {
                    const int n = random.bounded(int(people.size()));
                    QCOMPARE(VN_delKojin(people[n]), int16_t(0));
                    people.remove(n);
                } else {
                    const int16_t idx = writePerson(0, step + 100, random.generate(), people);
                    QVERIFY(idx > 0);
                    people << idx;
                }
                break;
            case 3: {   // a group, or a group whose first member changes
                GroupRecord rec = {};
                clearGroupRec(rec);
                strToField(QStringLiteral("グループ%1").arg(step), rec.name);
                strToField(QString::fromUtf8(kReadings[step % 10]), rec.yomi);
                const int16_t members[2] = {people[random.bounded(int(people.size()))], people[0]};
                const int16_t at = groups.isEmpty() || random.bounded(2) == 0 ? 0 : groups[random.bounded(int(groups.size()))];
                QCOMPARE(VN_writeGroup(rec, at, 2, members), int16_t(0));
                if (at == 0)
                    groups << lowestFree(groups, 16385);
                break;
            }
            case 4:   // entries hidden by a cut from the list, then shown again
                clipInfo.clipSource = 1;
                clipInfo.clipMode = random.bounded(2) == 0 ? 1 : 0;
                clipInfo.clipIdxList = {people[random.bounded(int(people.size()))], people[0]};
                clipInfo.clipDelCount = 2;
                break;
            default:   // nothing changed
                break;
            }
            TagListing fresh;
            const Listed expected = listedBy(fresh, 0);
            QCOMPARE(listedBy(kept, 0), expected);
            QCOMPARE(expected.idx, sortedByWholeRows(expected));
            QCOMPARE(kept.order(0, items(), kBytes), expected.idx);
        }
    }
};

QTEST_MAIN(TagListingTest)
#include "tst_taglisting.moc"
