// glTF files through the model file's front door: the form taken from the file's name, buffer
// files and image URIs only from the model's own folder, and the corpus models that assimp
// exported.
#include "gltf/gltf_fixture.h"
#include "io_test_files.h"
#include "scene_snapshot.h"

#include "io/model_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace zel::host {
namespace {

using nlohmann::json;
using test::GltfFixture;
using test::objects_of;

const std::vector<float> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};

TEST(GltfReader, binary_and_json_forms_read_the_same) {
    GltfFixture f;
    f.mesh_node({{"attributes", {{"POSITION", f.positions(square)}, {"TEXCOORD_0", f.texcoords({0, 0, 1, 0, 1, 1, 0, 1})}}},
                 {"indices", f.indices({0, 1, 2, 0, 2, 3})}},
                "quad");
    Scene a, b;
    ASSERT_TRUE(load_model_text(f.gltf(), "m.gltf", a).ok);
    LoadResult r = load_model_text(f.glb(), "m.glb", b);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.format, "glb");
    EXPECT_EQ(test::first_difference(test::snapshot(a), test::snapshot(b)), "");
}

// Buffers in files beside the model: read from its folder, and from nowhere else.
TEST(GltfReader, buffer_files_are_read_only_from_the_models_folder) {
    test::TempDir dir;
    ASSERT_EQ(mkdir(dir.file("model").c_str(), 0755), 0);
    GltfFixture f;
    f.mesh_node({{"attributes", {{"POSITION", f.positions(square)}}}});
    test::write_file(dir.file("model/in side.bin"), f.bin());
    test::write_file(dir.file("outside.bin"), f.bin());
    ASSERT_EQ(symlink(dir.file("outside.bin").c_str(), dir.file("model/link.bin").c_str()), 0);
    struct Case {
        const char *uri;
        const char *error;  // empty: read
    } cases[] = {
        {"in%20side.bin", ""},
        {"./in%20side.bin", ""},
        {"missing.bin", "m.gltf: buffers[0]: 'missing.bin' cannot be opened: No such file or directory"},
        {"../outside.bin", "m.gltf: buffers[0]: '../outside.bin' is not a file in the model's folder: refused"},
        {"%2E%2E/outside.bin", "is not a file in the model's folder: refused"},
        {"link.bin", "m.gltf: buffers[0]: 'link.bin' leads out of the model's folder through a link: refused"},
        {"file:///etc/passwd", "is not a file in the model's folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uri);
        std::string path = dir.file("model/m.gltf");
        test::write_file(path, f.gltf(c.uri));
        Scene scene;
        LoadResult r = load_model(path, scene);
        if (*c.error == '\0') {
            EXPECT_TRUE(r.ok) << r.error;
        } else {
            ASSERT_FALSE(r.ok);
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
            EXPECT_EQ(r.error.rfind(path, 0), 0u) << r.error;
        }
    }
    // Absolute paths, and a model read from memory, read no file at all.
    test::write_file(dir.file("model/m.gltf"), f.gltf(dir.file("model/in side.bin")));
    Scene scene;
    EXPECT_FALSE(load_model(dir.file("model/m.gltf"), scene).ok);
    LoadResult memory = load_model_text(f.gltf("in%20side.bin"), dir.file("model/m.gltf"), scene);
    EXPECT_NE(memory.error.find("read from memory only"), std::string::npos) << memory.error;
}

// Image URIs follow the buffers' rule: a name that leaves the model's folder is refused with one
// warning (the model still reads, its surfaces untextured); a missing file is only named.
TEST(GltfReader, image_uris_are_kept_only_inside_the_models_folder) {
    test::TempDir dir;
    ASSERT_EQ(mkdir(dir.file("model").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("model/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("model/folder.png").c_str(), 0755), 0);
    test::write_file(dir.file("model/sub/in side.png"), "png");
    test::write_file(dir.file("secret.png"), "secret");
    ASSERT_EQ(symlink(dir.file("secret.png").c_str(), dir.file("model/link.png").c_str()), 0);
    ASSERT_EQ(symlink("/etc/passwd", dir.file("model/passwd.png").c_str()), 0);
    struct Case {
        const char *uri;
        const char *texture;  // the object's texture name; empty when refused
        const char *warning;  // empty when none
    } cases[] = {
        {"sub/in%20side.png", "sub/in side.png", ""},
        {"missing.png", "missing.png", ""},
        {"../secret.png", "", "images[0]: '../secret.png' is not a file in the model's folder: refused"},
        {"../../../etc/passwd", "", "is not a file in the model's folder: refused"},
        {"sub/%2E%2E/%2E%2E/secret.png", "", "is not a file in the model's folder: refused"},
        {"/etc/passwd", "", "'/etc/passwd' is not a file in the model's folder: refused"},
        {"file:///etc/passwd", "", "is not a file in the model's folder: refused"},
        {"https://example.com/x.png", "", "is not a file in the model's folder: refused"},
        {"link.png", "", "'link.png' leads out of the model's folder through a link: refused"},
        {"passwd.png", "", "leads out of the model's folder through a link: refused"},
        {"folder.png", "", "'folder.png' is not a regular file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uri);
        GltfFixture f;
        f.mesh_node({{"attributes", {{"POSITION", f.positions(square)}, {"TEXCOORD_0", f.texcoords({0, 0, 1, 0, 1, 1, 0, 1})}}},
                     {"indices", f.indices({0, 1, 2, 0, 2, 3})},
                     {"material", 0}});
        f.doc["images"] = {{{"uri", c.uri}}};
        f.doc["textures"] = {{{"source", 0}}};
        f.doc["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
        const std::string path = dir.file("model/m.gltf");
        test::write_file(path, f.gltf());
        Scene scene;
        LoadResult r = load_model(path, scene);
        ASSERT_TRUE(r.ok) << r.error;
        const Object &o = *objects_of(scene).at(0);
        EXPECT_EQ(o.texture.value_or(""), c.texture);
        if (*c.warning == '\0') {
            EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
        } else {
            ASSERT_EQ(r.warnings.size(), 1u);
            EXPECT_NE(r.warnings[0].find(c.warning), std::string::npos) << r.warnings[0];
            EXPECT_NE(r.warnings[0].find("drawn without a texture"), std::string::npos) << r.warnings[0];
        }
    }
}

// Files another program wrote: assimp's glTF export of the corpus, as .gltf with its .bin beside
// it and as .glb. Each reads without error, and with the counts assimp itself reads: a triangle
// or a segment is a face to assimp (points, which Zel leaves out with a warning, are too).
TEST(GltfReader, corpus_models_exported_by_assimp_read_with_assimps_counts) {
    std::vector<std::string> files = test::corpus_files();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << ZEL_MODELS_DIR;
    if (!test::have_assimp()) GTEST_SKIP() << "assimp (assimp-utils) is not installed";
    test::TempDir dir;
    for (const std::string &path : files) {
        const std::string name = path.substr(path.rfind('/') + 1, path.size() - path.rfind('/') - 4);
        for (const char *extension : {".gltf", ".glb"}) {
            const std::string exported = dir.file(name + extension);
            SCOPED_TRACE(exported);
            ASSERT_EQ(std::system(("assimp export '" + path + "' '" + exported + "' >/dev/null 2>&1").c_str()), 0);
            Scene scene;
            LoadResult r = load_model(exported, scene);
            ASSERT_TRUE(r.ok) << r.error;
            bool points = false;
            for (const std::string &w : r.warnings) {
                EXPECT_NE(w.find("primitives of points are not read"), std::string::npos) << w;
                points = true;
            }
            long faces = 0, vertices = 0;
            for (Object *o : objects_of(scene)) {
                vertices += long(o->vertices.size());
                for (Surface *s : o->surfaces)
                    faces += s->is_polygon() ? 1 : long(s->corner_total) - (s->type() == surface_line ? 1 : 0);
            }
            std::optional<test::AssimpCounts> counts = test::assimp_counts(exported);
            ASSERT_TRUE(counts.has_value());
            if (points) {
                EXPECT_LT(faces, counts->faces);
            } else {
                EXPECT_EQ(faces, counts->faces);
                EXPECT_EQ(vertices, counts->vertices);
            }
        }
    }
}

}  // namespace
}  // namespace zel::host
