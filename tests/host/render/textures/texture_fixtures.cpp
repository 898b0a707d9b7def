/*
 * Builds small pictures and encodes them as SGI, PNG and JPEG bytes in memory, so that a reader's
 * output can be compared with pixels known beforehand. Random planes feed both the SGI encoder and
 * the function that lays out the RGBA a reader must return, and neither depends on the readers
 * under test. SGI planes run from the bottom row up, while the PNG and JPEG encoders pass their
 * pixels to the libraries top row first.
 */
#include "texture_fixtures.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <random>
// jpeglib.h wants stdio's FILE declared first.
#include <jpeglib.h>

namespace zel::render::testing {

// A sample keeps the previous value about two times in three, which gives the run-length encoder
// both repeats and literals. The same seed gives the same picture, since the standard fixes
// mt19937's sequence.
Planes random_planes(int width, int height, int channels, uint32_t seed) {
    Planes p{width, height, channels, std::vector<uint8_t>(size_t(width) * height * channels)};
    std::mt19937 random(seed);
    uint8_t value = 0;
    for (uint8_t &b : p.data) {
        if (random() % 3 == 0) value = uint8_t(random());
        b = value;
    }
    return p;
}

std::vector<uint8_t> expected_rgba(const Planes &p) {
    std::vector<uint8_t> out;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // With one or two channels plane 0 fills red, green and blue, and a second plane is
            // alpha. Alpha is 255 for one or three channels.
            const bool grey = p.channels < 3;
            const uint8_t r = p.at(0, x, y);
            out.push_back(r);
            out.push_back(grey ? r : p.at(1, x, y));
            out.push_back(grey ? r : p.at(2, x, y));
            out.push_back(p.channels == 2 ? p.at(1, x, y) : p.channels == 4 ? p.at(3, x, y) : 255);
        }
    return out;
}

namespace {

void put16(Bytes &b, size_t at, unsigned v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}
void put32(Bytes &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}

// One row by the plainest encoding: literal runs of at most 127 bytes, except where three or
// more equal bytes make a repeat run; then the zero count.
Bytes rle_row(const uint8_t *row, int width) {
    // The row 7 7 7 5 becomes 3 7, then 0x81 5, then 0: a clear high bit means repeat the next
    // byte, a set one means copy that many bytes.
    Bytes out;
    int x = 0;
    while (x < width) {
        int same = 1;
        while (x + same < width && same < 127 && row[x + same] == row[x]) ++same;
        if (same >= 3) {
            out.push_back(uint8_t(same));
            out.push_back(row[x]);
            x += same;
            continue;
        }
        // Fewer than three equal bytes start here, so the loop takes at least one byte and the
        // outer loop moves on.
        int n = 0;
        while (x + n < width && n < 127) {
            int run = 1;
            while (x + n + run < width && run < 3 && row[x + n + run] == row[x + n]) ++run;
            if (run >= 3) break;
            ++n;
        }
        out.push_back(uint8_t(0x80 | n));
        out.insert(out.end(), row + x, row + x + n);
        x += n;
    }
    out.push_back(0);
    return out;
}

}  // namespace

Bytes encode_sgi(const Planes &p, bool rle) {
    Bytes b(512, 0);
    put16(b, 0, 474);
    b[2] = rle ? 1 : 0;
    b[3] = 1;
    put16(b, 4, p.channels > 1 ? 3 : (p.height > 1 ? 2 : 1));
    put16(b, 6, unsigned(p.width));
    put16(b, 8, unsigned(p.height));
    put16(b, 10, unsigned(p.channels));
    put32(b, 16, 255);
    if (!rle) {
        b.insert(b.end(), p.data.begin(), p.data.end());
        return b;
    }
    const size_t rows = size_t(p.height) * p.channels;
    // Two tables of big-endian 32-bit entries follow the header: all row starts, then all row
    // lengths. Six rows put starts at 512, lengths at 536 and data from 560.
    b.resize(512 + rows * 8);
    for (size_t k = 0; k < rows; ++k) {
        const Bytes row = rle_row(p.data.data() + k * p.width, p.width);
        // The start is the file's size before the row is appended, so this must come before the
        // insert.
        put32(b, 512 + k * 4, uint32_t(b.size()));
        put32(b, 512 + rows * 4 + k * 4, uint32_t(row.size()));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

Bytes encode_png(int width, int height, uint32_t format, const std::vector<uint8_t> &pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = format;
    png_alloc_size_t size = 0;
    // With no buffer libpng only reports the size needed; the second call writes. The zero before
    // the pixels keeps 16-bit samples from being reduced to 8.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

Bytes encode_jpeg(int width, int height, int components, const std::vector<uint8_t> &pixels) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t *>(pixels.data()) + size_t(info.next_scanline) * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer came from jpeg_mem_dest and belongs to the caller: copy it first, then free it,
    // as destroying the compressor does not.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

bool write_file(const std::string &path, const Bytes &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace zel::render::testing
