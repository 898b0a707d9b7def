// PNG files: what is written reads back the same, and failures say where and why.
#include "render/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zel::render {
namespace {

namespace fs = std::filesystem;

// The folder is shared by these tests and is not emptied, so files outlive a run and each test
// needs its own file name.
fs::path scratch(const char *name) {
    const fs::path dir = fs::temp_directory_path() / "zel_png_test";
    fs::create_directories(dir);
    return dir / name;
}

TEST(PngFile, written_picture_reads_back_unchanged) {
    Image img(7, 3);
    // The cast wraps at 256: i = 7 gives 270, stored as 14. As 37 is odd, no value repeats within
    // 256 bytes, so swapped bytes would show.
    for (size_t i = 0; i < img.rgb.size(); ++i) img.rgb[i] = uint8_t(i * 37 + 11);
    const std::string path = scratch("round.png").string();
    std::string error;
    ASSERT_TRUE(write_png(img, path, error)) << error;
    Image back;
    ASSERT_TRUE(read_png(path, back, error)) << error;
    EXPECT_EQ(back.width, 7);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.rgb, img.rgb);
}

TEST(PngFile, failures_name_the_path_and_the_reason_and_leave_no_file) {
    struct Row {
        const char *what;
        std::string path;
        Image image;
        const char *reason;
    };
    // A real folder takes the place of the output file, so opening it for writing must fail.
    const fs::path dir = scratch("dir_in_the_way");
    fs::create_directories(dir);
    // The reasons are the system's own error texts, and /dev/full is a Linux device that refuses
    // every write, so the table is tied to that platform.
    const Row rows[] = {
        {"missing folder", "/nonexistent-zel-folder/picture.png", Image(2, 2), "No such file or directory"},
        {"a folder in the way", dir.string(), Image(2, 2), "Is a directory"},
        {"an empty picture", scratch("empty.png").string(), Image(), "empty"},
        {"a full disk", "/dev/full", Image(64, 64), "No space left on device"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        std::string error;
        EXPECT_FALSE(write_png(r.image, r.path, error));
        EXPECT_NE(error.find(r.path), std::string::npos) << error;
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
    }
    // A leftover from an earlier run would also fail this check.
    EXPECT_FALSE(fs::exists(scratch("empty.png")));
}

TEST(PngFile, reading_something_else_is_refused_with_a_message) {
    const std::string path = scratch("not_a_picture.png").string();
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fputs("this is not a PNG file", f);
    // Closing flushes the buffered text, so read_png finds it on disk.
    fclose(f);
    Image img;
    std::string error;
    EXPECT_FALSE(read_png(path, img, error));
    EXPECT_NE(error.find(path), std::string::npos);
    EXPECT_FALSE(read_png("/nonexistent-zel-folder/x.png", img, error));
}

}  // namespace
}  // namespace zel::render
