// SIGTERM and SIGHUP (the session ends, the system shuts down, the terminal is closed) end the
// editor cleanly instead of at once. The signal handler itself only writes the signal's number
// into a socket pair; a socket notifier hands it on to the event loop, where `onSignal` runs
// like any other event and may do anything (write the recovery copy, remove the locks).
#pragma once

#include <functional>

// Installs the handlers; `onSignal` receives the signal's number. Installing again replaces
// the function. False when the socket pair cannot be made (the signals then end the program
// as before).
bool catchEndSignals(std::function<void(int)> onSignal);
