// The libpng part that every PNG this host makes goes through: its error callbacks and the
// writing of a picture's rows, to a file or into memory.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>

namespace zel::render {

// libpng reports errors through a callback that must not return; it jumps back to the setjmp
// of the function that made the libpng struct. The state is plain C data, and so must be all
// that the jump crosses: nothing with a destructor.
struct PngErrorState {
    std::jmp_buf jump;
    char message[256];
};

// The error and warning callbacks for a libpng struct whose error pointer is a PngErrorState.
[[noreturn]] void on_png_error(png_structp png, png_const_charp text);
void on_png_warning(png_structp png, png_const_charp text);

// A picture to write: 8 bits per channel, `color_type` PNG_COLOR_TYPE_RGB or _RGBA, and row y
// as PNG stores it (the top row is 0).
struct PngRows {
    int width;
    int height;
    int color_type;
    const void *picture;
    const uint8_t *(*row)(const void *picture, int y);
};

// Writes the picture through `write` and `flush` with the io pointer `io`, or, when `write` is
// null, with libpng's own writing to the FILE that `io` is. False with state->message.
bool write_png_rows(const PngRows &rows, void *io, png_rw_ptr write, png_flush_ptr flush, PngErrorState *state);

}  // namespace zel::render
