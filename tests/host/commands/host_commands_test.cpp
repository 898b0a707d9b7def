// The ::host commands in-process: what each returns, and that those changing the selection or
// the scene tell the host context's redraw and status hooks (the window follows them), while
// those that only read do not.
#include "commands/host_commands.h"
#include "support/host_fixture.h"
#include "support/mesh_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zel::test::HostFixture;

// Runs host:: scripts through the fixture's interpreter and compares the result strings. SetUp
// builds a scene of two attached objects and one detached one, points the context's redraw and
// status hooks at counters, and only then registers the commands on the target. The target's save
// callback writes no file: it records the path and fails when a test has set a reason. Each test
// gets a fresh fixture, so counters, saved paths and undo steps start empty.
class HostCommands : public HostFixture {
protected:
    void SetUp() override {
        const std::vector<zel::test::Point> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        // Two faces over the same four points, a quad and a triangle, so head has 2 polygons. With
        // ground's single quad that makes 3 surfaces, the number "select all" returns.
        zel::test::Mesh head = zel::test::build_mesh(host.scene, square, {{0, 1, 2, 3}, {0, 1, 2}}, 0,
                                                     host.scene.world());
        head.object->name = "head";
        zel::test::Mesh ground = zel::test::build_mesh(host.scene, square, {{0, 1, 2, 3}}, 0, host.scene.world());
        ground.object->name = "ground";
        // No parent is passed, so the count stays at 2 until a test adds this object to the scene.
        hair = zel::test::build_mesh(host.scene, square, {{0, 1, 2, 3}}, 0).object;  // detached, for undo
        host.context.on_redraw = [this] { ++redraws; };
        host.context.on_status = [this] { ++statuses; };
        zel::commands::host_commands_init(host.interp(), target);
    }

    zel::host::Object *hair = nullptr;
    std::vector<std::string> saved;
    // Empty means the save succeeds; any other text makes the callback return false with that text
    // as the reason.
    std::string save_error;
    zel::commands::CommandTarget target{host.context, [this](const std::string &path, std::string &error) {
                                            saved.push_back(path);
                                            error = save_error;
                                            return save_error.empty();
                                        }};
    int redraws = 0, statuses = 0;
};

TEST_F(HostCommands, return_their_results_and_notify_the_hooks_only_when_they_change_the_scene) {
    struct Row {
        const char *script;
        const char *result;
        bool notifies;
    };
    // The rows share one scene and run in order, so a selection carries over: "select nosuch"
    // starts with 3 surfaces selected, and clearing them is what notifies.
    const Row rows[] = {
        {"host::objects", "head ground", false},
        {"host::object_count", "2", false},
        {"host::select all", "3", true},
        {"host::select none", "0", true},
        {"host::select #1", "1", true},
        {"host::select head ground", "3", true},
        {"host::select nosuch", "ERROR: no object \"nosuch\"", true},  // the selection was cleared
        {"host::select", "ERROR: wrong # args: should be \"host::select all|none|object ...\"", false},
        {"host::info #0", "kind poly vertices 4 polygons 2 closed_lines 0 lines 0 data 0", false},
        {"host::undo", "0", false},  // nothing to undo
        {"host::redo", "0", false},
        {"host::undo_names", "", false},
        {"host::save out.ac", "", false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.script);
        // Reset for each row, so that the expected count is 0 or 1 and not a running total.
        redraws = statuses = 0;
        EXPECT_EQ(host.eval(r.script), r.result);
        EXPECT_EQ(redraws, r.notifies ? 1 : 0);
        EXPECT_EQ(statuses, r.notifies ? 1 : 0);
    }
    EXPECT_EQ(saved, std::vector<std::string>{"out.ac"});
}

TEST_F(HostCommands, undo_and_redo_move_the_step_and_notify_each_time) {
    host.scene.add_undoable_object("zel", hair);
    EXPECT_EQ(host.eval("host::undo_names"), "zel");
    EXPECT_EQ(host.eval("host::object_count"), "3");
    EXPECT_EQ(host.eval("host::undo"), "1");
    EXPECT_EQ(host.eval("host::object_count"), "2");
    EXPECT_EQ(host.eval("host::redo"), "1");
    EXPECT_EQ(host.eval("host::object_count"), "3");
    // One call each from undo and redo; the reads in between and the direct add to the scene
    // contribute none.
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(statuses, 2);
}

TEST_F(HostCommands, a_save_that_fails_is_a_tcl_error_with_the_reason) {
    save_error = "cannot write /nonexistent-zel-folder/x.ac: No such file or directory";
    EXPECT_EQ(host.eval("host::save /nonexistent-zel-folder/x.ac"), "ERROR: " + save_error);
}

}  // namespace
