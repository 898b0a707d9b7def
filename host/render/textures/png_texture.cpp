/*
 * Decodes a PNG held in memory into a bottom-up RGBA texture. The signature is checked first, then
 * libpng pulls bytes through a callback that tracks its place in the data. Errors jump back into
 * decode(), so objects with destructors are kept in the functions around it.
 */
#include "render/textures/png_texture.h"

#include "render/textures/png_libpng.h"

#include <cstdio>
#include <cstring>

namespace zel::render {

namespace {

// The data is borrowed and must outlive the decoding. `at` counts the bytes already read and never
// passes `size`.
struct PngSource {
    PngErrorState error;
    const uint8_t *data;
    size_t size;
    size_t at;
};

void on_read(png_structp png, png_bytep out, size_t count) {
    auto *src = static_cast<PngSource *>(png_get_io_ptr(png));
    // Because `at` is at most `size`, the subtraction cannot wrap. png_error does not return, so
    // the copy below stays inside the data.
    if (count > src->size - src->at) png_error(png, "the file is cut short");
    std::memcpy(out, src->data + src->at, count);
    src->at += count;
}

// The libpng part. `rows` is filled by the caller once the size is known, through `allocate`,
// so that nothing with a destructor lives between setjmp and longjmp.
bool decode(PngSource *src, TextureImage *out, uint8_t *(*allocate)(TextureImage *, uint32_t, uint32_t, char *, size_t)) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src->error, on_png_error, on_png_warning);
    if (!png) {
        std::snprintf(src->error.message, sizeof src->error.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    png_bytep *row_pointers = nullptr;
    if (!info || setjmp(src->error.jump)) {
        std::free(row_pointers);
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, src, on_read);
    // Set before the header is read, so that a picture with too long a side is refused there. The
    // limit on total pixels is checked later, in allocate_pixels.
    png_set_user_limits(png, max_texture_side, max_texture_side);
    png_read_info(png, info);
    // Every form to 8-bit RGBA: palettes and grey expanded, 16 bits cut to 8, alpha added.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Only pictures without alpha get the filler: 0xFF, fully opaque, placed after the colour to
    // give RGBA order.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // This must follow the conversions above, so that the row size checked below is that of the
    // converted pixels.
    png_read_update_info(png, info);
    const uint32_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row size after conversion");
    uint8_t *pixels = allocate(out, w, h, src->error.message, sizeof src->error.message);
    // The callback has already written the reason into the message.
    if (!pixels) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // png_read_image takes the whole table of rows at once, which lets it go over them several
    // times for an interlaced file.
    row_pointers = static_cast<png_bytep *>(std::malloc(sizeof(png_bytep) * h));
    if (!row_pointers) png_error(png, "out of memory");
    // The file's top row goes last: textures keep rows from the bottom up.
    for (uint32_t y = 0; y < h; ++y) row_pointers[y] = pixels + size_t(h - 1 - y) * w * 4;
    png_read_image(png, row_pointers);
    // Reading on to the end of the file means that one cut off after its pixels still fails.
    png_read_end(png, nullptr);
    std::free(row_pointers);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Keeps the std::string inside a function that returns normally, so no jump can skip its
// destructor.
uint8_t *allocate_pixels(TextureImage *out, uint32_t w, uint32_t h, char *message, size_t room) {
    const std::string why = texture_size_problem(w, h);
    if (!why.empty()) {
        std::snprintf(message, room, "%s", why.c_str());
        return nullptr;
    }
    out->width = int(w);
    out->height = int(h);
    // Widening the width first makes the product a size_t one; a 2 x 3 picture takes 24 bytes.
    out->rgba.assign(size_t(w) * h * 4, 0);
    return out->rgba.data();
}

}  // namespace

// The signature is 8 bytes long, so shorter data is turned away before it is compared.
bool looks_like_png(const uint8_t *data, size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

bool read_png_texture(const uint8_t *data, size_t size, TextureImage &out, std::string &error) {
    if (!looks_like_png(data, size)) {
        error = "not a PNG file";
        return false;
    }
    PngSource src;
    src.error.message[0] = 0;
    src.data = data;
    src.size = size;
    src.at = 0;
    if (!decode(&src, &out, allocate_pixels)) {
        // Drops whatever rows were decoded before the failure, so a caller gets a full picture or
        // an empty one.
        out = {};
        error = src.error.message;
        return false;
    }
    return true;
}

}  // namespace zel::render
