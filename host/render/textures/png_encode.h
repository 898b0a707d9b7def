// Textures as PNG bytes in memory: how an image that glTF cannot carry (an SGI image) goes into
// a written glTF file.
#pragma once

#include "render/textures/texture_image.h"

#include <string>
#include <string_view>

namespace zel::render {

// The texture as an 8-bit RGBA PNG (its top row first, as PNG stores it). False with the reason.
bool encode_png(const TextureImage &image, std::string &png, std::string &error);

// Any texture file's bytes that decode_texture reads, as PNG. False with the reason.
bool texture_bytes_as_png(std::string_view bytes, std::string &png, std::string &error);

}  // namespace zel::render
