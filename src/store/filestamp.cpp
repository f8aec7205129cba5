/*
 * Builds a file's stamp from its descriptor and turns stamps into a line of text and back. A path
 * is opened just long enough to go through the descriptor route, so both ways give the same stamp
 * for the same file. Whatever is not a readable regular file yields the stamp of a file that does
 * not exist.
 */
#include "filestamp.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// FNV-1a. Not a CRC: the CRC of a table header that ends in its own CRC is the same for every
// header.
uint64_t hashOf(const char* data, std::size_t length)
{
    uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < length; ++i) {
        h ^= uint8_t(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

FileStamp stampFrom(int fd, const struct stat& st)
{
    FileStamp s;
    s.exists = true;
    s.size = qint64(st.st_size);
    // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005.
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    char head[kStampedBytes];
    ssize_t got = 0;
    // pread may return fewer bytes than asked and leaves the caller's file position alone. A file
    // shorter than the buffer is hashed over the bytes it has.
    while (got < kStampedBytes) {
        const ssize_t n = ::pread(fd, head + got, std::size_t(kStampedBytes - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    s.headHash = hashOf(head, std::size_t(got));
    return s;
}

} // namespace

FileStamp fileStampOf(int fd)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return stampFrom(fd, st);
}

FileStamp fileStamp(const QString& path)
{
    if (path.isEmpty())
        return {};
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before the regular
    // file check can turn it down.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    const FileStamp s = fileStampOf(fd);
    ::close(fd);
    return s;
}

QString FileStamp::toText() const
{
    if (!exists)
        return QStringLiteral("-");
    return QStringLiteral("%1 %2 %3").arg(size).arg(modifiedNs).arg(headHash);
}

std::optional<FileStamp> FileStamp::fromText(const QString& text)
{
    const QString t = text.trimmed();
    // A stamp for "no file" is a valid result, unlike nullopt, which means the text could not be
    // read.
    if (t == QLatin1String("-"))
        return FileStamp{};
    const QStringList parts = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return std::nullopt;
    bool ok1 = false, ok2 = false, ok3 = false;
    FileStamp s;
    s.exists = true;
    s.size = parts[0].toLongLong(&ok1);
    s.modifiedNs = parts[1].toLongLong(&ok2);
    s.headHash = parts[2].toULongLong(&ok3);
    if (!ok1 || !ok2 || !ok3 || s.size < 0)
        return std::nullopt;
    return s;
}
