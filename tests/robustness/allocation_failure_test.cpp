// Allocation failure in a run: every nothrow allocation of a whole small run is made to fail in
// turn. Each run then either gives its normal result or ends with a message about memory in the
// message dialog, makes no object, gives back every host list, and leaves the host able to make
// the hair of a following run. The sanitizer build's leak check sees that what a failed run
// made is freed.
#include "failing_nothrow_new.h"

#include "scene/scene.h"
#include "shell/commands.h"
#include "shell/plugin_state.h"
#include "strand/strand.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace zel {
namespace {

using host::Object;
using host::Scene;

// A unit square of two triangles at y = 0, facing down when `down` (so that tube bases are
// reversed), selected.
void add_square(Scene &scene, bool down) {
    Object *o = scene.new_object();
    std::vector<host::Vertex *> v;
    const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    for (const auto &c : corners) {
        v.push_back(scene.new_vertex(c[0], c[1], c[2]));
        scene.add_vertex_tail(o, v.back());
    }
    const int faces[2][3] = {{0, 2, 1}, {0, 3, 2}};
    for (const auto &f : faces) {
        host::Surface *s = scene.new_surface();
        scene.add_surface_tail(o, s);
        for (int k = 0; k < 3; ++k) scene.surface_add_corner(s, v[size_t(f[down ? 2 - k : k])], 0, 0);
    }
    scene.attach(scene.world(), o);
    object_calc_normals_force(o->handle());
    for (host::Surface *s : o->surfaces) scene.select_surface(s, true);
}

// One kzel_go call: density, sides, segments, realtime and preview flags, the rest fixed. About
// four strands on the square, with every jitter on.
struct RunCase {
    const char *name;
    const char *sides;
    const char *segments;
    const char *realtime;
    const char *preview;
    bool down;
};

void call_kzel_go(const RunCase &run) {
    std::array<std::string, 20> texts = {
        "kzel_go", "4", "50", run.segments, "0.5", "20", "0.05", "30", run.sides, "1", "20",
        "10", "20", "0", "100000", "0.01", run.realtime, run.preview, "5", "1"};
    std::array<char *, 21> argv{};
    for (size_t i = 0; i < texts.size(); ++i) argv[i] = texts[i].data();
    cmd_generate(20, argv.data());
}

size_t world_children(Scene &scene) { return scene.world()->children.size(); }

class AllocationFailure : public ::testing::TestWithParam<RunCase> {};

TEST_P(AllocationFailure, every_failing_allocation_gives_the_result_or_a_message_and_no_object) {
    const RunCase &run = GetParam();
    size_t allocations_of_a_whole_run = 0;
    test::HostHarness host;
    add_square(host.scene, run.down);
    const size_t objects = host.scene.object_count();
    // One run first, so that what a process makes once (the plug-in's worker threads, which a
    // failed allocation only leaves fewer of) is there before any allocation fails.
    call_kzel_go(run);
    preview_object = nullptr;
    for (size_t n = 0;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        // The square alone, as at the start.
        while (host.scene.world()->children.size() > 1)
            host.scene.destroy_object(host.scene.world()->children.back());
        host.scene.reclaim_deleted();
        host.context.messages.clear();
        preview_object = nullptr;

        test::arm_nothrow_failure(n);
        call_kzel_go(run);
        const size_t seen = test::disarm_nothrow_failure();
        const bool failed = test::nothrow_failure_happened();

        EXPECT_EQ(host.scene.live_list_cells(), 0u) << "a host list was not freed";
        if (failed) {
            ASSERT_EQ(host.context.messages.size(), 1u);
            EXPECT_EQ(host.context.messages[0].rfind("zel : ", 0), 0u) << host.context.messages[0];
            EXPECT_NE(host.context.messages[0].find("memory"), std::string::npos)
                << host.context.messages[0];
            EXPECT_EQ(host.scene.object_count(), objects) << "a failed run left an object";
            EXPECT_EQ(world_children(host.scene), 1u);
            EXPECT_TRUE(host.scene.undo_steps().empty());
            EXPECT_EQ(preview_object, nullptr);
        } else {
            EXPECT_TRUE(host.context.messages.empty());
            EXPECT_EQ(world_children(host.scene), 2u);
            allocations_of_a_whole_run = seen;
        }

        // The host goes on working: the next run makes its hair.
        host.context.messages.clear();
        call_kzel_go(run);
        EXPECT_TRUE(host.context.messages.empty());
        EXPECT_EQ(world_children(host.scene), failed ? 2u : run.preview[0] == '0' ? 3u : 2u);
        EXPECT_EQ(host.scene.live_list_cells(), 0u);
        preview_object = nullptr;
        if (!failed) break;
    }
    // The sweep reached a run that needed nothing more than it got, after failures on the way:
    // at least the strands' store and the handle array (strands come in large blocks).
    EXPECT_GE(allocations_of_a_whole_run, 2u);
}

const RunCase runs[] = {
    {"lines", "1", "3", "0", "0", false},
    {"ribbons", "2", "2", "0", "0", false},
    {"tubes", "5", "3", "0", "0", false},
    {"tubes_reversed_base", "3", "2", "0", "0", true},
    {"realtime_preview", "4", "2", "1", "1", false},
};

INSTANTIATE_TEST_SUITE_P(Runs, AllocationFailure, ::testing::ValuesIn(runs),
                         [](const auto &param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace zel
