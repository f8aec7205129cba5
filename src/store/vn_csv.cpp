// Reading and writing CSV destination files, and the conversion log of a read.
#include "vn.h"

#include "atomicwrite.h"
#include "convlog.h"
#include "cp932.h"
#include "csvfile.h"
#include "csvlayout.h"
#include "csvsession.h"
#include "desttable.h"
#include "opentable.h"
#include "vcardsession.h"
#include "vn_vcard.h"

#include <QFile>
#include <QFileInfo>

#include <csv.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <utility>

namespace {

// No destination file comes near this: a full table in the standard layout is about 1 MB.
constexpr qint64 kLargestCsvFile = 32 * 1024 * 1024;

const QString kPartKojin = QStringLiteral("個人");
const QString kPartGroup = QStringLiteral("グループ");

// The record read last, kept until the next read so that a skip, a stop or the user's "do not
// register" can still log it.
struct LastRecord {
    bool valid = false;
    int line = 0;
    QString part;
    std::vector<CsvFault> faults;
    QString raw;
    bool logged = false;     // already in the log
    bool pending = false;    // 102 handed to the user: logged only if it is not registered
};

struct ReadSession {
    QString path;
    int16_t fileKind = 0;
    bool speedDial() const { return fileKind == kSpeedDialKojinFile || fileKind == kSpeedDialGroupFile; }
    QDate today;
    CsvDocument doc;
    QString failure;             // why the file cannot be read, reported by the first read
    bool failureReported = false;
    bool prepared = false;
    std::size_t next = 0;        // the row to read next
    std::size_t groupMarker = 0; // the row that begins the group part (rows().size(): none)
    bool inGroups = false;
    CsvLayout kojinLayout;
    CsvLayout groupLayout;
    const CsvRow* kojinHeaderRow = nullptr;   // the individual part's header row, if any
    int idColumn = -1;
    std::set<int> fileIds;       // IDs that rows of the individual part name
    std::set<int> seenIds;       // IDs (speed-dial and group numbers) of the rows read so far
    const CsvRow* groupHeaderRow = nullptr;   // the header row of a group speed-dial file
    ConversionLog log;
    QString continuesLog;        // the log file this read carries on ("": a log of its own)
    int carriedEntries = 0;      // entries of that log before this read's own
    LastRecord last;
};

// The log of the individual speed-dial file just read, which the group file read next carries
// on.
struct CarriedLog {
    ConversionLog log;
    QString path;                // where it was written; "" when it had nothing to report
};

std::optional<ReadSession>& session()
{
    static std::optional<ReadSession> s;
    return s;
}

QString& lastLogPath()
{
    static QString path;
    return path;
}

std::optional<CarriedLog>& carriedLog()
{
    static std::optional<CarriedLog> log;
    return log;
}

// A reading call of `sourceKind` belongs to the session: 1 for a CSV destination file, 2 for
// either speed-dial file.
bool sourceMatches(const ReadSession& s, int16_t sourceKind)
{
    return s.speedDial() ? sourceKind == kSpeedDialSource : sourceKind == s.fileKind;
}

const std::vector<CsvRow>& rows(const ReadSession& s) { return s.doc.rows(); }

void logLast(ReadSession& s, const QStringList& notes)
{
    LastRecord& l = s.last;
    if (!l.valid || l.logged)
        return;
    s.log.addRecord(l.line, l.part, l.pending ? l.faults : std::vector<CsvFault>{}, notes, l.raw);
    l.logged = true;
    l.pending = false;
}

// A record handed to the user and not declined: it was registered, or the caller takes care.
void forgetLast(ReadSession& s)
{
    s.last = LastRecord{};
}

void setLast(ReadSession& s, const CsvRow& row, const QString& part, std::vector<CsvFault> faults)
{
    s.last = LastRecord{true, row.line, part, std::move(faults), s.doc.rawText(row), false, false};
}

// Sets up the individual part on the first read: the header row of the standard layout, or the
// columns of a read format.
void prepare(ReadSession& s, int16_t selIndex)
{
    s.prepared = true;
    const auto& all = rows(s);
    s.groupMarker = all.size();
    const QString markerKey = csvKey(groupPartMarker());
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Only a row whose first field is the marker needs all its fields decoded.
        if (csvKey(s.doc.text(all[i].fields.value(0))) == markerKey && isGroupPartMarker(s.doc.texts(all[i]))) {
            s.groupMarker = i;
            break;
        }
    }

