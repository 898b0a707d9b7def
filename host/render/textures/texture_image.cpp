/*
 * Checks a picture's size against the limits and words the refusal.
 */
#include "render/textures/texture_image.h"

namespace zel::render {

std::string texture_size_problem(uint64_t width, uint64_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width == 0 || height == 0) return "the picture is empty (" + size + ")";
    // Both sides are tested first, so the product is at most 2^28: 16384x4096 passes, 16384x4097
    // does not.
    if (width > uint64_t(max_texture_side) || height > uint64_t(max_texture_side) ||
        width * height > max_texture_pixels)
        return "the picture is too large (" + size + "; at most " + std::to_string(max_texture_side) +
               " pixels a side and " + std::to_string(max_texture_pixels) + " pixels)";
    return {};
}

}  // namespace zel::render
