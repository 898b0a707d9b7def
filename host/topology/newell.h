// The Newell normal of a polygon: the sum over its edges that gives twice the projected area on
// each coordinate plane. It is exact for planar polygons and a best fit for non-planar ones.
#pragma once

#include "zel_host.h"

#include <cmath>

namespace zel::host {

struct Normal3d {
    double x = 0, y = 0, z = 0;
};

// Adds the edge from a to b to the running Newell sum.
inline void newell_add(Normal3d &n, const HostPoint3 &a, const HostPoint3 &b) {
    n.x += (double(a.y) - b.y) * (double(a.z) + b.z);
    n.y += (double(a.z) - b.z) * (double(a.x) + b.x);
    n.z += (double(a.x) - b.x) * (double(a.y) + b.y);
}

inline double length(const Normal3d &n) { return std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z); }

// The unit vector along n, or the zero vector when n has no usable length (zero, too small to
// divide by, or not finite), so no NaN ever reaches a stored normal.
inline HostPoint3 unit_or_zero(const Normal3d &n) {
    double len = length(n);
    if (!(len > 1e-30) || !std::isfinite(len)) return {0, 0, 0};
    HostPoint3 out{float(n.x / len), float(n.y / len), float(n.z / len)};
    if (!std::isfinite(out.x) || !std::isfinite(out.y) || !std::isfinite(out.z)) return {0, 0, 0};
    return out;
}

}  // namespace zel::host
