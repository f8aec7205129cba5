// Reading vCard files into the open table through the reading calls of vn_csv.h, and writing
// the table as a vCard file.
#include "vcardsession.h"

#include "atomicwrite.h"
#include "convlog.h"
#include "cp932.h"
#include "csvlayout.h"
#include "desttable.h"
#include "duplicates.h"
#include "opentable.h"
#include "vcard.h"
#include "vn_vcard.h"

#include <QBuffer>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <optional>

namespace {

const QString kPart = QStringLiteral("ｶｰﾄﾞ");
// Entries of records not registered, and of warnings, written to the log; past these only
// their number is.
constexpr int kMaxLogged = 1000;

// Lives in the optional of session() from openVCardRead until vcardClose or dropVCardRead. The
// reader holds a bare pointer to the device, so the device stands before it: members are destroyed
// in reverse order, and the reader goes first.
struct Session {
    QString path;
    std::unique_ptr<QIODevice> device;
    std::unique_ptr<VCardReader> reader;
    QDate today;
    ConversionLog log;
    CsvLayout layout;

    // The destinations of the card read last that are still to be handed out.
    std::deque<VCardEntry> queue;
    // The line and raw text of the card that filled the queue, shared by its entries: a card with
    // three fax numbers gives three records with the same line in the log.
    int queueLine = 0;
    QString queueRaw;

    // The record handed out last, kept so that a skip, a stop or "do not register" can log it.
    bool lastValid = false;
    bool lastPending = false;    // 102: logged only if the user does not register it
    // Set once the record has its log entry, so that a skip or stop after it does not count it a
    // second time in notRegistered.
    bool lastLogged = false;
    int lastLine = 0;
    std::vector<CsvFault> lastFaults;
    QString lastRaw;