    QString formatName = QStringLiteral("標準");
    if (s.failure.isEmpty()) {
        if (selIndex == 0) {
            if (!all.empty() && s.groupMarker != 0) {
                const auto header = kojinHeader(s.doc.texts(all[0]));
                if (header) {
                    s.kojinLayout = *header;
                    s.kojinHeaderRow = &all[0];
                    s.next = 1;
                } else {
                    s.failure = QStringLiteral("見出し行がありません。1行目に「名前」「ふりがな」「ﾌｧｸｽ番号」などの項目名を書いてください。");
                }
            }
        } else {
            ReadInfo info;
            std::memset(&info, 0, sizeof info);
            if (selIndex >= 1 && selIndex <= 10)
                (void)VN_IniInfoGetReadInfo(int16_t(selIndex - 1), info);
            formatName = fieldText(info.name, sizeof info.name);
            s.kojinLayout = info.name[0] != '\0' ? formatLayout(info) : CsvLayout{};
            if (s.kojinLayout.empty())
                s.failure = QStringLiteral("読み込み形式%1が設定されていません。").arg(selIndex);
            else if (!all.empty() && s.groupMarker != 0 && kojinHeader(s.doc.texts(all[0]))) {
                s.kojinHeaderRow = &all[0];
                s.next = 1;   // a header row of names is not a record
            }
        }
    }
    s.log.start(s.path, formatName,
                s.doc.encoding() == CsvEncoding::utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Shift_JIS"),
                QDateTime::currentDateTime());

    // The IDs that the individual rows name, so that a group member can tell an ID of the file
    // from one that names no row.
    const auto& cols = s.kojinLayout.columns;
    const auto id = std::find(cols.begin(), cols.end(), CsvCol::id);
    s.idColumn = id == cols.end() ? -1 : int(id - cols.begin());
    if (s.idColumn >= 0) {
        for (std::size_t i = s.next; i < s.groupMarker; ++i) {
            const QString key = csvKey(s.doc.text(all[i].fields.value(s.idColumn)));
            bool ok = false;
            const int v = key.toInt(&ok);
            if (ok && v >= 1 && v <= 32767)
                s.fileIds.insert(v);
        }
    }
}

// Reports a file that cannot be read once, as a 101.
int16_t reportFailure(ReadSession& s, int16_t& status, int32_t& readPos)
{
    if (!s.failureReported) {
        s.failureReported = true;
        const int line = rows(s).empty() ? 0 : rows(s).front().line;
        s.log.addNote(line, s.failure);
    }
    status = kCsvStatusNone;
    readPos = int32_t(s.doc.size());
    return kCsvCannotGoOn;
}

int16_t resultFor(ReadSession& s, const std::vector<CsvFault>& faults, bool correctableOnly,
                  int16_t readMode, int16_t batchMode)
{
    if (faults.empty())
        return kVnOk;
    if (correctableOnly && readMode == 0 && batchMode == 0) {
        s.last.pending = true;
        return kCsvCorrectable;
    }
    s.log.addRecord(s.last.line, s.last.part, faults, {}, s.last.raw);
    s.last.logged = true;
    return kCsvNotRegistered;
}

int16_t statusAfter(const ReadSession& s, std::size_t end)
{
    return s.next >= end ? kCsvStatusLast : int16_t(0);
}

// Logs the rows from `from` up to `to` as passed over because a maximum was reached.
void logPassedOver(ReadSession& s, std::size_t from, std::size_t to, const QString& what)
{
    if (from >= to)
        return;
    const auto& all = rows(s);
    s.log.addNote(all[from].line,
                  QStringLiteral("%1件の%2を読み込みませんでした(%3行目から%4行目まで)。最大件数の1024件に達しました。")
                      .arg(to - from)
                      .arg(what)
                      .arg(all[from].line)
                      .arg(all[to - 1].line));
}

// ---- Speed-dial files ----------------------------------------------------------------------

const QString kSpeedDialKojinName = QStringLiteral("Tovra/Quenmark 個人短縮番号ﾌｧｲﾙ");
const QString kSpeedDialGroupName = QStringLiteral("Tovra/Quenmark ｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙ");

