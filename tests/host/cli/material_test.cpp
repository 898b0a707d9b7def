// The current material from the command line: zel grow --material, host::material in zel run
// scripts, and the materials that zel info lists.
#include "support/zel_run.h"

#include <nlohmann/json.hpp>

namespace zel::test {
namespace {

using nlohmann::json;

// A unit quad facing +Y whose own material is the file's first, a wall colour, as on a farm
// model; the grass colour the user wants is the second.
const char *const farm_ac = R"(AC3Db
MATERIAL "wall" rgb 0.4 0.4 0.4  amb 0.2 0.2 0.2  emis 0 0 0  spec 0.5 0.5 0.5  shi 10  trans 0
MATERIAL "grass" rgb 0.3 0.6 0.3  amb 0.2 0.2 0.2  emis 0 0 0  spec 0.5 0.5 0.5  shi 10  trans 0
OBJECT world
kids 1
OBJECT poly
name "field"
numvert 4
0 0 0
1 0 0
1 0 1
0 0 1
numsurf 1
SURF 0x00
mat 0
refs 4
0 0 0
3 0 1
2 1 1
1 1 0
kids 0
)";

class MaterialTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        write("farm.ac", farm_ac);
    }
    ZelRun grow(const std::string &in, const std::string &out, const std::vector<std::string> &options) {
        std::vector<std::string> args = {"grow", in, "-o", out, "--density", "100", "--seed", "5"};
        args.insert(args.end(), options.begin(), options.end());
        return zel(args);
    }
    json info(const std::string &file) {
        ZelRun r = zel({"info", file, "--json"});
        EXPECT_EQ(r.status, 0) << describe(r);
        return json::parse(r.out);
    }
};

constexpr int hair_surfaces = 100;  // density 100 on the unit quad, one line surface a strand

