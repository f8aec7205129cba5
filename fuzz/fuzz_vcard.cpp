// libFuzzer harness of the vCard reader: the input is read as a vCard file the way the import
// reads it, registering what comes back clean in a fresh table, then written out as vCard and
// read back. The reader must neither crash nor hand out a record that breaks the record layout,
// and a table written as vCard must read back with the same number of individuals.
#include "store/vcardsession.h"
#include "store/vn_vcard.h"
#include "fuzz_workdir.h"

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <cstring>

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

// Reads the open vCard file to its end; the number of individuals registered.
int readAll(int16_t readMode)
{
    int16_t status = 0, no = 1, requested = 0, k = 0, g = 0, r = 0;
    int32_t pos = 0;
    int added = 0;
    for (int guard = 0; guard < 100000; ++guard) {
        KojinRecord rec;
        std::memset(&rec, 0, sizeof rec);
        clearKojinRec(rec);
        (void)VN_readDataCount(k, g);
        r = VN_CSVRead_Kojin(kVCardFile, rec, status, no, requested, 0, k, 0, nullptr, 0, pos, 0, readMode);
        check(pos >= 0);
        check(r != kCsvGroupsFollow);
        if (r == kCsvCannotGoOn || status == kCsvStatusNone)
            break;
        check(terminated(rec.name, sizeof rec.name) && terminated(rec.yomi, sizeof rec.yomi)
              && terminated(rec.busho, sizeof rec.busho) && terminated(rec.faxNo, sizeof rec.faxNo)
              && terminated(rec.telNo, sizeof rec.telNo) && terminated(rec.email, sizeof rec.email)
              && terminated(rec.memo, sizeof rec.memo));
        check(requested == 0);
        if (r == kCsvCorrectable)
            check(readMode == 0 && VN_RewriteLogInfoAndOutputMsg() == kVnOk);
        if (r == 0) {
            check(rec.name[0] != '\0' && rec.yomi[0] != '\0' && rec.faxNo[0] != '\0');
            if (k >= kMaxKojin) {
                (void)VN_CSVSkip_Kojin(status, 1, kVCardFile, kCsvSkipLimit, pos);
                break;
            }
            check(VN_writeKojin(rec, 0, requested) == kVnOk);
            ++added;
        }
        ++no;
    }
    int16_t logged = 0;
    (void)VN_CSVRead_Close(r == kCsvCannotGoOn ? kCsvEndCannotRead : kCsvEndNormal, logged);
    return added;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    useWorkFolders();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDate today(2025, 1, 1);

    check(VN_createDataBase(workDir().filePath(QStringLiteral("fuzz.mrv"))) == kVnOk);
    openVCardReadBytes(bytes, QStringLiteral("fuzz.vcf"), today);
    const int added = readAll(size % 2 == 0 ? 1 : 0);

    // What was registered, written as vCard and read into an empty table, comes back whole.
    const QString out = workDir().filePath(QStringLiteral("fuzz_out.vcf"));
    check(VN_VCardWrite(out) == kVnOk);
    check(VN_createDataBase(workDir().filePath(QStringLiteral("fuzz2.mrv"))) == kVnOk);
    QFile file(out);
    check(file.open(QIODevice::ReadOnly));
    openVCardReadBytes(file.readAll(), out, today);
    check(readAll(1) == added);

    QString log;
    if (VN_getLogFileName(log) == kVnOk)
        QFile::remove(log);
    (void)VN_closeDataBase(1);
    return 0;
}
