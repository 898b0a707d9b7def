#include "render/trace/shading.h"

#include <algorithm>
#include <cmath>

namespace zel::render::trace {

namespace {

// The fibre's lobes: the highlight off the surface (R) shifted towards the root and sharp, the
// one through the fibre and back (TRT) shifted towards the tip, wider and in the fibre's colour.
constexpr float diffuse_strength = 0.75f;
constexpr float r_shift = -0.08f, r_exponent = 90.0f, r_strength = 0.09f;
constexpr float trt_shift = 0.12f, trt_exponent = 22.0f, trt_strength = 0.35f;
// How much of a strand's diffuse follows the surface it grows from rather than its own tangent.
constexpr float canopy_share = 0.75f;

float mix(float a, float b, float t) { return a + (b - a) * t; }

// sin of the angle between a (tilted) tangent and the half vector, to a power: the Kajiya-Kay
// highlight, brightest where the half vector is across the fibre.
float lobe(V3 tangent, V3 normal, float shift, V3 half, float exponent) {
    const V3 t = normalise(tangent + normal * shift, tangent);
    const float c = dot(t, half);
    const float s = std::sqrt(std::max(0.0f, 1 - c * c));
    return std::pow(s, exponent);
}

}  // namespace

V3 sky_light(const Lighting &l, V3 d) {
    const float h = dot(d, l.up);
    if (h < 0) return lerp(l.sky_horizon, l.ground, std::min(1.0f, -h * 4));
    return lerp(l.sky_horizon, l.sky_top, std::sqrt(h));
}

V3 key_response(const HitPoint &hit, V3 to_eye, V3 to_light, const Lighting &l) {
    const V3 half = normalise(to_eye + to_light, hit.normal);
    if (hit.strand) {
        const float cos_tl = dot(hit.tangent, to_light);
        const float sin_tl = std::sqrt(std::max(0.0f, 1 - cos_tl * cos_tl));
        // Light from behind the fibre still passes through the strands' thin sides: soften the
        // diffuse's fall-off on the side away from the light rather than cut it.
        const float facing = 0.55f + 0.45f * dot(hit.normal, to_light);
        // Light scattered on between the fibres reaches a strand from every side, so a strand lit
        // along its length is never dark: a share of the diffuse does not follow the tangent.
        const float fibre = 0.45f + 0.55f * sin_tl;
        // Dense hair lights as the surface it covers does: a canopy whose strands lean towards
        // the light catches more of it than one leaning away, though each strand is then lit
        // more along its length. Without this share a mound of grass reads as a pit.
        const float canopy = 0.2f + 0.8f * std::max(0.0f, dot(hit.root, to_light));
        const V3 diffuse = hit.albedo * (diffuse_strength * mix(fibre, canopy, canopy_share) * facing);
        const float r = r_strength * lobe(hit.tangent, hit.normal, r_shift, half, r_exponent);
        const float trt = trt_strength * lobe(hit.tangent, hit.normal, trt_shift, half, trt_exponent);
        return (diffuse + (V3{r, r, r} + hit.albedo * trt) * facing) * l.key;
    }
    const float n_l = dot(hit.normal, to_light);
    if (n_l <= 0) return {};
    const float highlight = std::pow(std::max(0.0f, dot(hit.normal, half)), std::max(hit.exponent, 1.0f));
    return (hit.albedo * n_l + hit.specular * (highlight * n_l)) * l.key;
}

V3 ambient_response(const HitPoint &hit, V3 direction, const Lighting &l) {
    return hit.albedo * sky_light(l, direction);
}

float filmic(float x) {
    if (!(x > 0)) return 0;
    const float y = (x * (2.51f * x + 0.03f)) / (x * (2.43f * x + 0.59f) + 0.14f);
    return std::min(y, 1.0f);
}

uint8_t srgb_byte(float c) {
    if (!(c > 0)) return 0;
    if (c >= 1) return 255;
    const float s = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
    return uint8_t(std::lround(std::clamp(s, 0.0f, 1.0f) * 255.0f));
}

}  // namespace zel::render::trace
