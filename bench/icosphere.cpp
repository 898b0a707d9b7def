// The icosphere and its .ac text.
#include "icosphere.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>

namespace zel::bench {

namespace {

using Point = std::array<double, 3>;

// Scales p along its ray from the centre, so only its direction matters; p must not be the origin,
// where length is 0.
Point on_sphere(const Point &p, double radius) {
    const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    return {p[0] * radius / length, p[1] * radius / length, p[2] * radius / length};
}

// to_chars writes no terminating zero, so the text is appended by its end pointer.
void append_float(std::string &out, float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

}  // namespace

// Starts from 20 triangles and 12 points; each level multiplies the triangles by four, so level 5
// gives 20 * 4^5 = 20,480. Level 0 returns the plain icosahedron.
Icosphere make_icosphere(int levels, double radius) {
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<Point> points = {{-1, t, 0}, {1, t, 0},  {-1, -t, 0}, {1, -t, 0},
                                 {0, -1, t}, {0, 1, t},  {0, -1, -t}, {0, 1, -t},
                                 {t, 0, -1}, {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    // The corners above have length sqrt(1 + t * t), about 1.9, until this brings them to the
    // radius.
    for (Point &p : points) p = on_sphere(p, radius);
    std::vector<std::array<uint32_t, 3>> triangles = {
        {0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},  {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};

    for (int level = 0; level < levels; ++level) {
        // Each edge gets one midpoint, shared by the two triangles on either side.
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> midpoints;
        auto midpoint = [&](uint32_t a, uint32_t b) {
            // The smaller index comes first, so edge 5-0 finds the midpoint already made for 0-5.
            const auto key = std::minmax(a, b);
            // points.size() is the index the new point gets if the push below happens.
            auto [it, added] = midpoints.try_emplace(key, uint32_t(points.size()));
            if (added) {
                const Point &p = points[a], &q = points[b];
                // The sum is not halved, since on_sphere sets the length anyway. The new point is
                // computed before push_back can move the storage under p and q.
                points.push_back(on_sphere({p[0] + q[0], p[1] + q[1], p[2] + q[2]}, radius));
            }
            return it->second;
        };
        std::vector<std::array<uint32_t, 3>> finer;
        finer.reserve(triangles.size() * 4);
        for (const auto &[a, b, c] : triangles) {
            const uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
            // Each corner triangle and the middle one keep the parent's turning direction, so the
            // outside stays outside.
            finer.push_back({a, ab, ca});
            finer.push_back({b, bc, ab});
            finer.push_back({c, ca, bc});
            finer.push_back({ab, bc, ca});
        }
        triangles = std::move(finer);
    }

    Icosphere sphere;
    // Rounding to float waits until here, so it does not build up from level to level.
    for (const Point &p : points) sphere.points.push_back({float(p[0]), float(p[1]), float(p[2])});
    sphere.triangles = std::move(triangles);
    return sphere;
}

std::string icosphere_ac_text(const Icosphere &sphere) {
    std::string out =
        "AC3Db\n"
        "MATERIAL \"skin\" rgb 0.8 0.6 0.5  amb 0.2 0.2 0.2  emis 0 0 0  spec 0.1 0.1 0.1  shi 8  "
        "trans 0\n"
        "OBJECT world\nkids 1\nOBJECT poly\nname \"sphere\"\ncrease 45\n";
    out += "numvert " + std::to_string(sphere.points.size()) + "\n";
    for (const auto &p : sphere.points) {
        append_float(out, p[0]);
        out += ' ';
        append_float(out, p[1]);
        out += ' ';
        append_float(out, p[2]);
        out += '\n';
    }
    out += "numsurf " + std::to_string(sphere.triangles.size()) + "\n";
    for (const auto &triangle : sphere.triangles) {
        out += "SURF 0x10\nmat 0\nrefs 3\n";
        // The indices count from 0 in the order the points were written above.
        for (uint32_t index : triangle) out += std::to_string(index) + " 0 0\n";
    }
    out += "kids 0\n";
    return out;
}

}  // namespace zel::bench