QString encodingName(const CsvDocument& doc)
{
    return doc.encoding() == CsvEncoding::utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Shift_JIS");
}

// Sets up a speed-dial file on its first read: its header row, or why it cannot be read (the
// other speed-dial file, a destination file, no header row).
void prepareSpeedDial(ReadSession& s)
{
    s.prepared = true;
    const auto& all = rows(s);
    const bool kojinFile = s.fileKind == kSpeedDialKojinFile;
    if (s.failure.isEmpty() && !all.empty()) {
        const QStringList first = s.doc.texts(all[0]);
        const auto kojin = speedDialKojinHeader(first);
        const auto group = speedDialGroupHeader(first);
        if (kojinFile && kojin) {
            s.kojinLayout = *kojin;
            s.kojinHeaderRow = &all[0];
            s.next = 1;
        } else if (!kojinFile && group) {
            s.groupLayout = *group;
            s.groupHeaderRow = &all[0];
            s.next = 1;
        } else if (kojinFile && group) {
            s.failure = QStringLiteral("ｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙが指定されました。個人短縮番号ﾌｧｲﾙとしては読み込めません。");
        } else if (!kojinFile && kojin) {
            s.failure = QStringLiteral("個人短縮番号ﾌｧｲﾙが指定されました。ｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙとしては読み込めません。");
        } else if (kojinHeader(first) || isGroupPartMarker(first)) {
            s.failure = QStringLiteral("CSVﾌｧｸｽ宛先表ﾌｧｲﾙが指定されました。短縮番号ﾌｧｲﾙとしては読み込めません。");
        } else if (kojinFile) {
            s.failure = QStringLiteral("見出し行がありません。1行目に「短縮番号」「名前」「ふりがな」「ﾌｧｸｽ番号」などの項目名を書いてください。");
        } else {
            s.failure = QStringLiteral("見出し行がありません。1行目に「グループ番号」「グループ名」「ふりがな」「メンバー短縮番号」などの項目名を書いてください。");
        }
    }
    if (s.continuesLog.isEmpty()) {
        s.log.start(s.path, kojinFile ? kSpeedDialKojinName : kSpeedDialGroupName, encodingName(s.doc),
                    QDateTime::currentDateTime());
        return;
    }
    s.log.addNote(0, QStringLiteral("入力ﾌｧｲﾙ: %1 (%2, 文字ｺｰﾄﾞ: %3)")
                         .arg(s.path, kSpeedDialGroupName, encodingName(s.doc)));
    s.carriedEntries = s.log.count();
}

// The rows of a speed-dial file from the next one on, the header row repeated further down
// (files joined together) passed over; nullptr at the end of the file.
const CsvRow* nextSpeedDialRow(ReadSession& s, const CsvRow* header, int16_t& status, int32_t& readPos)
{
    const auto& all = rows(s);
    while (s.next < all.size() && header && all[s.next].fields == header->fields)
        ++s.next;
    if (s.next >= all.size()) {
        status = kCsvStatusNone;
        readPos = int32_t(s.doc.size());
        return nullptr;
    }
    const CsvRow& row = all[s.next++];
    status = statusAfter(s, all.size());
    readPos = status == kCsvStatusLast ? int32_t(s.doc.size()) : int32_t(row.end);
    return &row;
}

// The row a read of a speed-dial file of `kind` takes next. Without one (the file failed, it is
// a file of the other kind, or it is at its end) `ended` is what the read returns.
const CsvRow* speedDialRowFor(ReadSession& s, int16_t kind, const CsvRow* ReadSession::*header, int16_t& status,
                              int32_t& readPos, int16_t& ended)
{
    if (!s.prepared)
        prepareSpeedDial(s);
    forgetLast(s);
    if (!s.failure.isEmpty()) {
        ended = reportFailure(s, status, readPos);
        return nullptr;
    }
    const CsvRow* row = s.fileKind == kind ? nextSpeedDialRow(s, s.*header, status, readPos) : nullptr;
    if (!row) {
        status = kCsvStatusNone;
        ended = kCsvNoRecord;
    }
    return row;
}

