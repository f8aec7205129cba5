#include "app/Main.h"

#include <cstdio>

int Main(int, char**)
{
    std::puts("Karumio (ｶﾙﾐｵ) Version 3.04");
    return 0;
}
