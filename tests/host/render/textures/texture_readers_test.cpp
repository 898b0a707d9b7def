// The texture readers: SGI images by our own reader against a plain encoder of the tests, PNG
// and JPEG through their libraries; broken files refused with the reason, never a crash.
#include "render/textures/jpeg_texture.h"
#include "render/textures/png_encode.h"
#include "render/textures/png_texture.h"
#include "render/textures/sgi_image.h"
#include "render/textures/texture_file.h"
#include "render/textures/texture_set.h"
#include "texture_fixtures.h"

#include <png.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace zel::render {
namespace {

using testing::Bytes;
namespace fs = std::filesystem;

// The process id in the path keeps test programs that run at the same time out of each other's
// files.
fs::path scratch_dir(const char *name) {
    const fs::path dir = fs::temp_directory_path() / ("zel_texture_test_" + std::to_string(::getpid())) / name;
    fs::create_directories(dir);
    return dir;
}

// Each of the 32 combinations of size, channel count and storage gets its own seed. The sizes also
// vary the header's dimension field: one channel of 1 x 1 is written as 1, one channel of 5 x 3 as
// 2, and several channels as 3.
TEST(SgiImage, every_channel_count_reads_back_verbatim_and_run_length_encoded) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1, 1}, {5, 3}, {130, 2}, {300, 7}};  // 130 and 300: runs split at 127
    uint32_t seed = 1;
    for (const Size s : sizes)
        for (int channels = 1; channels <= 4; ++channels)
            for (bool rle : {false, true}) {
                SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + ", " +
                             std::to_string(channels) + " channels, " + (rle ? "RLE" : "verbatim"));
                const testing::Planes p = testing::random_planes(s.width, s.height, channels, seed++);
                const Bytes file = testing::encode_sgi(p, rle);
                TextureImage image;
                std::string error;
                ASSERT_TRUE(read_sgi_image(file.data(), file.size(), image, error)) << error;
                EXPECT_EQ(image.width, s.width);
                EXPECT_EQ(image.height, s.height);
                EXPECT_EQ(image.rgba, testing::expected_rgba(p));
            }
}

TEST(SgiImage, rows_may_share_their_encoded_bytes) {
    // Writers point identical rows at one encoding; the reader follows each offset on its own.
    testing::Planes p{4, 3, 1, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}};
    Bytes file = testing::encode_sgi(p, true);
    // Rows 1 and 2 get row 0's start offset. The length table can stay as it is, because equal
    // rows encode to equal bytes: each is 4 7 0, three bytes long.
    for (int k = 1; k < 3; ++k)
        std::copy(file.begin() + 512, file.begin() + 516, file.begin() + 512 + k * 4);
    TextureImage image;
    std::string error;
    ASSERT_TRUE(read_sgi_image(file.data(), file.size(), image, error)) << error;
    EXPECT_EQ(image.rgba, testing::expected_rgba(p));
}

// A 3 x 2 RGB run-length file, changed by each row of the table below.
Bytes small_rle_rgb() { return testing::encode_sgi(testing::random_planes(3, 2, 3, 9), true); }