    int records = 0;             // destinations handed out or passed over, cards refused
    int notRegistered = 0;       // records and cards not registered
    int loggedFaults = 0;        // of them, entries written in full
    int unlogged = 0;            // of them, past the entries written
    int warnings = 0;
    int loggedWarnings = 0;
    QString failure;             // why the file cannot be read, reported by the first read
    bool failureReported = false;
    // The destinations of the table that the import passes over (the preview asked so).
    std::optional<DuplicateFinder> finder;
    int duplicates = 0;
    // Must keep the order of layout.columns, as vcardLastFaults finds a text by the index of its
    // column there.
    QStringList lastTexts;       // the fields of the record handed out last, by s.layout
};

std::optional<Session>& session()
{
    static std::optional<Session> s;
    return s;
}

// Stands outside Session because vcardClose destroys the session, while vcardLastWarnings still
// gives the count afterwards.
int& lastWarnings()
{
    static int n = 0;
    return n;
}

int32_t clampPos(qint64 pos) { return int32_t(std::min<qint64>(pos, INT32_MAX)); }

// Counts first and writes second. With 1003 refused records the log gets 1000 entries in full,
// unlogged ends at 3, and vcardClose writes that 3 as a closing note.
void logNotRegistered(Session& s, int line, const std::vector<CsvFault>& faults, const QStringList& notes,
                      const QString& raw)
{
    ++s.notRegistered;
    if (s.loggedFaults >= kMaxLogged) {
        ++s.unlogged;
        return;
    }
    ++s.loggedFaults;
    s.log.addRecord(line, kPart, faults, notes, raw);
}

void logWarnings(Session& s, int line, const VCardEntry& e)
{
    for (const CsvFault& w : e.warnings) {
        ++s.warnings;
        if (s.loggedWarnings >= kMaxLogged)
            continue;
        ++s.loggedWarnings;
        s.log.addNote(line, QStringLiteral("(警告) %1: %2 「%3」").arg(csvColumnName(w.column), w.reason, e.name));
    }
}

void logLast(Session& s, const QStringList& notes)
{
    if (!s.lastValid || s.lastLogged)
        return;
    logNotRegistered(s, s.lastLine, s.lastPending ? s.lastFaults : std::vector<CsvFault>{}, notes, s.lastRaw);
    s.lastLogged = true;
    s.lastPending = false;
}

// lastLine and lastTexts keep their old values; they are read only while lastValid is set, and
// vcardReadKojin fills them again when it sets it.
void forgetLast(Session& s)
{
    s.lastValid = false;
    s.lastPending = false;
    s.lastLogged = false;
    s.lastFaults.clear();
    s.lastRaw.clear();
}

// The next card that gives destinations; cards that cannot be read or give no fax number are
// logged on the way. False at the end of the file.
bool fillQueue(Session& s)
{
    VCard card;
    while (s.queue.empty()) {
        if (!s.reader->next(card))
            return false;
        // A card with faults is refused whole, even if a fax number in it could be read; its
        // faults belong to no column, hence CsvCol::none.
        if (!card.faults.isEmpty()) {
            std::vector<CsvFault> faults;
            for (const QString& f : std::as_const(card.faults))
                faults.push_back({CsvCol::none, f});
            ++s.records;
            logNotRegistered(s, card.line, faults, {}, card.raw);
            continue;
        }
        std::vector<VCardEntry> entries = vcardEntries(card);
        if (entries.empty()) {
            ++s.records;
            logNotRegistered(s, card.line, {{CsvCol::faxNo, QStringLiteral("ﾌｧｸｽ番号がありません。")}}, {}, card.raw);
            continue;
        }
        s.queue.assign(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
        s.queueLine = card.line;
        s.queueRaw = card.raw;
    }
    return true;
}

// Reached at the end of the file and again by each read after a failure. A file without a single
// card is a failure (kCsvCannotGoOn); a file whose cards were all refused ends plainly with
// kCsvNoRecord. The failure stays set, so later reads come back here without reading on, and
// failureReported keeps the log to one note.
int16_t endOfFile(Session& s, int16_t& status, int32_t& readPos)
{
    status = kCsvStatusNone;
    readPos = clampPos(s.reader->position());
    if (s.failure.isEmpty()) {
        if (!s.reader->failure().isEmpty())
            s.failure = s.reader->failure();
        else if (s.reader->cardsSeen() == 0)
            s.failure = QStringLiteral("vCardﾌｧｲﾙではありません(BEGIN:VCARD がありません)。");
    }
    if (s.failure.isEmpty())
        return kCsvNoRecord;
    if (!s.failureReported) {
        s.failureReported = true;
        ++s.notRegistered;
        s.log.addNote(0, s.failure);
    }
    return kCsvCannotGoOn;
}

void startLog(Session& s)
{
    s.log.start(s.path, QStringLiteral("vCard"), QStringLiteral("UTF-8 (CHARSET の指定があればその文字ｺｰﾄﾞ)"),
                QString(), QDateTime::currentDateTime(), QStringLiteral("ｶﾙﾐｵ vCardﾌｧｲﾙ変換ﾛｸﾞ"));
}

} // namespace

bool vcardReadOpen()
{
    return session().has_value();
}

// Takes over the device and replaces a session still open, whose log then gets neither the closing
// notes nor finish(). An invalid `today` falls back to the current date; skipDuplicates has no
// effect without an open table.
void openVCardRead(std::unique_ptr<QIODevice> device, const QString& name, const QDate& today,
                   bool skipDuplicates)
{
    session().reset();
    Session& s = session().emplace();
    s.path = name;
    s.today = today.isValid() ? today : QDate::currentDate();
    s.device = std::move(device);
    s.reader = std::make_unique<VCardReader>(s.device.get());
    // The order must match the value lists in vcardReadKojin, both the one given to buildKojin and
    // lastTexts, or faults would be tied to the wrong columns.
    s.layout.columns = {CsvCol::name, CsvCol::yomi, CsvCol::busho, CsvCol::faxNo,
                        CsvCol::telNo, CsvCol::email, CsvCol::memo};
    if (skipDuplicates && openDestTable())
        s.finder.emplace(*openDestTable());
    startLog(s);
}

void openVCardReadBytes(const QByteArray& bytes, const QString& name, const QDate& today)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    openVCardRead(std::move(buffer), name, today);
}

void dropVCardRead()
{
    session().reset();
}

