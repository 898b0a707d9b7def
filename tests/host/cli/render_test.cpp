// `zel render` from the command line: a picture of the right size, and clear refusals.
#include "render/png_file.h"
#include "render/rasteriser.h"
#include "support/zel_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace render = zel::render;

const std::string model = std::string(ZEL_SOURCE_DIR) + "/tests/host/gui/models/head.ac";

// Runs `zel ARGS` in the bin folder; its standard output and error together.
struct Result {
    int status;
    std::string output;
};
Result zel(const std::vector<std::string> &args) {
    const zel::test::ZelRun r = zel::test::run_zel(args, ZEL_BIN_DIR);
    return {r.status, r.out + r.err};
}

TEST(RenderCommand, writes_a_picture_of_the_asked_size_with_the_model_in_it) {
    const zel::test::TempFolder folder;  // its own, so that test runs side by side do not share it
    const std::string out = (folder / "render.png").string();
    const std::vector<std::vector<std::string>> views = {
        {"--view", "front"}, {"--view", "top"}, {"--azimuth", "30", "--elevation", "-20"}, {}};
    for (const std::vector<std::string> &view : views) {
        SCOPED_TRACE(testing::PrintToString(view));
        fs::remove(out);
        std::vector<std::string> args = {"render", model, "-o", out, "--size", "160x90"};
        args.insert(args.end(), view.begin(), view.end());
        const Result r = zel(args);
        ASSERT_EQ(r.status, 0) << r.output;
        render::Image img;
        std::string error;
        ASSERT_TRUE(render::read_png(out, img, error)) << error;
        EXPECT_EQ(img.width, 160);
        EXPECT_EQ(img.height, 90);
        const render::Rgb8 background = render::to_rgb8(render::RenderOptions{}.background);
        EXPECT_EQ(img.at(0, 0), background);
        EXPECT_NE(img.at(80, 45), background);
    }
}

// Tube hair that the plug-in grew is one-sided for OpenGL, which skips the faces turned away;
// the software rasteriser draws them all. The pictures must cover the same pixels: the tubes
// wind outwards.
TEST(RenderCommand, grown_tubes_look_the_same_with_their_back_faces_skipped) {
    const fs::path dir = fs::temp_directory_path() / ("zel_render_tubes_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string tile = std::string(ZEL_SOURCE_DIR) + "/examples/groundtile.ac", grown = (dir / "tufts.ac").string();
    for (const std::string sides : {"6", "2"}) {
        SCOPED_TRACE("sides " + sides);
        Result r = zel({"grow", tile, "-o", grown, "--density", "40", "--sides", sides, "--thickness", "0.06",
                        "--length", "1", "--seed", "3", "--save-settings"});
        ASSERT_EQ(r.status, 0) << r.output;
        render::Image pictures[2];
        for (int software = 0; software < 2; ++software) {
            if (software) setenv("ZEL_RENDERER", "software", 1);
            const std::string out = (dir / ("p" + std::to_string(software) + ".png")).string();
            r = zel({"render", grown, "-o", out, "--size", "300x240", "--azimuth", "20", "--elevation", "15",
                     "--renderer", "gl"});
            unsetenv("ZEL_RENDERER");
            ASSERT_EQ(r.status, 0) << r.output;
            std::string error;
            ASSERT_TRUE(render::read_png(out, pictures[software], error)) << error;
        }
        const render::Rgb8 background = render::to_rgb8(render::RenderOptions{}.background);
        int covered[2] = {0, 0};
        for (int k = 0; k < 2; ++k)
            for (int y = 0; y < pictures[k].height; ++y)
                for (int x = 0; x < pictures[k].width; ++x) covered[k] += !(pictures[k].at(x, y) == background);
        EXPECT_GT(covered[1], 5000);
        // OpenGL smooths the edges (a few more pixels touched); faces skipped wrongly would leave
        // a tenth of the hair out.
        EXPECT_GE(covered[0], covered[1] * 98 / 100);
        EXPECT_LE(covered[0], covered[1] * 108 / 100);
    }
    fs::remove_all(dir);
}

// With no OpenGL to be had (glvnd finds no EGL vendor here), the software rasteriser draws the
// OpenGL path's picture and one line on standard error says why.
TEST(RenderCommand, without_opengl_the_software_rasteriser_draws_and_says_so_once) {
    const std::string out = (fs::temp_directory_path() / "zel_render_fallback.png").string();
    setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent-zel-vendor.json", 1);
    const zel::test::ZelRun r = zel::test::run_zel({"render", model, "-o", out, "--size", "160x90", "--renderer", "gl"},
                                                   ZEL_BIN_DIR);
    unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("zel: no OpenGL drawing (", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("the built-in software rasteriser draws instead"), std::string::npos) << r.err;
    render::Image img;
    std::string error;
    ASSERT_TRUE(render::read_png(out, img, error)) << error;
    EXPECT_NE(img.at(80, 45), render::to_rgb8(render::RenderOptions{}.background));
}

// Line hair is drawn as thick as it was grown: `zel render` reads the thickness from the
// settings block, `zel grow --render` takes it from its own --thickness, block or not.
TEST(RenderCommand, grass_grown_thicker_covers_more_of_the_picture) {
    const zel::test::TempFolder folder;
    const std::string tile = std::string(ZEL_SOURCE_DIR) + "/examples/groundtile.ac";
    const std::string grown = (folder / "grass.ac").string(), out = (folder / "grass.png").string();
    const render::Rgb8 background = render::to_rgb8(render::RenderOptions{}.background);
    for (const bool by_grow : {false, true}) {
        SCOPED_TRACE(by_grow ? "zel grow --render" : "zel render");
        // Few strands (nine rows of nine), so that they stand apart in the picture.
        long covered[2] = {0, 0};
        const char *thickness[2] = {"0.004", "0.016"};
        for (int k = 0; k < 2; ++k) {
            std::vector<std::string> grow = {"grow", tile, "-o", grown, "--density", "16", "--thickness",
                                             thickness[k], "--seed", "5", "--force"};
            const std::vector<std::string> more =
                by_grow ? std::vector<std::string>{"--render", out} : std::vector<std::string>{"--save-settings"};
            grow.insert(grow.end(), more.begin(), more.end());
            Result r = zel(grow);
            ASSERT_EQ(r.status, 0) << r.output;
            if (!by_grow) {
                r = zel({"render", grown, "-o", out, "--size", "240x160", "--view", "front", "--samples", "4"});
                ASSERT_EQ(r.status, 0) << r.output;
            }
            render::Image img;
            std::string error;
            ASSERT_TRUE(render::read_png(out, img, error)) << error;
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) {
                    const render::Rgb8 p = img.at(x, y);
                    if (by_grow)  // the hair in light blue over the green tile
                        covered[k] += std::max(0, p.b - std::max<int>(p.r, p.g / 2) - 40);
                    else  // the hair in the tile's green against the background, seen from the front
                        covered[k] += std::abs(p.r - background.r) + std::abs(p.g - background.g) +
                                      std::abs(p.b - background.b);
                }
        }
        EXPECT_GT(covered[0], 0);
        // Four times as wide: well over one and a half times the difference from the background
        // (one-pixel lines gave the same picture for both).
        EXPECT_GT(covered[1], covered[0] * 3 / 2) << covered[0];
    }
}

