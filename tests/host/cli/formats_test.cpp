// Model formats through the real zel: hair grown into each format reads back with the same
// objects and counts, the reports name the format they read, and the glTF files pass the
// Khronos validator.
#include "support/gltf_checks.h"
#include "support/zel_run.h"

#include <nlohmann/json.hpp>

namespace zel::test {
namespace {

using nlohmann::json;

class FormatsTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        fs::copy_file(example_groundtile(), path("tile.ac"));
    }
    json info(const std::string &file) {
        ZelRun r = zel({"info", file, "--json"});
        EXPECT_EQ(r.status, 0) << describe(r);
        return r.status == 0 ? json::parse(r.out) : json::object();
    }
    void grow(const std::string &out, std::vector<std::string> options) {
        std::vector<std::string> args = {"grow", "tile.ac", "-o", out, "--seed", "7"};
        args.insert(args.end(), options.begin(), options.end());
        ZelRun r = zel(args);
        ASSERT_EQ(r.status, 0) << describe(r);
    }
};

TEST_F(FormatsTest, hair_grown_into_gltf_reads_back_with_its_objects_and_counts) {
    for (const char *sides : {"1", "4"}) {
        SCOPED_TRACE(std::string("sides ") + sides);
        std::vector<std::string> options = {"--sides", sides, "--density", "200", "--save-settings"};
        grow("hair.ac", options);
        grow("hair.glb", options);
        grow("hair.gltf", options);
        json ac = info("hair.ac"), glb = info("hair.glb"), gltf = info("hair.gltf");
        EXPECT_EQ(ac["format"], "ac");
        EXPECT_EQ(glb["format"], "glb");
        EXPECT_EQ(gltf["format"], "gltf");
        for (const json *j : {&glb, &gltf}) {
            ASSERT_EQ((*j)["objects"].size(), 2u);
            EXPECT_EQ((*j)["objects"][0]["name"], "groundtile");
            EXPECT_EQ((*j)["objects"][1]["name"], "zel");  // the hair object has no name of its own
            EXPECT_EQ((*j)["objects"][1]["data"], true);   // the settings go with it
            EXPECT_EQ((*j)["objects"][1]["lines"], ac["objects"][1]["lines"]);
        }
        if (std::string(sides) == "1") {  // lines keep their vertices as they are
            EXPECT_EQ(glb["objects"][1]["vertices"], ac["objects"][1]["vertices"]);
        }
        std::optional<std::string> problems = gltf_validator_problems({path("hair.glb"), path("hair.gltf")});
        ZEL_REQUIRE_GLTF_VALIDATOR(problems);
        EXPECT_EQ(*problems, "");
    }
}

// Ribbons have no back to hide: their material is double-sided (a viewer culls the backs of
// one-sided ones and shows half the cards); closed tubes and the tile stay one-sided.
TEST_F(FormatsTest, ribbon_hair_is_double_sided_in_gltf) {
    for (const auto &[sides, double_sided] : {std::pair{"2", true}, std::pair{"5", false}}) {
        SCOPED_TRACE(std::string("sides ") + sides);
        grow("hair.gltf", {"--sides", sides, "--density", "100"});
        const json doc = json::parse(read("hair.gltf"));
        ASSERT_EQ(doc["nodes"].size(), 2u);
        for (size_t n = 0; n < 2; ++n)
            for (const json &p : doc["meshes"][doc["nodes"][n]["mesh"].get<int>()]["primitives"])
                EXPECT_EQ(doc["materials"][p["material"].get<int>()].value("doubleSided", false), n == 1 && double_sided)
                    << doc["nodes"][n]["name"];
    }
}

TEST_F(FormatsTest, hair_grown_into_obj_is_an_object_of_its_own_with_the_materials_beside_it) {
    grow("hair.obj", {"--density", "200", "--obj-lines", "polylines"});
    grow("hair.ac", {"--density", "200"});
    EXPECT_TRUE(fs::exists(path("hair.mtl")));
    json j = info("hair.obj");
    EXPECT_EQ(j["format"], "obj");
    EXPECT_EQ(j["warnings"], json::array());
    ASSERT_EQ(j["objects"].size(), 2u);
    EXPECT_EQ(j["objects"][1]["name"], "zel");
    // Each strand is one `l` of all its vertices, and reads back as one line.
    const json hair = info("hair.ac")["objects"][1];
    EXPECT_GT(hair["lines"].get<int>(), 1);
    EXPECT_EQ(j["objects"][1]["lines"], hair["lines"]);
    EXPECT_EQ(j["objects"][1]["vertices"], hair["vertices"]);
    // By default, for importers that read two vertices of an `l`: one `l a b` per segment (3 per strand).
    grow("segments.obj", {"--density", "200"});
    EXPECT_EQ(info("segments.obj")["objects"][1]["lines"], 3 * hair["lines"].get<int>());
    // The tile's grass material comes back from the library with its colour.
    json ac = info("tile.ac");
    EXPECT_EQ(j["materials"][0]["name"], ac["materials"][0]["name"]);
    EXPECT_EQ(j["materials"][0]["rgb"], ac["materials"][0]["rgb"]);
}

TEST_F(FormatsTest, triangles_report_names_the_format) {
    grow("hair.glb", {"--density", "10"});
    ZelRun r = zel({"triangles", "hair.glb", "--select", "groundtile", "--json"});
    ASSERT_EQ(r.status, 0) << describe(r);
    json j = json::parse(r.out);
    EXPECT_EQ(j["file"], "hair.glb");
    EXPECT_EQ(j["format"], "glb");
    EXPECT_EQ(j["surfaces"].size(), 8u);  // the tile's four quads come back as triangles
}

}  // namespace
}  // namespace zel::test
