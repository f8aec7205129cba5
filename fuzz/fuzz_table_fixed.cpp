// The table reader behind its checksums: the two checksums of the header are put right after
// mutation, so that the fuzzer reaches the parsing of the lengths, records and members
// instead of stopping at a checksum that random bytes almost never match.
#include "fuzz_table_common.h"

#include "store/tablefile.h"

#include <algorithm>
#include <cstring>

using namespace tablelayout;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.size() >= kTableHeaderSize) {
        char* h = bytes.data();
        // Body checksum over the bytes the header's body length names, as far as they exist.
        const uint32_t bodyLength = getU32(h + kOffBodyLength);
        const std::size_t available = std::size_t(bytes.size() - kTableHeaderSize);
        const std::size_t covered = std::min<std::size_t>(bodyLength, available);
        putU32(h + kOffBodyCrc, crc32c(h + kTableHeaderSize, covered));
        putU32(h + kOffHeaderCrc, crc32c(h, kOffHeaderCrc));
    }
    checkTableBytes(bytes);
    return 0;
}
