// The fixed sample pattern of a traced picture. Every number a pixel's samples use comes from
// the pixel's place, the sample's index and the purpose, never from a generator shared between
// pixels, so the picture is the same however its tiles are spread over threads.
#pragma once

#include <cstdint>

namespace zel::render::trace {

// A well-mixed 32-bit hash (the finaliser of a PCG-style generator).
inline uint32_t mix32(uint32_t v) {
    v = v * 747796405u + 2891336453u;
    v = ((v >> ((v >> 28u) + 4u)) ^ v) * 277803737u;
    return (v >> 22u) ^ v;
}

// A number in [0, 1) for the pixel (x, y), sample s and dimension d.
inline float sample_number(uint32_t x, uint32_t y, uint32_t s, uint32_t d) {
    const uint32_t h = mix32(x ^ mix32(y ^ mix32(s ^ mix32(d + 0x9e3779b9u))));
    return float(h >> 8) * (1.0f / 16777216.0f);
}

// Point s of a pixel's samples in [0, 1)^2 for the purpose `d` (its place in the pixel, a point
// on the light, a direction to the sky): the plastic-constant sequence, which covers the square
// evenly for any count, shifted by an amount of the pixel's own so that neighbouring pixels do
// not alias alike and the purposes do not follow each other.
inline void sample_point(uint32_t x, uint32_t y, uint32_t s, uint32_t d, float &u, float &v) {
    float fu = sample_number(x, y, 0, 2 * d) + float(s) * 0.7548776662f;
    float fv = sample_number(x, y, 0, 2 * d + 1) + float(s) * 0.5698402910f;
    u = fu - float(int(fu));
    v = fv - float(int(fv));
}

}  // namespace zel::render::trace
