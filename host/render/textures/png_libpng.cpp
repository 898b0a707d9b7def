/*
 * Holds the error callbacks and the one row writer that PNG output shares. An error in libpng is
 * stored as text in the caller's state, then control jumps back into the writer, which frees its
 * structs and returns false.
 */
#include "render/textures/png_libpng.h"

#include <cstdio>

namespace zel::render {

[[noreturn]] void on_png_error(png_structp png, png_const_charp text) {
    // The text is copied before the jump, cut to fit the buffer if need be.
    auto *state = static_cast<PngErrorState *>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", text ? text : "libpng error");
    std::longjmp(state->jump, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

bool write_png_rows(const PngRows &rows, void *io, png_rw_ptr write, png_flush_ptr flush, PngErrorState *state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, on_png_error, on_png_warning);
    if (!png) {
        std::snprintf(state->message, sizeof state->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 when first called and 1 when on_png_error jumps back, so this branch also
    // cleans up after an error in any call below.
    if (!info || setjmp(state->jump)) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    if (write)
        png_set_write_fn(png, io, write, flush);
    else
        png_init_io(png, static_cast<std::FILE *>(io));
    png_set_IHDR(png, info, png_uint_32(rows.width), png_uint_32(rows.height), 8, rows.color_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Without interlacing one pass is enough, with the rows in order from the top.
    for (int y = 0; y < rows.height; ++y) png_write_row(png, rows.row(rows.picture, y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace zel::render
