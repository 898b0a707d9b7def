#include "render/textures/png_encode.h"

#include "render/textures/texture_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace zel::render {
namespace {

// libpng reports errors through a callback that must not return; it jumps back to the setjmp
// in encode_rows, whose frame holds nothing with a destructor.
struct EncodeState {
    std::jmp_buf jump;
    char message[256];
    std::string *out;
};

[[noreturn]] void on_error(png_structp png, png_const_charp text) {
    auto *state = static_cast<EncodeState *>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", text ? text : "libpng error");
    std::longjmp(state->jump, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t size) {
    auto *state = static_cast<EncodeState *>(png_get_io_ptr(png));
    state->out->append(reinterpret_cast<const char *>(data), size);
}

void on_flush(png_structp) {}

bool encode_rows(const TextureImage &image, EncodeState *state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, on_error, on_warning);
    if (!png) {
        std::snprintf(state->message, sizeof state->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(state->jump)) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, state, on_write, on_flush);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = image.height - 1; y >= 0; --y) png_write_row(png, image.texel(0, y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool encode_png(const TextureImage &image, std::string &png, std::string &error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "an empty image";
        return false;
    }
    png.clear();
    EncodeState state{};
    state.out = &png;
    if (!encode_rows(image, &state)) {
        error = state.message;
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
