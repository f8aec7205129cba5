// libFuzzer harness of the speed-dial reader: the input is an individual speed-dial file and a
// group speed-dial file separated by the first form feed (without one, the same bytes serve as
// both). They are read the way the speed-dial import reads them, the individual file first,
// registering what comes back clean in a fresh table so that the group members resolve, then
// the group file carrying on the first file's log. The reader must neither crash nor hand out
// a record that breaks the record layout or a member that is not a registered individual.
#include "store/csvsession.h"
#include "store/vn.h"
#include "fuzz_workdir.h"

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool terminated(const char* field, std::size_t width)
{
    return std::memchr(field, 0, width) != nullptr;
}

void readKojinFile(const QByteArray& bytes)
{
    check(openCsvReadBytes(bytes, QStringLiteral("kojin.csv"), kSpeedDialKojinFile, QDate(2025, 1, 1), 1) == kVnOk);
    int16_t status = 0, no = 1, requested = 0, k = 0, g = 0, r = 0;
    int32_t pos = 0;
    for (int guard = 0; guard < 100000; ++guard) {
        KojinRecord rec;
        std::memset(&rec, 0, sizeof rec);
        clearKojinRec(rec);
        (void)VN_readDataCount(k, g);
        r = VN_CSVRead_Kojin(kSpeedDialSource, rec, status, no, requested, 0, k, 0, nullptr, 0, pos, 0, 1);
        check(pos >= 0 && pos <= bytes.size());
        check(r != kCsvCorrectable && r != kCsvGroupsFollow);
        if (r == kCsvCannotGoOn || status == kCsvStatusNone)
            break;
        if (r == 0) {
            check(terminated(rec.name, sizeof rec.name) && terminated(rec.yomi, sizeof rec.yomi)
                  && terminated(rec.busho, sizeof rec.busho) && terminated(rec.faxNo, sizeof rec.faxNo));
            check(requested >= 1 && requested <= 9999);
            // Past the maximum the rest is passed over, as the import does.
            if (k >= kMaxKojin) {
                (void)VN_CSVSkip_Kojin(status, 1, kSpeedDialKojinFile, kCsvSkipLimit, pos);
                break;
            }
            (void)VN_writeKojin(rec, 0, requested);
        }
        if (status == kCsvStatusLast)
            break;
        ++no;
    }
    int16_t logged = 0;
    (void)VN_CSVRead_Close(r == kCsvCannotGoOn ? kCsvEndCannotRead : kCsvEndNormal, logged);
}

void readGroupFile(const QByteArray& bytes)
{
    check(openCsvReadBytes(bytes, QStringLiteral("group.csv"), kSpeedDialGroupFile, QDate(2025, 1, 1), 0) == kVnOk);
    std::vector<int16_t> members(kCsvMemberBuffer, 0);
    int16_t status = 0, no = 1, r = 0;
    int32_t pos = 0;
    for (int guard = 0; guard < 100000; ++guard) {
        GroupRecord rec;
        std::memset(&rec, 0, sizeof rec);
        clearGroupRec(rec);
        r = VN_CSVRead_Group(kSpeedDialSource, rec, status, members.data(), no, 0, 0, 0, nullptr, 0, pos, 1);
        check(pos >= 0 && pos <= bytes.size());
        if (r == kCsvCannotGoOn || status == kCsvStatusNone)
            break;
        check(rec.memberCount >= 0 && rec.memberCount <= 50);
        if (r == 0) {
            check(rec.memberCount >= 1);
            KojinRecord member;
            for (int i = 0; i < rec.memberCount; ++i)
                check(VN_readKojin(member, members[std::size_t(i)]) == kVnOk);
            (void)VN_writeGroup(rec, 0, rec.memberCount, members.data());
        }
        if (status == kCsvStatusLast)
            break;
        ++no;
    }
    if (r == 0 && status != kCsvStatusNone)
        (void)VN_CSVSkip_Kojin(status, 0, kSpeedDialGroupFile, kCsvSkipLimit, pos);
    int16_t logged = 0;
    (void)VN_CSVRead_Close(kCsvEndNormal, logged);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Logs and settings go to a folder of the harness's own.
    useWorkFolders();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\f');
    const QByteArray kojin = split < 0 ? bytes : bytes.left(split);
    const QByteArray groups = split < 0 ? bytes : bytes.mid(split + 1);

    check(VN_createDataBase(workDir().filePath(QStringLiteral("fuzz.mrv"))) == kVnOk);
    (void)VN_initKojinFlag();
    readKojinFile(kojin);
    readGroupFile(groups);
    QString log;
    if (VN_getLogFileName(log) == kVnOk)
        QFile::remove(log);
    (void)VN_closeDataBase(1);
    return 0;
}
