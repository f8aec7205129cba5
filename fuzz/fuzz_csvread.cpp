// libFuzzer harness of the CSV reader: any bytes as a CSV destination file, read record by
// record the way the import does it (both read modes), registering what comes back clean in a
// fresh table, so that group members resolve through the numbers the rows got. The reader must
// neither crash nor hand out a record that breaks the record layout.
#include "store/atomicwrite.h"
#include "store/csvsession.h"
#include "store/vn.h"
#include "fuzz_workdir.h"

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// The harness throws its files away: besides turning off the atomic writer's sync, it makes
// every other sync of the process (Qt's own calls included) do nothing, as these definitions
// take the place of the C library's.
extern "C" int fdatasync(int) { return 0; }
extern "C" int fsync(int) { return 0; }

namespace {

// The individual part: reads until the part or the file ends; returns the last result.
int16_t readKojin(int16_t readMode, qsizetype size, int16_t& no, int16_t& status, int32_t& pos)
{
    int16_t requested = 0, k = 0, g = 0;
    int16_t r = 0;
    for (int guard = 0; guard < 100000; ++guard) {
        KojinRecord rec;
        std::memset(&rec, 0, sizeof rec);
        clearKojinRec(rec);
        (void)VN_readDataCount(k, g);
        r = VN_CSVRead_Kojin(1, rec, status, no, requested, 0, k, 0, nullptr, 0, pos, 0, readMode);
        if (pos < 0 || pos > size)
            std::abort();
        if (r == kCsvCannotGoOn || status == kCsvStatusNone || r == kCsvGroupsFollow)
            break;
        if (r == 0 && (std::memchr(rec.name, 0, sizeof rec.name) == nullptr
                       || std::memchr(rec.busho, 0, sizeof rec.busho) == nullptr))
            std::abort();
        if (r == 0 || r == kCsvCorrectable)
            (void)VN_writeKojin(rec, 0, requested);
        if (r == kCsvCorrectable && (no & 1))
            (void)VN_RewriteLogInfoAndOutputMsg();
        if (status == kCsvStatusLast)
            break;
        ++no;
    }
    return r;
}

// The group part; returns the last result (104: a joined file's individuals follow).
int16_t readGroups(int16_t readMode, int16_t& no, int16_t& status, int32_t& pos)
{
    std::vector<int16_t> members(kCsvMemberBuffer, 0);
    int16_t k = 0, g = 0;
    int16_t r = 0;
    for (int guard = 0; guard < 100000; ++guard) {
        GroupRecord rec;
        std::memset(&rec, 0, sizeof rec);
        clearGroupRec(rec);
        (void)VN_readDataCount(k, g);
        r = VN_CSVRead_Group(1, rec, status, members.data(), no, 0, g, 0, nullptr, 0, pos, readMode);
        if (r == kCsvCannotGoOn || r == kCsvKojinFollow || status == kCsvStatusNone)
            break;
        if (rec.memberCount < 0 || rec.memberCount > kCsvMemberBuffer)
            std::abort();
        if (r == 0)
            (void)VN_writeGroup(rec, 0, rec.memberCount, members.data());
        if (status == kCsvStatusLast)
            break;
    }
    return r;
}

void readAll(const QByteArray& bytes, int16_t readMode)
{
    if (VN_createDataBase(workDir().filePath(QStringLiteral("fuzz.mrv"))) != kVnOk)
        std::abort();
    (void)VN_initKojinFlag();
    if (openCsvReadBytes(bytes, QStringLiteral("fuzz.csv"), kCsvDestinationFile, QDate(2025, 1, 1)) != kVnOk)
        std::abort();
    int16_t status = 0, no = 1;
    int32_t pos = 0;
    int16_t r = readKojin(readMode, bytes.size(), no, status, pos);
    // Then the groups, and again for every file joined to the first.
    for (int file = 0; file < 1000 && r == kCsvGroupsFollow; ++file) {
        if (VN_CSVSkip_Kojin(status, 1, 1, kCsvSkipGroupPart, pos) != kCsvGroupsFollow)
            break;
        r = readGroups(readMode, no, status, pos);
        if (r != kCsvKojinFollow)
            r = VN_CSVSkip_Kojin(status, 2, 1, kCsvSkipLimit, pos);
        if (r != kCsvKojinFollow)
            break;
        r = readKojin(readMode, bytes.size(), no, status, pos);
    }
    int16_t logged = 0;
    (void)VN_CSVRead_Close(readMode == 0 ? kCsvEndStopped : kCsvEndNormal, logged);
    QString log;
    if (VN_getLogFileName(log) == kVnOk)
        QFile::remove(log);
    (void)VN_closeDataBase(1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Logs and settings go to a folder of the harness's own; what it writes is thrown away, so
    // the store need not wait for the disk.
    useWorkFolders();
    setSyncOnCommit(false);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readAll(bytes, 1);
    readAll(bytes, 0);
    return 0;
}
