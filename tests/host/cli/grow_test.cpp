// zel grow: one final apply on a model file, with the plug-in's messages, the summary line,
// determinism, and never writing over the user's model by accident.
#include "support/zel_run.h"
#include "fixtures.h"

#include <nlohmann/json.hpp>

#include <regex>

namespace zel::test {
namespace {

using nlohmann::json;

class GrowTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        fs::copy_file(example_groundtile(), path("tile.ac"));
    }
    // Grows on the tile into `out` with the given options; expects success.
    ZelRun grow(const std::string &out, std::vector<std::string> options) {
        std::vector<std::string> args = {"grow", "tile.ac", "-o", out};
        args.insert(args.end(), options.begin(), options.end());
        ZelRun r = zel(args);
        EXPECT_EQ(r.status, 0) << describe(r);
        return r;
    }
};

// "N strands, V vertices, S surfaces, seed X; wrote OUT"
struct Summary {
    long strands = -1, vertices = -1, surfaces = -1;
    std::string seed;
};
Summary parse_summary(const std::string &out) {
    static const std::regex line(R"((\d+) strands?, (\d+) vertices, (\d+) surfaces, seed ([^;]+); wrote .*\n)");
    std::smatch m;
    Summary s;
    if (std::regex_search(out, m, line)) {
        s.strands = std::stol(m[1]);
        s.vertices = std::stol(m[2]);
        s.surfaces = std::stol(m[3]);
        s.seed = m[4];
    }
    return s;
}

TEST_F(GrowTest, same_seed_gives_the_same_bytes_and_another_seed_other_bytes) {
    grow("a.ac", {"--seed", "42"});
    grow("b.ac", {"--seed", "42"});
    grow("c.ac", {"--seed", "43"});
    ASSERT_FALSE(read("a.ac").empty());
    EXPECT_EQ(read("a.ac"), read("b.ac"));
    EXPECT_NE(read("a.ac"), read("c.ac"));
}

TEST_F(GrowTest, writes_the_tile_with_one_hair_object_of_lines) {
    ZelRun r = grow("grass.ac", {"--seed", "1", "--save-settings"});
    Summary s = parse_summary(r.out);
    EXPECT_GT(s.strands, 0) << r.out;
    EXPECT_EQ(s.seed, "1");

    ZelRun info = zel({"info", "grass.ac", "--json"});
    ASSERT_EQ(info.status, 0) << describe(info);
    json j = json::parse(info.out);
    ASSERT_EQ(j["objects"].size(), 2u) << info.out;
    const json &hair = j["objects"][1];
    // Line hair: one open line per strand, segments + 1 = 4 vertices each by default.
    EXPECT_EQ(hair["lines"], s.strands);
    EXPECT_EQ(hair["polygons"], 0);
    EXPECT_EQ(hair["vertices"], s.vertices);
    EXPECT_EQ(s.vertices, 4 * s.strands);
    EXPECT_EQ(hair["data"], true) << "--save-settings wrote the settings block";

    // Without --save-settings there is no data field.
    grow("plain.ac", {"--seed", "1"});
    EXPECT_EQ(json::parse(zel({"info", "plain.ac", "--json"}).out)["objects"][1]["data"], false);
}

// The strand count of the summary is the same for lines, ribbons and tubes of one seed, and the
// vertex and surface counts follow from it.
TEST_F(GrowTest, summary_counts_strands_of_every_kind) {
    struct Case {
        const char *sides;
        long vertices_per_strand, surfaces_per_strand;
    };
    const Case cases[] = {{"1", 4, 1}, {"2", 8, 3}, {"3", 12, 9}, {"8", 32, 24}};
    long strands = -1;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("sides ") + c.sides);
        ZelRun r = grow(std::string("sides") + c.sides + ".ac", {"--seed", "9", "--density", "400", "--sides", c.sides});
        Summary s = parse_summary(r.out);
        ASSERT_GT(s.strands, 0) << r.out;
        if (strands < 0) strands = s.strands;
        EXPECT_EQ(s.strands, strands);
        EXPECT_EQ(s.vertices, s.strands * c.vertices_per_strand);
        EXPECT_EQ(s.surfaces, s.strands * c.surfaces_per_strand);
    }
}

