// Who this process is, and whether the process that left a file behind is still there. Lock
// files, recovery copies and the journal of files being written name their process by host
// and process number.
#pragma once

#include <QString>

// The machine's name (gethostname), as other machines on a shared folder see it in a lock.
QString thisHostName();
// The login name of the user the process runs as; the user number when it has no name.
QString thisUserName();
// The user's full name from the user database (the first field of GECOS); empty when none.
QString thisUserFullName();
qint64 thisProcessId();
// True when a process with this number runs on this machine (of any user).
bool processRuns(qint64 pid);
// True when a process named by host and number has ended: it ran on this machine and runs no
// more. A process of another machine cannot be looked at: false.
bool processIsGone(const QString& host, qint64 pid);

// A folder that belongs to this user alone, for what must not be shared with other users (the
// lock that keeps a second editor from starting): the session's runtime folder
// (XDG_RUNTIME_DIR) when it is this user's and closed to others; else "karumio-<user number>"
// in the temporary folder, made readable by the user alone and checked to be the user's own.
// Empty when neither can be had: a folder of that name that someone else made first is never
// used.
QString privateRuntimeFolder();
