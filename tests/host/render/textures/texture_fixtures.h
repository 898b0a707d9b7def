// Small texture files made in memory for the reader tests: SGI images by a plain encoder of the
// tests' own, PNG and JPEG through their libraries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel::render::testing {

using Bytes = std::vector<uint8_t>;

// An image as the tests describe it: `channels` planes of width x height bytes, rows from the
// bottom up (how SGI files keep them).
struct Planes {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> data;  // channel-major: plane c, row y, column x
    uint8_t at(int c, int x, int y) const { return data[(size_t(c) * height + y) * width + x]; }
};

// A seeded random image whose rows repeat values often enough to make runs.
Planes random_planes(int width, int height, int channels, uint32_t seed);

// The RGBA bytes (rows from the bottom up) that a reader must give for the planes.
std::vector<uint8_t> expected_rgba(const Planes &p);

// An SGI file of the planes, verbatim or run-length encoded.
Bytes encode_sgi(const Planes &p, bool rle);

// A PNG file (libpng's simplified writer) of `pixels` in libpng's `format`, rows top down.
Bytes encode_png(int width, int height, uint32_t format, const std::vector<uint8_t> &pixels);

// A JPEG file of RGB (components 3) or grey (1) pixels, rows top down, at full quality.
Bytes encode_jpeg(int width, int height, int components, const std::vector<uint8_t> &pixels);

// Writes bytes to a file; false if it cannot.
bool write_file(const std::string &path, const Bytes &bytes);

}  // namespace zel::render::testing
