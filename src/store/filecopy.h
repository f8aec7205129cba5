// Copying a file, as a table file is copied under another name.
#pragma once

#include <QString>

// Whose access rights the copy gets: those of the file it replaces (a new file the process's
// default), or those of the file copied (a copy of a table that may hold box passwords).
enum class CopyRights { ofTarget, ofSource };

// Copies the file `from` over the file `to` atomically, a piece at a time: afterwards `to` holds
// every byte of `from`, or, on failure, what it held before. Copying a file onto itself leaves
// it as it is. False when `from` cannot be read or `to` cannot be written.
[[nodiscard]] bool copyFileOver(const QString& from, const QString& to,
                                CopyRights rights = CopyRights::ofTarget);
