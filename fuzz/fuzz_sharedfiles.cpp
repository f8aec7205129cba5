// The small files that other processes and other users leave for the editor: the lock beside a
// table (written by anyone who can write the table's folder), the description of a recovery
// copy and the note of a file being saved (in the user's data folder), and the version stamp
// they hold. Whatever the bytes, the readers answer without a crash, and what they accept
// writes out and reads back the same.
#include "store/filestamp.h"
#include "store/leftovers.h"
#include "store/recovery.h"
#include "store/tablelock.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>

#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const std::optional<LockOwner> owner = parseLockFile(bytes)) {
        require(!owner->user.isEmpty() && !owner->host.isEmpty() && owner->pid > 0 && owner->since.isValid());
        const std::optional<LockOwner> again = parseLockFile(lockFileText(*owner));
        require(again && again->user == owner->user && again->host == owner->host && again->pid == owner->pid);
        (void)judgeLock(*owner, owner->since, QDateTime::currentDateTimeUtc());
        (void)describeLockOwner(*owner);
    }

    if (const std::optional<RecoveryInfo> info = parseRecoveryInfo(bytes)) {
        require(info->pid > 0 && !info->host.isEmpty() && info->written.isValid());
        require(info->table.isEmpty() || QDir::isAbsolutePath(info->table));
        require(FileStamp::fromText(info->stamp).has_value());
    }

    if (const std::optional<LeftoverNote> note = parseLeftoverNote(bytes))
        require(note->pid > 0 && !note->host.isEmpty() && !note->path.isEmpty());

    if (const std::optional<FileStamp> stamp = FileStamp::fromText(QString::fromUtf8(bytes))) {
        const std::optional<FileStamp> again = FileStamp::fromText(stamp->toText());
        require(again && *again == *stamp);
    }
    return 0;
}
