#pragma once

// Start-up of the program: returns the process exit code. Creates the application, refuses a
// second running copy, then runs `program` (runProgram of the main window) and returns its
// result.
int Main(int argc, char** argv, int (*program)());