TEST_F(MaterialTest, each_way_of_naming_a_material_reaches_every_hair_surface) {
    struct Row {
        const char *what;
        std::vector<std::string> options;
        size_t index;       // the hair's material
        size_t materials;   // in the written file
        const char *name;
        const char *same_bytes_as;  // an earlier row's output, or nullptr
    };
    const Row rows[] = {
        {"default", {}, 0, 2, "wall", nullptr},
        {"the first by name", {"--material", "wall"}, 0, 2, "wall", "default"},
        {"the first by index", {"--material", "#0"}, 0, 2, "wall", "default"},
        {"by name", {"--material", "grass"}, 1, 2, "grass", nullptr},
        {"by index", {"--material=#1"}, 1, 2, "grass", "by name"},
        {"rgb in four words", {"--material", "rgb", "0.3", "0.6", "0.2"}, 2, 3, "colour_4d9933", nullptr},
        {"rgb in one word", {"--material", "rgb 0.3 0.6 0.2"}, 2, 3, "colour_4d9933", "rgb in four words"},
        {"grass's colour in hex", {"--material", "#4d994d"}, 2, 3, "colour_4d994d", nullptr},
        {"rgb as the file has it", {"--material", "rgb 0.3 0.6 0.3"}, 1, 2, "grass", "by name"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const std::string out = std::string(r.what) + ".ac";
        ZelRun run = grow("farm.ac", out, r.options);
        ASSERT_EQ(run.status, 0) << describe(run);
        const json j = info(out);
        ASSERT_EQ(j["materials"].size(), r.materials);
        const json &m = j["materials"][r.index];
        EXPECT_EQ(m["name"], r.name);
        // The field keeps its own material; every strand is in the chosen one.
        EXPECT_EQ(m["surfaces"], hair_surfaces + (r.index == 0 ? 1 : 0));
        EXPECT_EQ(j["materials"][0]["surfaces"], r.index == 0 ? hair_surfaces + 1 : 1);
        if (r.same_bytes_as) {
            EXPECT_EQ(read(out), read(std::string(r.same_bytes_as) + ".ac"));
        }
        const bool chosen = !r.options.empty();
        EXPECT_EQ(run.out.find(", material #" + std::to_string(r.index) + " \"" + r.name + "\"") != std::string::npos,
                  chosen)
            << run.out;
        EXPECT_EQ(run.out.find("(added)") != std::string::npos, r.materials == 3) << run.out;
    }
}

TEST_F(MaterialTest, a_new_colour_is_added_once_not_twice) {
    ASSERT_EQ(grow("farm.ac", "once.ac", {"--material", "rgb 0.3 0.6 0.2"}).status, 0);
    // Grown again on its own output: the colour is there now, so it is found.
    ZelRun again = grow("once.ac", "twice.ac", {"--material", "rgb", "0.3", "0.6", "0.2"});
    ASSERT_EQ(again.status, 0) << describe(again);
    EXPECT_NE(again.out.find(", material #2 \"colour_4d9933\"; wrote"), std::string::npos) << again.out;
    const json j = info("twice.ac");
    ASSERT_EQ(j["materials"].size(), 3u);
    EXPECT_EQ(j["materials"][2]["surfaces"], 2 * hair_surfaces);
    EXPECT_EQ(j["materials"][2]["rgb"], json::parse("[0.3, 0.6, 0.2]"));
}

TEST_F(MaterialTest, a_refused_material_writes_nothing_and_says_why) {
    const std::string listed = "#0 \"wall\", #1 \"grass\"";
    struct Row {
        std::vector<std::string> options;
        int status;
        std::string message;
    };
    const Row rows[] = {
        {{"--material", "turf"},
         1,
         "zel grow: no material \"turf\": the file's materials are " + listed +
             "; a colour is rgb R G B (each from 0 to 1) or #RRGGBB\n"},
        {{"--material", "#2"}, 1, "zel grow: no material #2: the file has 2 materials, " + listed + "; "},
        {{"--material", "rgb 0.3 1.6 0.2"},
         1,
         "zel grow: \"rgb 0.3 1.6 0.2\" is not a colour: rgb takes three numbers from 0 to 1; the file's materials "
         "are " + listed + "\n"},
        {{"--material", "#4d99"}, 1, "is neither a material index #K nor a colour #RRGGBB"},
        {{"--material", "rgb", "0.3", "0.6"}, 2, "zel grow: option '--material rgb' needs 3 more values"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.message);
        ZelRun run = grow("farm.ac", "out.ac", r.options);
        EXPECT_EQ(run.status, r.status) << describe(run);
        EXPECT_NE(run.err.find(r.message), std::string::npos) << describe(run);
        EXPECT_FALSE(exists("out.ac"));
    }
}

TEST_F(MaterialTest, info_lists_each_material_with_its_colour_and_users) {
    ASSERT_EQ(grow("farm.ac", "grown.ac", {"--material", "#ff8000"}).status, 0);
    const json j = info("grown.ac");
    EXPECT_EQ(j["materials"], json::parse(R"([
        {"index": 0, "name": "wall", "rgb": [0.4, 0.4, 0.4], "surfaces": 1},
        {"index": 1, "name": "grass", "rgb": [0.3, 0.6, 0.3], "surfaces": 0},
        {"index": 2, "name": "colour_ff8000", "rgb": [1, 0.5019608, 0], "surfaces": 100}])"));
    ZelRun text = zel({"info", "grown.ac"});
    ASSERT_EQ(text.status, 0) << describe(text);
    EXPECT_NE(text.out.find("3 materials\n"
                            "  #  material       rgb            surfaces\n"
                            "  0  wall           0.4 0.4 0.4           1\n"
                            "  1  grass          0.3 0.6 0.3           0\n"
                            "  2  colour_ff8000  1 0.5019608 0       100\n"),
              std::string::npos)
        << text.out;
}

// host::material in a script: the apply takes the material current at the time; undo takes the
// hair away but leaves the added material, which stays current for the next apply.
TEST_F(MaterialTest, run_scripts_choose_the_material_of_the_next_apply) {
    write("script.tcl", R"(
proc check {what got want} {
    if {$got ne $want} { error "$what: got {$got}, want {$want}" }
}
proc users {} { lmap m [host::materials] {dict get $m surfaces} }
check default [host::material] {index 0 name wall rgb {0.4 0.4 0.4} colour #666666}
check set [dict get [host::material rgb 0.3 0.6 0.2] index] 2
check listed [lmap m [host::materials] {dict get $m name}] {wall grass colour_4d9933}
host::select all
kzel_go 100 0 3 0.5 0 0.01 0 1 1 0 0 20 0 1000 0 0 0 5 1
check applied [users] {1 0 100}
check undo [host::undo] 1
check undone [users] {1 0 0}
check kept [dict get [host::material] name] colour_4d9933
check refused [catch {host::material sod} message] 1
check message $message {no material "sod": the file's materials are #0 "wall", #1 "grass", #2 "colour_4d9933"; a colour is rgb R G B (each from 0 to 1) or #RRGGBB}
check unchanged [dict get [host::material] index] 2
host::material grass
kzel_go 100 0 3 0.5 0 0.01 0 1 1 0 0 20 0 1000 0 0 0 5 1
check second [users] {1 100 0}
)");
    ZelRun r = zel({"run", "farm.ac", "script.tcl", "-o", "out.ac"});
    ASSERT_EQ(r.status, 0) << describe(r);
    const json j = info("out.ac");
    ASSERT_EQ(j["materials"].size(), 3u);
    EXPECT_EQ(j["materials"][1]["surfaces"], hair_surfaces);
}

// The chosen colour is written with the hair in every format whose writer carries materials,
// and reads back as the material of every strand. (glTF and OBJ keep only the materials in use;
// glTF writes the field as its two triangles.)
TEST_F(MaterialTest, the_chosen_colour_travels_into_the_written_file) {
    for (const char *out : {"grown.ac", "grown.obj", "grown.gltf", "grown.glb"}) {
        SCOPED_TRACE(out);
        ZelRun run = grow("farm.ac", out, {"--material", "rgb", "0.3", "0.6", "0.2"});
        ASSERT_EQ(run.status, 0) << describe(run);
        const json j = info(out);
        const json *chosen = nullptr;
        for (const json &m : j["materials"])
            if (m["name"] == "colour_4d9933") chosen = &m;
        ASSERT_NE(chosen, nullptr) << j["materials"];
        EXPECT_EQ((*chosen)["rgb"], json::parse("[0.3, 0.6, 0.2]"));
        // Every line of the file is hair (OBJ writes a strand as a line per segment).
        EXPECT_GE(j["totals"]["lines"], hair_surfaces);
        EXPECT_EQ((*chosen)["surfaces"], j["totals"]["lines"]);
        EXPECT_EQ(j["materials"][0]["name"], "wall");
        EXPECT_EQ(j["materials"][0]["surfaces"], j["totals"]["polygons"]);
    }
}

// With nothing chosen the hair takes material 0, so every existing output keeps its bytes: on
// real models, the default run and `--material #0` write the same file, whose materials are the
// model's.
TEST_F(MaterialTest, the_default_is_material_0_on_real_models) {
    const char *models[] = {"Agriculture-groundtile.ac", "Maritime-Misc-Buoy-Safe-Water.ac",
                            "Maritime-Civilian-SimpleFreighter.ac"};
    int grown = 0;
    for (const char *name : models) {
        SCOPED_TRACE(name);
        const fs::path model = fs::path(ZEL_MODELS_DIR) / name;
        if (!fs::exists(model)) continue;
        const std::vector<std::string> options = {"--density", "0.05", "--max-strands", "20000", "--seed", "3"};
        std::vector<std::string> zero = options;
        zero.insert(zero.end(), {"--material", "#0"});
        std::vector<std::string> args = {"grow", model.string(), "-o", "default.ac"};
        args.insert(args.end(), options.begin(), options.end());
        ZelRun a = zel(args);
        if (a.status != 0) continue;  // too small for hair at this density
        args = {"grow", model.string(), "-o", "zero.ac"};
        args.insert(args.end(), zero.begin(), zero.end());
        ZelRun b = zel(args);
        ASSERT_EQ(b.status, 0) << describe(b);
        EXPECT_EQ(read("default.ac"), read("zero.ac"));
        const json before = info(model.string()), after = info("default.ac");
        ASSERT_EQ(after["materials"].size(), before["materials"].size());
        for (size_t i = 0; i < before["materials"].size(); ++i) {
            EXPECT_EQ(after["materials"][i]["name"], before["materials"][i]["name"]);
            EXPECT_EQ(after["materials"][i]["rgb"], before["materials"][i]["rgb"]);
        }
        const int hair = after["totals"]["polygons"].get<int>() + after["totals"]["lines"].get<int>() -
                         before["totals"]["polygons"].get<int>() - before["totals"]["lines"].get<int>();
        EXPECT_EQ(after["materials"][0]["surfaces"].get<int>(), before["materials"][0]["surfaces"].get<int>() + hair);
        ++grown;
    }
    if (grown == 0) GTEST_SKIP() << "no corpus models in " << ZEL_MODELS_DIR;
}

}  // namespace
}  // namespace zel::test
