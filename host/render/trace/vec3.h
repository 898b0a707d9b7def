// Small single-precision vector arithmetic for the tracer's shading.
#pragma once

#include <cmath>

namespace zel::render::trace {

struct V3 {
    float x = 0, y = 0, z = 0;
};

inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator-(V3 a) { return {-a.x, -a.y, -a.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 operator*(V3 a, V3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline V3 &operator+=(V3 &a, V3 b) { return a = a + b; }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(V3 a) { return std::sqrt(dot(a, a)); }
// Unit length; `fallback` for a vector of no length.
inline V3 normalise(V3 a, V3 fallback = {0, 1, 0}) {
    const float l = length(a);
    return l > 0 && std::isfinite(l) ? a * (1.0f / l) : fallback;
}
inline V3 lerp(V3 a, V3 b, float t) { return a + (b - a) * t; }

// Two unit vectors that make a right-handed frame with the unit vector n.
inline void frame_around(V3 n, V3 &a, V3 &b) {
    a = std::fabs(n.x) > 0.9f ? V3{0, 1, 0} : V3{1, 0, 0};
    a = normalise(cross(a, n));
    b = cross(n, a);
}

}  // namespace zel::render::trace
