// The table reader on any bytes: it must answer with a result code and never read past the
// data. A table it accepts must survive a write and a second read unchanged, and the lists
// must be able to show every entry of it.
#include "fuzz_table_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    checkTableBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
