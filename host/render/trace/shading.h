// How light leaves a hit: a fibre model for strands (Kajiya-Kay diffuse along the tangent and
// two shifted specular lobes in the manner of Marschner's R and TRT: a white highlight towards
// the root, a coloured one towards the tip) and diffuse with a faint highlight for surfaces.
// Then the filmic tone curve that takes light to the picture's values.
#pragma once

#include "render/trace/trace_scene.h"
#include "render/trace/vec3.h"

namespace zel::render::trace {

struct Lighting {
    V3 key_direction;             // unit, towards the key light
    V3 key{1.25f, 1.22f, 1.17f};  // the key light's strength, a touch warm
    V3 up{0, 1, 0};               // the world's up, for the sky
    V3 sky_top{0.44f, 0.46f, 0.50f};
    V3 sky_horizon{0.36f, 0.36f, 0.36f};
    V3 ground{0.14f, 0.13f, 0.12f};
};

// The light from the sky (and the ground's bounce) along `direction`.
V3 sky_light(const Lighting &lighting, V3 direction);

// The key light's share leaving `hit` towards the viewer (`to_eye`, unit), lit from `to_light`
// (unit), before shadowing.
V3 key_response(const HitPoint &hit, V3 to_eye, V3 to_light, const Lighting &lighting);

// The ambient share from light arriving along `direction` (an occlusion sample around the
// hit's normal that reached the sky).
V3 ambient_response(const HitPoint &hit, V3 direction, const Lighting &lighting);

// A filmic curve (the ACES fit) from light to a display value in [0, 1], linear.
float filmic(float light);
// From linear display values in [0, 1] to the 8-bit sRGB code.
uint8_t srgb_byte(float linear);

}  // namespace zel::render::trace
