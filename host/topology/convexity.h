// Whether a polygon projected on its plane is convex, as the triangulation decides it (a convex
// polygon is a fan from its first corner), and a quick test for quads that implies it.
#pragma once

#include <cstddef>
#include <vector>

namespace zel::host {

struct Point2 {
    double x, y;
};

// (a - o) x (b - o): positive where o, a, b turn counter-clockwise.
inline double cross(const Point2 &o, const Point2 &a, const Point2 &b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex: no corner turns clockwise, and the turns add up to one full turn (a star whose
// corners all turn the same way winds twice and is not convex).
bool is_convex(const std::vector<Point2> &p);

// Must imply is_convex: true only for a quad that is_convex calls convex, without its angles.
// Every corner turns counter-clockwise (its cross product above 0, which is_convex accepts) and
// one turns by a right angle or less. Each turn then lies between 0 and pi, one of them below
// about pi / 2, so the four cannot add up to two full turns: they add up to one, as is_convex
// measures them (its angles telescope, each taken once as a corner's way in and once as the
// last corner's way out), and that is below its bound of three half turns.
inline bool surely_convex_quad(const std::vector<Point2> &p) {
    if (p.size() != 4) return false;
    bool right_angle_or_less = false;
    for (size_t i = 0; i < 4; ++i) {
        const Point2 &a = p[(i + 3) % 4], &b = p[i], &c = p[(i + 1) % 4];
        if (!(cross(a, b, c) > 0)) return false;
        if ((b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) >= 0) right_angle_or_less = true;
    }
    return right_angle_or_less;
}

}  // namespace zel::host