int16_t readSpeedDialKojin(ReadSession& s, KojinRecord& rec, int16_t& status, int16_t& requested,
                           int32_t& readPos)
{
    int16_t ended = kCsvNoRecord;
    const CsvRow* row = speedDialRowFor(s, kSpeedDialKojinFile, &ReadSession::kojinHeaderRow, status, readPos, ended);
    if (!row)
        return ended;
    KojinRow built = buildSpeedDialKojin(s.doc.texts(*row), s.kojinLayout, s.today);
    if (built.id != 0 && !s.seenIds.insert(built.id).second) {
        built.faults.push_back({CsvCol::speedDialNo, QStringLiteral("同じ短縮番号の行がこれより前にあります。")});
        built.id = 0;
    }
    std::memcpy(&rec, &built.rec, offsetof(KojinRecord, reserved4));
    requested = int16_t(built.id);
    setLast(s, *row, kPartKojin, built.faults);
    return resultFor(s, built.faults, false, 1, 1);
}

int16_t readSpeedDialGroup(ReadSession& s, GroupRecord& rec, int16_t& status, int16_t* members,
                           int32_t& readPos)
{
    int16_t ended = kCsvNoRecord;
    const CsvRow* row = speedDialRowFor(s, kSpeedDialGroupFile, &ReadSession::groupHeaderRow, status, readPos, ended);
    if (!row)
        return ended;
    SpeedDialGroupRow built = buildSpeedDialGroup(s.doc.texts(*row), s.groupLayout, s.today);
    auto& faults = built.group.faults;
    if (built.number != 0 && !s.seenIds.insert(built.number).second)
        faults.push_back({CsvCol::sdGroupNo, QStringLiteral("同じグループ番号の行がこれより前にあります。")});

    // Members become the individuals that the rows of their speed-dial numbers became.
    int count = 0;
    QStringList notes;
    if (faults.empty()) {
        for (int n : built.group.memberIds) {
            const int16_t idx = speedDialIndexOf(n);
            if (idx == 0)
                notes << QStringLiteral("短縮番号 %1 の宛先が登録されていないため、メンバーから外しました。").arg(n);
            else if (count < kCsvMemberBuffer)
                members[count++] = idx;
        }
        if (built.group.memberIds.empty())
            faults.push_back({CsvCol::sdMembers, QStringLiteral("設定されていません。")});
        else if (count == 0)
            faults.push_back({CsvCol::sdMembers, QStringLiteral("登録されている宛先がないため、グループを登録しませんでした。")});
    }
    std::memcpy(&rec, &built.group.rec, offsetof(GroupRecord, reserved));
    rec.memberCount = int16_t(count);
    setLast(s, *row, kPartGroup, faults);
    if (!faults.empty()) {
        rec.memberCount = 0;
        s.log.addRecord(s.last.line, s.last.part, faults, notes, s.last.raw);
        s.last.logged = true;
        return kCsvNotRegistered;
    }
    // Registered without the members left out: the log tells which. The entry stays open for a
    // limit note, should the group not be registered after all.
    if (!notes.isEmpty())
        s.log.addRecord(s.last.line, s.last.part, {}, notes, s.last.raw);
    return kVnOk;
}

int16_t skipSpeedDial(ReadSession& s, int16_t& status, int16_t part, int16_t reason, int32_t& readPos)
{
    const bool kojinFile = s.fileKind == kSpeedDialKojinFile;
    if (kojinFile ? part != 1 : (part != 0 && part != 2)) {
        status = kCsvStatusNone;
        return kVnBadArgument;
    }
    if (reason == kCsvSkipLimit) {
        logLast(s, {QStringLiteral("最大件数の1024件に達したため、登録しませんでした。")});
        logPassedOver(s, s.next, rows(s).size(), kojinFile ? QStringLiteral("個人データ") : QStringLiteral("グループデータ"));
    }
    forgetLast(s);
    s.next = rows(s).size();
    status = kCsvStatusNone;
    readPos = int32_t(s.doc.size());
    return kVnOk;
}

// ---- Writing ----------------------------------------------------------------------------

QByteArray fieldBytes(const char* field, std::size_t width)
{
    const void* nul = std::memchr(field, 0, width);
    return nul ? QByteArray(field, qsizetype(static_cast<const char*>(nul) - field)) : QByteArray();
}

template <std::size_t N> QByteArray fieldBytes(const char (&field)[N]) { return fieldBytes(field, N); }

