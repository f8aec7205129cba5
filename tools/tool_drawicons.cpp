// Draws the program's pictures at every size it offers them in and writes them as PNG files,
// with the resource list that builds them into the program:
//   tool_drawicons <folder>        (the program's folder is src/ui/icons)
// Run it after a figure in src/ui/icons.cpp changes; tst_icons fails while the files carried
// differ from the figures.
#include "ui/icons.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: tool_drawicons <folder>\n", stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path()))
        return 1;
    QStringList files;
    const auto save = [&](const QPixmap& pm, const QString& name) {
        files << name;
        // Quality 0 is the strongest compression; PNG loses nothing either way.
        return pm.toImage().convertToFormat(QImage::Format_ARGB32).save(dir.filePath(name), "PNG", 0);
    };
    bool ok = true;
    for (int i = tbNewTable; i <= tbHelp; ++i) {
        for (int size : kToolbarSizes)
            ok = save(drawnToolbarPixmap(i, size), shippedPictureName(QStringLiteral("toolbar%1").arg(i), size)) && ok;
    }
    for (int size : kAppSizes)
        ok = save(drawnAppPixmap(size), shippedPictureName(QStringLiteral("app"), size)) && ok;
    ok = save(drawnGroupIcon(), shippedPictureName(QStringLiteral("group"), 0)) && ok;

    QByteArray qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/icons\">\n";
    for (const QString& name : files)
        qrc += "  <file alias=\"" + name.toUtf8() + "\">icons/" + name.toUtf8() + "</file>\n";
    qrc += "</qresource>\n</RCC>\n";
    QFile list(dir.filePath(QStringLiteral("../icons.qrc")));
    ok = list.open(QIODevice::WriteOnly | QIODevice::Truncate) && list.write(qrc) == qrc.size() && ok;
    std::printf("%lld pictures written to %s\n", static_cast<long long>(files.size()), qPrintable(dir.path()));
    return ok ? 0 : 1;
}
