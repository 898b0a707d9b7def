// The hit window of long thin triangles against the ray test: on seeded slivers at odd angles, from
// barely thin to thinner than single precision resolves, no ray that the window leaves out hits,
// the windowed walk meets the plain walk's hits in its order, and the window leaves out most rays
// of the slivers' bounding rectangles. The ray test is least exact on slivers (its barycentric
// solve loses the digits that set them apart), so their windows are the widest.
#include "generate/grid_walk.h"
#include "generate/triangle_grid.h"
#include "generate_fast/grid_walk_windowed.h"
#include "generate_fast/hit_window.h"
#include "generate_fast/triangle_rays.h"
#include "support/same_bits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace zel {
namespace {

struct Sliver {
    Vector3 corners[3];
    Vector3 normal;
    float strands_per_unit;
};

Vector3 stored(double x, double y, double z) { return {store(x), store(y), store(z)}; }

// The face normal as the host gives it for a triangle: its unit cross product.
Vector3 face_normal(const Vector3 p[3]) {
    const Vector3 e1 = stored(double(p[1].x) - p[0].x, double(p[1].y) - p[0].y, double(p[1].z) - p[0].z);
    const Vector3 e2 = stored(double(p[2].x) - p[0].x, double(p[2].y) - p[0].y, double(p[2].z) - p[0].z);
    Vector3 n;
    unit_cross(e1, e2, n);
    return n;
}

// Long thin triangles: a long edge of 0.5 to 50 units along a random direction, somewhere from
// the origin to a thousand units off it, and a third corner off that edge by 10^-1 to 10^-7 of
// its length: a spoke (beside one end), a needle (beside the middle) or a blade (beyond an end).
// The corners come in any order. The density keeps the bounding rectangle below `most_rays`.
struct SliverShapes {
    std::mt19937 rng;
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
    double normal() { return std::normal_distribution<double>()(rng); }

