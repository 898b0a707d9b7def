// Every real model file of the shared corpus goes through zel info, zel triangles --json and
// zel run without a failure, and the JSON is well-formed. Skipped when the corpus is absent.
#include "cli_support.h"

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

}  // namespace
}  // namespace zel::test
