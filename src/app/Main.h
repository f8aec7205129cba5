#pragma once

// Start-up of the program: returns the process exit code. A conversion that shows nothing runs
// without windows (convert/launch.h); otherwise creates the widget application, refuses a
// second running editor, then runs `program` (runProgram of the main window) and returns its
// result.
int Main(int argc, char** argv, int (*program)());
