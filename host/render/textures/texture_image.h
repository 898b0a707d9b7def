// A decoded texture: 8-bit RGBA, rows from the bottom up, as OpenGL takes them and as the
// texture coordinates of a model mean them (v = 0 at the bottom of the picture).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zel::render {

struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, row 0 the bottom row

    const uint8_t *texel(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// The largest texture the readers accept: no side over 16384 and at most 64M pixels (256 MiB
// decoded), so that a file cannot ask for more memory than a real texture needs.
constexpr int max_texture_side = 16384;
constexpr uint64_t max_texture_pixels = uint64_t(1) << 26;

// Empty when width x height is a size the readers accept, else the reason.
std::string texture_size_problem(uint64_t width, uint64_t height);

}  // namespace zel::render
