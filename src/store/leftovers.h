// Files that the program makes and removes again itself: the new file of a save until it
// replaces the old one, and the working file of a new table. While such a file exists a small
// note of it (host, process, path, file number) lies in the journal folder. A process that
// ends without removing its files (killed, crashed, the machine switched off) leaves them with
// their notes, and the next start removes them: only files of a note of this user, written by
// a process of this machine that runs no more, still the very file noted, owned by this user
// and named as the program names such files.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

enum class LeftoverKind { save, work };

// The journal folder; empty (the default) keeps no notes. The program sets it at start-up.
void setLeftoverJournal(const QString& folder);
QString leftoverJournal();

// One note, dropped with the object. Moves, does not copy.
class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile() { forget(); }
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&& other) noexcept;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Notes the file at `path`, open as `fd` (-1: not open). Without a journal, or when the
    // note cannot be written, nothing is noted: the file is then only not removed after a crash.
    void note(const QString& path, int fd, LeftoverKind kind);
    // Drops the note: before the file is removed, or once it has replaced its target.
    void forget();

private:
    QString notePath_;
};

// The working file of a new table: noted when it is made (again when it is made anew),
// forgotten before it is removed.
void noteWorkFile(const QString& path);
void forgetWorkFile(const QString& path);

struct LeftoverNote {
    LeftoverKind kind = LeftoverKind::save;
    QString host;
    qint64 pid = 0;
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
};
// Reads a note; nullopt when it is not one.
std::optional<LeftoverNote> parseLeftoverNote(const QByteArray& text);

// Removes the files of the notes of processes of this machine that have ended, and those
// notes. Returns how many files were removed.
int removeLeftovers();
