// The glTF writer: what it writes (nodes, meshes, materials), that it reads back bit for bit,
// and that the Khronos validator and assimp accept it.
#include "support/gltf_checks.h"
#include "io_test_files.h"
#include "scene_snapshot.h"

#include "io/model_file.h"
#include "io/gltf/gltf_writer.h"
#include "io/text/output_buffer.h"
#include "topology/triangulate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstring>

namespace zel::host {
namespace {

using nlohmann::json;
using test::bits;
using test::objects_of;

std::string gltf_bytes(Scene &scene, io::GltfForm form, std::vector<std::string> *warnings = nullptr) {
    std::string bytes;
    std::vector<std::string> w;
    {
        io::OutputBuffer out(bytes);
        io::write_gltf(scene, out, form, w);
        out.flush();
    }
    if (warnings) *warnings = w;
    return bytes;
}

json glb_json(const std::string &glb) {
    uint32_t length = 0;
    std::memcpy(&length, glb.data() + 12, 4);
    return json::parse(glb.substr(20, length));
}

// Two materials, a texture with a space in its path, a smooth quad, a two-sided triangle, an
// unnamed object of lines (an open one and a closed one, as hair is made), and a group whose
// unnamed child is a triangle.
const char *const fixture_ac =
    "AC3Db\n"
    "MATERIAL \"red\" rgb 1 0 0  amb 0.2 0.2 0.2  emis 0 0 0  spec 0.5 0.5 0.5  shi 10  trans 0.25\n"
    "MATERIAL \"grass\" rgb 0.36 0.58 0.2  amb 0.2 0.2 0.2  emis 0.1 0 0  spec 0.1 0.1 0.1  shi 128  trans 0\n"
    "OBJECT world\nkids 3\n"
    "OBJECT poly\nname \"ground\"\ntexture \"tex dir/grass.png\"\nnumvert 4\n0 0 0\n1 0 0\n1 0 -1\n0 0 -1\nnumsurf 2\n"
    "SURF 0x10\nmat 1\nrefs 4\n0 0 0\n1 1 0\n2 1 0.25\n3 0 1\n"
    "SURF 0x20\nmat 0\nrefs 3\n0 0 0\n2 1 1\n3 0 1\n"
    "kids 0\n"
    "OBJECT poly\nnumvert 7\n0 0 0\n0 1 0\n0 2 0.5\n0 3 1\n5 0 0\n6 0 0\n5 1 0\nnumsurf 2\n"
    "SURF 0x2\nmat 1\nrefs 4\n0 0 0\n1 0 0\n2 0 0\n3 0 0\n"
    "SURF 0x1\nmat 1\nrefs 3\n4 0 0\n5 0 0\n6 0 0\n"
    "kids 0\n"
    "OBJECT group\nname \"outer\"\nkids 1\n"
    "OBJECT poly\nnumvert 3\n0 0 1e-7\n1 0 0\n0 1 0\nnumsurf 1\nSURF 0x0\nmat 0\nrefs 3\n0 0 0\n1 1 0\n2 0 1\nkids 0\n";

TEST(GltfWriter, writes_a_node_per_object_with_meshes_and_materials) {
    Scene scene;
    ASSERT_TRUE(load_model_text(fixture_ac, "f.ac", scene).ok);
    std::vector<std::string> warnings;
    json doc = glb_json(gltf_bytes(scene, io::GltfForm::binary, &warnings));
    EXPECT_TRUE(warnings.empty()) << warnings.front();

    std::vector<std::string> names;
    for (const json &node : doc["nodes"]) names.push_back(node["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"ground", "zel", "outer", "zel.1"}));
    EXPECT_EQ(doc["scenes"][0]["nodes"], json({0, 1, 2}));
    EXPECT_EQ(doc["nodes"][2]["children"], json({3}));
    EXPECT_FALSE(doc["nodes"][2].contains("mesh"));

    // The ground: one triangle primitive per material (and sidedness), each with its vertices.
    const json &ground = doc["meshes"][doc["nodes"][0]["mesh"].get<int>()]["primitives"];
    ASSERT_EQ(ground.size(), 2u);
    for (const json &p : ground) {
        EXPECT_EQ(p["mode"], 4);
        EXPECT_TRUE(p["attributes"].contains("NORMAL") && p["attributes"].contains("TEXCOORD_0"));
    }
    EXPECT_EQ(doc["accessors"][ground[0]["attributes"]["POSITION"].get<int>()]["count"], 4);
    EXPECT_EQ(doc["accessors"][ground[0]["indices"].get<int>()]["count"], 6);  // the quad's two triangles
    EXPECT_EQ(doc["accessors"][ground[1]["indices"].get<int>()]["count"], 3);
    // The lines: one LINES primitive, 3 + 3 segments over the object's 7 vertices.
    const json &hair = doc["meshes"][doc["nodes"][1]["mesh"].get<int>()]["primitives"];
    ASSERT_EQ(hair.size(), 1u);
    EXPECT_EQ(hair[0]["mode"], 1);
    EXPECT_EQ(doc["accessors"][hair[0]["indices"].get<int>()]["count"], 12);
    EXPECT_EQ(doc["accessors"][hair[0]["attributes"]["POSITION"].get<int>()]["count"], 7);

    // Materials: grass with the texture, red two-sided and see-through, grass plain for lines.
    const json &grass = doc["materials"][ground[0]["material"].get<int>()];
    EXPECT_EQ(grass["name"], "grass");
    EXPECT_EQ(grass["pbrMetallicRoughness"]["roughnessFactor"], 0.0);
    EXPECT_EQ(grass["pbrMetallicRoughness"]["metallicFactor"], 0);
    EXPECT_EQ(grass["pbrMetallicRoughness"]["baseColorFactor"][1], double(0.58f));
    EXPECT_EQ(grass["emissiveFactor"][0], double(0.1f));
    const int texture = grass["pbrMetallicRoughness"]["baseColorTexture"]["index"];
    EXPECT_EQ(doc["images"][doc["textures"][texture]["source"].get<int>()]["uri"], "tex%20dir/grass.png");
    const json &red = doc["materials"][ground[1]["material"].get<int>()];
    EXPECT_EQ(red["name"], "red");
    EXPECT_EQ(red["doubleSided"], true);
    EXPECT_EQ(red["alphaMode"], "BLEND");
    EXPECT_EQ(red["pbrMetallicRoughness"]["baseColorFactor"][3], 0.75);
    EXPECT_EQ(red["pbrMetallicRoughness"]["roughnessFactor"], 1 - 10.0 / 128);
    // The lines' grass has no texture: a material of its own, with a name of its own.
    const json &plain = doc["materials"][hair[0]["material"].get<int>()];
    EXPECT_FALSE(plain["pbrMetallicRoughness"].contains("baseColorTexture"));
    EXPECT_EQ(plain["name"], "grass (plain)");
    EXPECT_EQ(doc["materials"].size(), 4u);  // and the outer triangle's red, one-sided
}

// glTF lines carry positions only: texture coordinates on lines are said to be dropped, once.
TEST(GltfWriter, texture_coordinates_of_lines_are_named_as_dropped) {
    for (const auto &[uv, warned] : {std::pair{"0 0", false}, std::pair{"0.5 1", true}}) {
        const std::string ac = std::string("AC3Db\nOBJECT world\nkids 1\nOBJECT poly\nnumvert 2\n0 0 0\n1 0 0\nnumsurf 2\n") +
                               "SURF 0x2\nrefs 2\n0 0 0\n1 " + uv + "\nSURF 0x2\nrefs 2\n1 " + uv + "\n0 0 0\nkids 0\n";
        Scene scene;
        ASSERT_TRUE(load_model_text(ac, "l.ac", scene).ok);
        std::vector<std::string> warnings;
        gltf_bytes(scene, io::GltfForm::binary, &warnings);
        EXPECT_EQ(warnings, warned ? std::vector<std::string>{"lines with texture coordinates are written without them "
                                                              "(glTF lines here carry positions only)"}
                                   : std::vector<std::string>{})
            << uv;
    }
}

// Importers match materials by name: every glTF material has its own, whatever the scene's
// materials are called and however often one is used with another texture or sidedness.
TEST(GltfWriter, every_material_has_a_name_of_its_own) {
    const char *ac =
        "AC3Db\n"
        "MATERIAL \"m\" rgb 1 0 0  amb 0 0 0  emis 0 0 0  spec 0 0 0  shi 0  trans 0\n"
        "MATERIAL \"m\" rgb 0 1 0  amb 0 0 0  emis 0 0 0  spec 0 0 0  shi 0  trans 0\n"
        "MATERIAL \"m (plain)\" rgb 0 0 1  amb 0 0 0  emis 0 0 0  spec 0 0 0  shi 0  trans 0\n"
        "OBJECT world\nkids 2\n"
        "OBJECT poly\nname \"a\"\ntexture \"t/a.png\"\nnumvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 2\n"
        "SURF 0x0\nmat 0\nrefs 3\n0 0 0\n1 0 0\n2 0 0\n"
        "SURF 0x20\nmat 0\nrefs 3\n0 0 0\n2 0 0\n1 0 0\n"
        "kids 0\n"
        "OBJECT poly\nname \"b\"\nnumvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 3\n"
        "SURF 0x0\nmat 0\nrefs 3\n0 0 0\n1 0 0\n2 0 0\n"
        "SURF 0x0\nmat 1\nrefs 3\n0 0 0\n1 0 0\n2 0 0\n"
        "SURF 0x0\nmat 2\nrefs 3\n0 0 0\n1 0 0\n2 0 0\n"
        "kids 0\n";
    Scene scene;
    ASSERT_TRUE(load_model_text(ac, "f.ac", scene).ok);
    json doc = glb_json(gltf_bytes(scene, io::GltfForm::binary));
    std::vector<std::string> names;
    for (const json &m : doc["materials"]) names.push_back(m["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"m", "m (a.png, two-sided)", "m (plain)", "m 2", "m (plain) (plain)"}));
}

// Every corner's position as the writer's triangles and lines see it, as bits, sorted.
std::vector<std::array<uint32_t, 3>> corner_positions(Scene &scene, Object &o, bool lines) {
    std::vector<std::array<uint32_t, 3>> out;
    auto add = [&](const HostCorner &c) {
        out.push_back({bits(c.vertex->position.x), bits(c.vertex->position.y), bits(c.vertex->position.z)});
    };
    for (Surface *s : o.surfaces) {
        if (lines && s->is_line()) {
            for (HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next) add(*static_cast<HostCorner *>(cell->data));
        } else if (!lines && s->is_polygon()) {
            const TriangleCache &t = triangulate(scene, *s);
            for (size_t i = 0; i < t.count; ++i)
                for (const HostCorner &c : t.triangles[i].corners) add(c);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A scene written as .glb and read back has the same objects in the same tree, every line
// vertex in its place and every triangle corner at the same position, bit for bit.
void expect_same_geometry(Scene &original, Scene &back) {
    std::vector<Object *> a = objects_of(original), b = objects_of(back);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i]->name);
        EXPECT_EQ(a[i]->children.size(), b[i]->children.size());
        EXPECT_EQ(corner_positions(original, *a[i], true), corner_positions(back, *b[i], true));
        EXPECT_EQ(corner_positions(original, *a[i], false), corner_positions(back, *b[i], false));
        size_t line_vertices = 0;
        for (Surface *s : a[i]->surfaces) line_vertices += s->is_line();
        if (line_vertices != 0) {  // lines are written over the object's own vertices, in order
            ASSERT_GE(b[i]->vertices.size(), a[i]->vertices.size());
            for (size_t k = 0; k < a[i]->vertices.size(); ++k)
                EXPECT_EQ(std::memcmp(&a[i]->vertices[k]->rec.position, &b[i]->vertices[k]->rec.position, 12), 0) << k;
        }
    }
}

TEST(GltfWriter, written_and_read_back_keeps_positions_bit_for_bit) {
    Scene scene;
    ASSERT_TRUE(load_model_text(fixture_ac, "f.ac", scene).ok);
    for (auto [form, name] : {std::pair{io::GltfForm::binary, "back.glb"}, std::pair{io::GltfForm::json, "back.gltf"}}) {
        SCOPED_TRACE(name);
        Scene back;
        LoadResult r = load_model_text(gltf_bytes(scene, form), name, back);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
        expect_same_geometry(scene, back);
        std::vector<Object *> objs = objects_of(back);
        EXPECT_EQ(objs[1]->surfaces.size(), 2u);  // the open line and the closed line, whole again
        EXPECT_EQ(objs[1]->surfaces[1]->type(), uint32_t(surface_closed_line));
        EXPECT_EQ(objs[0]->texture, std::optional<std::string>("tex dir/grass.png"));
        EXPECT_EQ(back.materials[objs[0]->surfaces[0]->material].shi, 128);
    }
}

// Polygons of every kind the triangulation meets (triangles, convex and concave quads,
// pentagons, ones without area), lines among them and two materials: the bytes that one thread
// writes, for every thread count and block of surfaces.
TEST(GltfWriter, every_thread_count_writes_the_bytes_of_one) {
    std::string ac = "AC3Db\n"
                     "MATERIAL \"a\" rgb 1 0 0  amb 0 0 0  emis 0 0 0  spec 0 0 0  shi 1  trans 0\n"
                     "MATERIAL \"b\" rgb 0 1 0  amb 0 0 0  emis 0 0 0  spec 0 0 0  shi 1  trans 0\n"
                     "OBJECT world\nkids 1\nOBJECT poly\nname \"grid\"\n";
    const int side = 30;
    ac += "numvert " + std::to_string(side * side) + "\n";
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            ac += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string((x * 7 + y * 3) % 5 * 0.1) + "\n";
    std::string surfaces;
    int count = 0;
    auto surface = [&](const char *flags, int material, std::initializer_list<int> corners) {
        surfaces += std::string("SURF ") + flags + "\nmat " + std::to_string(material) + "\nrefs " +
                    std::to_string(corners.size()) + "\n";
        for (int c : corners) surfaces += std::to_string(c) + " 0.25 0.5\n";
        ++count;
    };
    for (int y = 0; y + 2 < side; y += 2)
        for (int x = 0; x + 2 < side; x += 2) {
            const int a = y * side + x, k = (x + y) / 2;
            switch (k % 6) {
            case 0: surface("0x10", k % 2, {a, a + 1, a + side + 1, a + side}); break;          // convex quad
            case 1: surface("0x00", k % 2, {a, a + 2, a + side + 1, a + 2 * side + 2}); break;  // concave
            case 2: surface("0x10", 1, {a, a + 1, a + side}); break;
            case 3: surface("0x00", 0, {a, a + 2, a + side + 2, a + 2 * side + 1, a + side}); break;
            case 4: surface("0x00", 0, {a, a + 1, a + 2}); break;  // no area
            case 5: surface("0x02", 1, {a, a + 1, a + side + 1}); break;  // a line
            }
        }
    ac += "numsurf " + std::to_string(count) + "\n" + surfaces + "kids 0\n";
    Scene scene;
    ASSERT_TRUE(load_model_text(ac, "grid.ac", scene).ok);
    for (const io::GltfForm form : {io::GltfForm::binary, io::GltfForm::json}) {
        auto bytes = [&](const io::ParallelPlan &plan) {
            std::string out;
            std::vector<std::string> warnings;
            io::OutputBuffer buffer(out);
            io::write_gltf(scene, buffer, form, warnings, nullptr, plan);
            buffer.flush();
            return out;
        };
        const std::string one = bytes(io::ParallelPlan{.threads = 1});
        for (const io::ParallelPlan &plan : {io::ParallelPlan{.threads = 2, .surfaces_per_block = 1},
                                             io::ParallelPlan{.threads = 3, .surfaces_per_block = 7},
                                             io::ParallelPlan{.threads = 8, .surfaces_per_block = 2},
                                             io::ParallelPlan{.threads = 8}})
            EXPECT_TRUE(bytes(plan) == one) << plan.threads << " threads, blocks of " << plan.surfaces_per_block;
    }
}

TEST(GltfWriter, the_data_field_goes_with_the_node) {
    Scene scene;
    ASSERT_TRUE(load_model_text("AC3Db\nOBJECT world\nkids 1\nOBJECT poly\nname \"h\"\ndata 12\nline one\n\"2\"\nkids 0\n",
                                "d.ac", scene).ok);
    Scene back;
    ASSERT_TRUE(load_model_text(gltf_bytes(scene, io::GltfForm::binary), "d.glb", back).ok);
    EXPECT_EQ(objects_of(back).at(0)->data, std::optional<std::string>("line one\n\"2\""));

    // Bytes that JSON cannot hold are not written, with a warning; the file still reads.
    objects_of(scene)[0]->data = std::string("\xff\xfe", 2);
    objects_of(scene)[0]->name = "caf\xe9";
    std::vector<std::string> warnings;
    Scene again;
    ASSERT_TRUE(load_model_text(gltf_bytes(scene, io::GltfForm::binary, &warnings), "d.glb", again).ok);
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_FALSE(objects_of(again).at(0)->data);
}

TEST(GltfWriter, corpus_models_read_back_bit_for_bit_and_pass_the_validator) {
    std::vector<std::string> files = test::corpus_files();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << ZEL_MODELS_DIR;
    test::TempDir dir;
    std::vector<std::string> written;
    for (const std::string &path : files) {
        SCOPED_TRACE(path);
        Scene scene;
        ASSERT_TRUE(load_model(path, scene).ok);
        std::string name = path.substr(path.rfind('/') + 1);
        std::string out = dir.file(name.substr(0, name.size() - 3) + ".glb");
        SaveResult saved = save_model(out, scene);
        ASSERT_TRUE(saved.ok) << saved.error;
        written.push_back(out);
        Scene back;
        LoadResult r = load_model(out, back);
        ASSERT_TRUE(r.ok) << r.error;
        // Objects without surfaces of a kind the format keeps (a world's light, say) are still nodes.
        expect_same_geometry(scene, back);
    }
    std::optional<std::string> problems = zel::test::gltf_validator_problems(written);
    ZEL_REQUIRE_GLTF_VALIDATOR(problems);
    EXPECT_EQ(*problems, "");
}

// assimp counts a triangle or a segment as a face; every glTF vertex once.
TEST(GltfWriter, assimp_reads_the_counts_we_wrote) {
    if (!test::have_assimp()) GTEST_SKIP() << "assimp (assimp-utils) is not installed";
    Scene scene;
    ASSERT_TRUE(load_model_text(fixture_ac, "f.ac", scene).ok);
    test::TempDir dir;
    for (const char *name : {"f.glb", "f.gltf"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(save_model(dir.file(name), scene).ok);
        std::optional<test::AssimpCounts> counts = test::assimp_counts(dir.file(name));
        ASSERT_TRUE(counts.has_value());
        // Triangles: 2 + 1 of the ground, 1 of the inner object; segments: 3 + 3.
        EXPECT_EQ(counts->faces, 4 + 6);
        // The ground's corners: its quad's four, and its other triangle's three (of another
        // material); the lines' seven; the inner triangle's three.
        EXPECT_EQ(counts->vertices, 4 + 3 + 7 + 3);
    }
    std::optional<std::string> problems = zel::test::gltf_validator_problems({dir.file("f.glb"), dir.file("f.gltf")});
    ZEL_REQUIRE_GLTF_VALIDATOR(problems);
    EXPECT_EQ(*problems, "");
}

}  // namespace
}  // namespace zel::host