// A field as it is written: quoted (with its quotes doubled) when it holds a comma, a quote or
// a line break.
QByteArray csvField(const QByteArray& bytes)
{
    const bool quote = bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') || bytes.contains('\n');
    if (!quote)
        return bytes;
    QByteArray out(bytes.size() * 2 + 2, Qt::Uninitialized);
    const std::size_t n = csv_write(out.data(), std::size_t(out.size()), bytes.constData(), std::size_t(bytes.size()));
    out.truncate(qsizetype(n));
    return out;
}

void appendRow(QByteArray& out, const QList<QByteArray>& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += csvField(fields[i]);
    }
    out += "\r\n";
}

QList<QByteArray> headerFields(const CsvLayout& layout)
{
    QList<QByteArray> fields;
    for (CsvCol c : layout.columns)
        fields << toSjis(csvColumnName(c));
    return fields;
}

QList<QByteArray> kojinFields(int16_t idx, const KojinRecord& r)
{
    return {
        QByteArray::number(idx),
        fieldBytes(r.name),
        fieldBytes(r.yomi),
        fieldBytes(r.busho),
        fieldBytes(r.faxNo),
        toSjis(lineTypeText(r.naisen)),
        fieldBytes(r.telNo),
        fieldBytes(r.email),
        fieldBytes(r.memo),
        toSjis(comModeText(r.comMode)),
        toSjis(sendOptionText(r.sendOption)),
        fieldBytes(r.boxNo),
        fieldBytes(r.boxPass),
        fieldBytes(r.relayId),
        toSjis(relayOutputText(r.relayOutput)),
        fieldBytes(r.dohoList),
        toSjis(dateText(r.regYear, r.regMonthDay)),
    };
}

QList<QByteArray> groupFields(int16_t idx, const GroupRecord& g, const std::vector<int16_t>& members)
{
    QList<QByteArray> fields{
        QByteArray::number(idx),
        fieldBytes(g.name),
        fieldBytes(g.yomi),
        toSjis(dateText(g.regYear, g.regMonthDay)),
    };
    // Members are the IDs of individual rows; a member that is itself a group has no row.
    for (int16_t m : members)
        if (isKojinIdx(m))
            fields << QByteArray::number(m);
    return fields;
}

// The entries of `wanted` that are registered, each once, then the registered ones it left out
// in registration order.
std::vector<int16_t> writeOrder(const std::vector<int16_t>& wanted, const std::vector<int16_t>& registered)
{
    const std::set<int16_t> known(registered.begin(), registered.end());
    std::set<int16_t> taken;
    std::vector<int16_t> order;
    for (int16_t idx : wanted)
        if (known.count(idx) && taken.insert(idx).second)
            order.push_back(idx);
    for (int16_t idx : registered)
        if (taken.insert(idx).second)
            order.push_back(idx);
    return order;
}

std::vector<int16_t> listUpToZero(const int16_t* list)
{
    std::vector<int16_t> out;
    if (!list)
        return out;
    for (int i = 0; i < kMaxKojin && list[i] != 0; ++i)
        out.push_back(list[i]);
    return out;
}

int16_t writeTable(const QString& path, const int16_t* kojinIdx, const int16_t* groupIdx)
{
    const DestTable* table = openDestTable();
    if (!table)
        return kVnNoTable;
    if (path.isEmpty())
        return kVnBadArgument;
    std::vector<int16_t> kojin;
    std::vector<int16_t> groups;
    for (int16_t idx : table->allEntries())
        (isGroupIdx(idx) ? groups : kojin).push_back(idx);
    kojin = writeOrder(listUpToZero(kojinIdx), kojin);
    groups = writeOrder(listUpToZero(groupIdx), groups);

    QByteArray out;
    out.reserve(qsizetype(kojin.size()) * 200 + qsizetype(groups.size()) * 150 + 512);
    appendRow(out, headerFields(standardKojinLayout()));
    for (int16_t idx : kojin)
        appendRow(out, kojinFields(idx, *table->kojin(idx)));
    appendRow(out, {toSjis(groupPartMarker())});
    appendRow(out, headerFields(standardGroupLayout()));
    for (int16_t idx : groups)
        appendRow(out, groupFields(idx, *table->group(idx), *table->members(idx)));
    return writeFileAtomically(path, out) ? kVnOk : kVnWriteFailed;
}

} // namespace