void set16(Bytes &b, size_t at, unsigned v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}
void set32(Bytes &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}
// Reads a table entry back, so that a change can reach the encoded bytes of a row through its
// start offset.
uint32_t get32(const Bytes &b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Each case damages one thing in a valid file and expects a message that names it, which also
// proves that the intended check refused the file and not some other one.
TEST(SgiImage, broken_files_are_refused_with_the_reason) {
    struct Row {
        const char *what;
        std::function<void(Bytes &)> change;
        const char *reason;
    };
    const size_t starts = 512, lengths = 512 + 6 * 4;  // six rows: two per channel
    // The offsets pick table entries: starts + 8 is row 2 and lengths + 4 is row 1. A length of
    // 0xFFFFFFFF added to a start in 32 bits would wrap to just below that start and seem to fit.
    // In the row data, 0x7F asks for 127 repeats in a row of 3, a leading 0 ends the row with no
    // pixels, and a length of 1 leaves a count without its value.
    const Row rows[] = {
        {"not the magic number", [](Bytes &b) { b[1] = 0; }, "not an SGI image"},
        {"header cut short", [](Bytes &b) { b.resize(300); }, "header is cut short"},
        {"16 bits a channel", [](Bytes &b) { b[3] = 2; }, "16-bit SGI images are not read"},
        {"unknown storage", [](Bytes &b) { b[2] = 7; }, "unknown SGI storage 7"},
        {"four dimensions", [](Bytes &b) { set16(b, 4, 4); }, "4 dimensions"},
        {"a colour map", [](Bytes &b) { set32(b, 104, 3); }, "colour-map images are not read"},
        {"five channels", [](Bytes &b) { set16(b, 10, 5); }, "5 channels"},
        {"no channels", [](Bytes &b) { set16(b, 10, 0); }, "0 channels"},
        {"no width", [](Bytes &b) { set16(b, 6, 0); }, "empty"},
        {"row tables cut short", [](Bytes &b) { b.resize(520); }, "row tables are cut short"},
        {"a row past the file", [=](Bytes &b) { set32(b, starts + 8, uint32_t(b.size()) + 1); }, "outside the file"},
        {"a row inside the header", [=](Bytes &b) { set32(b, starts, 100); }, "outside the file"},
        {"a length past the file", [=](Bytes &b) { set32(b, lengths + 4, 1u << 31); }, "outside the file"},
        {"a length that wraps", [=](Bytes &b) { set32(b, lengths + 4, 0xFFFFFFFFu); }, "outside the file"},
        {"a run past the row",
         [=](Bytes &b) { b[get32(b, starts)] = 0x7F; }, "a run of 127 pixels past its end"},
        {"a row that ends early",
         [=](Bytes &b) { b[get32(b, starts)] = 0; }, "ends after 0 of 3 pixels"},
        {"a row whose length stops short",
         [=](Bytes &b) { set32(b, lengths, 1); }, "ends inside a run"},
        {"a verbatim file cut short",
         [](Bytes &b) {
             // Storage 0 makes the reader take what follows the header as plain samples. The
             // picture needs 3 x 2 x 3 = 18 of them, and 17 remain.
             b[2] = 0;
             b.resize(512 + 17);
         },
         "pixels are cut short (17 of 18 bytes)"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // The seed is fixed, so each case starts from the same intact bytes and no change carries
        // over to the next.
        Bytes file = small_rle_rgb();
        r.change(file);
        TextureImage image;
        std::string error;
        EXPECT_FALSE(read_sgi_image(file.data(), file.size(), image, error));
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
        // A refusal must leave no partly decoded pixels behind for a caller to use.
        EXPECT_TRUE(image.rgba.empty());
    }
}

TEST(SgiImage, a_tiny_file_cannot_ask_for_more_than_the_pixel_limit) {
    Bytes file = small_rle_rgb();
    // At 65535 x 65535 the RGBA pixels would take about 17 GB, though the file is tiny. Its row
    // tables are far too short for that height as well, so the expected message shows that the
    // size is checked before the tables.
    set16(file, 6, 65535);
    set16(file, 8, 65535);
    TextureImage image;
    std::string error;
    EXPECT_FALSE(read_sgi_image(file.data(), file.size(), image, error));
    EXPECT_NE(error.find("too large (65535x65535"), std::string::npos) << error;
}

// Every prefix of a valid file is either read or refused with a reason.
void expect_every_prefix_read_or_refused(const Bytes &file) {
    // Starts at no bytes at all and ends with the whole file, so cuts fall inside signatures,
    // headers, tables and pixel data alike.
    for (size_t n = 0; n <= file.size(); ++n) {
        TextureImage image;
        std::string error;
        // Both outcomes are allowed, since a format may end in bytes that the pixels do not need.
        // What must hold is that a refusal has a reason and no pixels, and a success has four
        // bytes for every pixel.
        if (!decode_texture(file.data(), n, image, error)) {
            EXPECT_FALSE(error.empty()) << n;
            EXPECT_TRUE(image.rgba.empty()) << n;
        } else {
            EXPECT_EQ(image.rgba.size(), size_t(image.width) * image.height * 4) << n;
        }
    }
}

// Values wrap at 256, so neighbouring pixels and channels differ: in the second row, x = 5 in
// channel 0 is 200 + 90 = 290, stored as 34.
std::vector<uint8_t> gradient(int width, int height, int channels) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) pixels.push_back(uint8_t(x * 40 + y * 90 + c * 60));
    return pixels;
}

