// The command line's batch parameter, the path splitting and the department check on any
// text: a result code of the documented set, and on success absolute paths.
#include "store/vn.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool endsWithNul(const QString& s) { return !s.isEmpty() && s.back() == QChar(0); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString param = QString::fromUtf8(bytes);

    QString inPath = QStringLiteral("unset");
    QString outPath = QStringLiteral("unset");
    int16_t kind = -7;
    int16_t showMsg = -7;
    const int16_t r = VN_batchMain(param, inPath, outPath, kind, showMsg);
    switch (r) {
    case 0:
        require(kind == 1 || kind == 2);
        require(showMsg == 0 || showMsg == 1);
        require(endsWithNul(inPath) && endsWithNul(outPath));
        require(QDir::isAbsolutePath(inPath.chopped(1)) && QDir::isAbsolutePath(outPath.chopped(1)));
        break;
    case 1:
        require(endsWithNul(inPath));
        require(kind == -7 && showMsg == -7);
        break;
    case -1:
    case -3:
        // A refused parameter leaves the outputs untouched.
        require(inPath == QLatin1String("unset") && outPath == QLatin1String("unset"));
        require(kind == -7 && showMsg == -7);
        break;
    default:
        std::abort();
    }

    QString dir, name;
    require(VN_GetFileName(param, dir, name) == kVnOk);
    require(endsWithNul(dir) && endsWithNul(name));
    require(!name.chopped(1).contains(u'/'));
    (void)VN_checkDriveName(param);

    // The department check reads Shift-JIS bytes up to their NUL.
    std::vector<char> text(bytes.constData(), bytes.constData() + bytes.size());
    text.push_back('\0');
    const int16_t lines = VN_checkComField(text.data(), 0);
    require(lines == 0 || lines == 1);
    require(VN_checkComField(text.data(), 1) == -1);
    return 0;
}
