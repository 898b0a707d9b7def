// End to end through zel and the loaded zel.p: `zel grow` with the scan's fast paths and with
// its plain path (the ZEL_PLAIN_SCAN benchmarking switch) writes the same bytes, on a fixture
// whose grid lines run along its edges, the bundled example and real models of the corpus.
#include "support/zel_run.h"
#include "support/lattice_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace zel::test {
namespace {

class PlainScanSwitchTest : public CliTest {
protected:
    ZelRun grow(const std::string &model, const std::string &out,
                const std::vector<std::string> &options, bool plain) {
        std::vector<std::string> args = {"grow", model, "-o", out, "--seed", "11",
                                         "--max-strands", "1000000"};
        args.insert(args.end(), options.begin(), options.end());
        if (plain) setenv("ZEL_PLAIN_SCAN", "1", 1);
        ZelRun r = zel(args);
        unsetenv("ZEL_PLAIN_SCAN");
        return r;
    }

    // Grows on `model` both ways, with and without placement jitter, and compares the files.
    void expect_same_bytes(const std::string &model, const std::string &density) {
        SCOPED_TRACE(model);
        for (const char *placement : {"100", "0"}) {
            SCOPED_TRACE(placement);
            const std::vector<std::string> options = {"--density", density, "--placement", placement};
            const ZelRun fast = grow(model, "fast.ac", options, false);
            const ZelRun plain = grow(model, "plain.ac", options, true);
            ASSERT_EQ(fast.status, 0) << describe(fast);
            ASSERT_EQ(plain.status, 0) << describe(plain);
            EXPECT_EQ(fast.out.substr(0, fast.out.find(';')), plain.out.substr(0, plain.out.find(';')));
            EXPECT_GT(std::stoul(fast.out), 100u) << "enough strands to compare";
            EXPECT_TRUE(read("fast.ac") == read("plain.ac")) << "the two files differ";
        }
    }
};

TEST_F(PlainScanSwitchTest, fast_and_plain_scans_write_the_same_bytes) {
    write("lattice.ac", lattice_model(3, 1));
    expect_same_bytes(path("lattice.ac").string(), "1024");
    expect_same_bytes(example_groundtile(), "1600");
}

TEST_F(PlainScanSwitchTest, fast_and_plain_scans_write_the_same_bytes_on_corpus_models) {
    const std::string models = ZEL_MODELS_DIR;
    if (!fs::exists(models + "/Geometry-KA6-D-KA6-D.ac")) GTEST_SKIP() << "no models in " << models;
    // Small triangles, a building and a ship, at densities for their units.
    expect_same_bytes(models + "/Geometry-KA6-D-KA6-D.ac", "20");
    expect_same_bytes(models + "/Agriculture-cow-stable.ac", "3");
    expect_same_bytes(models + "/Maritime-Civilian-SimpleFreighter.ac", "1");
}

}  // namespace
}  // namespace zel::test
