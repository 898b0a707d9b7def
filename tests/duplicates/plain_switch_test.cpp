// End to end through zel and the loaded zel.p: `zel grow` with the duplicate index and with the
// plain walk (the ZEL_PLAIN_DUPLICATES benchmarking switch) writes the same bytes.
#include "support/zel_run.h"
#include "support/lattice_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace zel::test {
namespace {

class PlainSwitchTest : public CliTest {
protected:
    ZelRun grow(const std::string &out, const std::vector<std::string> &extra, bool plain) {
        std::vector<std::string> args = {"grow", "lattice.ac", "-o", out, "--density", "1024",
                                         "--seed", "7"};
        args.insert(args.end(), extra.begin(), extra.end());
        if (plain) setenv("ZEL_PLAIN_DUPLICATES", "1", 1);
        ZelRun r = zel(args);
        unsetenv("ZEL_PLAIN_DUPLICATES");
        return r;
    }
};

TEST_F(PlainSwitchTest, index_and_plain_walk_write_the_same_bytes) {
    write("lattice.ac", lattice_model(4, 2));
    struct Case {
        const char *what;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"lines", {}},
        {"lines without placement jitter", {"--placement", "0"}},
        {"six-sided tubes", {"--sides", "6"}},
        {"ribbons as OBJ", {"--sides", "2", "--rotate", "0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string ext = c.options.size() == 4 ? ".obj" : ".ac";
        const ZelRun indexed = grow("indexed" + ext, c.options, false);
        const ZelRun plain = grow("plain" + ext, c.options, true);
        ASSERT_EQ(indexed.status, 0) << describe(indexed);
        ASSERT_EQ(plain.status, 0) << describe(plain);
        EXPECT_EQ(indexed.out.substr(0, indexed.out.find(';')),
                  plain.out.substr(0, plain.out.find(';')));
        EXPECT_TRUE(read("indexed" + ext) == read("plain" + ext)) << "the two files differ";
    }

    // The lattice does make duplicates: without their removal there are more strands.
    const ZelRun kept = grow("kept.ac", {"--remove-duplicates", "0"}, false);
    const ZelRun removed = grow("removed.ac", {}, false);
    ASSERT_EQ(kept.status, 0) << describe(kept);
    EXPECT_GT(std::stoul(kept.out), std::stoul(removed.out));
}

}  // namespace
}  // namespace zel::test
