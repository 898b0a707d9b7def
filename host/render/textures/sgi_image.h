// SGI image files (.rgb, .rgba, .bw, .sgi), read from memory by a small checked reader:
// 8 bits per channel, 1 to 4 channels (grey, grey and alpha, RGB, RGBA), stored verbatim or
// run-length encoded. Every offset and run is checked against the data and the row; anything
// else is refused with the reason.
#pragma once

#include "render/textures/texture_image.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zel::render {

// Whether the data starts like an SGI image (its magic number).
bool looks_like_sgi(const uint8_t *data, size_t size);

// Decodes the image into `out`; false with the reason in `error` (no path: the caller adds it).
bool read_sgi_image(const uint8_t *data, size_t size, TextureImage &out, std::string &error);

}  // namespace zel::render
