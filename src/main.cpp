// The program. A conversion that shows nothing runs here on Qt Core alone; the editor and the
// conversions that show windows run in the windows' module, loaded only then, so that a batch
// run does not pay for loading the toolkit's widget, drawing and printing libraries.
#include "app/messages.h"
#include "convert/launch.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <dlfcn.h>

namespace {

// The module is looked for beside the program's own file (the build tree), then in the folder
// the installation gives it, relative to the program; never on a search path, so that no other
// file of that name can stand in for it.
int startWindows(int argc, char** argv)
{
    const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QStringList candidates {folder + QStringLiteral("/karumio-windows.so"),
                                  folder + QStringLiteral("/" KARUMIO_WINDOWS_DIR "/karumio-windows.so")};
    QString fault = QStringLiteral("見つかりません (%1)").arg(candidates.join(QStringLiteral(", ")));
    for (const QString& file : candidates) {
        if (!QFileInfo::exists(file))
            continue;
        void* module = ::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            fault = QString::fromLocal8Bit(::dlerror());
            break;
        }
        using Entry = int (*)(int, char**);
        if (auto entry = reinterpret_cast<Entry>(::dlsym(module, "karumioWindows")))
            return entry(argc, argv);
        fault = QString::fromLocal8Bit(::dlerror());
        break;
    }
    writeToStderr(QStringLiteral("ｶﾙﾐｵの画面の部分が読み込めません: ") + fault);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    return launch(argc, argv, startWindows);
}
