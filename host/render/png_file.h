// Pictures as PNG files, through libpng.
#pragma once

#include "render/image.h"

#include <string>

namespace zel::render {

// Writes `image` as an 8-bit RGB PNG. On failure returns false and says why in `error`
// (the path and the reason); no partial file is left behind.
bool write_png(const Image &image, const std::string &path, std::string &error);

// Reads an 8-bit RGB or RGBA PNG (alpha is dropped); for tests and tools.
bool read_png(const std::string &path, Image &image, std::string &error);

}  // namespace zel::render