TEST(TextureFiles, every_prefix_of_each_kind_is_read_or_refused) {
    expect_every_prefix_read_or_refused(testing::encode_sgi(testing::random_planes(6, 4, 4, 3), true));
    expect_every_prefix_read_or_refused(testing::encode_sgi(testing::random_planes(6, 4, 2, 4), false));
    expect_every_prefix_read_or_refused(testing::encode_png(6, 4, PNG_FORMAT_RGBA, gradient(6, 4, 4)));
    // JPEG is lossy, but the prefix check compares only sizes and messages, so the exact pixels do
    // not matter.
    expect_every_prefix_read_or_refused(testing::encode_jpeg(16, 8, 3, gradient(16, 8, 3)));
}

TEST(PngTexture, every_colour_type_becomes_rgba_with_the_bottom_row_first) {
    // Two rows: the top one (first in the file) bright, the bottom one dark.
    struct Row {
        const char *what;
        uint32_t format;
        std::vector<uint8_t> pixels;
        std::vector<uint8_t> bottom_first;  // the RGBA the texture must hold
    };
    // The pictures are one pixel wide and two high, so a missing row flip shows directly. Grey and
    // alpha {200, 128, 10, 0} has 200 with alpha 128 on top; the texture must start with the lower
    // pixel, 10 10 10 0.
    const Row rows[] = {
        {"grey", PNG_FORMAT_GRAY, {200, 10}, {10, 10, 10, 255, 200, 200, 200, 255}},
        {"grey and alpha", PNG_FORMAT_GA, {200, 128, 10, 0}, {10, 10, 10, 0, 200, 200, 200, 128}},
        {"RGB", PNG_FORMAT_RGB, {250, 0, 5, 1, 2, 3}, {1, 2, 3, 255, 250, 0, 5, 255}},
        {"RGBA", PNG_FORMAT_RGBA, {250, 0, 5, 77, 1, 2, 3, 4}, {1, 2, 3, 4, 250, 0, 5, 77}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const Bytes file = testing::encode_png(1, 2, r.format, r.pixels);
        // The encoder returns no bytes when libpng fails, so this tells a fault in the fixture
        // from one in the reader.
        ASSERT_FALSE(file.empty());
        TextureImage image;
        std::string error;
        ASSERT_TRUE(read_png_texture(file.data(), file.size(), image, error)) << error;
        EXPECT_EQ(image.width, 1);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.rgba, r.bottom_first);
    }
}

TEST(PngTexture, sixteen_bit_and_palette_files_become_eight_bit_rgba) {
    // 16 bits: 0xFFFF and 0x0000 (libpng's simplified linear form keeps 16-bit samples).
    const std::vector<uint16_t> wide = {0xFFFF, 0, 0, 0xFFFF};
    // The simplified writer takes 16-bit samples in the machine's own byte order, so their memory
    // is passed on unchanged. Only the two extremes are used because they stay 0 and 255 under any
    // gamma conversion from linear light.
    std::vector<uint8_t> raw(reinterpret_cast<const uint8_t *>(wide.data()),
                             reinterpret_cast<const uint8_t *>(wide.data()) + wide.size() * 2);
    const Bytes file16 = testing::encode_png(2, 2, PNG_FORMAT_LINEAR_Y, raw);
    TextureImage image;
    std::string error;
    ASSERT_TRUE(read_png_texture(file16.data(), file16.size(), image, error)) << error;
    EXPECT_EQ(image.rgba, (std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255}));

    // A palette: libpng's simplified writer makes one from the colour map format.
    png_image p{};
    p.version = PNG_IMAGE_VERSION;
    p.width = 2;
    p.height = 1;
    p.format = PNG_FORMAT_RGB_COLORMAP;
    p.colormap_entries = 2;
    const uint8_t colours[] = {10, 20, 30, 200, 100, 50};
    // The indices are reversed against the colours, so a reader that ignored the map or its order
    // would not give 200 100 50 first.
    const uint8_t indices[] = {1, 0};
    png_alloc_size_t size = 0;
    ASSERT_TRUE(png_image_write_to_memory(&p, nullptr, &size, 0, indices, 0, colours));
    Bytes file(size);
    ASSERT_TRUE(png_image_write_to_memory(&p, file.data(), &size, 0, indices, 0, colours));
    // The vector was not trimmed after writing, so the length comes from size, which the second
    // call updated.
    ASSERT_TRUE(read_png_texture(file.data(), size, image, error)) << error;
    EXPECT_EQ(image.rgba, (std::vector<uint8_t>{200, 100, 50, 255, 10, 20, 30, 255}));
}

