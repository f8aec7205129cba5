// The repair runs: what a run read from its file, the entries mended so far, and the save at
// its end. Runs live in memory from VN_startFileRepair to VN_endFileRepair; the file checked
// is only read.
#include "vn.h"


#include "desttable.h"
#include "filecopy.h"
#include "tablefile.h"
#include "tablerepair.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace {

struct RepairRun {
    QString path;
    // The file as it was when the run read it, to tell whether it changed before the save.
    qint64 size = -1;
    QDateTime modified;
    DamagedTable raw;
    std::vector<std::optional<KojinRecord>> kojin = std::vector<std::optional<KojinRecord>>(std::size_t(kMaxKojin));
    std::vector<std::optional<RawGroup>> groups = std::vector<std::optional<RawGroup>>(std::size_t(kMaxGroup));
    // What each slot's mending found, so that handling a slot twice counts it once.
    std::vector<int16_t> kojinFound = std::vector<int16_t>(std::size_t(kMaxKojin), -1);
    std::vector<int16_t> groupFound = std::vector<int16_t>(std::size_t(kMaxGroup), -1);

    int16_t result() const
    {
        int16_t r = raw.found;
        for (int16_t f : kojinFound)
            r |= std::max<int16_t>(f, 0);
        for (int16_t f : groupFound)
            r |= std::max<int16_t>(f, 0);
        return r;
    }
};

std::map<int32_t, std::unique_ptr<RepairRun>>& runs()
{
    static std::map<int32_t, std::unique_ptr<RepairRun>> all;
    return all;
}

RepairRun* findRun(int32_t id)
{
    const auto it = runs().find(id);
    return it == runs().end() ? nullptr : it->second.get();
}

void handleKojin(RepairRun& run, int idx, bool fixTexts, bool fixChoices)
{
    const std::size_t slot = std::size_t(idx - 1);
    int16_t found = repairNone;
    if (const KojinRecord* k = run.raw.kojinAt(idx)) {
        KojinRecord rec = *k;
        found = repairKojinRecord(rec, fixTexts, fixChoices);
        run.kojin[slot] = rec;
    }
    run.kojinFound[slot] = found;
}

// Returns whether the group is left without an individual member.
bool handleGroup(RepairRun& run, int idx, bool fixTexts, bool fixChoices)
{
    const std::size_t slot = std::size_t(idx - kFirstGroupIdx);
    int16_t found = repairNone;
    bool noMembers = false;
    if (const RawGroup* g = run.raw.groupAt(idx)) {
        RawGroup mended{g->rec, {}};
        found = repairGroupRecord(mended.rec, fixTexts, fixChoices);
        bool dropped = false;
        mended.members = repairMembers(run.raw, g->members, dropped);
        if (dropped || g->rec.memberCount != int16_t(mended.members.size()))
            found |= repairCount;
        mended.rec.memberCount = int16_t(mended.members.size());
        noMembers = hasNoIndividualMember(mended.members);
        run.groups[slot] = std::move(mended);
    }
    run.groupFound[slot] = found;
    return noMembers;
}

// The file checked keeps its size and time until the save over it.
bool unchangedSinceRead(const RepairRun& run)
{
    const QFileInfo now(run.path);
    return now.isFile() && now.size() == run.size && now.lastModified() == run.modified;
}

} // namespace

int16_t VN_startFileRepair(const QString& path, int32_t& run, RepairNote& note, int32_t& found)
{
    static int32_t lastRun = 0;
    run = 0;
    found = 0;
    note.fill('\0');
    auto r = std::make_unique<RepairRun>();
    const QFileInfo before(path);
    r->size = before.size();
    r->modified = before.lastModified();
    const FileResult read = loadDamagedTable(path, r->raw);
    if (read != FileResult::ok)
        return int16_t(read);
    r->path = path;
    const std::size_t n = std::min(r->raw.note.size(), note.size() - 1);
    std::memcpy(note.data(), r->raw.note.data(), n);
    found = r->raw.found;
    lastRun = lastRun == INT32_MAX ? 1 : lastRun + 1;
    run = lastRun;
    runs()[run] = std::move(r);
    return kVnOk;
}

int16_t VN_repairKjnData(int16_t idx, int32_t& run, int32_t& found, int16_t fixTexts, int16_t fixChoices)
{
    RepairRun* r = findRun(run);
    if (!r)
        return kVnBadArgument;
    if (!isKojinIdx(idx))
        return kVnNotFound;
    handleKojin(*r, idx, fixTexts != 0, fixChoices != 0);
    found = r->result();
    return kVnOk;
}

int16_t VN_repairGrpData(int16_t idx, int32_t& run, int32_t& found, int16_t fixTexts, int16_t fixChoices,
                         int16_t& noMembers)
{
    RepairRun* r = findRun(run);
    if (!r)
        return kVnBadArgument;
    if (!isGroupNumber(idx))
        return kVnNotFound;
    noMembers = handleGroup(*r, idx, fixTexts != 0, fixChoices != 0) ? 1 : 0;
    found = r->result();
    return kVnOk;
}

int16_t VN_getRepairResult(int32_t& run, int32_t& found)
{
    RepairRun* r = findRun(run);
    if (!r)
        return -1;
    found = r->result();
    return int16_t(found);
}

int16_t VN_getRepairLostCount(int32_t& run)
{
    const RepairRun* r = findRun(run);
    return r ? int16_t(std::min(r->raw.lost, int(INT16_MAX))) : int16_t(-1);
}

int16_t VN_endFileRepair(int32_t run, const QString& path, int32_t found, const RepairNote& note,
                         const QString& saveName, int16_t saveChoice, int16_t startError)
{
    Q_UNUSED(found);
    Q_UNUSED(note);
    if (startError != 0)
        return kVnOk;
    RepairRun* r = findRun(run);
    if (!r || path != r->path)
        return kVnBadArgument;
    // The run is over whatever the save gives.
    const std::unique_ptr<RepairRun> done = std::move(runs()[run]);
    runs().erase(run);
    if (saveChoice == 0)
        return kVnOk;
    const QString target = saveChoice == 2 ? path : saveName;
    if ((saveChoice != 1 && saveChoice != 2) || target.isEmpty())
        return kVnBadArgument;

    // The damaged file may be the user's only copy of what it held: it stays beside the
    // repaired table, and a file that someone saved since the check is left alone.
    if (saveChoice == 2
        && (!unchangedSinceRead(*done) || !copyFileOver(path, path + QStringLiteral(".bak"), CopyRights::ofSource)))
        return kVnWriteFailed;

    auto table = std::make_unique<DestTable>();
    table->okonomi = done->raw.okonomi;
    for (int idx = 1; idx <= kMaxKojin; ++idx) {
        const std::size_t slot = std::size_t(idx - 1);
        if (done->kojinFound[slot] < 0)
            handleKojin(*done, idx, true, true);
        if (done->kojin[slot])
            table->insertKojin(idx, *done->kojin[slot]);
    }
    for (int idx = kFirstGroupIdx; idx <= kLastGroupIdx; ++idx) {
        const std::size_t slot = std::size_t(idx - kFirstGroupIdx);
        if (done->groupFound[slot] < 0)
            handleGroup(*done, idx, true, true);
        if (done->groups[slot])
            table->insertGroup(idx, done->groups[slot]->rec, done->groups[slot]->members);
    }
    return saveTableFile(target, *table) == FileResult::ok ? kVnOk : kVnWriteFailed;
}
