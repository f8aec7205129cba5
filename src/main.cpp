#include "app/Main.h"
#include "mainwin/runprogram.h"

int main(int argc, char** argv)
{
    return Main(argc, argv, runProgram);
}
