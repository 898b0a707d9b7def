// JPEG textures from memory, through libjpeg-turbo: grey and colour pictures become RGBA.
#pragma once

#include "render/textures/texture_image.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zel::render {

bool looks_like_jpeg(const uint8_t *data, size_t size);

// Decodes the image into `out`; false with the reason in `error`.
bool read_jpeg_texture(const uint8_t *data, size_t size, TextureImage &out, std::string &error);

}  // namespace zel::render
