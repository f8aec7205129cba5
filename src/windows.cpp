// The entry of the windows' module, which the program loads for the editor and for a
// conversion that shows its windows (main.cpp).
#include "app/Main.h"
#include "mainwin/runprogram.h"

extern "C" __attribute__((visibility("default"))) int karumioWindows(int argc, char** argv)
{
    return Main(argc, argv, runProgram);
}
