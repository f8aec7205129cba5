#pragma once

// Start-up of the program: returns the process exit code. Creates the application, refuses a
// second running copy, then runs the program.
int Main(int argc, char** argv);

// The program once the application exists: parses the command line, fills the globals and
// either runs one batch conversion (exit code 0 on success) or shows the main window until it
// closes.
int runProgram();
