// The hit window against the ray test, its reference: on seeded random triangles of every shape
// and their real grids at several densities, no ray that the window leaves out hits the triangle,
// and the windowed walk meets the plain walk's hits, whole and in bands of rows.
#include "generate/grid_walk.h"
#include "generate/triangle_grid.h"
#include "generate_fast/grid_walk_windowed.h"
#include "generate_fast/hit_window.h"
#include "generate_fast/triangle_rays.h"
#include "support/same_bits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace zel {
namespace {

struct Shapes {
    std::mt19937 rng;
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
    Vector3 near(const Vector3 &p, double size) {
        return {store(p.x + uniform(-size, size)), store(p.y + uniform(-size, size)),
                store(p.z + uniform(-size, size))};
    }

    // A triangle of one of many shapes, and the face normal the scan is given for it: mostly the
    // triangle's own, sometimes another surface's (a non-planar polygon's), which can make the
    // rays run nearly parallel to the triangle.
    void make(Vector3 p[3], Vector3 &normal, float spacing) {
        const double offsets[] = {0, 0, 1, -3, 100, 1000, 1e5};
        const double sizes[] = {1, 0.04, 0.01, 3, 1e-3};
        const double size = sizes[rng() % 5] * (rng() % 3 == 0 ? spacing * 10 : 1);
        const Vector3 centre{store(uniform(-1, 1) * offsets[rng() % 7]),
                             store(uniform(-1, 1) * offsets[rng() % 7]),
                             store(uniform(-1, 1) * offsets[rng() % 7])};
        switch (rng() % 7) {
            case 0:
            case 1:  // well shaped or any
                for (int i = 0; i < 3; ++i) p[i] = near(centre, size);
                break;
            case 2: {  // a sliver: the third corner almost on the first edge
                p[0] = near(centre, size);
                p[1] = near(centre, size);
                const double f = uniform(-0.2, 1.2), e = size * std::pow(10.0, -uniform(2, 7));
                p[2] = near({store(p[0].x + f * (double(p[1].x) - p[0].x)),
                             store(p[0].y + f * (double(p[1].y) - p[0].y)),
                             store(p[0].z + f * (double(p[1].z) - p[0].z))},
                            e);
                break;
            }
            case 3:
            case 4: {  // corners on grid points, or a float beside them: rays through edges
                const int axis = int(rng() % 3);
                const double plane = std::round(centre.z / spacing) * spacing;
                for (int i = 0; i < 3; ++i) {
                    double q[3];
                    for (int j = 0; j < 3; ++j)
                        q[j] = (std::round((&centre.x)[j] / spacing) + int(rng() % 5) - 2) * spacing;
                    q[axis] = plane + (rng() % 4 == 0 ? uniform(-size, size) : 0);
                    p[i] = {store(q[0]), store(q[1]), store(q[2])};
                    if (rng() % 4 == 0) {
                        float &c = (&p[i].x)[rng() % 3];
                        c = std::nextafter(c, rng() % 2 ? 1e30f : -1e30f);
                    }
                }
                break;
            }
            case 5: {  // nearly flat along one axis: almost parallel to the rays of another
                for (int i = 0; i < 3; ++i) p[i] = near(centre, size);
                const int axis = int(rng() % 3);
                for (int i = 1; i < 3; ++i)
                    (&p[i].x)[axis] = store((&p[0].x)[axis] + uniform(-1, 1) * size * 1e-4);
                break;
            }
            default: {  // tiny or huge coordinates
                const double scale = rng() % 2 ? 1e-12 : 1e12;
                for (int i = 0; i < 3; ++i)
                    p[i] = {store(uniform(-1, 1) * scale), store(uniform(-1, 1) * scale),
                            store(uniform(-1, 1) * scale)};
                break;
            }
        }
        const Vector3 e1{store(double(p[1].x) - p[0].x), store(double(p[1].y) - p[0].y),
                         store(double(p[1].z) - p[0].z)};
        const Vector3 e2{store(double(p[2].x) - p[0].x), store(double(p[2].y) - p[0].y),
                         store(double(p[2].z) - p[0].z)};
        normal = {store(double(e1.y) * e2.z - double(e1.z) * e2.y),
                  store(double(e1.z) * e2.x - double(e1.x) * e2.z),
                  store(double(e1.x) * e2.y - double(e1.y) * e2.x)};
        if (rng() % 6 == 0) normal = {store(uniform(-1, 1)), store(uniform(-1, 1)), store(uniform(-1, 1))};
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

TEST(HitWindowTest, no_ray_outside_the_window_hits) {
    const float strands_per_unit[] = {1.0f, 4.0f, 32.0f, std::sqrt(1931.0f), std::sqrt(96525.0f),
                                      20000.0f};
    Shapes shapes{std::mt19937(4051)};
    long cast = 0, skipped = 0, hits = 0, windowed = 0, triangles = 0;
    for (int n = 0; n < 30000; ++n) {
        const float density = strands_per_unit[shapes.rng() % 6];
        const float spacing = grid_spacing(density);
        Vector3 p[3], normal;
        shapes.make(p, normal, spacing);
        TriangleGrid grid;
        if (!plan_triangle_grid(p, normal, density, grid)) continue;
        if (double(grid.rows + 1) * (grid.columns + 1) > 1500) continue;  // keep the test short
        ++triangles;
        const float t[9] = {p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z, p[2].x, p[2].y, p[2].z};
        TriangleRays rays;
        prepare_triangle_rays(t, grid.direction, rays);
        const auto rows = walk_coordinates(grid.low_row, spacing, grid.rows + 1, false);
        const auto columns = walk_coordinates(grid.low_column, spacing, grid.columns + 1, true);
        HitWindow window;
        if (!prepare_hit_window(rays, grid, rows.front(), rows.back(), columns.front(),
                                columns.back(), window))
            continue;
        ++windowed;
        for (int32_t r = 0; r <= grid.rows; ++r) {
            int32_t first = 0, last = grid.columns;
            hit_columns(window, rows[size_t(r)], columns.data(), first, last);
            ASSERT_GE(first, 0);
            ASSERT_LE(last, grid.columns);
            for (int32_t c = 0; c <= grid.columns; ++c) {
                Vector3 origin = grid.origin, hit;
                (&origin.x)[grid.row_axis] = rows[size_t(r)];
                (&origin.x)[grid.column_axis] = columns[size_t(c)];
                const bool hit_it = intersect_ray_triangle(origin, grid.direction, t, hit) == ray_hit;
                hits += hit_it;
                if (c >= first && c <= last) {
                    ++cast;
                    continue;
                }
                ++skipped;
                ASSERT_FALSE(hit_it) << "triangle " << n << " (" << p[0].x << " " << p[0].y << " "
                                     << p[0].z << ", " << p[1].x << " " << p[1].y << " " << p[1].z
                                     << ", " << p[2].x << " " << p[2].y << " " << p[2].z
                                     << "), density " << density << ", row " << r << ", column "
                                     << c << " left out of [" << first << ", " << last << "]";
            }
        }
    }
    // The window must do its job: most triangles get one, and it leaves out most misses.
    EXPECT_GT(windowed, triangles * 8 / 10);
    EXPECT_GT(hits, 100000);
    EXPECT_GT(skipped, 2 * (cast - hits));
}

// Every hit of a walk: the ray's origin and the hit, in walk order.
using WalkHits = std::vector<std::pair<Vector3, Vector3>>;

TEST(HitWindowTest, the_windowed_walk_meets_the_plain_walks_hits_in_its_order) {
    const float strands_per_unit[] = {1.0f, 4.0f, 32.0f, std::sqrt(1931.0f), 20000.0f};
    Shapes shapes{std::mt19937(1187)};
    GridWindows windows;  // kept from triangle to triangle, as the scan keeps it
    long hits = 0;
    for (int n = 0; n < 20000; ++n) {
        SCOPED_TRACE(n);
        const float density = strands_per_unit[shapes.rng() % 5];
        Vector3 p[3], normal;
        shapes.make(p, normal, grid_spacing(density));
        TriangleGrid grid;
        if (!plan_triangle_grid(p, normal, density, grid)) continue;
        if (double(grid.rows + 1) * (grid.columns + 1) > 1500) continue;  // keep the test short
        const float t[9] = {p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z, p[2].x, p[2].y, p[2].z};
        TriangleRays rays;
        prepare_triangle_rays(t, grid.direction, rays);
        WalkHits plain, windowed;
        auto keep = [](WalkHits &into) {
            return [&into](const Vector3 &origin, const Vector3 &hit) {
                into.push_back({origin, hit});
                return true;
            };
        };
        const auto cast_plain = [&](const Vector3 &origin, Vector3 &hit) {
            return intersect_ray_triangle(origin, grid.direction, t, hit);
        };
        const auto cast_prepared = [&](const Vector3 &origin, Vector3 &hit) {
            return intersect_ray_triangle_prepared(rays, origin, hit);
        };
        auto expect_plain = [&](const WalkHits &other) {
            ASSERT_EQ(plain.size(), other.size());
            for (size_t i = 0; i < plain.size(); ++i) {
                ASSERT_TRUE(test::same_bits(plain[i].first, other[i].first)) << "hit " << i;
                ASSERT_TRUE(test::same_bits(plain[i].second, other[i].second)) << "hit " << i;
            }
        };
        cast_triangle_rays(grid, cast_plain, keep(plain));
        cast_triangle_rays_windowed(grid, rays, windows, cast_prepared, keep(windowed));
        expect_plain(windowed);
        // The rows in bands of random heights, each walked on its own, ray by ray and windowed,
        // as the parallel scan walks a large grid.
        for (const bool with_window : {false, true}) {
            SCOPED_TRACE(with_window ? "windowed bands" : "bands");
            WalkHits banded;
            for (int32_t first = 0; first <= grid.rows;) {
                const int32_t last = std::min(grid.rows, first + int32_t(shapes.rng() % 4));
                if (with_window)
                    cast_triangle_rays_windowed_rows(grid, rays, windows, first, last,
                                                     cast_prepared, keep(banded));
                else
                    cast_triangle_rays_rows(grid, first, last, cast_plain, keep(banded));
                first = last + 1;
            }
            expect_plain(banded);
        }
        if (HasFatalFailure()) return;
        hits += long(plain.size());
    }
    EXPECT_GT(hits, 100000);
}

}  // namespace
}  // namespace zel