// Takes one entry from the queue and sorts it by its faults: none gives kVnOk or kCsvDuplicate,
// correctable ones alone give kCsvCorrectable when readMode and batchMode are both 0, and the rest
// give kCsvNotRegistered.
int16_t vcardReadKojin(KojinRecord& rec, int16_t& status, int16_t& requested, int32_t& readPos,
                       int16_t batchMode, int16_t readMode)
{
    requested = 0;
    auto& open = session();
    if (!open) {
        status = kCsvStatusNone;
        return kCsvCannotGoOn;
    }
    Session& s = *open;
    // A pending record that vcardRewriteLog has not logged by now leaves no entry: reading on
    // counts as the user having registered it.
    forgetLast(s);
    if (!s.failure.isEmpty() || !fillQueue(s))
        return endOfFile(s, status, readPos);

    const VCardEntry e = std::move(s.queue.front());
    s.queue.pop_front();
    ++s.records;
    KojinRow built = buildKojin({e.name, e.yomi, e.busho, e.faxNo, e.telNo, e.email, e.memo}, s.layout, s.today);
    for (CsvFault& f : built.faults)
        if (f.column == CsvCol::yomi && e.yomiMissing)
            f.reason = QStringLiteral("ｶｰﾄﾞにふりがながありません。");
    // Copies only the fields in front of reserved4, so what the caller has in rec from there on
    // stays untouched.
    std::memcpy(&rec, &built.rec, offsetof(KojinRecord, reserved4));
    status = 0;
    readPos = clampPos(s.reader->position());
    s.lastValid = true;
    s.lastLine = s.queueLine;
    s.lastRaw = s.queueRaw;
    s.lastFaults = built.faults;
    s.lastTexts = {e.name, e.yomi, e.busho, e.faxNo, e.telNo, e.email, e.memo};

    // Compared only when free of faults. A duplicate counts in notRegistered as well as in
    // duplicates, and its warnings are left out of the log.
    if (built.faults.empty() && s.finder && s.finder->findKojin(rec) != 0) {
        ++s.duplicates;
        logNotRegistered(s, s.queueLine, {}, {QStringLiteral("表に同じ宛先があるため、登録しませんでした(重複)。")}, s.queueRaw);
        s.lastLogged = true;
        return kCsvDuplicate;
    }
    if (built.faults.empty()) {
        logWarnings(s, s.queueLine, e);
        return kVnOk;
    }
    if (built.correctableOnly() && readMode == 0 && batchMode == 0) {
        // The user may type what is missing; the warnings concern what was read.
        logWarnings(s, s.queueLine, e);
        s.lastPending = true;
        return kCsvCorrectable;
    }
    logNotRegistered(s, s.queueLine, built.faults, {}, s.queueRaw);
    s.lastLogged = true;
    return kCsvNotRegistered;
}

// At the limit, the record read last and the destinations after it are accounted for in the log;
// with another reason, what is left of the current card is dropped without an entry, and the next
// read starts at a new card.
int16_t vcardSkip(int16_t& status, int16_t part, int16_t reason, int32_t& readPos)
{
    auto& open = session();
    status = kCsvStatusNone;
    if (!open)
        return kCsvCannotGoOn;
    Session& s = *open;
    if (part != 1 && part != 2)
        return kVnBadArgument;
    if (reason == kCsvSkipLimit) {
        logLast(s, {QStringLiteral("最大件数の1024件に達したため、登録しませんでした。")});
        // The rest of the file is passed over; the log gives how many destinations it held.
        int count = int(s.queue.size());
        const int from = count > 0 ? s.queueLine : s.reader->line();
        int to = count > 0 ? s.queueLine : 0;
        s.queue.clear();
        VCard card;
        while (s.reader->next(card)) {
            count += int(vcardEntries(card).size());
            to = card.line;
        }
        s.records += count;
        if (count > 0) {
            ++s.notRegistered;
            s.log.addNote(from, QStringLiteral("%1件の個人データを読み込みませんでした(%2行目から%3行目までのｶｰﾄﾞ)。最大件数の1024件に達しました。")
                                    .arg(count)
                                    .arg(from)
                                    .arg(to));
        }
    }
    forgetLast(s);
    s.queue.clear();
    readPos = clampPos(s.reader->position());
    return kVnOk;
}

// Must come before the next read or skip, which forget the record. A second call finds nothing, as
// logLast clears lastPending.
int16_t vcardRewriteLog()
{
    auto& open = session();
    if (!open || !open->lastValid || !open->lastPending)
        return kVnNotFound;
    logLast(*open, {QStringLiteral("「登録しない」が選ばれたため、登録しませんでした。")});
    return kVnOk;
}

