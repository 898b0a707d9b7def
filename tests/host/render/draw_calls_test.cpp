// How the OpenGL path thins a frame's draw calls into a spread of the scene while the view moves.
#include "render/gl/gl_draw_calls.h"

#include <gtest/gtest.h>

namespace zel::render {
namespace {

// A scene of three calls: 1,000 textured triangles, 50,000 plain ones, 300,000 segments.
std::vector<DrawCall> scene_calls() {
    return {{false, 7, 0, 0, 3000}, {false, 0, 0, 3000, 150000}, {true, 0, 1, 0, 600000}};
}

// Every index of every call, as (kind, texture, index), in order.
std::vector<std::tuple<bool, GLuint, size_t>> indices_of(const std::vector<DrawCall> &calls) {
    std::vector<std::tuple<bool, GLuint, size_t>> out;
    for (const DrawCall &c : calls)
        for (size_t i = 0; i < size_t(c.count); ++i) out.emplace_back(c.lines, c.texture, c.first + i);
    return out;
}

TEST(DrawCalls, a_thin_frame_keeps_about_the_budget_spread_over_every_call) {
    const std::vector<DrawCall> calls = scene_calls();
    EXPECT_EQ(indices_of(thin_calls(calls, 0)), indices_of(calls));
    EXPECT_EQ(indices_of(thin_calls(calls, 400000)), indices_of(calls));  // fits already
    const std::vector<DrawCall> thin = thin_calls(calls, 30000);
    const size_t kept = primitive_count(thin);
    EXPECT_LE(kept, 30000u + 252u);
    EXPECT_GE(kept, 25000u);
    // Some of each large call, from its start to its end.
    for (const DrawCall &whole : {calls[1], calls[2]}) {
        size_t lo = SIZE_MAX, hi = 0;
        for (const DrawCall &c : thin)
            if (c.lines == whole.lines && c.texture == whole.texture && c.first >= whole.first &&
                c.first < whole.first + size_t(whole.count)) {
                lo = std::min(lo, c.first);
                hi = std::max(hi, c.first + size_t(c.count));
                EXPECT_EQ(c.count % (c.lines ? 2 : 3), 0);
            }
        ASSERT_NE(hi, 0u) << whole.first;
        EXPECT_LT(lo - whole.first, size_t(whole.count) / 10 + 1);
        EXPECT_GT(hi, whole.first + size_t(whole.count) * 9 / 10);
    }
}

}  // namespace
}  // namespace zel::render
