/*
 * Note texts are split as raw bytes, with no decoding, so callers undo any percent-encoding
 * themselves; writing loops on a descriptor that stays open for the caller to close.
 */
#include "notefile.h"

#include <QList>

#include <cerrno>
#include <unistd.h>

std::optional<QHash<QByteArray, QByteArray>> readNoteLines(const QByteArray& text, const QByteArray& magic)
{
    QList<QByteArray> lines = text.left(kMostNoteBytes).split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    if (lines.isEmpty() || lines.first() != magic)
        return std::nullopt;
    QHash<QByteArray, QByteArray> values;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf('=');
        if (eq > 0)
            values.insert(lines[i].left(eq), lines[i].mid(eq + 1));
    }
    return values;
}

bool writeAllTo(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, std::size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a failure too, or the loop might not end.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}
