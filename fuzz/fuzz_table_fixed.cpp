// The table reader behind its checksums: the two checksums of the header are put right after
// mutation, so that the fuzzer reaches the parsing of the lengths, records and members
// instead of stopping at a checksum that random bytes almost never match.
#include "fuzz_table_common.h"

#include "store/tablefile.h"

#include <algorithm>
#include <cstring>

namespace {

void putU32(char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

uint32_t getU32(const char* p)
{
    return uint32_t(uint8_t(p[0])) | (uint32_t(uint8_t(p[1])) << 8)
        | (uint32_t(uint8_t(p[2])) << 16) | (uint32_t(uint8_t(p[3])) << 24);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.size() >= kTableHeaderSize) {
        char* h = bytes.data();
        // Body checksum over the bytes the header's body length names, as far as they exist.
        const uint32_t bodyLength = getU32(h + 16);
        const std::size_t available = std::size_t(bytes.size() - kTableHeaderSize);
        const std::size_t covered = std::min<std::size_t>(bodyLength, available);
        putU32(h + 20, crc32c(h + kTableHeaderSize, covered));
        putU32(h + 28, crc32c(h, 28));
    }
    checkTableBytes(bytes);
    return 0;
}
