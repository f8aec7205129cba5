// A file system that fails at byte k: while a FileSizeLimit lives, no file of this process can
// grow past `bytes`. The write that crosses the limit writes what fits and fails (EFBIG), the
// next one fails outright, as on a disk that has just filled up; the program ignores SIGXFSZ
// so that the failure is reported instead of ending the process. Tests of every writer that
// replaces a file use it to show that the previous file survives.
#pragma once

#include "store/atomicwrite.h"

#include <QtGlobal>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        ignoreFileSizeSignal();
        if (getrlimit(RLIMIT_FSIZE, &saved_) != 0)
            return;
        rlimit limit = saved_;
        limit.rlim_cur = rlim_t(bytes);
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (active_)
            setrlimit(RLIMIT_FSIZE, &saved_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False when the limit could not be set (a hard limit below it).
    bool active() const { return active_; }

private:
    rlimit saved_{};
    bool active_ = false;
};
