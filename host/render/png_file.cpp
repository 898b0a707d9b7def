/*
 * Writes and reads RGB pictures as PNG files through libpng. The two public functions own the FILE
 * and the error state and turn failures into a message with the path; the row functions between
 * them do the libpng calls. A libpng error travels by longjmp from the callback back into the row
 * function, which frees libpng's structs and returns false, so the file is closed in one place.
 */
#include "render/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace zel::render {

namespace {

// libpng reports errors through a callback that must not return; it jumps back to the
// setjmp in the caller. The state it touches is plain C data, so the jump skips no destructor.
struct PngErrorState {
    std::jmp_buf jump;
    char message[256];
};

// The text is copied into the caller's state before the jump, cut to 255 characters if longer,
// because it has to outlast the libpng structs that are destroyed afterwards.
[[noreturn]] void on_png_error(png_structp png, png_const_charp text) {
    auto *state = static_cast<PngErrorState *>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", text ? text : "libpng error");
    std::longjmp(state->jump, 1);
}

// Given to libpng so that warnings are dropped; without a callback it prints them to stderr.
void on_png_warning(png_structp, png_const_charp) {}

// The libpng part, with nothing in it that has a destructor. Returns false with state->message.
bool write_rows(std::FILE *file, const Image &image, PngErrorState *state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, on_png_error, on_png_warning);
    if (!png) {
        std::snprintf(state->message, sizeof state->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // A null info ends the test before setjmp runs. Otherwise setjmp returns 0 at first and 1 when
    // on_png_error jumps here. Both png and info are set before it and not changed later, so their
    // values still hold after the jump.
    if (!info || setjmp(state->jump)) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.rgb.data() + size_t(y) * size_t(image.width) * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool read_rows(std::FILE *file, Image &image, PngErrorState *state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, on_png_error, on_png_warning);
    if (!png) {
        std::snprintf(state->message, sizeof state->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(state->jump)) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    // Grey, palette and 16-bit pictures are refused, not converted.
    if (depth != 8 || (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGBA)) {
        std::snprintf(state->message, sizeof state->message, "not an 8-bit RGB picture");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Has to come before png_read_update_info, which puts it into effect; the rows then arrive as
    // three bytes a pixel and fit the buffer sized below.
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
    // The size check also keeps write_rows from reading past the end of rgb.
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
    bool ok = write_rows(file, image, &state);
    // Buffered bytes may reach the disk only now, so a full disk can first show here. The test of
    // ok keeps an earlier libpng message from being overwritten.
    if (std::fflush(file) != 0 && ok) {
        std::snprintf(state.message, sizeof state.message, "%s", std::strerror(errno));
        ok = false;
    }
    // fclose stands first in the condition so that the file is closed even after a failure.
    if (std::fclose(file) != 0 && ok) {
        std::snprintf(state.message, sizeof state.message, "%s", std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        // Take away the half-written picture, but never a device or anything else not ours.
        std::error_code ec;
        // The overloads taking ec report through it instead of throwing, so a failed removal does
        // not hide the first error.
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
