#pragma once

// The program once the application exists: parses the command line, fills the globals and
// either runs one batch conversion (exit code 0 on success) or shows the main window until it
// closes.
int runProgram();
