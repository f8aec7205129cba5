/*
 * Copies a file in pieces of 64 KiB into an atomic writer, which is committed after the whole
 * source has been read and cancelled otherwise.
 */
#include "filecopy.h"

#include "atomicwrite.h"

#include <QFile>
#include <QFileInfo>

bool copyFileOver(const QString& from, const QString& to, CopyRights rights)
{
    const QFileInfo src(from);
    const QFileInfo dst(to);
    // Canonical paths resolve links, so a link to the source counts as the source.
    if (dst.exists() && src.canonicalFilePath() == dst.canonicalFilePath())
        return true;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    AtomicFile out(to);
    if (rights == CopyRights::ofSource)
        out.takeAttributesFrom(from);
    if (!out.open())
        return false;
    qint64 copied = 0;
    for (;;) {
        // An empty piece means the end or a read error; the check after the loop tells them apart.
        const QByteArray piece = in.read(1 << 16);
        if (piece.isEmpty())
            break;
        if (out.device()->write(piece) != piece.size()) {
            out.cancel();
            return false;
        }
        copied += piece.size();
    }
    // A read that ended early, or a file that changed size while it was copied, is no copy.
    if (in.error() != QFileDevice::NoError || copied != in.size()) {
        out.cancel();
        return false;
    }
    return out.commit() == CommitResult::ok;
}
