#include "atomicwrite.h"

#include <QSaveFile>

bool commitSaveFile(QSaveFile& file)
{
    if (!file.isOpen())
        return false;
    if (file.error() != QFileDevice::NoError || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool writeFileAtomically(const QString& path, const QByteArray& data)
{
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return commitSaveFile(file);
}
