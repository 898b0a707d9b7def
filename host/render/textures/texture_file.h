// A texture file of any kind the host reads (PNG, JPEG, SGI), told apart by its first bytes,
// not by its name: real models name SGI files .rgb, .rgba, .bw, .sgi and .int alike.
#pragma once

#include "render/textures/texture_image.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zel::render {

// Decodes a texture from memory; false with the reason in `error`.
bool decode_texture(const uint8_t *data, size_t size, TextureImage &out, std::string &error);

// Reads and decodes a texture file. Only regular files are read (no device, pipe or folder),
// and none over 512 MiB. False with the path and the reason in `error`.
bool read_texture_file(const std::string &path, TextureImage &out, std::string &error);

}  // namespace zel::render
