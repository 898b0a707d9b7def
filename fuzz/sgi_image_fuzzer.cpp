// The SGI image reader on arbitrary bytes: it reads a picture of the size it says, or refuses
// with a reason and leaves nothing behind.
#include "render/textures/sgi_image.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zel::render::TextureImage image;
    std::string error;
    const bool ok = zel::render::read_sgi_image(data, size, image, error);
    const bool consistent = ok ? image.width > 0 && image.height > 0 &&
                                     image.rgba.size() == size_t(image.width) * size_t(image.height) * 4
                               : !error.empty() && image.rgba.empty();
    if (!consistent) {
        std::fprintf(stderr, "inconsistent result: ok %d, %dx%d, %zu bytes, error '%s'\n", int(ok), image.width,
                     image.height, image.rgba.size(), error.c_str());
        std::abort();
    }
    return 0;
}