TEST(RenderCommand, refuses_bad_options_and_unwritable_pictures_with_a_message) {
    struct Row {
        std::vector<std::string> args;
        int status;
        const char *message;
    };
    const std::string &m = model;
    const Row rows[] = {
        {{"render", m}, 2, "missing -o OUT.png"},
        {{"render", m, "-o", "/tmp/x.png", "--view", "side"}, 2, "unknown view 'side'"},
        {{"render", m, "-o", "/tmp/x.png", "--size", "0x10"}, 2, "--size wants WIDTHxHEIGHT"},
        {{"render", m, "-o", "/tmp/x.png", "--size", "100"}, 2, "--size wants WIDTHxHEIGHT"},
        {{"render", m, "-o", "/tmp/x.png", "--elevation", "120"}, 2, "--elevation must be from -90 to 90"},
        {{"render", m, "-o", "/tmp/x.png", "--azimuth", "east"}, 2, "--azimuth wants a number"},
        {{"render", m, "-o", "/tmp/x.png", "--renderer", "software"}, 2, "--renderer wants trace or gl"},
        {{"render", m, "-o", "/tmp/x.png", "--strand-width", "0"}, 2, "--strand-width wants a width above 0"},
        {{"render", m, "-o", "/tmp/x.png", "--strand-width", "thin"}, 2, "--strand-width wants a width above 0"},
        {{"render", m, "-o", "/tmp/x.png", "--taper", "1.5"}, 2, "--taper wants a number from 0 to 1"},
        {{"render", m, "-o", "/tmp/x.png", "--samples", "0"}, 2, "--samples wants a whole number from 1 to 256"},
        {{"render", m, "-o", "/tmp/x.png", "--samples", "2.5"}, 2, "--samples wants a whole number from 1 to 256"},
        {{"render", m, "-o", "/nonexistent-zel-folder/x.png"}, 1, "cannot write /nonexistent-zel-folder/x.png"},
        {{"render", "/nonexistent-zel-folder/m.ac", "-o", "/tmp/x.png"}, 1, "zel render: "},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.args));
        const Result res = zel(r.args);
        EXPECT_EQ(res.status, r.status) << res.output;
        EXPECT_NE(res.output.find(r.message), std::string::npos) << res.output;
    }
}

}  // namespace
