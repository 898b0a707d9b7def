// The shortest decimal that reads back to a float. Among equally short decimals it takes the one
// closest to the float, and an exact tie goes to the even last digit: the digits std::to_chars
// picks (bench/float_text_exhaustive.cpp compares all 2^32 floats).
#pragma once

#include <cstdint>

namespace zel::host::io {

// value = digits * 10^exponent, digits without trailing zeros.
struct FloatDecimal {
    uint32_t digits;  // at most 9 decimal digits
    int32_t exponent;
};

// For a finite, non-zero float given by its magnitude's bits (the sign bit clear).
FloatDecimal shortest_decimal(uint32_t magnitude_bits);

}  // namespace zel::host::io
