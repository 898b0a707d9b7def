// The one bit-for-bit comparison of the tests: equal bit patterns, so that 0.0 and -0.0 differ
// and a NaN equals a NaN of the same payload.
#pragma once

#include "geometry/vector.h"

#include <cstring>

namespace zel::test {

inline bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool same_bits(const Vector3 &a, const Vector3 &b) {
    return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z);
}

}  // namespace zel::test
