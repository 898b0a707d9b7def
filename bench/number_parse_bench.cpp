// Reading the numbers of a model file: std::from_chars (what parse_float used for every number)
// against parse_float with its quick path for plain decimals, on the writers' texts of
// vertex-like coordinates and on texts with exponents, which the quick path hands on.
#include "io/text/text_lines.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> texts(bool with_exponents) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> spread(-1.5f, 1.5f);
    std::vector<std::string> out(size_t(1) << 16);
    for (std::string &s : out) {
        float v = spread(random);
        if (with_exponents) v *= 1e-6f;
        char text[64];
        s.assign(text, std::to_chars(text, text + sizeof text, v).ptr);
    }
    return out;
}

void read_all(benchmark::State &state, bool with_exponents, bool plain) {
    const std::vector<std::string> fields = texts(with_exponents);
    for (auto _ : state) {
        float sum = 0;
        for (const std::string &f : fields) {
            float v = 0;
            if (plain)
                std::from_chars(f.data(), f.data() + f.size(), v);
            else
                zel::host::io::parse_float(f, v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(fields.size()));
}

void from_chars_coordinates(benchmark::State &s) { read_all(s, false, true); }
void parse_float_coordinates(benchmark::State &s) { read_all(s, false, false); }
void from_chars_exponents(benchmark::State &s) { read_all(s, true, true); }
void parse_float_exponents(benchmark::State &s) { read_all(s, true, false); }

BENCHMARK(from_chars_coordinates);
BENCHMARK(parse_float_coordinates);
BENCHMARK(from_chars_exponents);
BENCHMARK(parse_float_exponents);

}  // namespace
