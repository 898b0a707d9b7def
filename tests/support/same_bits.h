// The comparisons of floats and vectors for the tests: same_bits, bit for bit (0.0 and -0.0
// differ, a NaN equals a NaN of the same payload), and same_values, value for value (0.0 equals
// -0.0, a NaN equals nothing), for results that tables state as numbers.
#pragma once

#include "geometry/vector.h"

#include <cstring>

namespace zel::test {

inline bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool same_bits(const Vector3 &a, const Vector3 &b) {
    return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z);
}

// The same, except that any NaN equals any NaN: for two computations of a value that may be
// NaN where the compiler may give the NaN either sign.
inline bool same_bits_or_nan(float a, float b) {
    return (a != a && b != b) || same_bits(a, b);
}
inline bool same_bits_or_nan(const Vector3 &a, const Vector3 &b) {
    return same_bits_or_nan(a.x, b.x) && same_bits_or_nan(a.y, b.y) && same_bits_or_nan(a.z, b.z);
}

inline bool same_values(const Vector3 &a, const Vector3 &b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace zel::test
