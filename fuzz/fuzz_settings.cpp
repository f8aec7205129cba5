// The settings reader on any file: whatever karumio.ini holds, reading it gives blocks that
// the windows can use (counts and codes within their lists, texts that end inside their
// fields).
#include "store/vn.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The path is set once in LLVMFuzzerInitialize and read for each input; the function-local static
// makes sure the string exists at first use.
QString& iniFile()
{
    static QString path;
    return path;
}

// Aborts in every build, unlike assert, which NDEBUG removes; libFuzzer reports the abort as a
// crash and keeps the input.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Taking the array by reference keeps its size N, so the search stays inside the field. A char[4]
// holding "abc" passes, while one holding four letters and no NUL fails.
template <std::size_t N> void requireEnds(const char (&field)[N])
{
    require(std::memchr(field, 0, N) != nullptr);
}

} // namespace

// libFuzzer calls this once before the first input, so the variable is set before the settings are
// first read.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A folder of its own for the settings file, removed at exit.
    static std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", dir->path().toUtf8());
    QDir(dir->path()).mkpath(QStringLiteral("karumio"));
    iniFile() = dir->filePath(QStringLiteral("karumio/karumio.ini"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        // The inner block closes the file, which flushes it, before the reader opens it.
        QFile file(iniFile());
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        require(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    // Loads the file just written; the getters below take no path, so this has to come first for
    // each input.
    require(VN_ReadFaxFileInfo() == kVnOk);

    WinInfo win;
    require(VN_IniInfoGetWinInfo(win) == kVnOk);
    TovraInfo tovra;
    require(VN_IniInfoGetTovraInfo(tovra) == kVnOk);

    DispInfo disp;
    require(VN_IniInfoGetDispInfo(disp) == kVnOk);
    require(disp.count >= 1 && disp.count <= 7);
    // Only the first disp.count codes are in use, so only those must lie within 2 to 8.
    for (int i = 0; i < disp.count; ++i)
        require(disp.codes[i] >= 2 && disp.codes[i] <= 8);

    DefaultInfo defaults;
    require(VN_IniInfoGetDefaultInfo(defaults) == kVnOk);
    require(defaults.naisen >= 0 && defaults.naisen <= 2);
    require(defaults.comMode >= 0 && defaults.comMode <= 2);
    require(defaults.sendOption >= 0 && defaults.sendOption <= 2);
    require(defaults.relayOutput >= 0 && defaults.relayOutput <= 1);
    requireEnds(defaults.busho);
    requireEnds(defaults.faxNo);
    requireEnds(defaults.telNo);
    requireEnds(defaults.email);
    requireEnds(defaults.memo);
    requireEnds(defaults.boxNo);
    requireEnds(defaults.boxPass);
    requireEnds(defaults.relayId);
    requireEnds(defaults.dohoList);

    KeyWordInfo keywords;
    require(VN_IniInfoGetKeyWordInfo(keywords) == kVnOk);
    require(keywords.count >= 0 && keywords.count <= 10);
    // Goes over the whole array, not just the first count entries, so unused keywords must be
    // terminated too.
    for (const auto& k : keywords.keywords)
        requireEnds(k);

    // One variable takes four answers in turn; the range check below applies to the last, the
    // number of read layouts.
    int16_t number = 0;
    require(VN_IniInfoGetCSVWriteKind(number) == kVnOk);
    require(VN_IniInfoGetPrintInfo(number) == kVnOk);
    require(VN_IniInfoGetReadMode(number) == kVnOk);
    require(VN_IniInfoGetReadInfoNum(number) == kVnOk);
    require(number >= 0 && number <= 10);
    // All ten slots are asked for, even those beyond number, and each must still give a usable
    // block.
    for (int16_t slot = 0; slot < 10; ++slot) {
        ReadInfo info;
        require(VN_IniInfoGetReadInfo(slot, info) == kVnOk);
        require(info.itemCount >= 0 && info.itemCount <= 14);
        for (int i = 0; i < info.itemCount; ++i)
            require(info.items[i] >= 1 && info.items[i] <= 14);
        requireEnds(info.name);
        // Sized from the field in ReadInfo, so the separate name call is checked against the same
        // limit.
        char name[sizeof info.name];
        require(VN_IniInfoGetReadInfoName(slot, name) == kVnOk);
        requireEnds(name);
    }
    return 0;
}
