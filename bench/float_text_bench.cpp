// Float to text as the writers do it: std::to_chars (what OutputBuffer::put_float used) against
// write_float, on vertex-like coordinates and on random bit patterns. Each value's text goes
// right after the previous one, as in a model file.
#include "io/text/float_text.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr size_t count = size_t(1) << 16;

std::vector<float> coordinates() {
    std::mt19937 random(1);
    std::uniform_real_distribution<float> spread(-1.5f, 1.5f);
    std::vector<float> values(count);
    for (float &v : values) v = spread(random);
    return values;
}

std::vector<float> bit_patterns() {
    std::mt19937 random(2);
    std::vector<float> values(count);
    for (float &v : values) v = std::bit_cast<float>(uint32_t(random()) & 0xFF7FFFFFu);  // finite
    return values;
}

struct ToChars {
    static char *write(char *out, float v) { return std::to_chars(out, out + 64, v).ptr; }
};
struct WriteFloat {
    static char *write(char *out, float v) { return zel::host::io::write_float(out, v); }
};

template <class Writer> void format(benchmark::State &state, const std::vector<float> &values) {
    std::vector<char> text(count * 40);
    for (auto _ : state) {
        char *out = text.data();
        for (float v : values) {
            out = Writer::write(out, v);
            *out++ = ' ';
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
}

void to_chars_coordinates(benchmark::State &s) { format<ToChars>(s, coordinates()); }
void write_float_coordinates(benchmark::State &s) { format<WriteFloat>(s, coordinates()); }
void to_chars_bit_patterns(benchmark::State &s) { format<ToChars>(s, bit_patterns()); }
void write_float_bit_patterns(benchmark::State &s) { format<WriteFloat>(s, bit_patterns()); }

BENCHMARK(to_chars_coordinates);
BENCHMARK(write_float_coordinates);
BENCHMARK(to_chars_bit_patterns);
BENCHMARK(write_float_bit_patterns);

}  // namespace
