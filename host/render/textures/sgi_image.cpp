/*
 * Turns the bytes of an SGI image into bottom-up RGBA pixels. The header is read and checked
 * first, then the pixels come from one of two layouts: whole planes stored one after another, or
 * packed rows found through tables of offsets and lengths. Both layouts hand complete rows to the
 * same lambda, which spreads a channel over the RGBA bytes. The result is built in a local image,
 * so a caller never receives half a picture.
 */
#include "render/textures/sgi_image.h"

#include <algorithm>

namespace zel::render {

namespace {

// Pixels or row tables start right after this many bytes, so decode_row also refuses a row offset
// below it.
constexpr size_t header_size = 512;
constexpr unsigned sgi_magic = 474;

// The file stores numbers high byte first; building them from single bytes works on any host:
// bytes 1 and 218 give 256 + 218 = 474.
unsigned be16(const uint8_t *p) { return unsigned(p[0]) << 8 | p[1]; }
uint32_t be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

struct Header {
    unsigned storage, bytes_per_channel, dimension, width, height, channels;
    uint32_t colormap;
};

// Reads up to byte 107 without a size check, so decode() calls it only once 512 bytes are known to
// be there.
Header read_header(const uint8_t *p) {
    Header h;
    h.storage = p[2];
    h.bytes_per_channel = p[3];
    h.dimension = be16(p + 4);
    h.width = be16(p + 6);
    h.height = be16(p + 8);
    h.channels = be16(p + 10);
    h.colormap = be32(p + 104);
    // Fewer dimensions leave the later sizes unused: one row, one channel.
    if (h.dimension == 1) h.height = 1;
    if (h.dimension <= 2) h.channels = 1;
    return h;
}

std::string where(unsigned row, unsigned channel) {
    return "row " + std::to_string(row) + " of channel " + std::to_string(channel);
}

// One run-length encoded row: a count byte, then either that many literal bytes (high bit set)
// or one byte repeated; a zero count ends the row.
bool decode_row(const uint8_t *data, size_t size, uint32_t start, uint32_t length, uint8_t *row, unsigned width,
                std::string &error, unsigned y, unsigned c) {
    // The order matters: size - start cannot wrap once start <= size is known. With 1000 bytes and
    // start 900, a length of 100 passes and 101 is refused.
    if (start < header_size || start > size || length > size - start) {
        error = where(y, c) + " lies outside the file (offset " + std::to_string(start) + ", " +
                std::to_string(length) + " bytes, file " + std::to_string(size) + " bytes)";
        return false;
    }
    const uint8_t *p = data + start, *end = p + length;
    unsigned x = 0;
    while (x < width) {
        if (p == end) {
            error = where(y, c) + " ends after " + std::to_string(x) + " of " + std::to_string(width) + " pixels";
            return false;
        }
        const unsigned control = *p++;
        const unsigned count = control & 0x7F;
        // The loop stops once the row is full, so a zero count seen here comes too early.
        if (count == 0) {
            error = where(y, c) + " ends after " + std::to_string(x) + " of " + std::to_string(width) + " pixels";
            return false;
        }
        // Comparing with the room left keeps both kinds of run inside the row: at x = 8 of 10, a
        // count of 3 exceeds 2.
        if (count > width - x) {
            error = where(y, c) + " has a run of " + std::to_string(count) + " pixels past its end";
            return false;
        }
        // For a width of 5, the bytes 0x83 10 20 30 0x02 7 give three literals, then 7 twice: 10
        // 20 30 7 7.
        if (control & 0x80) {
            if (size_t(end - p) < count) {
                error = where(y, c) + " ends inside a run";
                return false;
            }
            std::copy(p, p + count, row + x);
            p += count;
        } else {
            if (p == end) {
                error = where(y, c) + " ends inside a run";
                return false;
            }
            std::fill(row + x, row + x + count, *p++);
        }
        x += count;
    }
    return true;  // whatever follows a full row (its zero count, most often) is not needed
}

bool decode(const uint8_t *data, size_t size, TextureImage &out, std::string &error) {
    if (size < 2 || be16(data) != sgi_magic) {
        error = "not an SGI image";
        return false;
    }
    if (size < header_size) {
        error = "the SGI header is cut short (" + std::to_string(size) + " of 512 bytes)";
        return false;
    }
    const Header h = read_header(data);
    if (h.storage > 1) {
        error = "unknown SGI storage " + std::to_string(h.storage);
        return false;
    }
    if (h.bytes_per_channel != 1) {
        error = std::to_string(h.bytes_per_channel * 8) + "-bit SGI images are not read, only 8-bit ones";
        return false;
    }
    if (h.dimension < 1 || h.dimension > 3) {
        error = "an SGI image of " + std::to_string(h.dimension) + " dimensions";
        return false;
    }
    if (h.colormap != 0) {
        error = "SGI colour-map images are not read (colormap " + std::to_string(h.colormap) + ")";
        return false;
    }
    if (h.channels < 1 || h.channels > 4) {
        error = "an SGI image of " + std::to_string(h.channels) + " channels (1 to 4 are read)";
        return false;
    }
    // Past this check the picture has at most 2^26 pixels, so the size products below cannot
    // overflow.
    if (std::string why = texture_size_problem(h.width, h.height); !why.empty()) {
        error = why;
        return false;
    }

    // Each channel is a plane of rows from the bottom up, which is how the texture keeps them;
    // each row goes straight to its place in the RGBA pixels. Grey fills red, green and blue;
    // alpha is opaque unless given.
    out.width = int(h.width);
    out.height = int(h.height);
    out.rgba.assign(size_t(h.width) * h.height * 4, 255);
    // With two channels, channel 0 writes bytes 0 to 2 and channel 1 writes byte 3; with three or
    // four, channel c writes byte c. Where no channel writes byte 3, the 255 from assign() stays.
    const auto put_row = [&](unsigned y, unsigned c, const uint8_t *row) {
        uint8_t *o = out.rgba.data() + size_t(y) * h.width * 4;
        const bool grey = h.channels < 3;
        const unsigned first = grey ? (c == 0 ? 0 : 3) : c;  // grey and alpha: channel 1 is alpha
        const unsigned last = grey && c == 0 ? 2 : first;
        for (unsigned x = 0; x < h.width; ++x, o += 4)
            for (unsigned k = first; k <= last; ++k) o[k] = row[x];
    };
    if (h.storage == 0) {
        const size_t need = size_t(h.width) * h.height * h.channels;
        // The subtraction cannot wrap, as size is at least header_size here; bytes after the
        // pixels are ignored.
        if (size - header_size < need) {
            error = "the SGI pixels are cut short (" + std::to_string(size - header_size) + " of " +
                    std::to_string(need) + " bytes)";
            return false;
        }
        for (unsigned c = 0; c < h.channels; ++c)
            for (unsigned y = 0; y < h.height; ++y)
                put_row(y, c, data + header_size + (size_t(c) * h.height + y) * h.width);
    } else {
        // Two tables of 4-byte entries, all the offsets and then all the lengths, take 8 bytes a
        // row.
        const size_t rows = size_t(h.height) * h.channels;
        if ((size - header_size) / 8 < rows) {
            error = "the SGI row tables are cut short";
            return false;
        }
        // For 2 rows and 3 channels there are 6 entries, so the lengths begin 24 bytes after the
        // starts.
        const uint8_t *starts = data + header_size, *lengths = starts + rows * 4;
        // One buffer serves all rows: decode_row either fills its whole width or fails, so no
        // pixels of an earlier row show through.
        std::vector<uint8_t> row(h.width);
        for (unsigned c = 0; c < h.channels; ++c)
            for (unsigned y = 0; y < h.height; ++y) {
                const size_t k = size_t(c) * h.height + y;
                if (!decode_row(data, size, be32(starts + k * 4), be32(lengths + k * 4), row.data(), h.width,
                                error, y, c))
                    return false;
                put_row(y, c, row.data());
            }
    }
    return true;
}

}  // namespace

bool looks_like_sgi(const uint8_t *data, size_t size) { return size >= 2 && be16(data) == sgi_magic; }

// A failure empties `out` even if it held a picture before.
bool read_sgi_image(const uint8_t *data, size_t size, TextureImage &out, std::string &error) {
    TextureImage image;
    if (!decode(data, size, image, error)) {
        out = {};
        return false;
    }
    out = std::move(image);
    return true;
}

}  // namespace zel::render
