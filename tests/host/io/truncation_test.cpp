// Every prefix of a valid file is read or refused with a located message, never a crash. Each
// prefix is copied into a buffer of exactly its size, so the sanitizer build sees any read past
// the end.
#include "gltf/gltf_fixture.h"
#include "io_test_files.h"

#include "io/model_file.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace zel::host {
namespace {

// Something of everything: a MAT block, a data payload with a line break, nested kids, a line.
const char *const rich_ac =
    "AC3Dc\r\n"
    "MATERIAL \"a\" rgb 1 0 0  amb 0.2 0.2 0.2  emis 0 0 0  spec 0.5 0.5 0.5  shi 10.5  trans 0\n"
    "MAT \"b\"\nrgb 0 1 0\nshi 4\nENDMAT\n"
    "OBJECT world\n"
    "kids 2\n"
    "OBJECT group\n"
    "name \"outer\"\n"
    "data 9\nline one\n\n"
    "loc 1 2 3\n"
    "kids 1\n"
    "OBJECT poly\n"
    "name \"inner\"\n"
    "rot 0 1 0  -1 0 0  0 0 1\n"
    "texture \"t.png\"\n"
    "crease 30\n"
    "numvert 4\n"
    "0 0 0\n1 0 0\n1 1 0\n0 1 -1.5e-007\n"
    "numsurf 2\n"
    "SURF 0x30\nmat 1\nrefs 4\n0 0 0\n1 1 0\n2 1 1\n3 0 1\n"
    "SURF 0x2\nrefs 2\n0 0 0\n2 0 0\n"
    "kids 0\n"
    "OBJECT poly\n"
    "name \"empty\"\n"
    "kids 0\n";

const char *const rich_obj =
    "mtllib x.mtl\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0 0.5 0.5 0.5\nv 0 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\n"
    "vn 0 0 1\n"
    "o first\nusemtl red\ns 1\n"
    "f 1/1/1 2/2/1 3/3/1\n"
    "g second\n"
    "f -4//1 -2//1 -1//1\n"
    "l 1 2 3\n";

void check_every_prefix(const std::string &text, const std::string &name, size_t step = 1) {
    for (size_t n = 0; n <= text.size(); n = n == text.size() ? n + 1 : std::min(text.size(), n + step)) {
        std::vector<char> exact(text.begin(), text.begin() + static_cast<long>(n));
        Scene scene;
        LoadResult r = load_model_text(std::string_view(exact.data(), exact.size()), name, scene);
        if (!r.ok) {
            EXPECT_EQ(r.error.rfind(name + ":", 0), 0u) << "prefix of " << n << " bytes: " << r.error;
            EXPECT_TRUE(scene.world()->children.empty()) << "prefix of " << n << " bytes";
        }
    }
}

TEST(Truncation, every_prefix_of_a_small_ac_file_is_read_or_refused) {
    check_every_prefix(rich_ac, "rich.ac");
    Scene whole;
    LoadResult r = load_model_text(rich_ac, "rich.ac", whole);
    ASSERT_TRUE(r.ok) << r.error;  // the whole file itself is fine
    EXPECT_TRUE(r.warnings.empty());
}

TEST(Truncation, every_prefix_of_a_small_obj_file_is_read_or_refused) {
    check_every_prefix(rich_obj, "rich.obj");
    Scene whole;
    EXPECT_TRUE(load_model_text(rich_obj, "rich.obj", whole).ok);
}

TEST(Truncation, every_prefix_of_a_small_gltf_file_is_read_or_refused) {
    const test::GltfFixture rich = test::rich_gltf();
    for (const auto &[text, name] : {std::pair{rich.gltf(), "rich.gltf"}, std::pair{rich.glb(), "rich.glb"}}) {
        check_every_prefix(text, name);
        Scene whole;
        LoadResult r = load_model_text(text, name, whole);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    }
}

// Seeded damage of the kinds real files show: a byte changed, a line lost or doubled, a count
// turned huge or negative. Each damaged file is read or refused with a located message.
TEST(Truncation, damaged_files_are_read_or_refused) {
    std::mt19937 random(7);
    const char *replacements[] = {"9", "-1", "4294967295", "nan", "1e39", "\"", " ", "\n", "0x", "kids 1\nOBJECT poly\n"};
    const test::GltfFixture rich = test::rich_gltf();
    for (const auto &[text, name] : {std::pair<std::string, std::string>{rich_ac, "d.ac"}, {rich_obj, "d.obj"},
                                     {rich.gltf(), "d.gltf"}, {rich.glb(), "d.glb"}}) {
        for (int round = 0; round < 1500; ++round) {
            std::string damaged = text;
            size_t at = random() % damaged.size();
            switch (random() % 4) {
            case 0: damaged[at] = static_cast<char>(random() % 256); break;
            case 1: damaged.insert(at, replacements[random() % std::size(replacements)]); break;
            case 2: {
                size_t end = damaged.find('\n', at);
                damaged.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
                break;
            }
            default: {
                size_t end = damaged.find('\n', at);
                if (end != std::string::npos) damaged.insert(end + 1, damaged.substr(at, end - at + 1));
            }
            }
            check_every_prefix(damaged, name, damaged.size());  // the whole damaged file
        }
    }
}

TEST(Truncation, sampled_prefixes_of_a_corpus_file_are_read_or_refused) {
    std::string path = std::string(ZEL_MODELS_DIR) + "/Maritime-Civilian-CruiseShip.ac";
    std::string text = test::read_file(path);
    if (text.empty()) GTEST_SKIP() << "no corpus file " << path;
    // A prime step reaches every kind of position: mid-number, mid-keyword, CR before LF.
    check_every_prefix(text, "ship.ac", 251);
}

}  // namespace
}  // namespace zel::host
