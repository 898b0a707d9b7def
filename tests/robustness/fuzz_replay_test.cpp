// Replays the inputs the fuzzers found (tests/regressions/TARGET) and the committed seeds
// (fuzz/seeds/TARGET) through the fuzz harness of the target, compiled into this test. The
// harness aborts on any fault it checks for; the sanitizer build adds overruns and leaks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) __attribute__((weak));

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs_of(const fs::path &folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto &e : fs::directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() != ".md") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzReplay, every_found_input_and_seed_runs_clean) {
    if (LLVMFuzzerInitialize != nullptr) {
        // The harness may silence standard output for its runs; the test's report keeps it.
        std::fflush(stdout);
        const int saved = dup(1);
        LLVMFuzzerInitialize(nullptr, nullptr);
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
    std::vector<fs::path> files = inputs_of(fs::path(ZEL_SOURCE_DIR) / "tests/regressions" / ZEL_FUZZ_TARGET);
    const std::vector<fs::path> seeds = inputs_of(fs::path(ZEL_SOURCE_DIR) / "fuzz/seeds" / ZEL_FUZZ_TARGET);
    files.insert(files.end(), seeds.begin(), seeds.end());
    ASSERT_FALSE(seeds.empty());
    for (const fs::path &file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    }
}

}  // namespace
