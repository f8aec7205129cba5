// The small text files that processes of this program leave for each other: the lock beside a
// table, the description of a recovery copy, the note of a file being saved. A first line names
// the kind and its version, then one "key=value" a line. They are read from files that anyone
// able to write the folder may have written, so at most kMostNoteBytes of them are looked at.
#pragma once

#include <QByteArray>
#include <QHash>

#include <optional>

constexpr qsizetype kMostNoteBytes = 16384;

// The values by key (a key given twice: the last); nullopt when the first line is not `magic`.
// A CR before a line's end is dropped; lines without "=" are passed over.
std::optional<QHash<QByteArray, QByteArray>> readNoteLines(const QByteArray& text, const QByteArray& magic);

// Writes every byte to the open file `fd` (an interrupted write goes on); false on a failure.
bool writeAllTo(int fd, const QByteArray& data);
