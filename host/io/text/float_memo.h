// The texts of floats met lately, by their bits: a model's texture coordinates come from a few
// values (the corners of a tube carry eight pairs in all), and copying a text back is several
// times faster than finding the shortest digits again. The text is write_float's, byte for byte.
#pragma once

#include "io/text/float_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace zel::host::io {

class FloatMemo {
public:
    // write_float(at, value) for a finite value, the text remembered for the next time.
    char *write(char *at, float value) {
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        Entry &e = entries_[(bits * 0x9E3779B1u) >> (32 - index_bits)];
        if (e.bits == bits) {
            std::memcpy(at, e.text, sizeof e.text);
            return at + e.length;
        }
        char *end = write_float(at, value);
        e.bits = bits;
        e.length = uint32_t(end - at);
        std::memcpy(e.text, at, sizeof e.text);
        return end;
    }

private:
    static constexpr int index_bits = 7;
    static_assert(float_text_room >= 16);  // the longest text, 15 bytes, is copied as 16
    struct Entry {
        uint32_t bits = 0x7F800000u;  // infinity: never asked for, so no entry is taken at first
        uint32_t length = 0;
        char text[16] = {};
    };
    std::array<Entry, size_t(1) << index_bits> entries_{};
};

}  // namespace zel::host::io
