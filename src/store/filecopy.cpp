#include "filecopy.h"

#include "atomicwrite.h"

#include <QFile>
#include <QFileInfo>

bool copyFileOver(const QString& from, const QString& to)
{
    const QFileInfo src(from);
    const QFileInfo dst(to);
    if (dst.exists() && src.canonicalFilePath() == dst.canonicalFilePath())
        return true;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = in.readAll();
    if (in.error() != QFileDevice::NoError || data.size() != in.size())
        return false;
    return writeFileAtomically(to, data);
}
