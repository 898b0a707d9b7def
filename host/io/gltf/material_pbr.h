// One mapping between the modeller's shininess (0 to 128) and the roughness (0 to 1) of
// physically based materials, used by the glTF reader and writer alike so that a material
// written and read back keeps its shininess: roughness = 1 - shininess / 128.
#pragma once

#include <algorithm>

namespace zel::host::io {

inline double roughness_from_shininess(double shininess) { return std::clamp(1.0 - shininess / 128.0, 0.0, 1.0); }
inline double shininess_from_roughness(double roughness) { return 128.0 * (1.0 - std::clamp(roughness, 0.0, 1.0)); }

}  // namespace zel::host::io
