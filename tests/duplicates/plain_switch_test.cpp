// End to end through zel and the loaded zel.p: `zel grow` with the duplicate index and with the
// plain walk (the ZEL_PLAIN_DUPLICATES benchmarking switch) writes the same bytes.
#include "../cli/cli_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace zel::test {
namespace {

// A 4 x 4 lattice of quarter-unit quads, alternately whole and split in two, lifted in a ridge:
// at 32 strands per unit the grid lines run along every edge and through every vertex.
std::string lattice_model() {
    std::string text = "AC3Db\nMATERIAL \"m\" rgb 1 1 1  amb 0.2 0.2 0.2  emis 0 0 0  spec 0 0 0  shi 1  trans 0\n"
                       "OBJECT world\nkids 1\nOBJECT poly\nname \"lattice\"\nnumvert 25\n";
    for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= 4; ++i)
            text += std::to_string(0.25 * i) + " " + (i == 2 ? "0.25" : "0") + " " +
                    std::to_string(0.25 * j) + "\n";
    std::string surfaces;
    int count = 0;
    auto surface = [&](std::initializer_list<int> corners) {
        surfaces += "SURF 0x10\nmat 0\nrefs " + std::to_string(corners.size()) + "\n";
        for (int c : corners) surfaces += std::to_string(c) + " 0 0\n";
        ++count;
    };
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const int a = j * 5 + i, b = a + 1, c = a + 6, d = a + 5;
            if ((i + j) % 2 == 0) {
                surface({a, d, c, b});
            } else {
                surface({a, d, c});
                surface({a, c, b});
            }
        }
    return text + "numsurf " + std::to_string(count) + "\n" + surfaces + "kids 0\n";
}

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
    write("lattice.ac", lattice_model());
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