// ---- Reading ----------------------------------------------------------------------------

int16_t openCsvReadBytes(const QByteArray& bytes, const QString& name, int16_t fileKind,
                         const QDate& today, int16_t mode)
{
    session().reset();
    dropVCardRead();
    std::optional<CarriedLog> carried = std::exchange(carriedLog(), std::nullopt);
    if (fileKind < kCsvDestinationFile || fileKind > kSpeedDialGroupFile)
        return kVnBadArgument;
    ReadSession s;
    s.path = name;
    s.fileKind = fileKind;
    if (fileKind == kSpeedDialGroupFile && mode == 0 && carried && !carried->path.isEmpty()) {
        s.log = std::move(carried->log);
        s.continuesLog = carried->path;
    }
    s.today = today.isValid() ? today : QDate::currentDate();
    if (bytes.size() > kLargestCsvFile) {
        s.failure = QStringLiteral("ﾌｧｲﾙが大きすぎます。宛先表のCSVﾌｧｲﾙは32MBまでです。");
    } else {
        s.doc = CsvDocument::parse(bytes);
        if (s.doc.hasNulByte())
            s.failure = QStringLiteral("CSVﾌｧｲﾙではありません(ﾃｷｽﾄﾌｧｲﾙではありません)。");
    }
    session().emplace(std::move(s));
    return kVnOk;
}

int16_t VN_CSVRead_Open(const QString& path, int16_t fileKind, int16_t mode, int16_t year,
                        int16_t month, int16_t day, quintptr)
{
    session().reset();
    dropVCardRead();
    if (fileKind == kVCardFile) {
        carriedLog().reset();
        auto file = std::make_unique<QFile>(path);
        if (path.isEmpty() || !QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly))
            return kVnCannotRead;
        openVCardRead(std::move(file), path, QDate(year, month, day));
        return kVnOk;
    }
    // Only the group speed-dial file read right after the individual one carries on its log.
    if (fileKind != kSpeedDialGroupFile || mode != 0)
        carriedLog().reset();
    if (fileKind < kCsvDestinationFile || fileKind > kSpeedDialGroupFile)
        return kVnBadArgument;
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        carriedLog().reset();
        return kVnCannotRead;
    }
    // One byte more than the largest file tells a file that is too large without reading it.
    const QByteArray bytes = file.read(kLargestCsvFile + 1);
    if (file.error() != QFileDevice::NoError) {
        carriedLog().reset();
        return kVnCannotRead;
    }
    return openCsvReadBytes(bytes, path, fileKind, QDate(year, month, day), mode);
}

int16_t VN_CSVRead_Kojin(int16_t sourceKind, KojinRecord& rec, int16_t& status, int16_t&,
                         int16_t& requested, int16_t, int16_t, int16_t, const int16_t*,
                         int16_t batchMode, int32_t& readPos, int16_t selIndex, int16_t readMode)
{
    if (sourceKind == kVCardFile)
        return vcardReadKojin(rec, status, requested, readPos, batchMode, readMode);
    auto& open = session();
    requested = 0;
    if (!open || !sourceMatches(*open, sourceKind)) {
        status = kCsvStatusNone;
        return kCsvCannotGoOn;
    }
    ReadSession& s = *open;
    if (s.speedDial())
        return readSpeedDialKojin(s, rec, status, requested, readPos);
    if (!s.prepared)
        prepare(s, selIndex);
    forgetLast(s);
    if (!s.failure.isEmpty())
        return reportFailure(s, status, readPos);
    if (s.inGroups) {
        status = kCsvStatusNone;
        return kCsvNoRecord;
    }

    const auto& all = rows(s);
    // The header row repeated further down (files joined together) is not a record.
    while (s.next < s.groupMarker && s.kojinHeaderRow && all[s.next].fields == s.kojinHeaderRow->fields)
        ++s.next;
    if (s.next >= all.size()) {
        status = kCsvStatusNone;
        readPos = int32_t(s.doc.size());
        return kCsvNoRecord;
    }
    if (s.next == s.groupMarker) {
        status = 0;
        readPos = int32_t(all[s.next].begin);
        return kCsvGroupsFollow;
    }

    const CsvRow& row = all[s.next++];
    KojinRow built = buildKojin(s.doc.texts(row), s.kojinLayout, s.today);
    if (built.id != 0 && !s.seenIds.insert(built.id).second) {
        built.faults.push_back({CsvCol::id, QStringLiteral("同じIDの行がこれより前にあります。")});
        built.id = 0;
    }
    std::memcpy(&rec, &built.rec, offsetof(KojinRecord, reserved4));
    requested = int16_t(built.id);
    status = statusAfter(s, all.size());
    readPos = status == kCsvStatusLast ? int32_t(s.doc.size()) : int32_t(row.end);
    setLast(s, row, kPartKojin, built.faults);
    return resultFor(s, built.faults, built.correctableOnly(), readMode, batchMode);
}

