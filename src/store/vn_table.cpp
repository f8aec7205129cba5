// The VN_ functions of table files, entries, cursors and favorites names. They work on the
// one open table, which lives in memory; its file changes only when the table is closed with
// VN_closeDataBase(0) or written elsewhere with VN_closeAndFileName.
#include "vn.h"

#include "desttable.h"
#include "filestamp.h"
#include "leftovers.h"
#include "opentable.h"
#include "storefaults.h"
#include "tablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <optional>
#include <utility>
#include <vector>

namespace {

struct ListCursor {
    bool open = false;
    int16_t tag = 0;
    std::vector<int16_t> items;
    std::size_t next = 0;
    std::size_t failingRead = 0;   // a read that a test made fail (from 1), 0 none
};

struct GroupCursor {
    bool open = false;
    GroupRecord rec{};
    std::vector<int16_t> members;
    std::size_t next = 0;
};

struct OpenTable {
    DestTable table;
    QString path;           // the table's own file: the working file of a new table
    bool isNew = false;     // created by VN_createDataBase, never opened from a file
    std::unordered_map<int, int16_t> assignedFor;   // imported ID → index number, since VN_initKojinFlag
    ListCursor tagCursor;
    ListCursor searchCursor;
    GroupCursor groupCursor;
    std::map<int, int16_t> speedDialFor;  // machine speed-dial number → individual it became
    // The entry of another table file that the sequential reader handed out last: the next new
    // entry of its kind registered comes from it.
    int16_t seqHandle = 0;
    int seqSource = 0;
    std::map<std::pair<int16_t, int>, int16_t> seqAssigned;   // (handle, entry) → index number
    // The version of the table's own file as it was opened or last saved: a save that finds
    // another version there does not replace it.
    FileStamp base;
};

OpenTable makeOpen(DestTable&& table, const QString& path, bool isNew, const FileStamp& base)
{
    OpenTable open{std::move(table), path, isNew, {}, {}, {}, {}, {}, 0, 0, {}, {}};
    open.base = base;
    return open;
}

std::optional<OpenTable>& current()
{
    static std::optional<OpenTable> table;
    return table;
}

// The memory of the last table closed, handed on to the next table read, so that opening a
// table does not fetch its memory anew from the system every time.
DestTable& spareTable()
{
    static DestTable spare;
    return spare;
}

void recycle(DestTable&& table)
{
    DestTable& spare = spareTable();
    spare = std::move(table);
    spare.clear();
}

// What a file looked like: the same file, unchanged since, has the same identity.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};

