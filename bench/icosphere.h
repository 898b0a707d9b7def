// An icosphere: the icosahedron with every triangle split in four `levels` times and the points
// pushed out to the sphere. Level 5 gives 20,480 triangles. The scale runs and the benchmarks
// grow hair on it because its area is known and every vertex is shared by five or six triangles.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zel::bench {

struct Icosphere {
    std::vector<std::array<float, 3>> points;
    std::vector<std::array<uint32_t, 3>> triangles;  // counter-clockwise seen from outside
};

Icosphere make_icosphere(int levels, double radius);

// The sphere as an .ac model: one smooth-shaded object named "sphere", one triangle per surface.
std::string icosphere_ac_text(const Icosphere &sphere);

}  // namespace zel::bench
