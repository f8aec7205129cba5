// Writes the sample table and each of its named damages as files into a folder (default: the
// current one), e.g. to try the check and repair command by hand or to refresh the fuzzing
// seeds in fuzz/corpus/repair.
#include "damagedtables.h"
#include "store/atomicwrite.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir));
        return 1;
    }
    for (const damaged::DamageName& d : damaged::allDamages()) {
        const QString path = QDir(dir).filePath(QString::fromLatin1(d.name) + QStringLiteral(".mrv"));
        if (!writeFileAtomically(path, damaged::damagedFile(d.damage))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
