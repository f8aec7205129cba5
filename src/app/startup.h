// Start-up helpers: the command line, the checks of a batch conversion's files, creation of
// the output directory, and the favorites names of the open table.
#pragma once

#include <QString>
#include <cstdint>

// The command line as one text (the arguments after the program name joined by one blank)
// and the program's path; the start-up sets both before parseCommandLine.
extern QString commandLine;
extern QString programPath;

// Fills cmdArgs. 1: interactive start (cmdArgs(1), when present, names the table to open);
// 0: batch conversion with kind and showMsg set. A bad batch parameter shows its message and
// gives its negative code; the caller then ends the program.
int16_t parseCommandLine(int16_t& kind, int16_t& showMsg);
// The program's name and version, which the settings' and the log's folders are named after.
void nameApplication();
// The files of saves and new tables that processes of this user left when they were killed or
// crashed are noted in a journal of the user's, and removed at the next start.
void removeLeftoverFiles();
// The start of every run: parseCommandLine, then the globals of a run without a table, the code
// tables, today's date and the program's settings. Gives parseCommandLine's result; on a
// negative one nothing else was done.
int16_t prepareProgram(int16_t& kind, int16_t& showMsg);
// 0 when the batch files are acceptable, -1 invalid parameter, -2 input file missing.
int16_t checkBatchFiles();
// 0 when every directory of `dir` ("/a/b/", absolute, ending with "/") exists afterwards
// (missing levels are created one by one); 1 on failure. The process's current directory is
// the output directory afterwards.
int16_t makeDirPath(const QString& dir);
// Reads the five favorites names of the open table into okonomiNames.
void loadOkonomiNames(int16_t n);

// The text of a buffer: everything before its first NUL character.
QString bufferText(const QString& buffer);
// A file counts as read-only when its owner may not write it (so that it holds for root too).
bool isReadOnlyFile(const QString& path);