bool vcardClose(int16_t endStatus, int16_t& loggedCount, CsvReadReport& report)
{
    auto& open = session();
    loggedCount = 0;
    report = CsvReadReport{};
    if (!open)
        return true;
    Session& s = *open;
    if (endStatus == kCsvEndStopped) {
        if (s.lastPending)
            logLast(s, {QStringLiteral("読み込みを中止したため、登録しませんでした。")});
        const int line = s.queue.empty() ? s.reader->line() : s.queueLine;
        s.log.addNote(line, QStringLiteral("読み込みを中止しました。これより後のｶｰﾄﾞは読み込まれていません。"));
    }
    if (s.unlogged > 0)
        s.log.addNote(0, QStringLiteral("登録しなかったｶｰﾄﾞはほかに%1件あります(ﾛｸﾞには最初の%2件を書きました)。")
                             .arg(s.unlogged)
                             .arg(kMaxLogged));
    if (s.warnings > s.loggedWarnings)
        s.log.addNote(0, QStringLiteral("警告はほかに%1件あります。").arg(s.warnings - s.loggedWarnings));
    // 40000 refused records come back as 32767 here; report.logged has the full number.
    loggedCount = int16_t(std::min(s.notRegistered, 32767));
    lastWarnings() = s.warnings;
    report.records = s.records;
    report.logged = s.notRegistered;
    report.duplicates = s.duplicates;
    report.warnings = s.warnings;
    report.stopReason = s.failureReported ? s.failure : QString();
    const bool written = s.log.finish(report.logPath, report.logError);
    // s refers into this optional, so the counts, the failure and the log must be taken out before
    // it is emptied.
    open.reset();
    return written;
}

// Adds to out.faults without clearing it. The faults stay available after they were logged, until
// the next read, a skip or the close; a duplicate or faultless record gives kVnOk and no faults.
int16_t vcardLastFaults(CsvRecordFaults& out)
{
    const auto& open = session();
    if (!open || !open->lastValid)
        return kVnNotFound;
    const Session& s = *open;
    out.line = s.lastLine;
    const auto& cols = s.layout.columns;
    for (const CsvFault& f : s.lastFaults) {
        const auto at = std::find(cols.begin(), cols.end(), f.column);
        out.faults.push_back({f.column, csvColumnName(f.column), f.reason,
                              at == cols.end() ? QString() : s.lastTexts.value(at - cols.begin())});
    }
    return kVnOk;
}

int vcardLastWarnings()
{
    return lastWarnings();
}

// ---- Writing ---------------------------------------------------------------------------------

int16_t VN_VCardWrite(const QString& path)
{
    const DestTable* table = openDestTable();
    if (!table)
        return kVnNoTable;
    if (path.isEmpty())
        return kVnBadArgument;
    // Two passes over the entries: the groups are all read first, since a card is built in one go
    // and needs the full list of its categories.
    const std::vector<int16_t> all = table->allEntries();
    // The groups each individual belongs to, in the groups' registration order.
    std::map<int16_t, QStringList> categories;
    for (int16_t idx : all) {
        if (!isGroupIdx(idx))
            continue;
        const QString name = fieldText(table->group(idx)->name, sizeof table->group(idx)->name);
        // A group without a member list adds nothing, members that are not individuals are passed
        // over, and two groups of the same name give one category.
        if (const std::vector<int16_t>* members = table->members(idx))
            for (int16_t m : *members)
                if (isKojinIdx(m) && !categories[m].contains(name))
                    categories[m] << name;
    }
    QByteArray out;
    out.reserve(qsizetype(all.size()) * 400);
    for (int16_t idx : all) {
        if (isGroupIdx(idx))
            continue;
        const KojinRecord& r = *table->kojin(idx);
        VCardPerson p;
        p.name = fieldText(r.name, sizeof r.name);
        p.yomi = fieldText(r.yomi, sizeof r.yomi);
        p.busho = fieldText(r.busho, sizeof r.busho);
        p.faxNo = fieldText(r.faxNo, sizeof r.faxNo);
        p.telNo = fieldText(r.telNo, sizeof r.telNo);
        p.email = fieldText(r.email, sizeof r.email);
        p.memo = fieldText(r.memo, sizeof r.memo);
        const auto c = categories.find(idx);
        if (c != categories.end())
            p.categories = c->second;
        out += vcardText(p);
    }
    // The text is complete in memory before the file is touched. A table without individuals
    // writes an empty file.
    return writeFileAtomically(path, out) ? kVnOk : kVnWriteFailed;
}