TEST(JpegTexture, colour_and_grey_pictures_keep_their_colours_and_bottom_row_first) {
    // 16 x 16: the top half red, the bottom half blue; grey: the top half light.
    std::vector<uint8_t> rgb, grey;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool top = y < 8;
            for (uint8_t v : {uint8_t(top ? 220 : 0), uint8_t(0), uint8_t(top ? 0 : 220)}) rgb.push_back(v);
            grey.push_back(top ? 200 : 40);
        }
    // Even at full quality JPEG changes samples slightly, so each colour may be off by up to 11.
    // Alpha is added by the reader and must be exactly 255.
    const auto near = [](const uint8_t *t, int r, int g, int b) {
        return std::abs(t[0] - r) < 12 && std::abs(t[1] - g) < 12 && std::abs(t[2] - b) < 12 && t[3] == 255;
    };
    TextureImage image;
    std::string error;
    const Bytes colour = testing::encode_jpeg(16, 16, 3, rgb);
    ASSERT_TRUE(read_jpeg_texture(colour.data(), colour.size(), image, error)) << error;
    ASSERT_EQ(image.width, 16);
    // Texture rows count from the bottom, so y = 2 is picture row 13, in the blue half, and y = 13
    // is picture row 2. Both lie well away from the edge between the halves, where shared chroma
    // samples can mix the colours.
    EXPECT_TRUE(near(image.texel(3, 2), 0, 0, 220));   // bottom: blue
    EXPECT_TRUE(near(image.texel(3, 13), 220, 0, 0));  // top: red
    const Bytes mono = testing::encode_jpeg(16, 16, 1, grey);
    // The image still holds the colour picture, so the reader must replace its pixels and not add
    // to them.
    ASSERT_TRUE(read_jpeg_texture(mono.data(), mono.size(), image, error)) << error;
    EXPECT_TRUE(near(image.texel(5, 1), 40, 40, 40));
    EXPECT_TRUE(near(image.texel(5, 14), 200, 200, 200));
}

TEST(JpegTexture, a_file_cut_short_is_refused) {
    const Bytes file = testing::encode_jpeg(32, 32, 3, gradient(32, 32, 3));
    TextureImage image;
    std::string error;
    // libjpeg itself treats an early end of data as a warning and fills in the rest of the
    // picture, so the reader has to turn that into a refusal.
    EXPECT_FALSE(read_jpeg_texture(file.data(), file.size() / 2, image, error));
    EXPECT_NE(error.find("cut short"), std::string::npos) << error;
}

