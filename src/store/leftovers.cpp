#include "leftovers.h"

#include "notefile.h"
#include "processes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <utility>

namespace {

const QByteArray kNoteMagic = QByteArrayLiteral("karumio-pending 1");

QString& journalFolder()
{
    static QString folder;
    return folder;
}

QByteArray noteText(LeftoverKind kind, const QString& path, const struct stat& st)
{
    QByteArray out = kNoteMagic + '\n';
    out += "kind=" + QByteArray(kind == LeftoverKind::work ? "work" : "save") + '\n';
    out += "host=" + thisHostName().toUtf8().toPercentEncoding() + '\n';
    out += "pid=" + QByteArray::number(thisProcessId()) + '\n';
    out += "file=" + QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + '\n';
    out += "path=" + QFile::encodeName(path).toPercentEncoding() + '\n';
    return out;
}

// The names the program gives the files it notes: "<name>.XXXXXX" beside a file being saved,
// "karumio-XXXXXX.mrv" for a working file.
// (Checked by hand: a start that removes leftovers should not load a regular expression engine.)
bool namedAsOurs(LeftoverKind kind, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const auto sixLetters = [&name](qsizetype from) {
        if (from < 0 || from + 6 > name.size())
            return false;
        for (qsizetype i = from; i < from + 6; ++i) {
            const char16_t c = name[i].unicode();
            if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
                return false;
        }
        return true;
    };
    if (kind == LeftoverKind::work) {
        return name.size() == 18 && name.startsWith(QLatin1String("karumio-")) && sixLetters(8)
            && name.endsWith(QLatin1String(".mrv"));
    }
    return name.size() >= 8 && name[name.size() - 7] == QLatin1Char('.') && sixLetters(name.size() - 6);
}

// Removes the file of a note when it is still the file noted and this user's.
bool removeNotedFile(const LeftoverNote& note)
{
    if (!QDir::isAbsolutePath(note.path) || !namedAsOurs(note.kind, note.path))
        return false;
    const QByteArray native = QFile::encodeName(note.path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_uid != ::geteuid() || quint64(st.st_dev) != note.device || quint64(st.st_ino) != note.inode)
        return false;
    return ::unlink(native.constData()) == 0;
}

// Kept to the very end: the notes of working files still there when the process ends stay in
// the journal, so that the next start removes the files.
std::map<QString, PendingFile>& workNotes()
{
    static auto* notes = new std::map<QString, PendingFile>;
    return *notes;
}

} // namespace

void setLeftoverJournal(const QString& folder)
{
    journalFolder() = folder;
}

QString leftoverJournal()
{
    return journalFolder();
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : notePath_(std::exchange(other.notePath_, QString()))
{
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept
{
    if (this != &other) {
        forget();
        notePath_ = std::exchange(other.notePath_, QString());
    }
    return *this;
}

void PendingFile::note(const QString& path, int fd, LeftoverKind kind)
{
    forget();
    const QString folder = journalFolder();
    struct stat st {};
    if (folder.isEmpty())
        return;
    if (fd >= 0 ? ::fstat(fd, &st) != 0 : ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    if (!QDir().mkpath(folder))
        return;
    QByteArray name = QFile::encodeName(folder + QStringLiteral("/note-XXXXXX"));
    const int noteFd = ::mkstemp(name.data());
    if (noteFd < 0)
        return;
    const bool ok = writeAllTo(noteFd, noteText(kind, QFileInfo(path).absoluteFilePath(), st));
    ::close(noteFd);
    if (!ok) {
        ::unlink(name.constData());
        return;
    }
    notePath_ = QFile::decodeName(name);
}

void PendingFile::forget()
{
    if (notePath_.isEmpty())
        return;
    ::unlink(QFile::encodeName(notePath_).constData());
    notePath_.clear();
}

void noteWorkFile(const QString& path)
{
    PendingFile note;
    note.note(path, -1, LeftoverKind::work);
    workNotes()[path] = std::move(note);
}

void forgetWorkFile(const QString& path)
{
    workNotes().erase(path);
}

std::optional<LeftoverNote> parseLeftoverNote(const QByteArray& text)
{
    const auto values = readNoteLines(text, kNoteMagic);
    if (!values)
        return std::nullopt;
    LeftoverNote note;
    const QByteArray kind = values->value("kind");
    if (kind != "work" && kind != "save")
        return std::nullopt;
    note.kind = kind == "work" ? LeftoverKind::work : LeftoverKind::save;
    note.host = QString::fromUtf8(QByteArray::fromPercentEncoding(values->value("host")));
    bool pid = false;
    note.pid = values->value("pid").toLongLong(&pid);
    const QByteArray file = values->value("file");
    const qsizetype colon = file.indexOf(':');
    bool device = false, inode = false;
    if (colon > 0) {
        note.device = file.left(colon).toULongLong(&device);
        note.inode = file.mid(colon + 1).toULongLong(&inode);
    }
    note.path = QFile::decodeName(QByteArray::fromPercentEncoding(values->value("path")));
    if (note.host.isEmpty() || !pid || note.pid <= 0 || !device || !inode || note.path.isEmpty())
        return std::nullopt;
    return note;
}

int removeLeftovers()
{
    const QString folder = journalFolder();
    if (folder.isEmpty())
        return 0;
    int removed = 0;
    // The names are checked here rather than by a name filter, which would load a regular
    // expression engine at every start.
    const QFileInfoList notes = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const QFileInfo& info : notes) {
        if (!info.fileName().startsWith(QLatin1String("note-")))
            continue;
        QFile f(info.filePath());
        if (info.isSymLink() || !f.open(QIODevice::ReadOnly))
            continue;
        const std::optional<LeftoverNote> note = parseLeftoverNote(f.read(kMostNoteBytes));
        f.close();
        if (!note) {
            // A note cut short by a crash while it was written; a note being written now is
            // younger than this.
            if (info.lastModified() < hourAgo)
                QFile::remove(info.filePath());
            continue;
        }
        if (!processIsGone(note->host, note->pid))
            continue;
        if (removeNotedFile(*note))
            ++removed;
        QFile::remove(info.filePath());
    }
    return removed;
}
