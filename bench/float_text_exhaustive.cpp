// Every one of the 2^32 float bit patterns through write_float and through std::to_chars, the
// range split over the machine's cores; prints how many texts differ (and the first few).
// Usage: float_text_exhaustive [threads]
#include "io/text/float_text.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

// Worker threads claim chunks of bit patterns from a shared atomic counter until it passes the
// last one, format each value both ways and compare the two texts byte for byte. Each worker keeps
// its own tally and adds it to the shared total when it finishes, so the total is read only after
// the joins. The exit status is 0 only when no text differed.
int main(int argc, char **argv) {
    unsigned threads = argc > 1 ? unsigned(std::atoi(argv[1])) : std::thread::hardware_concurrency();
    // hardware_concurrency may return 0, as atoi does for text that is no number; without a worker
    // nothing would be compared and the run would still succeed.
    if (threads == 0) threads = 1;
    constexpr uint64_t patterns = uint64_t(1) << 32;
    constexpr uint64_t chunk = uint64_t(1) << 20;
    std::atomic<uint64_t> next_chunk{0}, mismatches{0};
    std::mutex print;
    int printed = 0;
    auto start = std::chrono::steady_clock::now();

    auto work = [&] {
        uint64_t bad = 0;
        // fetch_add returns the value before the addition, so no two workers share a chunk: the
        // first gets 0, the next 1048576, 4096 chunks in all.
        for (uint64_t first; (first = next_chunk.fetch_add(chunk)) < patterns;) {
            for (uint64_t b = first; b < first + chunk; ++b) {
                const float value = std::bit_cast<float>(uint32_t(b));
                char fast[64], plain[64];
                char *fast_end = zel::host::io::write_float(fast, value);
                char *plain_end = std::to_chars(plain, plain + sizeof plain, value).ptr;
                // std::to_chars writes no terminator, so the lengths come from the end pointers.
                if (std::string_view(fast, size_t(fast_end - fast)) ==
                    std::string_view(plain, size_t(plain_end - plain)))
                    continue;
                ++bad;
                std::lock_guard lock(print);
                if (printed++ < 20)
                    std::printf("0x%08x: %.*s, std::to_chars %.*s\n", unsigned(b), int(fast_end - fast),
                                fast, int(plain_end - plain), plain);
            }
        }
        mismatches += bad;
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    for (std::thread &t : pool) t.join();

    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%llu float bit patterns, %llu mismatches, %u threads, %.1f s\n",
                (unsigned long long)patterns, (unsigned long long)mismatches.load(), threads, seconds);
    return mismatches == 0 ? 0 : 1;
}
