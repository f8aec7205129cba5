// Replays inputs through a fuzz harness without libFuzzer: every file of the folders given
// (and every file given) goes once through the harness's LLVMFuzzerTestOneInput, in name
// order. A harness that finds a fault aborts, so the test fails. A folder without a single
// input fails as well, so that a harness cannot lose its seeds unnoticed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputsOf(const fs::path& where)
{
    std::vector<fs::path> files;
    if (fs::is_directory(where)) {
        for (const auto& entry : fs::recursive_directory_iterator(where)) {
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(where)) {
        files.push_back(where);
    }
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder-or-file...\n", argv[0]);
        return 2;
    }
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    for (int a = 1; a < argc; ++a) {
        const std::vector<fs::path> files = inputsOf(argv[a]);
        if (files.empty()) {
            std::fprintf(stderr, "%s: no inputs\n", argv[a]);
            return 1;
        }
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            // A buffer of exactly the input's size, so that a sanitizer sees any read past it.
            const std::unique_ptr<uint8_t[]> data(new uint8_t[std::max<std::size_t>(bytes.size(), 1)]);
            std::copy(bytes.begin(), bytes.end(), data.get());
            std::fprintf(stderr, "%s\n", file.c_str());
            LLVMFuzzerTestOneInput(data.get(), bytes.size());
        }
        std::printf("%s: %zu inputs replayed\n", argv[a], files.size());
    }
    return 0;
}
