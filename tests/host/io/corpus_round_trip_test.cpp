// Real files nobody here wrote: load, save, load again keeps everything, and an independent
// reader (assimp) sees the same geometry in our file as in the original.
#include "io_test_files.h"
#include "scene_snapshot.h"

#include "io/model_file.h"
#include "io/text/diagnostics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <unistd.h>

namespace zel::host {
namespace {

using test::corpus_files;
using test::first_difference;
using test::snapshot;
using test::TempDir;
using test::assimp_counts;
using test::AssimpCounts;
using test::have_assimp;

std::string base_name(const std::string &path) { return path.substr(path.rfind('/') + 1); }

TEST(CorpusRoundTrip, ac_load_save_load_keeps_everything) {
    std::vector<std::string> files = corpus_files();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << ZEL_MODELS_DIR;
    TempDir dir;
    for (const std::string &path : files) {
        SCOPED_TRACE(path);
        Scene first;
        LoadResult loaded = load_model(path, first);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        ASSERT_FALSE(first.world()->children.empty());

        std::string saved_path = dir.file(base_name(path));
        SaveResult saved = save_model(saved_path, first);
        ASSERT_TRUE(saved.ok) << saved.error;

        Scene second;
        LoadResult again = load_model(saved_path, second);
        ASSERT_TRUE(again.ok) << again.error;
        EXPECT_TRUE(again.warnings.empty()) << again.warnings.front();
        EXPECT_EQ(first_difference(snapshot(first), snapshot(second)), "");
        // Our own output is a fixed point: writing the second load beside the first gives the
        // same bytes (its texture names already start from that folder).
        const std::string again_path = dir.file("again-" + base_name(path));
        ASSERT_TRUE(save_model(again_path, second).ok);
        EXPECT_TRUE(test::read_file(again_path) == test::read_file(saved_path));
    }
}

size_t surfaces_left_out(const LoadResult &r) {
    size_t n = 0;
    for (const std::string &w : r.warnings)
        if (w.find("fewer than") != std::string::npos && w.find("left out") != std::string::npos) ++n;
    return n;
}

// The original and our file must give the same totals although the texts differ: world
// positions instead of loc, shortest floats, every optional line written our way. The one
// difference allowed is what our reader keeps out with a warning: polygons of one or two refs
// (the buoy has sixteen one-ref "points"), each one face and one or two vertices less.
TEST(CorpusRoundTrip, assimp_reads_our_file_like_the_original) {
    std::vector<std::string> files = corpus_files();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << ZEL_MODELS_DIR;
    if (!have_assimp()) GTEST_SKIP() << "assimp (assimp-utils) is not installed";
    TempDir dir;
    for (const std::string &path : files) {
        SCOPED_TRACE(path);
        Scene scene;
        LoadResult loaded = load_model(path, scene);
        ASSERT_TRUE(loaded.ok);
        ASSERT_LT(loaded.warnings.size(), io::Diagnostics::max_warnings);  // every warning counted
        long dropped = static_cast<long>(surfaces_left_out(loaded));
        std::string saved_path = dir.file(base_name(path));
        ASSERT_TRUE(save_model(saved_path, scene).ok);
        std::optional<AssimpCounts> original = assimp_counts(path);
        std::optional<AssimpCounts> ours = assimp_counts(saved_path);
        ASSERT_TRUE(original.has_value()) << "assimp cannot read the original";
        ASSERT_TRUE(ours.has_value()) << "assimp cannot read our file";
        EXPECT_EQ(ours->faces, original->faces - dropped);
        EXPECT_GE(ours->vertices, original->vertices - 2 * dropped);
        EXPECT_LE(ours->vertices, original->vertices - dropped);
    }
}

}  // namespace
}  // namespace zel::host
