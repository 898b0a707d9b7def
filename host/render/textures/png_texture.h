// PNG textures from memory, through libpng: every colour type and depth becomes 8-bit RGBA.
#pragma once

#include "render/textures/texture_image.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zel::render {

bool looks_like_png(const uint8_t *data, size_t size);

// Decodes the image into `out`; false with the reason in `error`.
bool read_png_texture(const uint8_t *data, size_t size, TextureImage &out, std::string &error);

}  // namespace zel::render
