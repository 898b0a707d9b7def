/*
 * Writes and reads pictures as 8-bit RGB PNG files, handing rows to libpng straight from the
 * picture's memory and back. Failures inside libpng leave their text in a PngErrorState, and the
 * public functions put the path in front of it. They also open and close the file, so the row code
 * never owns it.
 */
#include "render/png_file.h"

#include "render/textures/png_libpng.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace zel::render {

namespace {

// Row callback for write_png_rows, which carries the picture as an untyped pointer. In a picture 4
// pixels wide, row 2 starts at byte 24.
const uint8_t *image_row(const void *picture, int y) {
    const auto &image = *static_cast<const Image *>(picture);
    return image.rgb.data() + size_t(y) * size_t(image.width) * 3;
}

bool read_rows(std::FILE *file, Image &image, PngErrorState *state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, on_png_error, on_png_warning);
    if (!png) {
        std::snprintf(state->message, sizeof state->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // A libpng error during the calls below comes back here as a non-zero setjmp, so the jump must
    // be set before the first of them. The picture may by then be resized and partly filled.
    if (!info || setjmp(state->jump)) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    if (depth != 8 || (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGBA)) {
        std::snprintf(state->message, sizeof state->message, "not an 8-bit RGB picture");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Must precede png_read_update_info: rows then arrive with 3 bytes a pixel, whereas 4 would
    // overrun the w * 3 bytes set aside for each.
    if (type == PNG_COLOR_TYPE_RGBA) png_set_strip_alpha(png);
    png_read_update_info(png, info);
    image.width = int(w);
    image.height = int(h);
    image.rgb.resize(size_t(w) * h * 3);
    for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, image.rgb.data() + size_t(y) * w * 3, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool write_png(const Image &image, const std::string &path, std::string &error) {
    // Checked before opening, since "wb" would empty an existing file; the exact size also keeps
    // image_row inside the buffer.
    if (image.width <= 0 || image.height <= 0 || image.rgb.size() != size_t(image.width) * size_t(image.height) * 3) {
        error = "cannot write " + path + ": the picture is empty";
        return false;
    }
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    PngErrorState state;
    state.message[0] = 0;
    bool ok = write_png_rows({image.width, image.height, PNG_COLOR_TYPE_RGB, &image, image_row}, file, nullptr,
                             nullptr, &state);
    // Buffered bytes may reach the disk only here or in fclose, so a full disk can show this late.
    // Testing ok keeps the first error's message.
    if (std::fflush(file) != 0 && ok) {
        std::snprintf(state.message, sizeof state.message, "%s", std::strerror(errno));
        ok = false;
    }
    if (std::fclose(file) != 0 && ok) {
        std::snprintf(state.message, sizeof state.message, "%s", std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        // Take away the half-written picture, but never a device or anything else not ours.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
        error = "cannot write " + path + ": " + state.message;
    }
    return ok;
}

bool read_png(const std::string &path, Image &image, std::string &error) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    PngErrorState state;
    state.message[0] = 0;
    const bool ok = read_rows(file, image, &state);
    std::fclose(file);
    if (!ok) error = "cannot read " + path + ": " + state.message;
    return ok;
}

}  // namespace zel::render
