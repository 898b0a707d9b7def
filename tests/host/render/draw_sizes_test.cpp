// The drawing path's sizes at and past their limits, as the draw data and the OpenGL pieces
// compute them: counts near 2^31 and 2^32 without a scene of that size.
#include "render/draw_sizes.h"
#include "render/gl/gl_scene.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace zel::render {
namespace {

// The cast comes before the shift because neither value fits a 32-bit int.
constexpr uint64_t two31 = uint64_t(1) << 31, two32 = uint64_t(1) << 32;

// A polygon of n corners is drawn as a fan of n - 2 triangles with three indices each, so its
// indices reach the limit long before its corners do. 1431655764 triangles need 4294967292
// indices, which fit under 4294967294; one triangle more needs 4294967295 and is refused.
TEST(DrawSizes, the_draw_data_refuses_counts_past_its_32_bit_numbers) {
    struct Row {
        const char *what;
        DrawCounts counts;
        const char *refused;  // a word of the message, or null when it fits
    };
    const auto polygon = [](uint64_t corners) {
        DrawCounts c;
        c.add_polygon(corners);
        return c;
    };
    const auto line = [](uint64_t points) {
        DrawCounts c;
        c.add_line(points);
        return c;
    };
    const Row rows[] = {
        {"nothing", {}, nullptr},
        {"a polygon of two corners draws nothing", polygon(2), nullptr},
        {"corners at the limit", {most_draw_items, 0, 0, 0}, nullptr},
        {"one corner past it", {most_draw_items + 1, 0, 0, 0}, "corners"},
        {"the largest corner count a surface has", polygon(UINT32_MAX), "corners"},
        {"2^31 corners: its fan's indices pass 2^32", polygon(two31), "triangles"},
        {"a fan whose indices end just below the limit", polygon(1431655764 + 2), nullptr},
        {"and one triangle more", polygon(1431655765 + 2), "triangles"},
        {"line points at the limit", line(most_draw_items), nullptr},
        {"2^32 line points", line(two32), "line points"},
        {"counts that would wrap stay past the limit",
         [] {
             DrawCounts c{0, 0, UINT64_MAX - 1, 0};
             // A plain 64-bit sum of UINT64_MAX - 1 and 5 would wrap round to 3 and seem to fit,
             // so the addition has to keep the count past the limit.
             c.add_line(5);
             return c;
         }(),
         "line points"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // An empty string means that the counts fit; otherwise it is the message, which must name
        // the kind of item and the limit itself.
        const std::string why = too_large_to_draw(r.counts);
        if (r.refused == nullptr) {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(r.refused), std::string::npos) << why;
            EXPECT_NE(why.find("4,294,967,294"), std::string::npos) << why;
        }
    }
    // The product is 6442450938. Cut to 32 bits it would be 2147483642, which is below the limit
    // and would hide the overflow.
    EXPECT_EQ(polygon(two31).triangle_indices, (two31 - 2) * 3);  // counted in 64 bits
}

TEST(DrawSizes, byte_sizes_and_buffer_pieces_stay_within_what_holds_them) {
    EXPECT_EQ(bytes_of(two32, 36), std::optional<size_t>(two32 * 36));
    EXPECT_EQ(bytes_of(0, SIZE_MAX), std::optional<size_t>(0));
    // 2^62 times 8 is 2^65, which no 64-bit size holds, so the answer is empty instead of a
    // wrapped number.
    EXPECT_EQ(bytes_of(uint64_t(1) << 62, 8), std::nullopt);

    struct Row {
        uint64_t buffer_bytes;
        size_t vertex_bytes, vertices, indices;
    };
    // Indices take four bytes each and are rounded down to a multiple of 6, which ends on a whole
    // triangle and on a whole segment alike. 128 MiB holds 33554432 indices, cut to 33554430. Ten
    // bytes hold no vertex of 36 bytes and only two indices, so the lower bounds 3 and 6 apply.
    const Row rows[] = {
        {128u << 20, 36, (128u << 20) / 36, (32u << 20) / 6 * 6},
        {two31, 20, two31 / 20, two31 / 4 / 6 * 6},
        // A call counts its indices in a signed int, and the draw data numbers in 32 bits.
        {uint64_t(1) << 40, 36, size_t(most_draw_items), size_t(INT_MAX) / 6 * 6},
        {10, 36, 3, 6},  // never less than a triangle
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.buffer_bytes);
        const PieceLimits l = piece_limits(r.buffer_bytes, r.vertex_bytes);
        EXPECT_EQ(l.vertices, r.vertices);
        EXPECT_EQ(l.indices, r.indices);
        EXPECT_LE(l.indices, size_t(INT_MAX));
    }
}

TEST(DrawSizes, triangles_are_cut_into_pieces_whose_vertices_fit_one_buffer) {
    const uint32_t top = UINT32_MAX - 1;  // the largest vertex number
    // A piece lists its first index position, the position past its last, its lowest and highest
    // vertex number, and whether its vertices are gathered. A gathered piece leaves both vertex
    // numbers at 0.
    struct Row {
        const char *what;
        std::vector<uint32_t> indices;
        PieceLimits limits;
        std::vector<IndexPiece> pieces;
    };
    // A span counts both ends: vertices 5 to 14 are 10 and fit a limit of 10, while 5 to 15 are 11
    // and do not. The same count decides whether a piece may grow: 0 to 2 joined with 8 to 10
    // would span 11, so they are cut apart although they use only six vertices. Lowest and highest
    // come from the numbers themselves, not from their order in the triangle.
    const Row rows[] = {
        {"near ones together", {0, 1, 2, 2, 1, 3}, {1000, 1000}, {{0, 6, 0, 3, false}}},
        {"numbers near 2^31 and 2^32 apart",
         {0, 1, 2, uint32_t(two31), uint32_t(two31) + 1, uint32_t(two31) - 1, top - 2, top, top - 1},
         {1000, 1000},
         {{0, 3, 0, 2, false}, {3, 6, uint32_t(two31) - 1, uint32_t(two31) + 1, false}, {6, 9, top - 2, top, false}}},
        {"a span of exactly the limit fits", {5, 6, 14}, {10, 1000}, {{0, 3, 5, 14, false}}},
        {"one more is gathered, with its neighbour that is as wide",
         {5, 6, 15, 0, top, 1, 7, 8, 9},
         {10, 1000},
         {{0, 6, 0, 0, true}, {6, 9, 7, 9, false}}},
        {"the index limit cuts too",
         {0, 1, 2, 1, 2, 3, 2, 3, 4},
         {1000, 6},
         {{0, 6, 0, 3, false}, {6, 9, 2, 4, false}}},
        {"a piece grows only while its whole range fits",
         {0, 1, 2, 8, 9, 10},
         {10, 1000},
         {{0, 3, 0, 2, false}, {3, 6, 8, 10, false}}},
        {"a broken last triangle is left out", {0, 1, 2, 3, 4}, {1000, 1000}, {{0, 3, 0, 2, false}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // The pieces are compared as a list, so their order counts as well as their contents.
        EXPECT_EQ(plan_triangle_pieces(r.indices.data(), r.indices.size(), r.limits), r.pieces);
    }
}

}  // namespace
}  // namespace zel::render