    Sliver make(double most_rays) {
        double d[3], e[3];
        for (;;) {
            for (double &c : d) c = normal();
            // Now and then along a coordinate plane, as walls and floors are.
            if (rng() % 4 == 0) d[rng() % 3] = 0;
            const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (l < 1e-3) continue;
            for (double &c : d) c /= l;
            for (double &c : e) c = normal();
            const double along = e[0] * d[0] + e[1] * d[1] + e[2] * d[2];
            for (int i = 0; i < 3; ++i) e[i] -= along * d[i];
            const double m = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
            if (m < 1e-3) continue;
            for (double &c : e) c /= m;
            break;
        }
        const double lengths[] = {0.5, 2, 10, 50};
        const double offsets[] = {0, 0, 10, 1000};
        const double length = lengths[rng() % 4] * uniform(0.7, 1.3);
        const double offset = offsets[rng() % 4];
        const double width = length * std::pow(10.0, -uniform(1, 7));
        const double base[3] = {uniform(-offset, offset), uniform(-offset, offset), uniform(-offset, offset)};
        const double at = rng() % 3 == 0 ? 0.5 : rng() % 2 ? uniform(0.9, 1.0) : uniform(1.0, 1.1);
        const double q[3][3] = {
            {base[0], base[1], base[2]},
            {base[0] + length * d[0], base[1] + length * d[1], base[2] + length * d[2]},
            {base[0] + at * length * d[0] + width * e[0], base[1] + at * length * d[1] + width * e[1],
             base[2] + at * length * d[2] + width * e[2]}};
        Sliver s;
        const int first = int(rng() % 3), turn = rng() % 2 ? 1 : 2;
        for (int i = 0; i < 3; ++i) {
            const double *c = q[(first + i * turn) % 3];
            s.corners[i] = stored(c[0], c[1], c[2]);
        }
        s.normal = face_normal(s.corners);
        // Strands per unit from 1 up to what keeps the grid small enough to check ray by ray.
        const double most = std::sqrt(most_rays) / length;
        s.strands_per_unit = store(std::fmax(1.0, most * uniform(0.3, 1.0)));
        return s;
    }
};

// The coordinates the plain walk reaches: `count` values, each the one before plus the spacing.
std::vector<float> walk_coordinates(float start, float spacing, int32_t count, bool step_first) {
    std::vector<float> values;
    float value = step_first ? store(double(start) + spacing) : start;
    for (int32_t i = 0; i < count; ++i) {
        values.push_back(value);
        value = store(double(value) + spacing);
    }
    return values;
}

using WalkHits = std::vector<std::pair<Vector3, Vector3>>;

// What checking one sliver found.
struct Tally {
    long slivers = 0, windowed = 0, grid_rays = 0, cast = 0, hits = 0;
};

// Holds the window of `s` against the ray test, ray by ray over its whole grid, and the windowed
// walk against the plain walk.
void check_sliver(const Sliver &s, GridWindows &windows, Tally &tally) {
    TriangleGrid grid;
    if (!plan_triangle_grid(s.corners, s.normal, s.strands_per_unit, grid)) return;
    if (grid.rows < 0 || grid.columns < 0) return;
    const Vector3 *p = s.corners;
    const float t[9] = {p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z, p[2].x, p[2].y, p[2].z};
    const std::string where = "sliver (" + std::to_string(p[0].x) + " " + std::to_string(p[0].y) + " " +
                              std::to_string(p[0].z) + ", " + std::to_string(p[1].x) + " " +
                              std::to_string(p[1].y) + " " + std::to_string(p[1].z) + ", " +
                              std::to_string(p[2].x) + " " + std::to_string(p[2].y) + " " +
                              std::to_string(p[2].z) + ") at " + std::to_string(s.strands_per_unit) +
                              " per unit";
    SCOPED_TRACE(where);
    ++tally.slivers;
    tally.grid_rays += long(grid.rows + 1) * (grid.columns + 1);
    TriangleRays rays;
    prepare_triangle_rays(t, grid.direction, rays);

    // Ray by ray: nothing left out of a row's window hits.
    const auto rows = walk_coordinates(grid.low_row, grid.spacing, grid.rows + 1, false);
    const auto columns = walk_coordinates(grid.low_column, grid.spacing, grid.columns + 1, true);
    HitWindow window;
    if (prepare_hit_window(rays, grid, rows.front(), rows.back(), columns.front(), columns.back(), window)) {
        ++tally.windowed;
        for (int32_t r = 0; r <= grid.rows; ++r) {
            int32_t first = 0, last = grid.columns;
            hit_columns(window, rows[size_t(r)], columns.data(), first, last);
            ASSERT_GE(first, 0);
            ASSERT_LE(last, grid.columns);
            for (int32_t c = 0; c <= grid.columns; ++c) {
                if (c >= first && c <= last) continue;
                Vector3 origin = grid.origin, hit;
                axis_component(origin, grid.row_axis) = rows[size_t(r)];
                axis_component(origin, grid.column_axis) = columns[size_t(c)];
                ASSERT_NE(intersect_ray_triangle(origin, grid.direction, t, hit), ray_hit)
                    << "row " << r << ", column " << c << " left out of [" << first << ", " << last << "]";
            }
        }
    }

    // The walks: the plain one with the plain ray test, the windowed one as the scan runs it.
    WalkHits plain, windowed;
    auto keep = [](WalkHits &into) {
        return [&into](const Vector3 &origin, const Vector3 &hit) {
            into.push_back({origin, hit});
            return true;
        };
    };
    cast_triangle_rays(
        grid, [&](const Vector3 &origin, Vector3 &hit) { return intersect_ray_triangle(origin, grid.direction, t, hit); },
        keep(plain));
    cast_triangle_rays_windowed(
        grid, rays, windows,
        [&](const Vector3 &origin, Vector3 &hit) {
            ++tally.cast;
            return intersect_ray_triangle_prepared(rays, origin, hit);
        },
        keep(windowed));
    ASSERT_EQ(plain.size(), windowed.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_TRUE(test::same_bits(plain[i].first, windowed[i].first)) << "hit " << i;
        ASSERT_TRUE(test::same_bits(plain[i].second, windowed[i].second)) << "hit " << i;
    }
    tally.hits += long(plain.size());
}

TEST(HitWindowSliversTest, seeded_slivers_leave_out_only_misses_and_walk_as_the_plain_walk) {
    SliverShapes shapes{std::mt19937(1511)};
    GridWindows windows;  // kept from sliver to sliver, as the scan keeps it
    Tally tally;
    for (int n = 0; n < 3000; ++n) {
        SCOPED_TRACE(n);
        check_sliver(shapes.make(n % 10 == 0 ? 400000 : 40000), windows, tally);
        if (HasFatalFailure()) return;
    }
    // The windows must do their job: every sliver gets one, and they leave out most rays of the
    // rectangles even though the thinnest slivers' windows hold them whole.
    EXPECT_EQ(tally.windowed, tally.slivers);
    EXPECT_GT(tally.hits, 10000);
    EXPECT_LT(tally.cast, tally.grid_rays / 4);
}

// Slivers met while measuring previews, as literal rows: a strip a hundred units long and one
// wide, a blade ten units long and a fiftieth wide, the same far from the origin, and a sliver a
// millionth wide, whose ray test is all rounding.
TEST(HitWindowSliversTest, measured_slivers_leave_out_only_misses) {
    const Sliver rows[] = {
        {{{0, 0, 0}, {86.6f, 0, 50}, {87.1f, 0, 49.13f}}, {}, 40},
        {{{0, 0, 0}, {86.6f, 10, 50}, {87.1f, 10, 49.13f}}, {}, 12},
        {{{0, 0, 0}, {10, 0, 6}, {10.02f, 0, 6}}, {}, 40},
        {{{1000, 0, 1000}, {1010, 0, 1006}, {1010.02f, 0, 1006}}, {}, 40},
        {{{100, 50, 20}, {110, 53, 26}, {110.01f, 53.01f, 26.02f}}, {}, 40},
        {{{0, 0, 0}, {1, 0, 1}, {1.000001f, 0, 1}}, {}, 200},
    };
    GridWindows windows;
    Tally tally;
    for (Sliver s : rows) {
        s.normal = face_normal(s.corners);
        check_sliver(s, windows, tally);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(tally.windowed, tally.slivers);
}

}  // namespace
}  // namespace zel
