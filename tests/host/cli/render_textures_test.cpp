// `zel render` draws textures found beside the model, the right way up, with OpenGL and with
// the software fallback alike; a missing texture gives one warning and an untextured surface.
#include "render/camera.h"
#include "render/png_file.h"
#include "support/zel_run.h"
#include "textures/texture_fixtures.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace render = zel::render;
using render::testing::Bytes;

// Four panels side by side, each a unit square facing the front view, u along x and v up:
// one texture each (SGI beside the model, PNG in a sub-folder, JPEG in a folder beside the
// model's, and a missing one).
const char *const textures[4] = {"quads.rgb", "sub/quads.png", "../shared_textures/quads.jpg", "missing.png"};
const float panel_x[4] = {-3.3f, -1.1f, 1.1f, 3.3f};

std::string panel_model() {
    std::string text = "AC3Db\nMATERIAL \"white\" rgb 1 1 1  amb 0.2 0.2 0.2  emis 0 0 0  spec 0 0 0  shi 1  trans 0\n"
                       "OBJECT world\nkids 4\n";
    for (int i = 0; i < 4; ++i) {
        const float x = panel_x[i];
        text += "OBJECT poly\nname \"panel" + std::to_string(i) + "\"\ntexture \"" + textures[i] + "\"\nnumvert 4\n";
        for (auto [dx, dy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
            text += std::to_string(x + 0.9f * float(dx)) + " " + std::to_string(0.9f * float(dy)) + " 0\n";
        text += "numsurf 1\nSURF 0x00\nmat 0\nrefs 4\n0 0 0\n1 1 0\n2 1 1\n3 0 1\nkids 0\n";
    }
    return text;
}

// The picture as a file shows it, top row first: top left green, top right yellow, bottom left
// red, bottom right blue. 16 x 16 so that JPEG's blocks keep the quarters clean.
enum Quarter { top_left, top_right, bottom_left, bottom_right };
const uint8_t quarter_rgb[4][3] = {{0, 200, 0}, {220, 220, 0}, {220, 0, 0}, {0, 0, 220}};

std::vector<uint8_t> quarters_top_down(int channels) {
    std::vector<uint8_t> px;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int q = (y < 8 ? 0 : 2) + (x < 8 ? 0 : 1);
            for (int c = 0; c < channels; ++c) px.push_back(c < 3 ? quarter_rgb[q][c] : 255);
        }
    return px;
}

// SGI keeps rows from the bottom up, as planes.
Bytes quarters_sgi() {
    const std::vector<uint8_t> top_down = quarters_top_down(3);
    render::testing::Planes p{16, 16, 3, std::vector<uint8_t>(16 * 16 * 3)};
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) p.data[(size_t(c) * 16 + y) * 16 + x] = top_down[((15 - y) * 16 + x) * 3 + c];
    return render::testing::encode_sgi(p, true);
}

// Which quarter colour a pixel shows (shaded, so by the ratio of its channels), or -1.
int quarter_of(render::Rgb8 p) {
    const int sum = p.r + p.g + p.b;
    if (sum < 120) return -1;
    for (int q = 0; q < 4; ++q) {
        const int qs = quarter_rgb[q][0] + quarter_rgb[q][1] + quarter_rgb[q][2];
        const int d = std::abs(p.r * qs - quarter_rgb[q][0] * sum) + std::abs(p.g * qs - quarter_rgb[q][1] * sum) +
                      std::abs(p.b * qs - quarter_rgb[q][2] * sum);
        if (d < sum * qs / 6) return q;
    }
    return -1;
}

bool greyish(render::Rgb8 p) { return p.r > 150 && std::abs(p.r - p.g) < 8 && std::abs(p.r - p.b) < 8; }

enum class Drawing { traced, opengl, software };
class RenderTextures : public ::testing::TestWithParam<Drawing> {};

TEST_P(RenderTextures, each_texture_shows_on_its_panel_the_right_way_up) {
    const bool software = GetParam() == Drawing::software;
    const std::string renderer = GetParam() == Drawing::traced ? "trace" : "gl";
    const fs::path root = fs::temp_directory_path() / ("zel_render_textures_" + std::to_string(::getpid()));
    const fs::path models = root / "models";
    fs::create_directories(models / "sub");
    fs::create_directories(root / "shared_textures");
    zel::test::write_file(models / "panels.ac", panel_model());
    ASSERT_TRUE(render::testing::write_file((models / "quads.rgb").string(), quarters_sgi()));
    ASSERT_TRUE(render::testing::write_file((models / "sub/quads.png").string(),
                                            render::testing::encode_png(16, 16, PNG_FORMAT_RGB, quarters_top_down(3))));
    ASSERT_TRUE(render::testing::write_file((root / "shared_textures/quads.jpg").string(),
                                            render::testing::encode_jpeg(16, 16, 3, quarters_top_down(3))));

    const fs::path out = root / (renderer + (software ? "-soft.png" : ".png"));
    if (software) setenv("ZEL_RENDERER", "software", 1);
    const zel::test::ZelRun r = zel::test::run_zel({"render", (models / "panels.ac").string(), "-o", out.string(),
                                                    "--size", "400x120", "--view", "front", "--renderer", renderer},
                                                   root);
    unsetenv("ZEL_RENDERER");
    ASSERT_EQ(r.status, 0) << r.err;
    // One warning, for the missing texture; and OpenGL drew unless told not to.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("cannot read the texture " + (models / "missing.png").string()), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("no OpenGL"), std::string::npos) << r.err;

    render::Image img;
    std::string error;
    ASSERT_TRUE(render::read_png(out.string(), img, error)) << error;
    render::Bounds box;
    for (float x : panel_x)
        for (float s : {-0.9f, 0.9f}) box.add({x + s, s, 0});
    const render::Camera cam = render::fit_camera(box, *render::view_named("front"), 400, 120);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(textures[i]);
        const std::pair<float, float> centres[4] = {{-0.45f, 0.45f}, {0.45f, 0.45f}, {-0.45f, -0.45f}, {0.45f, -0.45f}};
        for (int q = 0; q < 4; ++q) {
            double px = 0, py = 0;
            ASSERT_TRUE(render::project_point(cam, {panel_x[i] + centres[q].first, centres[q].second, 0}, px, py));
            const render::Rgb8 p = img.at(int(px), int(py));
            if (i == 3)
                EXPECT_TRUE(greyish(p)) << int(p.r) << " " << int(p.g) << " " << int(p.b);  // white, shaded
            else
                EXPECT_EQ(quarter_of(p), q) << int(p.r) << " " << int(p.g) << " " << int(p.b);
        }
    }
    if (!std::getenv("ZEL_KEEP_PICTURES")) fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Renderers, RenderTextures,
                         ::testing::Values(Drawing::traced, Drawing::opengl, Drawing::software), [](const auto &p) {
                             return p.param == Drawing::traced     ? "traced"
                                    : p.param == Drawing::software ? "software"
                                                                   : "opengl";
                         });

}  // namespace