    bool operator==(const FileIdentity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size
            && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

std::optional<FileIdentity> identityOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// The table a save has just written, kept for the opening of the same file that follows a
// save: as long as the file is still the one written, the table in memory is what reading it
// would give.
struct WrittenTable {
    QString path;
    FileIdentity file;
    FileStamp stamp;
    DestTable table;
};

std::optional<WrittenTable>& lastWritten()
{
    static std::optional<WrittenTable> written;
    return written;
}

void dropWritten()
{
    auto& written = lastWritten();
    if (written) {
        recycle(std::move(written->table));
        written.reset();
    }
}

void keepWritten(const QString& path, const FileStamp& stamp, DestTable&& table)
{
    dropWritten();
    const std::optional<FileIdentity> file = identityOf(path);
    if (!file) {
        recycle(std::move(table));
        return;
    }
    lastWritten().emplace(WrittenTable{path, *file, stamp, std::move(table)});
}

// Changes of the open table's entries and favorites names so far (VN_tableChangeCount).
quint64 tableChanges = 0;

// The open table as it was before an import, kept so that the import can be taken back in one
// step, with what the store remembered then of the imports before it.
struct TableCopy {
    DestTable table;
    std::unordered_map<int, int16_t> assignedFor;
    std::map<int, int16_t> speedDialFor;
};

std::optional<TableCopy>& tableCopy()
{
    static std::optional<TableCopy> copy;
    return copy;
}

void countChange(int16_t result)
{
    if (result == kVnOk)
        ++tableChanges;
}

// Closes the open table without saving; its memory goes to the next table.
void closeCurrent()
{
    tableCopy().reset();
    auto& open = current();
    if (open) {
        recycle(std::move(open->table));
        open.reset();
    }
}

// The working file of the last new table, for VN_deleteDBFileName.
QString& lastNewTablePath()
{
    static QString path;
    return path;
}

static_assert(int16_t(TableResult::notFound) == kVnNotFound);
static_assert(int16_t(TableResult::badArgument) == kVnBadArgument);
static_assert(int16_t(TableResult::full) == kVnFull);
static_assert(int16_t(TableResult::cannotUndo) == kVnCannotUndo);
static_assert(int16_t(FileResult::writeFailed) == kVnWriteFailed);
static_assert(int16_t(FileResult::cannotRead) == kVnCannotRead);
static_assert(int16_t(FileResult::notATable) == kVnNotATable);
static_assert(int16_t(FileResult::newerVersion) == kVnNewerVersion);
static_assert(int16_t(FileResult::damaged) == kVnDamaged);
static_assert(int16_t(FileResult::truncated) == kVnTruncated);
static_assert(int16_t(FileResult::changedOnDisk) == kVnChangedOnDisk);

int16_t code(TableResult r) { return int16_t(r); }
int16_t code(FileResult r) { return int16_t(r); }

bool samePath(const QString& a, const QString& b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    const QString ca = fa.canonicalFilePath();
    const QString cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// After a write: when the entry that the sequential reader handed out last was registered as a
// new entry of its kind, remember the number it got. Any write ends the hand-over.
void noteSeqAssignment(OpenTable& open, bool added, bool group, int16_t assigned)
{
    const int16_t handle = std::exchange(open.seqHandle, int16_t(0));
    const int source = std::exchange(open.seqSource, 0);
    if (added && handle != 0 && isGroupIdx(source) == group)
        open.seqAssigned[{handle, source}] = assigned;
}

// The search read that tests make fail (storefaults.h); 0 none.
int failingSearchRead = 0;

int16_t readNext(ListCursor& cursor, IndexList& entry)
{
    if (!cursor.open || cursor.next >= cursor.items.size())
        return kVnNoMoreData;
    const int16_t idx = cursor.items[cursor.next++];
    if (cursor.failingRead == cursor.next)
        return kVnCannotRead;
    // An entry deleted after the cursor was opened is reported as not found; the next read
    // goes on with the following one.
    return current()->table.fillIndexList(idx, entry) ? kVnOk : kVnNotFound;
}

} // namespace

// ---- Table files ----------------------------------------------------------------------------

int16_t VN_createDataBase(const QString& path)
{
    closeCurrent();
    dropWritten();
    if (path.isEmpty())
        return kVnBadArgument;
    DestTable table = std::move(spareTable());
    table.clear();
    table.okonomi = DestTable::makeEmpty().okonomi;
    // The working file of a new table holds nothing of the user's yet: it is written without
    // waiting for the disk, so that a fresh table costs no sync (the first save syncs).
    const FileResult written = writeWorkingFile(path, table);
    if (written != FileResult::ok) {
        recycle(std::move(table));
        return code(written);
    }
    noteWorkFile(path);
    current().emplace(makeOpen(std::move(table), path, true, fileStamp(path)));
    lastNewTablePath() = path;
    return kVnOk;
}

int16_t VN_openDataBase(const QString& path)
{
    closeCurrent();
    auto& written = lastWritten();
    if (written && samePath(written->path, path) && identityOf(path) == written->file) {
        // The file is still what the last save wrote: that table is taken as it is, without
        // reading the file back. Like a table read from its file it has nothing to undo.
        DestTable table = std::move(written->table);
        const FileStamp stamp = written->stamp;
        written.reset();
        table.forgetDeletions();
        current().emplace(makeOpen(std::move(table), path, false, stamp));
        return kVnOk;
    }
    dropWritten();
    DestTable table = std::move(spareTable());
    FileStamp stamp;
    const FileResult read = loadTableInto(path, table, &stamp);
    if (read != FileResult::ok) {
        recycle(std::move(table));
        return code(read);
    }
    current().emplace(makeOpen(std::move(table), path, false, stamp));
    return kVnOk;
}

int16_t VN_closeDataBase(int16_t mode)
{
    auto& open = current();
    if (!open)
        return kVnOk;
    if (mode == 0) {
        FileStamp stamp;
        const FileResult written = saveTableFile(open->path, open->table, {}, &open->base, &stamp);
        if (written != FileResult::ok)
            return code(written);   // the table stays open with its changes
        keepWritten(open->path, stamp, std::move(open->table));
        open.reset();
        return kVnOk;
    }
    if (mode != 1)
        return kVnBadArgument;
    closeCurrent();
    return kVnOk;
}

int16_t VN_closeAndFileName(const QString& path, int16_t keepWork)
{
    auto& open = current();
    if (!open)
        return kVnNoTable;
    if (path.isEmpty())
        return kVnBadArgument;
    // Written over its own file, the table must find there the version it came from.
    const bool ownFile = samePath(path, open->path);
    FileStamp stamp;
    const FileResult written = saveTableFile(path, open->table, {}, ownFile ? &open->base : nullptr, &stamp);
    if (written != FileResult::ok)
        return code(written);       // the table stays open with its changes
    // Only a new table has a working file of its own; the file of an opened table is the
    // user's and is never removed here.
    if (keepWork == 0 && open->isNew && !ownFile) {
        forgetWorkFile(open->path);
        QFile::remove(open->path);
    }
    keepWritten(path, stamp, std::move(open->table));
    open.reset();
    return kVnOk;
}

int16_t VN_deleteDBFileName()
{
    QString& path = lastNewTablePath();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        path.clear();
        return kVnOk;
    }
    forgetWorkFile(path);
    if (!QFile::remove(path))
        return kVnWriteFailed;
    path.clear();
    return kVnOk;
}

int16_t VN_getTempPathAndName(QString& path)
{
    // The file is created (empty) so that the name stays ours until the table is made.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/karumio-XXXXXX.mrv"));
    file.setAutoRemove(false);
    if (!file.open())
        return kVnWriteFailed;
    path = file.fileName();
    noteWorkFile(path);
    return kVnOk;
}

int16_t VN_deleteTempFile(const QString& path)
{
    if (path.isEmpty())
        return kVnBadArgument;
    forgetWorkFile(path);
    if (!QFileInfo::exists(path))
        return kVnOk;
    return QFile::remove(path) ? kVnOk : kVnWriteFailed;
}

int16_t VN_diskChanged(int16_t& changed)
{
    changed = 0;
    const auto& open = current();
    if (!open)
        return kVnNoTable;
    // A file that is gone loses nothing when the table is saved again.
    const FileStamp now = fileStamp(open->path);
    changed = now.exists && now != open->base ? 1 : 0;
    return kVnOk;
}

int16_t VN_takeDiskVersion()
{
    auto& open = current();
    if (!open)
        return kVnNoTable;
    open->base = fileStamp(open->path);
    return kVnOk;
}

int16_t VN_diskVersion(QString& stamp)
{
    const auto& open = current();
    if (!open)
        return kVnNoTable;
    stamp = open->base.toText();
    return kVnOk;
}

int16_t VN_setDiskVersion(const QString& stamp)
{
    auto& open = current();
    if (!open)
        return kVnNoTable;
    const std::optional<FileStamp> base = FileStamp::fromText(stamp);
    if (!base)
        return kVnBadArgument;
    open->base = *base;
    return kVnOk;
}

int16_t VN_writeCopy(const QString& path)
{
    const auto& open = current();
    if (!open)
        return kVnNoTable;
    if (path.isEmpty() || samePath(path, open->path))
        return kVnBadArgument;
    return code(saveTableFile(path, open->table));
}

int16_t VN_openCopy(const QString& copyPath, const QString& ownPath, int16_t isNew, const QString& stamp)
{
    closeCurrent();
    dropWritten();
    const std::optional<FileStamp> base = FileStamp::fromText(stamp);
    if (ownPath.isEmpty() || !base)
        return kVnBadArgument;
    DestTable table = std::move(spareTable());
    const FileResult read = loadTableInto(copyPath, table);
    if (read != FileResult::ok) {
        recycle(std::move(table));
        return code(read);
    }
    if (isNew != 0) {
        // A new table gets a working file of its own again, holding nothing yet.
        const FileResult written = writeWorkingFile(ownPath, DestTable::makeEmpty());
        if (written != FileResult::ok) {
            recycle(std::move(table));
            return code(written);
        }
        noteWorkFile(ownPath);
        lastNewTablePath() = ownPath;
    }
    current().emplace(makeOpen(std::move(table), ownPath, isNew != 0, isNew != 0 ? fileStamp(ownPath) : *base));
    return kVnOk;
}

// ---- Entries -------------------------------------------------------------------------------

int16_t VN_readDataCount(int16_t& kojinCount, int16_t& groupCount)
{
    const auto& open = current();
    if (!open) {
        kojinCount = 0;
        groupCount = 0;
        return kVnNoTable;
    }
    kojinCount = int16_t(open->table.kojinCount());
    groupCount = int16_t(open->table.groupCount());
    return kVnOk;
}

int16_t VN_readKojin(KojinRecord& rec, int16_t idx)
{
    const auto& open = current();
    if (!open)
        return kVnNoTable;
    const KojinRecord* stored = open->table.kojin(idx);
    if (!stored)
        return kVnNotFound;
    rec = *stored;
    return kVnOk;
}

int16_t VN_writeKojin(KojinRecord& rec, int16_t idx, int16_t requested)
{
    auto& open = current();
    if (!open)
        return kVnNoTable;
    const int before = open->table.kojinCount();
    int16_t assigned = 0;
    const TableResult r = open->table.writeKojin(rec, idx, requested, &assigned);
    const bool added = r == TableResult::ok && open->table.kojinCount() > before;
    if (added && requested > 0)
        open->assignedFor[requested] = assigned;
    noteSeqAssignment(*open, added, false, assigned);
    countChange(code(r));
    return code(r);
}

int16_t VN_delKojin(int16_t idx)
{
    auto& open = current();
    if (!open)
        return kVnNoTable;
    const TableResult r = open->table.deleteKojin(idx);
    if (r == TableResult::ok)
        std::erase_if(open->speedDialFor, [idx](const auto& e) { return e.second == idx; });
    countChange(code(r));
    return code(r);
}

int16_t VN_undoKojin(int16_t idx)
{
    auto& open = current();
    const int16_t r = open ? code(open->table.undoKojin(idx)) : kVnNoTable;
    countChange(r);
    return r;
}

int16_t VN_writeGroup(GroupRecord& rec, int16_t idx, int16_t count, const int16_t* members)
{
    auto& open = current();
    if (!open)
        return kVnNoTable;
    const int before = open->table.groupCount();
    int16_t assigned = 0;
    const TableResult r = open->table.writeGroup(rec, idx, members, count, &assigned);
    noteSeqAssignment(*open, r == TableResult::ok && open->table.groupCount() > before, true, assigned);
    countChange(code(r));
    return code(r);
}

int16_t VN_delGroupData(int16_t idx)
{
    auto& open = current();
    const int16_t r = open ? code(open->table.deleteGroup(idx)) : kVnNoTable;
    countChange(r);
    return r;
}

int16_t VN_undoGroupData(int16_t idx)
{
    auto& open = current();
    const int16_t r = open ? code(open->table.undoGroup(idx)) : kVnNoTable;
    countChange(r);
    return r;
}

int16_t VN_initKojinFlag()
{
    auto& open = current();
    if (!open)
        return kVnNoTable;
    open->assignedFor.clear();
    return kVnOk;
}

int16_t VN_readGroupMemberOnTaiwa(IndexList& entry, int16_t number)
{
    const auto& open = current();
    if (!open)
        return kVnNoTable;
    // The import's member buffer already holds the index numbers that the file's IDs became.
    return open->table.fillIndexList(number, entry) ? kVnOk : kVnNotFound;
}

const DestTable* openDestTable()
{
    const auto& open = current();
    return open ? &open->table : nullptr;
}

void rememberSpeedDial(int number, int16_t idx)
{
    auto& open = current();
    if (open && open->table.hasKojin(idx))
        open->speedDialFor[number] = idx;
}

int16_t speedDialIndexOf(int number)
{
    const auto& open = current();
    if (!open)
        return 0;
    const auto found = open->speedDialFor.find(number);
    return found != open->speedDialFor.end() && open->table.hasKojin(found->second) ? found->second : 0;
}

void noteSeqSource(int16_t handle, int sourceIdx)
{
    auto& open = current();
    if (!open)
        return;
    open->seqHandle = handle;
    open->seqSource = sourceIdx;
}

int16_t seqAssignedIndex(int16_t handle, int sourceIdx)
{
    const auto& open = current();
    if (!open)
        return 0;
    const auto found = open->seqAssigned.find({handle, sourceIdx});
    if (found == open->seqAssigned.end() || !open->table.hasEntry(found->second))
        return 0;
    return found->second;
}

void forgetSeqHandle(int16_t handle)
{
    auto& open = current();
    if (!open)
        return;
    std::erase_if(open->seqAssigned, [handle](const auto& e) { return e.first.first == handle; });
    if (open->seqHandle == handle) {
        open->seqHandle = 0;
        open->seqSource = 0;
    }
}

void forgetImportedIds()
{
    if (auto& open = current())
        open->assignedFor.clear();
}

void noteImportedIndex(int id, int16_t idx)
{
    if (auto& open = current())
        open->assignedFor[id] = idx;
}

int16_t importedIndexOf(int id)
{
    const auto& open = current();
    if (!open)
        return 0;
    const auto mapped = open->assignedFor.find(id);
    if (mapped == open->assignedFor.end() || !open->table.hasKojin(mapped->second))
        return 0;
    return mapped->second;
}

// ---- Taking an import back ------------------------------------------------------------------

int16_t VN_tableChangeCount(quint64& count)
{
    count = tableChanges;
    return current() ? kVnOk : kVnNoTable;
}

int16_t VN_keepTableCopy()
{
    const auto& open = current();
    if (!open)
        return kVnNoTable;
    tableCopy().emplace(TableCopy{open->table, open->assignedFor, open->speedDialFor});
    return kVnOk;
}

int16_t VN_restoreTableCopy()
{
    auto& open = current();
    if (!open)
        return kVnNoTable;
    auto& copy = tableCopy();
    if (!copy)
        return kVnCannotUndo;
    open->table = std::move(copy->table);
    open->assignedFor = std::move(copy->assignedFor);
    open->speedDialFor = std::move(copy->speedDialFor);
    copy.reset();
    // Cursors listed the entries of the table that is gone.
    open->tagCursor = {};
    open->searchCursor = {};
    open->groupCursor = {};
    open->seqHandle = 0;
    open->seqSource = 0;
    open->seqAssigned.clear();
    ++tableChanges;
    return kVnOk;
}

int16_t VN_dropTableCopy()
{
    tableCopy().reset();
    return kVnOk;
}

bool VN_hasTableCopy()
{
    return tableCopy().has_value() && current().has_value();
}

// ---- Cursors -------------------------------------------------------------------------------

int16_t VN_openTag(int16_t tag)
{
    auto& open = current();
    if (!open)
        return kVnNoTable;
    open->tagCursor = {};
    if (!isValidTag(tag))
        return kVnBadArgument;
    open->tagCursor = ListCursor{true, tag, open->table.entriesOfTag(tag), 0};
    return kVnOk;
}

int16_t VN_readTagWeightCount(int16_t tag, int16_t& count)
{
    const auto& open = current();
    if (!open || !open->tagCursor.open || open->tagCursor.tag != tag) {
        count = 0;
        return open ? kVnNoMoreData : kVnNoTable;
    }
    count = int16_t(open->tagCursor.items.size());
    return kVnOk;
}

int16_t VN_readTagData(IndexList& entry, int16_t tag)
{
    auto& open = current();
    if (!open)
        return kVnNoTable;
    if (open->tagCursor.tag != tag)
        return kVnNoMoreData;
    return readNext(open->tagCursor, entry);
}

int16_t VN_closeTag()
{
    if (auto& open = current())
        open->tagCursor = {};
    return kVnOk;
}

int16_t VN_openGroup(int16_t idx)
{
    auto& open = current();
    if (!open)
        return kVnNoTable;
    open->groupCursor = {};
    const GroupRecord* rec = open->table.group(idx);
    if (!rec)
        return kVnNotFound;
    open->groupCursor = GroupCursor{true, *rec, *open->table.members(idx), 0};
    return kVnOk;
}

int16_t VN_readGroupData(GroupRecord& rec)
{
    const auto& open = current();
    if (!open)
        return kVnNoTable;
    if (!open->groupCursor.open)
        return kVnNoMoreData;
    rec = open->groupCursor.rec;
    return kVnOk;
}

int16_t VN_readGroupMember(IndexList& entry)
{
    auto& open = current();
    if (!open)
        return kVnNoTable;
    GroupCursor& cursor = open->groupCursor;
    if (!cursor.open || cursor.next >= cursor.members.size())
        return kVnNoMoreData;
    const int16_t idx = cursor.members[cursor.next++];
    return open->table.fillIndexList(idx, entry) ? kVnOk : kVnNotFound;
}

int16_t VN_closeGroup()
{
    if (auto& open = current())
        open->groupCursor = {};
    return kVnOk;
}

int16_t VN_beginSRCH(int16_t& count)
{
    auto& open = current();
    if (!open) {
        count = 0;
        return kVnNoTable;
    }
    open->searchCursor = ListCursor{true, 0, open->table.allEntries(), 0,
                                    std::size_t(std::max(0, failingSearchRead))};
    count = int16_t(open->searchCursor.items.size());
    return kVnOk;
}

int16_t VN_readSrchData(IndexList& entry)
{
    const auto& open = current();
    if (!open)
        return kVnNoTable;
    return readNext(current()->searchCursor, entry);
}

int16_t VN_endSRCH()
{
    if (auto& open = current())
        open->searchCursor = {};
    return kVnOk;
}

void storefaults::failSearchRead(int n)
{
    failingSearchRead = n;
}

// ---- Favorites names -----------------------------------------------------------------------

int16_t VN_readOkonomi(int16_t n, char* buffer)
{
    const auto& open = current();
    if (!open)
        return kVnNoTable;
    if (!buffer || n < 0 || n > 5)
        return kVnBadArgument;
    const char* names = open->table.okonomi.data();
    if (n == 0)
        std::memcpy(buffer, names, 80);
    else
        std::memcpy(buffer + 16 * (n - 1), names + 16 * (n - 1), 16);
    return kVnOk;
}

int16_t VN_writeOkonomi(int16_t n, const char* buffer)
{
    auto& open = current();
    if (!open)
        return kVnNoTable;
    if (!buffer || n < 0 || n > 5)
        return kVnBadArgument;
    char* names = open->table.okonomi.data();
    if (n == 0)
        std::memcpy(names, buffer, 80);
    else
        std::memcpy(names + 16 * (n - 1), buffer + 16 * (n - 1), 16);
    ++tableChanges;
    return kVnOk;
}

// ---- Stamps of list rows -------------------------------------------------------------------

namespace {

ListStamp listStampOf(const DestTable& table, int16_t idx)
{
    ListStamp stamp;
    stamp.entry = table.stamp(idx);
    if (const std::vector<int16_t>* members = table.members(idx); members && !members->empty()) {
        stamp.firstMemberIdx = members->front();
        stamp.firstMember = table.stamp(members->front());
    }
    return stamp;
}

} // namespace

int16_t VN_readTagStamps(int16_t tag, std::vector<std::pair<int16_t, ListStamp>>& entries)
{
    entries.clear();
    auto& open = current();
    if (!open)
        return kVnNoTable;
    ListCursor& cursor = open->tagCursor;
    if (!cursor.open || cursor.tag != tag)
        return kVnNoMoreData;
    const DestTable& table = open->table;
    entries.reserve(cursor.items.size() - std::min(cursor.next, cursor.items.size()));
    for (; cursor.next < cursor.items.size(); ++cursor.next) {
        const int16_t idx = cursor.items[cursor.next];
        // An entry deleted after the cursor was opened is left out, as a read would skip it.
        if (table.hasEntry(idx))
            entries.emplace_back(idx, listStampOf(table, idx));
    }
    return kVnOk;
}

int16_t VN_readListEntry(int16_t idx, IndexList& entry)
{
    const auto& open = current();
    if (!open)
        return kVnNoTable;
    return open->table.fillIndexList(idx, entry) ? kVnOk : kVnNotFound;
}