// The settings block copies the argument texts as the plug-in got them: spaces, signs and text
// after the number arrive unchanged, one option one argument.
TEST_F(GrowTest, option_texts_reach_the_plugin_verbatim) {
    grow("g.ac", {"--save-settings", "--seed", "11", "--density", " 400", "--placement", "-50", "--length", "0.5 cm",
                  "--gravity-y", "2e1"});
    write("data.tcl", "puts [host::data #1]\n");
    ZelRun r = zel({"run", "g.ac", "data.tcl"});
    ASSERT_EQ(r.status, 0) << describe(r);
    for (const char *line : {"// Zel settings (1.0.1)\n", "\n// Strands per unit:  400\n", "\n// % random placement: -50\n",
                             "\n// Strand length: 0.5 cm\n", "\n// Gravity Y: 2e1\n", "\n// Random seed: 11\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

TEST_F(GrowTest, seed_reported_is_the_one_used) {
    // Saved settings carry the time-based seed; without them the summary can only say so.
    Summary saved = parse_summary(grow("saved.ac", {"--save-settings"}).out);
    EXPECT_TRUE(std::regex_match(saved.seed, std::regex("-?[0-9]+"))) << saved.seed;
    EXPECT_NE(saved.seed, "0");
    EXPECT_EQ(parse_summary(grow("plain.ac", {}).out).seed, "time-based");
    EXPECT_EQ(parse_summary(grow("zero.ac", {"--seed", "0"}).out).seed, "time-based");
    EXPECT_EQ(parse_summary(grow("given.ac", {"--seed", "-5"}).out).seed, "-5");
}

// Runs that make no hair: the plug-in's own message, exit 1, and no file.
TEST_F(GrowTest, no_hair_means_the_message_and_nothing_written) {
    write("m.ac", three_objects_ac);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"grow", "m.ac", "-o", "out.ac", "--select", "wire"}, "zel : no whole surfaces were selected."},
        {{"grow", "tile.ac", "-o", "out.ac", "--max-strands", "5"}, "Maximum number of strands (5) exceeded"},
        {{"grow", "tile.ac", "-o", "out.ac", "--density", "abc"}, "Error parsing strands per unit (abc)"},
        {{"grow", "tile.ac", "-o", "out.ac", "--segments", "0"}, "zel : check number of segments per strand"},
        {{"grow", "tile.ac", "-o", "out.ac", "--placement", "-"}, "Error parsing % random placement (-)"},
        // Texts reach the plug-in verbatim: nothing in them is evaluated by Tcl.
        {{"grow", "tile.ac", "-o", "out.ac", "--length", "[exit 3]"}, "Error parsing strand length ([exit 3])"},
        {{"grow", "tile.ac", "-o", "out.ac", "--seed", "$x"}, "Error parsing random seed ($x)"},
    };
    for (const Case &c : cases) {
        ZelRun r = zel(c.args);
        EXPECT_EQ(r.status, 1) << c.message << "\n" << describe(r);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << describe(r);
        EXPECT_NE(r.err.find("zel grow: no hair was made; nothing written"), std::string::npos) << describe(r);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_FALSE(exists("out.ac"));
    }
}

TEST_F(GrowTest, select_unknown_object_is_refused) {
    ZelRun r = zel({"grow", "tile.ac", "-o", "out.ac", "--select", "nosuch"});
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_NE(r.err.find("no object named 'nosuch' in tile.ac"), std::string::npos) << describe(r);
    EXPECT_FALSE(exists("out.ac"));
}

TEST_F(GrowTest, output_naming_the_input_is_refused_without_force) {
    fs::create_directory(path("sub"));
    fs::create_symlink(path("tile.ac"), path("link.ac"));
    const std::string before = read("tile.ac");
    for (const std::string &out : {std::string("tile.ac"), std::string("./tile.ac"), std::string("sub/../tile.ac"),
                                   path("tile.ac").string(), std::string("link.ac")}) {
        ZelRun r = zel({"grow", "tile.ac", "-o", out, "--seed", "1"});
        EXPECT_EQ(r.status, 1) << out << "\n" << describe(r);
        EXPECT_NE(r.err.find("'" + out + "' is the input file; refusing to write over it (use --force)"),
                  std::string::npos)
            << describe(r);
        EXPECT_EQ(read("tile.ac"), before);
    }
    // Through a symlink given as the input as well.
    ZelRun via_link = zel({"grow", "link.ac", "-o", "tile.ac"});
    EXPECT_EQ(via_link.status, 1) << describe(via_link);
    EXPECT_EQ(read("tile.ac"), before);

    ZelRun forced = zel({"grow", "tile.ac", "-o", "tile.ac", "--seed", "1", "--force"});
    EXPECT_EQ(forced.status, 0) << describe(forced);
    EXPECT_NE(read("tile.ac"), before);
}

TEST_F(GrowTest, failed_save_leaves_nothing_behind) {
    ZelRun r = zel({"grow", "tile.ac", "-o", "nosuch/dir/out.ac", "--seed", "1"});
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_NE(r.err.find("zel grow: "), std::string::npos) << describe(r);
    EXPECT_NE(r.err.find("nosuch/dir/out.ac"), std::string::npos) << describe(r);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(exists("nosuch"));
}

}  // namespace
}  // namespace zel::test
