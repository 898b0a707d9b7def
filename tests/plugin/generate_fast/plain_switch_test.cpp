// End to end through zel and the loaded zel.p: each switch to a plain path (ZEL_PLAIN_DUPLICATES
// for the plain duplicate walk, ZEL_PLAIN_SCAN for the plain scan, ZEL_PLAIN_CALLS for the
// hair object's items made one call at a time instead of in blocks) makes `zel grow` write the
// bytes it writes on the fast path, over a table of runs per switch: lattices whose grid lines
// run along their edges, the bundled example and real models of the corpus.
#include "support/lattice_model.h"
#include "support/zel_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace zel::test {
namespace {

// One comparison: a model, the options of `zel grow`, and the file it writes.
struct Comparison {
    const char *what;
    std::string model;
    std::vector<std::string> options;
    const char *written = "grown.ac";
};

// A switch and what it is compared on, with the options common to its comparisons.
struct Switch {
    const char *variable;
    std::vector<std::string> common;
    std::vector<Comparison> comparisons;
};

class PlainSwitchTest : public CliTest {
protected:
    ZelRun grow(const Switch &s, const Comparison &run, const std::string &out, bool plain) {
        std::vector<std::string> args = {"grow", run.model, "-o", out};
        args.insert(args.end(), s.common.begin(), s.common.end());
        args.insert(args.end(), run.options.begin(), run.options.end());
        if (plain) setenv(s.variable, "1", 1);
        ZelRun r = zel(args);
        unsetenv(s.variable);
        return r;
    }

    // Every comparison of the switch, without it and with it: the same summary and the same bytes.
    void expect_same_bytes(const Switch &s) {
        SCOPED_TRACE(s.variable);
        for (const Comparison &run : s.comparisons) {
            SCOPED_TRACE(run.what);
            // One file name in two folders: an OBJ names its material library by file name.
            const std::string fast_file = std::string("fast/") + run.written;
            const std::string plain_file = std::string("plain/") + run.written;
            const ZelRun fast = grow(s, run, fast_file, false);
            const ZelRun plain = grow(s, run, plain_file, true);
            ASSERT_EQ(fast.status, 0) << describe(fast);
            ASSERT_EQ(plain.status, 0) << describe(plain);
            EXPECT_EQ(fast.out.substr(0, fast.out.find(';')), plain.out.substr(0, plain.out.find(';')));
            EXPECT_GT(std::stoul(fast.out), 100u) << "enough strands to compare";
            EXPECT_TRUE(read(fast_file) == read(plain_file)) << "the two files differ";
        }
    }

    // Runs with placement jitter and without, on `model` at `density`.
    static std::vector<Comparison> with_and_without_jitter(const char *what,
                                                           const std::string &model,
                                                           const std::string &density) {
        return {{what, model, {"--density", density, "--placement", "100"}},
                {what, model, {"--density", density, "--placement", "0"}}};
    }

    void SetUp() override {
        CliTest::SetUp();
        write("lattice-4.ac", lattice_model(4, 2));
        write("lattice-3.ac", lattice_model(3, 1));
        fs::create_directory(path("fast"));
        fs::create_directory(path("plain"));
    }
};

TEST_F(PlainSwitchTest, plain_paths_write_the_bytes_of_the_fast_paths) {
    const std::string lattice4 = path("lattice-4.ac").string();
    const std::string lattice3 = path("lattice-3.ac").string();
    std::vector<Comparison> scan_runs = with_and_without_jitter("lattice", lattice3, "1024");
    for (Comparison &r : with_and_without_jitter("example", example_groundtile(), "1600"))
        scan_runs.push_back(r);
    const Switch switches[] = {
        {"ZEL_PLAIN_DUPLICATES",
         {"--density", "1024", "--seed", "7"},
         {{"lines", lattice4, {}},
          {"lines without placement jitter", lattice4, {"--placement", "0"}},
          {"six-sided tubes", lattice4, {"--sides", "6"}},
          {"ribbons as OBJ", lattice4, {"--sides", "2", "--rotate", "0"}, "grown.obj"}}},
        {"ZEL_PLAIN_SCAN", {"--seed", "11", "--max-strands", "1000000"}, scan_runs},
        {"ZEL_PLAIN_CALLS",
         {"--density", "1024", "--seed", "5"},
         {{"lines", lattice4, {}},
          {"six-sided tubes", lattice4, {"--sides", "6", "--thickness-jitter", "30"}},
          {"ribbons as glb", lattice4, {"--sides", "2", "--rotate", "0"}, "grown.glb"}}},
    };
    for (const Switch &s : switches) expect_same_bytes(s);
}

TEST_F(PlainSwitchTest, plain_paths_write_the_bytes_of_the_fast_paths_on_corpus_models) {
    const std::string models = ZEL_MODELS_DIR;
    if (!fs::exists(models + "/Geometry-KA6-D-KA6-D.ac")) GTEST_SKIP() << "no models in " << models;
    // Small triangles, a building and ships, at densities for their units; the sailing boat and
    // the buoy have the corpus's most slivers.
    std::vector<Comparison> runs;
    for (const auto &[name, density] : {std::pair{"Geometry-KA6-D-KA6-D.ac", "20"},
                                        std::pair{"Agriculture-cow-stable.ac", "3"},
                                        std::pair{"Maritime-Civilian-SimpleFreighter.ac", "1"},
                                        std::pair{"Maritime-Civilian-SailBoatUnderPower.ac", "30"},
                                        std::pair{"Maritime-Misc-Buoy-Safe-Water.ac", "300"}})
        for (Comparison &r : with_and_without_jitter(name, models + "/" + name, density))
            runs.push_back(r);
    expect_same_bytes({"ZEL_PLAIN_SCAN", {"--seed", "11", "--max-strands", "1000000"}, runs});
}

// The lattice the duplicate switch is compared on does make duplicates: without their removal
// there are more strands.
TEST_F(PlainSwitchTest, the_duplicate_lattice_makes_duplicates) {
    const ZelRun kept = zel({"grow", "lattice-4.ac", "-o", "kept.ac", "--density", "1024",
                             "--seed", "7", "--remove-duplicates", "0"});
    const ZelRun removed =
        zel({"grow", "lattice-4.ac", "-o", "removed.ac", "--density", "1024", "--seed", "7"});
    ASSERT_EQ(kept.status, 0) << describe(kept);
    ASSERT_EQ(removed.status, 0) << describe(removed);
    EXPECT_GT(std::stoul(kept.out), std::stoul(removed.out));
}

}  // namespace
}  // namespace zel::test