int16_t VN_CSVRead_Group(int16_t sourceKind, GroupRecord& rec, int16_t& status, int16_t* members,
                         int16_t&, int16_t, int16_t, int16_t, const int16_t*, int16_t batchMode,
                         int32_t& readPos, int16_t readMode)
{
    if (sourceKind == kVCardFile) {
        // A vCard file has no groups.
        status = kCsvStatusNone;
        return vcardReadOpen() ? kCsvNoRecord : kCsvCannotGoOn;
    }
    auto& open = session();
    if (!open || !sourceMatches(*open, sourceKind) || !members) {
        status = kCsvStatusNone;
        return kCsvCannotGoOn;
    }
    ReadSession& s = *open;
    if (s.speedDial())
        return readSpeedDialGroup(s, rec, status, members, readPos);
    forgetLast(s);
    if (!s.inGroups) {
        status = kCsvStatusNone;
        return kCsvNoRecord;
    }
    const auto& all = rows(s);
    // The marker and the group header repeated (files joined together) are no records.
    while (s.next < all.size()
           && (all[s.next].fields == all[s.groupMarker].fields
               || all[s.next].fields == all[s.groupMarker + 1].fields))
        ++s.next;
    if (s.next >= all.size()) {
        status = kCsvStatusNone;
        readPos = int32_t(s.doc.size());
        return kCsvNoRecord;
    }

    const CsvRow& row = all[s.next++];
    GroupRow built = buildGroup(s.doc.texts(row), s.groupLayout, s.today);
    int count = 0;
    for (int id : built.memberIds) {
        if (!s.fileIds.count(id)) {
            built.faults.push_back({CsvCol::members, QStringLiteral("ID %1 の個人データはﾌｧｲﾙにありません。").arg(id)});
            continue;
        }
        const int16_t idx = importedIndexOf(id);
        if (idx == 0) {
            built.faults.push_back({CsvCol::members, QStringLiteral("ID %1 の個人データは登録されていません。").arg(id)});
            continue;
        }
        if (count < kCsvMemberBuffer)
            members[count++] = idx;
    }
    std::memcpy(&rec, &built.rec, offsetof(GroupRecord, reserved));
    rec.memberCount = int16_t(count);
    status = statusAfter(s, all.size());
    readPos = status == kCsvStatusLast ? int32_t(s.doc.size()) : int32_t(row.end);
    setLast(s, row, kPartGroup, built.faults);
    return resultFor(s, built.faults, built.correctableOnly(), readMode, batchMode);
}

