// The sequential reader of another table file. The file is read whole by the table file reader
// into a table of the reader's own, so the checks that protect opening a table protect the
// merge as well, and the open table is never touched.
#include "vn.h"

#include "convlog.h"
#include "cp932.h"
#include "desttable.h"
#include "opentable.h"
#include "tablefile.h"

#include <QByteArrayView>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A merge needs one reader; a few more cost little, an unbounded number would.
constexpr std::size_t kMostReaders = 8;

// A text field as the merge compares it: the bytes before its first NUL (none: empty).
QByteArrayView text(const char* field, std::size_t width)
{
    const void* nul = std::memchr(field, 0, width);
    return nul ? QByteArrayView(field, static_cast<const char*>(nul) - field) : QByteArrayView();
}

template <std::size_t N> QByteArrayView text(const char (&field)[N]) { return text(field, N); }

// The texts that make two entries equal, each after its length, so that two different lists of
// texts (an individual's four, a group's two) never give the same key.
std::string joinTexts(std::initializer_list<QByteArrayView> texts)
{
    std::string key;
    for (QByteArrayView t : texts) {
        key += std::to_string(t.size());
        key += ':';
        key.append(t.data(), std::size_t(t.size()));
    }
    return key;
}

std::string kojinKey(const KojinRecord& r)
{
    return joinTexts({text(r.name), text(r.yomi), text(r.busho), text(r.faxNo)});
}

std::string groupKey(const GroupRecord& r)
{
    return joinTexts({text(r.name), text(r.yomi)});
}

std::string entryKey(const DestTable& table, int idx)
{
    if (const KojinRecord* k = table.kojin(idx))
        return kojinKey(*k);
    if (const GroupRecord* g = table.group(idx))
        return groupKey(*g);
    return {};
}

// The open table's entries by their texts, the lowest number for equal ones. Built when a
// member first needs it and kept for the reader's later groups: a merge only adds entries, and
// the ones it adds stand in the reader's own hand-over. A hit is checked against the table as
// it is now; when that entry has gone or changed, the index is built again.
struct EqualEntries {
    bool built = false;
    std::unordered_map<std::string, int16_t> byKey;

    void build(const DestTable& open)
    {
        built = true;
        byKey.clear();
        for (int16_t idx : open.allEntries())
            byKey.emplace(entryKey(open, idx), idx);
    }

    int16_t find(const std::string& key)
    {
        const DestTable* open = openDestTable();
        if (!open)
            return 0;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!built || attempt == 1)
                build(*open);
            const auto found = byKey.find(key);
            if (found == byKey.end())
                return 0;
            if (entryKey(*open, found->second) == key)
                return found->second;
        }
        return 0;
    }
};

struct SeqFile {
    DestTable table;
    std::vector<int16_t> kojin;    // record number - 1 → index number, ascending
    std::vector<int16_t> groups;
    EqualEntries equal;
    QString path;
    // The log of the merge: groups handed out without members that stand for nothing in the
    // open table. Started at the first such group.
    std::unique_ptr<ConversionLog> log;
};

std::optional<CsvReadReport>& lastReport()
{
    static std::optional<CsvReadReport> report;
    return report;
}

ConversionLog& logOf(SeqFile& file)
{
    if (!file.log) {
        file.log = std::make_unique<ConversionLog>();
        file.log->start(file.path, QStringLiteral("宛先表ﾌｧｲﾙ"), QString(), QString(), QDateTime::currentDateTime());
    }
    return *file.log;
}

QString entryName(const DestTable& table, int idx)
{
    if (const KojinRecord* k = table.kojin(idx))
        return fieldText(k->name, sizeof k->name);
    if (const GroupRecord* g = table.group(idx))
        return fieldText(g->name, sizeof g->name);
    return {};
}

std::map<int16_t, SeqFile>& readers()
{
    static std::map<int16_t, SeqFile> open;
    return open;
}

int16_t newHandle()
{
    static int16_t last = 0;
    do {
        last = last >= 32000 ? int16_t(1) : int16_t(last + 1);
    } while (readers().count(last));
    return last;
}

SeqFile* reader(int16_t handle)
{
    const auto found = readers().find(handle);
    return found == readers().end() ? nullptr : &found->second;
}

// The number in the open table that member `m` of the other file stands for; 0 for none.
int16_t resolveMember(int16_t handle, SeqFile& file, int m)
{
    if (const int16_t idx = seqAssignedIndex(handle, m))
        return idx;
    if (const KojinRecord* k = file.table.kojin(m)) {
        const int16_t idx = file.equal.find(kojinKey(*k));
        return isKojinIdx(idx) ? idx : int16_t(0);
    }
    if (const GroupRecord* g = file.table.group(m)) {
        const int16_t idx = file.equal.find(groupKey(*g));
        return isGroupNumber(idx) ? idx : int16_t(0);
    }
    return 0;
}

} // namespace

