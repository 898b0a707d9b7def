// zel_gui_screenshot OUT.png [WIDTH HEIGHT]: the top left of the X screen as a PNG picture.
// The window tests run it while the window and the dialog are up.
#include "render/png_file.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// How far a mask's lowest set bit is from bit 0, and how many bits it has.
void mask_shape(unsigned long mask, int &shift, int &bits) {
    shift = 0;
    bits = 0;
    if (mask == 0) return;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++bits;
    }
}

uint8_t channel(unsigned long pixel, unsigned long mask) {
    int shift = 0, bits = 0;
    mask_shape(mask, shift, bits);
    if (bits == 0) return 0;
    const unsigned long v = (pixel & mask) >> shift;
    return uint8_t(v * 255 / ((1ul << bits) - 1));
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: zel_gui_screenshot OUT.png [WIDTH HEIGHT]\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "zel_gui_screenshot: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    if (argc == 4) {
        width = std::clamp(std::atoi(argv[2]), 1, width);
        height = std::clamp(std::atoi(argv[3]), 1, height);
    }
    XImage *shot = XGetImage(display, RootWindow(display, screen), 0, 0, unsigned(width), unsigned(height),
                             AllPlanes, ZPixmap);
    if (!shot) {
        std::fprintf(stderr, "zel_gui_screenshot: cannot read the screen\n");
        XCloseDisplay(display);
        return 1;
    }
    zel::render::Image img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(shot, x, y);
            uint8_t *o = &img.rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            o[0] = channel(p, shot->red_mask);
            o[1] = channel(p, shot->green_mask);
            o[2] = channel(p, shot->blue_mask);
        }
    XDestroyImage(shot);
    XCloseDisplay(display);
    std::string error;
    if (!zel::render::write_png(img, argv[1], error)) {
        std::fprintf(stderr, "zel_gui_screenshot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
