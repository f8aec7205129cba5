// The start of the process: what its command line and its surroundings ask for. A batch
// conversion whose messages go to standard error (no display, "/q=1", or the offscreen
// platform) runs here as a plain Qt Core process, without the windows' libraries; the editor
// and a batch run that shows its messages on the desktop start the windows. Qt Core only.
#pragma once

#include <QString>

// Runs the process: a conversion without windows here, everything else through `windows`,
// which creates the widget application. Returns the exit code.
int launch(int argc, char** argv, int (*windows)(int argc, char** argv));

// A batch parameter begins with "/" and has no second "/" before its first "=" (so that
// "/home/u/t.mrv" opens a table).
bool isBatchLine(const QString& line);
