#include "ui/helpwindow.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

QString helpDirectory()
{
    const QByteArray env = qgetenv("KARUMIO_HELP_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help");
}

void openHelpWindow(int, int, const QString&)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(helpDirectory()).filePath(QStringLiteral("index.html"))));
}