int16_t VN_CSVSkip_Kojin(int16_t& status, int16_t part, int16_t fileKind, int16_t reason,
                         int32_t& readPos)
{
    if (fileKind == kVCardFile)
        return vcardSkip(status, part, reason, readPos);
    auto& open = session();
    if (!open || fileKind != open->fileKind) {
        status = kCsvStatusNone;
        return kCsvCannotGoOn;
    }
    ReadSession& s = *open;
    if (s.speedDial())
        return skipSpeedDial(s, status, part, reason, readPos);
    const auto& all = rows(s);
    const QString limitNote = QStringLiteral("最大件数の1024件に達したため、登録しませんでした。");

    if (part == 2) {
        if (reason == kCsvSkipLimit) {
            logLast(s, {limitNote});
            logPassedOver(s, s.next, all.size(), QStringLiteral("グループデータ"));
        }
        forgetLast(s);
        s.next = all.size();
        status = kCsvStatusNone;
        readPos = int32_t(s.doc.size());
        return kVnOk;
    }
    if (part != 1) {
        status = kCsvStatusNone;
        return kVnBadArgument;
    }
    if (!s.prepared) {
        status = kCsvStatusNone;
        return kCsvCannotGoOn;
    }
    if (reason == kCsvSkipLimit) {
        logLast(s, {limitNote});
        logPassedOver(s, std::min(s.next, s.groupMarker), s.groupMarker, QStringLiteral("個人データ"));
    }
    forgetLast(s);
    if (s.groupMarker >= all.size()) {
        s.next = all.size();
        status = kCsvStatusNone;
        readPos = int32_t(s.doc.size());
        return kVnOk;
    }
    const std::size_t headerRow = s.groupMarker + 1;
    readPos = int32_t(all[s.groupMarker].end);
    status = 0;
    const auto header = headerRow < all.size() ? groupHeader(s.doc.texts(all[headerRow])) : std::nullopt;
    if (!header) {
        s.log.addNote(all[s.groupMarker].line,
                      QStringLiteral("グループの見出し行がありません。「%1」の次の行に「グループ名」「ふりがな」「メンバー」などの項目名を書いてください。")
                          .arg(groupPartMarker()));
        s.next = all.size();
        status = kCsvStatusNone;
        return kCsvCannotGoOn;
    }
    s.groupLayout = *header;
    s.inGroups = true;
    s.next = headerRow + 1;
    readPos = int32_t(all[headerRow].end);
    return kCsvGroupsFollow;
}

int16_t VN_RewriteLogInfoAndOutputMsg()
{
    if (vcardReadOpen())
        return vcardRewriteLog();
    auto& open = session();
    if (!open || !open->last.valid || !open->last.pending)
        return kVnNotFound;
    logLast(*open, {QStringLiteral("「登録しない」が選ばれたため、登録しませんでした。")});
    return kVnOk;
}

int16_t VN_CSVRead_Close(int16_t endStatus, int16_t& loggedCount)
{
    if (vcardReadOpen()) {
        QString path;
        const bool written = vcardClose(endStatus, loggedCount, path);
        lastLogPath() = path;
        return written ? kVnOk : kVnWriteFailed;
    }
    auto& open = session();
    loggedCount = 0;
    if (!open)
        return kVnOk;
    ReadSession& s = *open;
    if (endStatus == kCsvEndStopped) {
        if (s.last.pending)
            logLast(s, {QStringLiteral("読み込みを中止したため、登録しませんでした。")});
        const auto& all = rows(s);
        if (s.next < all.size())
            s.log.addNote(all[s.next].line, QStringLiteral("読み込みを中止しました。この行から後は読み込まれていません。"));
    }
    loggedCount = int16_t(std::min(s.log.count() - s.carriedEntries, 32767));
    bool written = true;
    if (!s.continuesLog.isEmpty()) {
        // The group speed-dial file: its entries go into the log of the individual file.
        if (loggedCount > 0) {
            written = writeFileAtomically(s.continuesLog, s.log.bytes(), FileAccess::ownerOnly);
            lastLogPath() = s.continuesLog;
        }
    } else {
        QString path;
        written = s.log.write(path);
        lastLogPath() = s.log.empty() ? QString() : path;
    }
    if (s.fileKind == kSpeedDialKojinFile) {
        // The speed-dial numbers of this file and the individuals they became, for the members
        // of the group file.
        for (int number : s.seenIds)
            if (const int16_t idx = importedIndexOf(number))
                rememberSpeedDial(number, idx);
        carriedLog() = CarriedLog{s.log, written ? lastLogPath() : QString()};
    }
    open.reset();
    return written ? kVnOk : kVnWriteFailed;
}

int16_t VN_getLogFileName(QString& path)
{
    path = lastLogPath();
    return path.isEmpty() ? kVnNotFound : kVnOk;
}

int16_t VN_getLogFolder(QString& dir)
{
    dir = conversionLogFolder();
    return dir.isEmpty() ? kVnNotFound : kVnOk;
}

// ---- Writing ----------------------------------------------------------------------------

int16_t VN_CSVWrite(const QString& path)
{
    return writeTable(path, nullptr, nullptr);
}

int16_t VN_CSVSortWrite(const QString& path, const int16_t* kojinIdx, const int16_t* groupIdx)
{
    return writeTable(path, kojinIdx, groupIdx);
}