TEST(TextureFiles, the_kind_comes_from_the_content_and_bad_files_say_why) {
    const fs::path dir = scratch_dir("files");
    const Bytes png = testing::encode_png(1, 1, PNG_FORMAT_RGB, {1, 2, 3});
    // PNG bytes under an SGI extension: reading them succeeds only if the signature, and not the
    // name, chooses the reader.
    ASSERT_TRUE(testing::write_file((dir / "named_like_sgi.rgb").string(), png));
    ASSERT_TRUE(testing::write_file((dir / "empty.png").string(), {}));
    ASSERT_TRUE(testing::write_file((dir / "text.png").string(), {'h', 'i', '\n'}));
    TextureImage image;
    std::string error;
    ASSERT_TRUE(read_texture_file((dir / "named_like_sgi.rgb").string(), image, error)) << error;
    EXPECT_EQ(image.rgba, (std::vector<uint8_t>{1, 2, 3, 255}));

    struct Row {
        std::string path;
        const char *reason;
    };
    // /dev/zero opens and reads without end, so its kind must be checked before its content is
    // loaded. The folder is likewise refused by kind, and the last two files by what they hold.
    const Row rows[] = {
        {(dir / "missing.png").string(), "No such file or directory"},
        {dir.string(), "it is a folder"},
        {"/dev/zero", "not a regular file"},
        {(dir / "empty.png").string(), "the file is empty"},
        {(dir / "text.png").string(), "not a PNG, JPEG or SGI picture"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.path);
        EXPECT_FALSE(read_texture_file(r.path, image, error));
        // Each message must give the full path before the reason, so that a user can tell which
        // texture failed.
        EXPECT_NE(error.find("cannot read the texture " + r.path + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
    }
}

TEST(TextureSet, finds_names_beside_the_model_once_and_warns_once_per_missing_texture) {
    const fs::path root = scratch_dir("set");
    fs::create_directories(root / "models" / "sub");
    fs::create_directories(root / "textures");
    const Bytes sgi = testing::encode_sgi(testing::random_planes(2, 2, 3, 5), true);
    ASSERT_TRUE(testing::write_file((root / "models" / "sub" / "a.rgb").string(), sgi));
    ASSERT_TRUE(testing::write_file((root / "textures" / "b.rgb").string(), sgi));
    ASSERT_TRUE(testing::write_file((root / "c.rgb").string(), sgi));

    // No model.ac is written here: the set needs only the folder part of the path to resolve
    // relative names. An absolute name is used as it stands.
    TextureSet set((root / "models" / "model.ac").string());
    EXPECT_NE(set.find("sub/a.rgb"), nullptr);
    EXPECT_NE(set.find("../textures/b.rgb"), nullptr);  // a shared folder beside the models
    EXPECT_NE(set.find((root / "c.rgb").string()), nullptr);
    // Equal pointers show that the second lookup returned the stored picture and did not decode
    // the file again.
    EXPECT_EQ(set.find("sub/a.rgb"), set.find("sub/a.rgb"));  // decoded once
    EXPECT_TRUE(set.take_warnings().empty());

    EXPECT_EQ(set.find("gone.png"), nullptr);
    // The repeated lookup must fail from memory without adding a second warning. The empty name
    // then brings its own, which makes two, in the order of the lookups.
    EXPECT_EQ(set.find("gone.png"), nullptr);
    EXPECT_EQ(set.find(""), nullptr);
    const std::vector<std::string> warnings = set.take_warnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find((root / "models" / "gone.png").string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("drawn without it"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("empty texture path"), std::string::npos) << warnings[1];
    // Taking the warnings also clears them, so a caller that asks after each draw reports each one
    // once.
    EXPECT_TRUE(set.take_warnings().empty());

    // A model given without a folder looks in the current folder.
    EXPECT_EQ(TextureSet("model.ac").path_of("t.png"), "t.png");
}

// An image that the model file carried is decoded from its bytes, before any file of its name;
// broken bytes give the one warning.
TEST(TextureSet, images_that_the_model_carries_are_decoded_from_memory) {
    const testing::Planes planes = testing::random_planes(3, 2, 3, 9);
    const Bytes sgi = testing::encode_sgi(planes, true);
    // The entry called hay.png holds SGI bytes, so its content must choose the decoder here too.
    const std::map<std::string, std::string> images = {{"hay.png", std::string(sgi.begin(), sgi.end())},
                                                       {"broken.png", "not an image"}};
    // The folder does not exist, so pixels can come only from the bytes passed to find.
    TextureSet set("/nonexistent/model.glb");
    std::shared_ptr<const TextureImage> hay = set.find("hay.png", &images);
    ASSERT_NE(hay, nullptr);
    EXPECT_EQ(hay->rgba, testing::expected_rgba(planes));
    EXPECT_EQ(set.find("broken.png", &images), nullptr);
    const std::vector<std::string> warnings = set.take_warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("the image 'broken.png' that the model carries"), std::string::npos) << warnings[0];
}

// SGI images go into glTF files as PNG: every kind reads back as the same pixels, the right way up.
TEST(PngEncode, any_texture_becomes_a_png_of_the_same_pixels) {
    // Both pictures have more than one row of random pixels, so rows left in SGI order would not
    // match. The two-channel one checks that grey and alpha survive the conversion.
    const testing::Planes grey_alpha = testing::random_planes(5, 3, 2, 3), rgba = testing::random_planes(4, 7, 4, 4);
    for (const testing::Planes &p : {grey_alpha, rgba}) {
        SCOPED_TRACE(p.channels);
        const Bytes sgi = testing::encode_sgi(p, false);
        std::string png, error;
        ASSERT_TRUE(texture_bytes_as_png(std::string_view(reinterpret_cast<const char *>(sgi.data()), sgi.size()), png, error))
            << error;
        TextureImage back;
        // The PNG is read back by the texture decoder, which puts the bottom row first again, so
        // the result can be compared with the planes directly.
        ASSERT_TRUE(decode_texture(reinterpret_cast<const uint8_t *>(png.data()), png.size(), back, error)) << error;
        EXPECT_EQ(back.width, p.width);
        EXPECT_EQ(back.height, p.height);
        EXPECT_EQ(back.rgba, testing::expected_rgba(p));
    }
    std::string png, error;
    // A GIF signature is none of the kinds that are read, so the conversion must fail and leave
    // the output empty.
    EXPECT_FALSE(texture_bytes_as_png("GIF89a", png, error));
    EXPECT_TRUE(png.empty());
}

}  // namespace
}  // namespace zel::render
