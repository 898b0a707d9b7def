/*
 * Encodes a decoded texture as PNG bytes in a string, with libpng's output sent to memory through
 * callbacks. Rows are handed over in reverse, since textures are stored bottom up.
 */
#include "render/textures/png_encode.h"

#include "render/textures/png_libpng.h"
#include "render/textures/texture_file.h"

namespace zel::render {
namespace {

// The whole struct is the io pointer that on_write gets back, while its `error` part alone serves
// the error callback.
struct EncodeState {
    PngErrorState error;
    std::string *out;
};

void on_write(png_structp png, png_bytep data, png_size_t size) {
    auto *state = static_cast<EncodeState *>(png_get_io_ptr(png));
    state->out->append(reinterpret_cast<const char *>(data), size);
}

// Bytes go straight into the string, so there is nothing to flush.
void on_flush(png_structp) {}

// PNG's top row is the texture's last.
const uint8_t *top_down_row(const void *picture, int y) {
    // With a height of 4, PNG row 0 is texture row 3 and PNG row 3 is texture row 0.
    const auto &image = *static_cast<const TextureImage *>(picture);
    return image.texel(0, image.height - 1 - y);
}

}  // namespace

bool encode_png(const TextureImage &image, std::string &png, std::string &error) {
    // Without pixels there is no row to point at, so this is refused before libpng starts.
    if (image.width <= 0 || image.height <= 0) {
        error = "an empty image";
        return false;
    }
    png.clear();
    EncodeState state{};
    state.out = &png;
    const PngRows rows{image.width, image.height, PNG_COLOR_TYPE_RGBA, &image, top_down_row};
    if (!write_png_rows(rows, &state, on_write, on_flush, &state.error)) {
        error = state.error.message;
        // A failure midway leaves part of a PNG in the string; it is dropped so that no caller
        // takes it for a picture.
        png.clear();
        return false;
    }
    return true;
}

bool texture_bytes_as_png(std::string_view bytes, std::string &png, std::string &error) {
    TextureImage image;
    return decode_texture(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), image, error) &&
           encode_png(image, png, error);
}

}  // namespace zel::render
