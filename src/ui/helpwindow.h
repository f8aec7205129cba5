// The help window: the program's HTML help pages with contents, keyword index and the
// context topics that the entry and search windows open.
#pragma once

#include <QString>

// Opens (or raises) the help window. command is one of the HelpCommand values of desktop.h:
// helpContents shows the contents, helpPartialKey the keyword index with `keyword` typed in,
// helpContext the topic of `context` (1000 individual, 2000 group, 3000 search window).
void openHelpWindow(int command, int context, const QString& keyword);

// The folder that holds the help pages: $KARUMIO_HELP_DIR, else "help" beside the program,
// else the installed share folder, else the source tree's help folder.
QString helpDirectory();
