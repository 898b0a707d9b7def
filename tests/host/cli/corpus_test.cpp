// Every real model file of the shared corpus goes through zel info, zel triangles --json,
// zel run and zel grow without a failure, and the JSON is well-formed. Skipped when the corpus
// is absent.
#include "support/zel_run.h"

#include <nlohmann/json.hpp>

namespace zel::test {
namespace {

std::vector<fs::path> corpus_models() {
    std::vector<fs::path> models;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(ZEL_MODELS_DIR, ec)) {
        std::string ext = e.path().extension().string();
        if (ext == ".ac" || ext == ".obj") models.push_back(e.path());
    }
    std::sort(models.begin(), models.end());
    return models;
}

TEST_F(CliTest, corpus_models_pass_info_triangles_and_run) {
    std::vector<fs::path> models = corpus_models();
    if (models.empty()) GTEST_SKIP() << "no models in " << ZEL_MODELS_DIR;
    write("walk.tcl", R"(
set n 0
foreach name [host::objects] { incr n }
if {$n != [host::object_count]} { error "objects and object_count disagree" }
host::select none
host::select all
puts "objects $n"
)");
    for (const fs::path &model : models) {
        SCOPED_TRACE(model.filename().string());
        ZelRun info = zel({"info", model.string(), "--json"});
        ASSERT_EQ(info.status, 0) << describe(info);
        nlohmann::json summary = nlohmann::json::parse(info.out);

        ZelRun triangles = zel({"triangles", model.string(), "--json"});
        ASSERT_EQ(triangles.status, 0) << describe(triangles);
        nlohmann::json j = nlohmann::json::parse(triangles.out);
        // With nothing named, every polygon surface is selected.
        EXPECT_EQ(j["surfaces"].size(), summary["totals"]["polygons"]);

        ZelRun run = zel({"run", model.string(), "walk.tcl", "-o", "copy.ac"});
        ASSERT_EQ(run.status, 0) << describe(run);
        EXPECT_EQ(run.out, "objects " + std::to_string(summary["totals"]["objects"].get<int>()) + "\n");
        // The written copy reads back with the same counts.
        ZelRun again = zel({"info", "copy.ac", "--json"});
        ASSERT_EQ(again.status, 0) << describe(again);
        EXPECT_EQ(nlohmann::json::parse(again.out)["totals"], summary["totals"]);
    }
}

// Tubes on every model, with a density for scenery units and a strand limit: zel never crashes;
// it either writes a model with one more object, which zel and assimp read back, or reports the
// plug-in's reason and writes nothing.
TEST_F(CliTest, corpus_models_grow_tubes_within_a_strand_limit) {
    std::vector<fs::path> models = corpus_models();
    if (models.empty()) GTEST_SKIP() << "no models in " << ZEL_MODELS_DIR;
    const bool have_assimp = fs::exists("/usr/bin/assimp");
    for (const fs::path &model : models) {
        SCOPED_TRACE(model.filename().string());
        fs::remove(path("hair.ac"));
        ZelRun grow = zel({"grow", model.string(), "-o", "hair.ac", "--density", "0.01", "--max-strands", "20000",
                           "--sides", "3", "--seed", "1"});
        ASSERT_TRUE(grow.status == 0 || grow.status == 1) << describe(grow);
        if (grow.status == 1) {
            EXPECT_NE(grow.err.find("no hair was made"), std::string::npos) << describe(grow);
            EXPECT_FALSE(exists("hair.ac"));
            continue;
        }
        nlohmann::json before = nlohmann::json::parse(zel({"info", model.string(), "--json"}).out);
        ZelRun info = zel({"info", "hair.ac", "--json"});
        ASSERT_EQ(info.status, 0) << describe(info);
        nlohmann::json after = nlohmann::json::parse(info.out);
        EXPECT_EQ(after["totals"]["objects"].get<int>(), before["totals"]["objects"].get<int>() + 1);
        EXPECT_GT(after["totals"]["polygons"].get<int>(), before["totals"]["polygons"].get<int>());
        if (have_assimp) {
            ZelRun assimp = run_program("/usr/bin/assimp", {"info", "hair.ac"}, dir);
            EXPECT_EQ(assimp.status, 0) << describe(assimp);
        }
    }
}

}  // namespace
}  // namespace zel::test