int16_t VN_seqOpen(const QString& path, int16_t& kojinCount, int16_t& groupCount)
{
    kojinCount = 0;
    groupCount = 0;
    if (readers().size() >= kMostReaders)
        return -1;
    std::optional<DestTable> table;
    if (loadTableFile(path, table) != FileResult::ok || !table)
        return -1;
    SeqFile file{std::move(*table), {}, {}, {}, path, nullptr};
    for (int16_t idx : file.table.allEntries())
        (file.table.kojin(idx) ? file.kojin : file.groups).push_back(idx);
    kojinCount = int16_t(file.kojin.size());
    groupCount = int16_t(file.groups.size());
    const int16_t handle = newHandle();
    readers().emplace(handle, std::move(file));
    return handle;
}

int16_t VN_seqReadKjn(int16_t handle, int16_t recordNo, KojinRecord& rec)
{
    noteSeqSource(0, 0);
    const SeqFile* file = reader(handle);
    if (!file || recordNo < 1 || std::size_t(recordNo) > file->kojin.size()) {
        std::memset(&rec, 0, sizeof rec);
        clearKojinRec(rec);
        return file ? kVnNotFound : kVnBadArgument;
    }
    const int16_t idx = file->kojin[std::size_t(recordNo - 1)];
    rec = *file->table.kojin(idx);
    noteSeqSource(handle, idx);
    return kVnOk;
}

int16_t VN_seqReadGrp(int16_t handle, int16_t recordNo, GroupRecord& rec, int16_t* members)
{
    noteSeqSource(0, 0);
    SeqFile* file = reader(handle);
    const auto refuse = [&rec](int16_t result) {
        std::memset(&rec, 0, sizeof rec);
        clearGroupRec(rec);
        return result;
    };
    if (!file || !members)
        return refuse(kVnBadArgument);
    if (recordNo < 1 || std::size_t(recordNo) > file->groups.size())
        return refuse(kVnNotFound);
    const int16_t idx = file->groups[std::size_t(recordNo - 1)];

    std::vector<int16_t> resolved;
    std::set<int16_t> taken;
    std::vector<CsvFault> leftOut;
    for (int16_t m : *file->table.members(idx)) {
        const int16_t to = resolveMember(handle, *file, m);
        if (to != 0 && taken.insert(to).second)
            resolved.push_back(to);
        else if (to == 0)
            leftOut.push_back({CsvCol::none, QStringLiteral("メンバー「%1」はこの宛先表に登録されていないため、外しました。")
                                                 .arg(entryName(file->table, m))});
    }
    if (resolved.size() > std::size_t(kSeqMemberBuffer))
        return refuse(kVnBadArgument);
    // A group keeps the members that stand for entries of the open table, and the log says
    // which were left out; a group left without any is not handed out.
    const GroupRecord& group = *file->table.group(idx);
    const QString part = QStringLiteral("グループ「%1」").arg(fieldText(group.name, sizeof group.name));
    if (!leftOut.empty() && resolved.empty()) {
        QStringList notes;
        for (const CsvFault& f : leftOut)
            notes << f.reason;
        logOf(*file).addRecord(0, part, {{CsvCol::none, QStringLiteral("登録されたメンバーがないため、グループを登録しません。")}},
                               notes, QString());
        return refuse(kVnNotFound);
    }
    if (!leftOut.empty())
        logOf(*file).addWarnings(0, part, leftOut, QString());
    rec = group;
    rec.memberCount = int16_t(resolved.size());
    std::copy(resolved.begin(), resolved.end(), members);
    noteSeqSource(handle, idx);
    return kVnOk;
}

int16_t VN_seqClose(int16_t handle)
{
    forgetSeqHandle(handle);
    SeqFile* file = reader(handle);
    if (!file)
        return kVnBadArgument;
    CsvReadReport report;
    if (file->log) {
        report.logged = file->log->count();
        report.warnings = file->log->warnings();
        if (file->log->finish(report.logPath, report.logError))
            lastConversionLog() = report.logPath;
        else
            lastConversionLog().clear();
    }
    lastReport() = report;
    readers().erase(handle);
    return kVnOk;
}

int16_t VN_seqLastReport(CsvReadReport& report)
{
    report = lastReport().value_or(CsvReadReport{});
    return lastReport() ? kVnOk : kVnNotFound;
}
