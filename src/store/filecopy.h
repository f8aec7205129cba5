// Copying a file, as a table file is copied under another name.
#pragma once

#include <QString>

// Copies the file `from` over the file `to` atomically: afterwards `to` holds every byte of
// `from`, or, on failure, what it held before. Copying a file onto itself leaves it as it is.
// False when `from` cannot be read or `to` cannot be written.
[[nodiscard]] bool copyFileOver(const QString& from, const QString& to);
