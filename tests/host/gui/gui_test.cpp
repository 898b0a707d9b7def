// The window and the dialog, driven from Tcl: each script runs in a real `zel gui` on a private
// Xvfb display, with the real plug-in, and ends the program with 0 when all its checks hold.
#include "xvfb.h"
#include "support/zel_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string bin_dir = ZEL_BIN_DIR;
const std::string test_dir = ZEL_GUI_TEST_DIR;
const std::string model = test_dir + "/models/head.ac";

using zel::test::ZelRun;

// Runs `zel ARGS` in the bin folder; its standard output and error together.
struct GuiRun {
    int status;
    std::string output;
};
GuiRun run_zel(const std::vector<std::string> &args, const std::vector<std::string> &unset_env = {}) {
    // A window that never quits must not hang the tests: it is ended after two minutes.
    const ZelRun r = zel::test::run_zel(args, bin_dir, {.timeout_seconds = 120, .unset_env = unset_env});
    return {r.status, r.out + r.err};
}

zel::test::Xvfb *server = nullptr;

class XvfbEnvironment : public testing::Environment {
public:
    void SetUp() override {
        std::string error;
        if (!xvfb_.start(error)) {
            start_error = error;
            return;
        }
        setenv("DISPLAY", xvfb_.display().c_str(), 1);
        server = &xvfb_;
        const fs::path out = fs::path(bin_dir).parent_path();
        fs::create_directories(out / "screenshots");
        fs::create_directories(out / "test-output" / "gui");
        setenv("ZEL_SCREENSHOT_DIR", (out / "screenshots").c_str(), 1);
        setenv("ZEL_TEST_OUTPUT", (out / "test-output" / "gui").c_str(), 1);
        setenv("ZEL_SCREENSHOT_TOOL", ZEL_SCREENSHOT_TOOL, 1);
    }
    void TearDown() override { xvfb_.stop(); }
    static inline std::string start_error;

private:
    zel::test::Xvfb xvfb_;
};

const auto *const environment = testing::AddGlobalTestEnvironment(new XvfbEnvironment);

class WindowScript : public testing::TestWithParam<const char *> {};

// What a script's run must print besides its "passed" line: the plug-in still reports a
// preview's refused values on standard output, while the window shows them too.
const std::map<std::string, std::string> also_printed = {
    {"preview_failures", "zel : too many strands per unit specified\n"},
};

TEST_P(WindowScript, passes) {
    ASSERT_NE(server, nullptr) << XvfbEnvironment::start_error;
    const std::string script = test_dir + "/scripts/" + GetParam() + ".tcl";
    const GuiRun r = run_zel({"gui", model, "--script", script});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(std::string("passed: ") + GetParam() + ".tcl"), std::string::npos) << r.output;
    if (auto it = also_printed.find(GetParam()); it != also_printed.end()) {
        EXPECT_NE(r.output.find(it->second), std::string::npos) << r.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Gui, WindowScript,
                         testing::Values("dialog_opens", "realtime_unselected", "realtime_preview", "apply_undo",
                                         "close_realtime", "seed_and_save", "messages_and_view", "screenshot",
                                         "material_palette", "user_actions", "preview_failures", "busy_feedback",
                                         "dialog_and_view", "view_and_picture", "menu_commands", "slow_previews",
                                         "view_orientation", "dialog_values", "outliner", "preview_look",
                                         "view_opengl", "dialog_keys", "messages_window"),
                         [](const testing::TestParamInfo<const char *> &p) { return std::string(p.param); });

// The still frame after drags, an open and applies, drawn by several OpenGL contexts on two
// threads and on all, against a fresh window's on one (the script runs that one itself).
TEST(GuiStillFrames, equal_a_fresh_one_thread_windows_frame) {
    ASSERT_NE(server, nullptr) << XvfbEnvironment::start_error;
    const std::string script = test_dir + "/scripts/still_frames.tcl";
    for (const std::vector<std::string> &threads : {std::vector<std::string>{"--threads", "2"}, {}}) {
        SCOPED_TRACE(threads.empty() ? "all threads" : "2 threads");
        std::vector<std::string> args = threads;
        args.insert(args.end(), {"gui", model, "--script", script});
        const GuiRun r = run_zel(args);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("passed: still_frames.tcl"), std::string::npos) << r.output;
    }
}

TEST(GuiCommand, failures_are_messages_with_status_1) {
    ASSERT_NE(server, nullptr) << XvfbEnvironment::start_error;
    struct Row {
        const char *what;
        std::vector<std::string> args, unset_env;
        int status;
        const char *message;
    };
    const Row rows[] = {
        {"no display", {"gui", model}, {"DISPLAY"}, 1, "zel gui: cannot open the window"},
        {"a missing model", {"gui", "/nonexistent-zel-folder/m.ac"}, {}, 1, "zel gui: "},
        {"a missing script", {"gui", model, "--script", "/nonexistent-zel-folder/s.tcl"}, {}, 1,
         "zel gui: cannot read script '/nonexistent-zel-folder/s.tcl'"},
        {"an error in the script", {"gui", model, "--script", test_dir + "/scripts/fails.tcl"}, {}, 1,
         "zel gui: error in"},
        {"two models", {"gui", "a.ac", "b.ac"}, {}, 2, "zel gui: "},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const GuiRun run = run_zel(r.args, r.unset_env);
        EXPECT_EQ(run.status, r.status) << run.output;
        EXPECT_NE(run.output.find(r.message), std::string::npos) << run.output;
    }
}

}  // namespace
