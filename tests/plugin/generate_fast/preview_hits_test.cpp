// End to end through zel and the loaded zel.p: a realtime session of several previews, whose
// later runs take the earlier runs' grid hits, then a final apply, saves the same bytes after
// every run as the same session on the plain scan (ZEL_PLAIN_SCAN), which keeps no hits. On one
// thread the previews also keep the duplicate index's memory, and the reference is the plain walk
// as well (ZEL_PLAIN_DUPLICATES), which keeps nothing.
#include "support/threads_variable.h"
#include "support/zel_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace zel::test {
namespace {

class PreviewHitsTest : public CliTest {
protected:
    // Previews changing length, gravity, placement jitter, sides and density, each saved, then
    // the final apply, saved.
    static std::string session(const std::string &density, const std::string &prefix) {
        const char *changes[][5] = {
            // placement, length, sides, gravity y, density factor
            {"100", "0.5", "1", "20", "1"}, {"100", "0.6", "1", "20", "1"}, {"100", "0.6", "1", "5", "1"},
            {"0", "0.6", "3", "5", "1"},    {"50", "0.6", "3", "5", "1"},  {"50", "0.6", "3", "5", "2"},
            {"50", "0.4", "1", "5", "2"},
        };
        std::string script = "host::select all\n";
        int n = 0;
        for (const auto &c : changes) {
            script += "kzel_go [expr {" + density + " * " + c[4] + "}] " + c[0] + " 3 " + c[1] +
                      " 10 0.01 20 " + c[2] + " 1 20 0 " + c[3] + " 0 10000000 0.01 1 1 7 1\n";
            script += "host::save " + prefix + std::to_string(n++) + ".ac\n";
        }
        script += "kzel_go " + density + " 50 3 0.45 10 0.01 20 3 1 20 0 5 0 10000000 0.01 1 0 7 1\n";
        script += "host::save " + prefix + "final.ac\nputs [host::object_count]\n";
        return script;
    }

    void expect_same_sessions(const std::string &model, const std::string &density,
                              bool one_thread = false) {
        SCOPED_TRACE(testing::Message() << model << (one_thread ? ", one thread" : ""));
        write("cached.tcl", session(density, "cached"));
        write("plain.tcl", session(density, "plain"));
        std::optional<ThreadsVariable> threads;
        if (one_thread) threads.emplace("1");
        const ZelRun cached = zel({"run", model, "cached.tcl"});
        threads.reset();
        const ZelRun plain = [&] {
            EnvironmentVariable plain_scan("ZEL_PLAIN_SCAN", "1");
            EnvironmentVariable plain_duplicates("ZEL_PLAIN_DUPLICATES", one_thread ? "1" : nullptr);
            return zel({"run", model, "plain.tcl"});
        }();
        ASSERT_EQ(cached.status, 0) << describe(cached);
        ASSERT_EQ(plain.status, 0) << describe(plain);
        EXPECT_EQ(cached.out, plain.out);
        for (const std::string run : {"0", "1", "2", "3", "4", "5", "6", "final"}) {
            SCOPED_TRACE(run);
            const std::string a = read("cached" + run + ".ac"), b = read("plain" + run + ".ac");
            EXPECT_GT(a.size(), 1000u);
            EXPECT_TRUE(a == b) << "the saved scenes differ";
        }
    }
};

TEST_F(PreviewHitsTest, previews_and_final_apply_save_what_the_plain_scan_saves) {
    expect_same_sessions(example_groundtile(), "1600");
}

TEST_F(PreviewHitsTest, previews_on_one_thread_save_what_the_plain_walk_saves) {
    expect_same_sessions(example_groundtile(), "1600", true);
}

TEST_F(PreviewHitsTest, previews_and_final_apply_save_what_the_plain_scan_saves_on_corpus_models) {
    const std::string models = ZEL_MODELS_DIR;
    if (!fs::exists(models + "/Geometry-KA6-D-KA6-D.ac")) GTEST_SKIP() << "no models in " << models;
    expect_same_sessions(models + "/Geometry-KA6-D-KA6-D.ac", "20");
    expect_same_sessions(models + "/Agriculture-cow-stable.ac", "3");
}

}  // namespace
}  // namespace zel::test
