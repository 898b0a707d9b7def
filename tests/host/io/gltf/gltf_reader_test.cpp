// The glTF reader on texts in memory: node transforms, primitive modes, accessor forms,
// materials, unsupported parts, and broken files refused with a message that says where.
#include "gltf_fixture.h"
#include "gltf_test_support.h"
#include "host/io/scene_snapshot.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace zel::host {
namespace {

using nlohmann::json;
using test::GltfFixture;
using test::objects_of;

// Flattens the vertices to x y z in the object's own order, so vertex i starts at element 3 * i.
std::vector<float> positions_of(const Object &o) {
    std::vector<float> out;
    for (const Vertex *v : o.vertices) out.insert(out.end(), {v->rec.position.x, v->rec.position.y, v->rec.position.z});
    return out;
}

// Each surface as its type and vertex indices: "p 0 1 2", "l 0 1", "c 0 1 2".
std::vector<std::string> surfaces_of(const Object &o) {
    std::vector<std::string> out;
    // Corners point at the inner `rec`, not at the Vertex around it, so the map is keyed by that
    // address. `at` throws when a corner refers to a vertex that this object doesn't hold, so a
    // stray pointer can't pass as index 0.
    std::unordered_map<const HostVertex *, size_t> index;
    for (size_t i = 0; i < o.vertices.size(); ++i) index[&o.vertices[i]->rec] = i;
    for (const Surface *s : o.surfaces) {
        // The polygon test comes first; only what is no polygon is told apart as a closed or an
        // open line.
        std::string text = s->is_polygon() ? "p" : s->type() == surface_closed_line ? "c" : "l";
        for (HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next)
            text += " " + std::to_string(index.at(static_cast<HostCorner *>(cell->data)->vertex));
        out.push_back(text);
    }
    return out;
}

// Counter-clockwise seen from +z, so 0 1 2 and 0 2 3 split it into two triangles facing the same
// way.
const std::vector<float> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};

// Writes the fixture as it stands at the call, so edits to `doc` must come before it. The name
// "m.gltf" is what expected messages start with.
LoadResult load_gltf(const GltfFixture &f, Scene &scene) { return test::load_gltf_text(f.gltf(), io::GltfForm::json, "m.gltf", scene); }

// Winding and corner order are part of what is checked, since surfaces are compared as text. In
// the strip 0 1 3 2 the second triple 1 3 2 is turned to 1 2 3, so both triangles face the same
// way. The strip 0 1 2 2 3 3 has four triples, and only 0 1 2 has three different indices. A fan
// names its centre last. Among lines, 0-1 and 1-2 join because one starts where the other ends,
// while 3-0 starts afresh.
TEST(GltfReader, primitive_modes_give_polygons_and_lines) {
    // Without indices the four vertices are taken in order: 0 1 2 makes a triangle, and vertex 3
    // is left over, hence the expected warning.
    struct Case {
        const char *what;
        int mode;
        std::vector<uint32_t> indices;  // empty: unindexed
        std::vector<std::string> surfaces;
        bool warns = false;
    } cases[] = {
        {"triangles", 4, {0, 1, 2, 0, 2, 3}, {"p 0 1 2", "p 0 2 3"}},
        {"unindexed triangles with one index left over", 4, {}, {"p 0 1 2"}, true},
        {"strip: every other triangle turned", 5, {0, 1, 3, 2}, {"p 0 1 3", "p 1 2 3"}},
        {"strip: degenerate joining triangles left out", 5, {0, 1, 2, 2, 3, 3}, {"p 0 1 2"}},
        {"fan around the first index", 6, {0, 1, 2, 3}, {"p 1 2 0", "p 2 3 0"}},
        {"lines: continuing segments joined", 1, {0, 1, 1, 2, 3, 0}, {"l 0 1 2", "l 3 0"}},
        {"lines: a chain back to its start is closed", 1, {0, 1, 1, 2, 2, 0}, {"c 0 1 2"}},
        {"line strip", 3, {0, 1, 2, 3}, {"l 0 1 2 3"}},
        {"line loop", 2, {3, 2, 1}, {"c 3 2 1"}},
        {"points are skipped", 0, {0, 1}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GltfFixture f;
        json primitive = {{"attributes", {{"POSITION", f.positions(square)}}}, {"mode", c.mode}};
        // The key is left out altogether for an empty list, because an accessor of no indices
        // would not be the same as an unindexed primitive.
        if (!c.indices.empty()) primitive["indices"] = f.indices(c.indices);
        f.mesh_node(primitive, "m");
        Scene scene;
        LoadResult r = load_gltf(f, scene);
        ASSERT_TRUE(r.ok) << r.error;
        // The first warning is printed only when there is one; indexing an empty list while
        // reporting a missing warning would be undefined.
        EXPECT_EQ(!r.warnings.empty(), c.warns) << (r.warnings.empty() ? "" : r.warnings[0]);
        ASSERT_EQ(objects_of(scene).size(), 1u);
        EXPECT_EQ(surfaces_of(*objects_of(scene)[0]), c.surfaces);
        // Vertices that no surface uses stay: the loop 3 2 1 still has all four. Only when the
        // primitive is skipped, as for points, is the object left without vertices.
        EXPECT_EQ(positions_of(*objects_of(scene)[0]), c.surfaces.empty() ? std::vector<float>{} : square);
    }
}

TEST(GltfReader, index_types_of_every_width_read_alike) {
    for (int type : {5121, 5123, 5125}) {
        SCOPED_TRACE(type);
        GltfFixture f;
        std::string bytes;
        // Each index is written lowest byte first in 1, 2 or 4 bytes, so the six take 6, 12 or 24
        // bytes; 3 becomes 03 00 in the two-byte case. The bytes go in through `view_bytes`
        // because `indices()` writes 32-bit values only.
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            for (int b = 0; b < (type == 5121 ? 1 : type == 5123 ? 2 : 4); ++b) bytes += char((i >> (8 * b)) & 0xFF);
        int ix = f.accessor(f.view_bytes(bytes), type, 6, "SCALAR");
        f.mesh_node({{"attributes", {{"POSITION", f.positions(square)}}}, {"indices", ix}});
        Scene scene;
        LoadResult r = load_gltf(f, scene);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(surfaces_of(*objects_of(scene)[0]), (std::vector<std::string>{"p 0 1 2", "p 0 2 3"}));
    }
}

TEST(GltfReader, node_transforms_of_each_kind_compose_into_world_positions) {
    // A quaternion holds the sine and cosine of half the angle; for 90 degrees both are sqrt(0.5).
    const double s = std::sqrt(0.5);
    // The expected points show the order of steps. With all three on one node, (1,0,0) is scaled
    // to (3,0,0), turned to (0,3,0) and moved to (0,3,5); turning before scaling would give
    // (0,1,5). For parent then child, the child moves x from 1 to 2, and the parent doubles it to
    // 4 and adds 10, giving 14.
    struct Case {
        const char *what;
        json parent, child;  // node properties
        std::vector<float> expected;  // the child's vertex (1, 0, 0) in the world
    } cases[] = {
        {"none", json::object(), json::object(), {1, 0, 0}},
        {"translation", {{"translation", {1, 2, 3}}}, json::object(), {2, 2, 3}},
        {"rotation about z by 90 degrees", json::object(), {{"rotation", {0, 0, s, s}}}, {0, 1, 0}},
        {"scale", json::object(), {{"scale", {2, 3, 4}}}, {2, 0, 0}},
        {"translation, rotation and scale: scale first", json::object(),
         {{"translation", {0, 0, 5}}, {"rotation", {0, 0, s, s}}, {"scale", {3, 1, 1}}}, {0, 3, 5}},
        {"matrix, column by column", json::object(),
         {{"matrix", {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1}}}, {0, 1, 5}},
        {"parent then child", {{"translation", {10, 0, 0}}, {"scale", {2, 2, 2}}}, {{"translation", {1, 0, 0}}},
         {14, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GltfFixture f;
        // The other two vertices only complete a triangle; the first one is what the test
        // compares.
        int child = f.mesh_node({{"attributes", {{"POSITION", f.positions({1, 0, 0, 0, 0, 0, 0, 0, 1})}}}}, "child");
        // Names the parent before it exists: it is pushed below as node 1. The child must leave
        // the root list, since it is reached through the parent.
        f.doc["scenes"][0]["nodes"] = {1};
        json parent = c.parent;
        parent["name"] = "parent";
        parent["children"] = {child};
        f.doc["nodes"].push_back(parent);
        // Keys are added one by one so that the mesh and the name which `mesh_node` gave the node
        // stay in place.
        for (auto &[key, value] : c.child.items()) f.doc["nodes"][0][key] = value;
        Scene scene;
        LoadResult r = load_gltf(f, scene);
        ASSERT_TRUE(r.ok) << r.error;
        std::vector<Object *> objs = objects_of(scene);
        ASSERT_EQ(objs.size(), 2u);
        // The parent is listed before its child, and a node without a mesh still becomes an
        // object, a group.
        EXPECT_EQ(objs[0]->name, "parent");
        EXPECT_EQ(objs[0]->kind, ObjectKind::group);
        EXPECT_EQ(objs[1]->name, "child");
        std::vector<float> p = positions_of(*objs[1]);
        // Compared with a tolerance because the rotations go through a rounded square root.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[size_t(i)], c.expected[size_t(i)], 1e-6) << i;
    }
}

TEST(GltfReader, sparse_interleaved_and_normalised_accessors_read_as_the_format_says) {
    GltfFixture f;
    // Interleaved: x y z u v per vertex, 20 bytes apart.
    std::vector<float> interleaved = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0.25f};
    // One view serves two accessors: the stride of 20 bytes is five floats, and the texture
    // coordinates start at byte 12, after x y z.
    int view = f.view(interleaved, 20);
    int position = f.accessor(view, 5126, 3, "VEC3");
    int texcoord = f.accessor(view, 5126, 3, "VEC2", 12);
    // Sparse: vertex 1 moved to (5, 6, 7).
    f.doc["accessors"][size_t(position)]["sparse"] = {
        {"count", 1},
        {"indices", {{"bufferView", f.view(std::vector<uint16_t>{1, 0})}, {"componentType", 5123}}},
        {"values", {{"bufferView", f.view(std::vector<float>{5, 6, 7})}}}};
    // There are no indices, so the corners follow the vertices 0 1 2 and the coordinates below can
    // be compared in that order.
    f.mesh_node({{"attributes", {{"POSITION", position}, {"TEXCOORD_0", texcoord}}}});
    // Normalised unsigned bytes as texture coordinates, and zeros with a sparse value.
    int bytes_uv = f.accessor(f.view(std::vector<uint8_t>{0, 255, 51, 0, 255, 255, 0, 0}), 5121, 3, "VEC2", 0, true);
    // With no view the base is all zeros, and the one sparse entry sets vertex 2 to (0,0,9).
    int zeros = f.accessor(-1, 5126, 3, "VEC3");
    f.doc["accessors"][size_t(zeros)]["sparse"] = {
        {"count", 1},
        {"indices", {{"bufferView", f.view(std::vector<uint8_t>{2, 0, 0, 0})}, {"componentType", 5121}}},
        {"values", {{"bufferView", f.view(std::vector<float>{0, 0, 9})}}}};
    f.mesh_node({{"attributes", {{"POSITION", zeros}, {"TEXCOORD_0", bytes_uv}}}});
    Scene scene;
    LoadResult r = load_gltf(f, scene);
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<Object *> objs = objects_of(scene);
    ASSERT_EQ(objs.size(), 2u);
    // Vertex 1 shows the sparse value in place of the (1,0,0) in the interleaved view; its
    // neighbours keep theirs.
    EXPECT_EQ(positions_of(*objs[0]), (std::vector<float>{0, 0, 0, 5, 6, 7, 1, 1, 0}));
    EXPECT_EQ(positions_of(*objs[1]), (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 9}));
    // Texture coordinates are kept on the corners, not on the vertices, so they are collected
    // along the surface's corner list.
    auto uvs = [](const Surface &s) {
        std::vector<float> out;
        for (HostList *cell = s.rec.corners; cell != nullptr; cell = cell->next)
            out.insert(out.end(), {static_cast<HostCorner *>(cell->data)->u, static_cast<HostCorner *>(cell->data)->v});
        return out;
    };
    // The format's t runs down the image: v = 1 - t.
    EXPECT_EQ(uvs(*objs[0]->surfaces.at(0)), (std::vector<float>{0, 1, 1, 1, 1, 0.75f}));
    // The bytes (0,255), (51,0), (255,255) divided by 255 are (0,1), (0.2,0), (1,1), and turning t
    // round gives these pairs. The last two bytes of the view are filler outside the count of
    // three.
    EXPECT_EQ(uvs(*objs[1]->surfaces.at(0)), (std::vector<float>{0, 0, 0.2f, 1, 1, 0}));
}

TEST(GltfReader, materials_keep_colour_transparency_shininess_and_texture_name) {
    GltfFixture f;
    // The numbers are fractions that binary floats hold exactly, so the results can be compared
    // with EXPECT_EQ instead of a tolerance.
    f.doc["materials"] = {{{"name", "grass"},
                           {"pbrMetallicRoughness",
                            {{"baseColorFactor", {0.25, 0.5, 1, 0.75}},
                             {"roughnessFactor", 0.921875},
                             {"baseColorTexture", {{"index", 0}}}}},
                           {"alphaMode", "BLEND"},
                           {"doubleSided", true}}};
    f.doc["textures"] = {{{"source", 0}}};
    // The expected texture name has a space where this has %20: the URI is decoded on loading.
    f.doc["images"] = {{{"uri", "grass%20blades.png"}}};
    int p = f.positions(square);
    f.mesh_node({{"attributes", {{"POSITION", p}}}, {"material", 0}, {"indices", f.indices({0, 1, 2})}});
    // Names no material, so its surface must get the default one, which follows the file's own at
    // index 1.
    f.mesh_node({{"attributes", {{"POSITION", p}}}, {"indices", f.indices({0, 2, 3})}});
    Scene scene;
    LoadResult r = load_gltf(f, scene);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(scene.materials.size(), 2u);  // the file's, and a default one for the second mesh
    const Material &m = scene.materials[0];
    EXPECT_EQ(m.name, "grass");
    EXPECT_EQ(std::vector<float>(m.rgb, m.rgb + 3), (std::vector<float>{0.25f, 0.5f, 1}));
    // Transparency is the opposite of the alpha in the fourth factor: 1 - 0.75 = 0.25.
    EXPECT_EQ(m.trans, 0.25f);
    EXPECT_EQ(m.shi, 10.0f);
    std::vector<Object *> objs = objects_of(scene);
    // The name is reached from the material through texture 0 to image 0, and ends up on the
    // object rather than on the Material.
    EXPECT_EQ(objs[0]->texture, std::optional<std::string>("grass blades.png"));
    EXPECT_EQ(objs[0]->surfaces[0]->material, 0u);
    EXPECT_TRUE(objs[0]->surfaces[0]->flags & surface_two_sided_flag);
    EXPECT_EQ(objs[1]->surfaces[0]->material, 1u);
    EXPECT_FALSE(objs[1]->texture);
}

TEST(GltfReader, primitives_sharing_positions_share_vertices) {
    GltfFixture f;
    int p = f.positions(square);
    f.mesh_node({{"attributes", {{"POSITION", p}}}, {"indices", f.indices({0, 1, 2})}});
    // Added to the mesh directly, because `mesh_node` would make a second mesh and node. Both
    // primitives name accessor `p`, which is what lets them share.
    f.doc["meshes"][0]["primitives"].push_back({{"attributes", {{"POSITION", p}}}, {"indices", f.indices({2, 3})}, {"mode", 1}});
    Scene scene;
    LoadResult r = load_gltf(f, scene);
    ASSERT_TRUE(r.ok) << r.error;
    Object &o = *objects_of(scene).at(0);
    // Four, not eight: the line's 2 and 3 are the same vertices that the triangle's numbering
    // uses.
    EXPECT_EQ(o.vertices.size(), 4u);
    EXPECT_EQ(surfaces_of(o), (std::vector<std::string>{"p 0 1 2", "l 2 3"}));
}

TEST(GltfReader, the_default_scene_is_read_else_the_first_else_every_root_node) {
    GltfFixture f;
    int p = f.positions(square);
    f.mesh_node({{"attributes", {{"POSITION", p}}}, {"indices", f.indices({0, 1, 2})}}, "a");
    f.mesh_node({{"attributes", {{"POSITION", p}}}, {"indices", f.indices({0, 1, 2})}}, "b");
    // One node per scene, so the object names alone tell which scene was read.
    f.doc["scenes"] = {{{"nodes", {0}}}, {{"nodes", {1}}}};
    // Puts the error, the object names and the first warning into one string, so an expected plain
    // "b" also demands that nothing was warned about.
    auto names = [](GltfFixture &fixture) {
        Scene scene;
        LoadResult r = load_gltf(fixture, scene);
        std::string out = r.ok ? "" : r.error;
        for (Object *o : objects_of(scene)) out += o->name;
        if (!r.warnings.empty()) out += " (" + r.warnings[0] + ")";
        return out;
    };
    f.doc["scene"] = 1;
    EXPECT_EQ(names(f), "b");
    // The edits build on each other: first the default scene goes, then the whole list, and each
    // step leaves the reader one choice fewer.
    f.doc.erase("scene");
    EXPECT_EQ(names(f), "a");
    f.doc.erase("scenes");
    EXPECT_EQ(names(f), "ab (m.gltf: the file has no scene: every node that is no other node's child is read)");
}

TEST(GltfReader, unsupported_parts_warn_and_the_geometry_is_still_read) {
    GltfFixture f;
    int p = f.positions(square);
    // Colours and widths are no part of a scene: named once, however many primitives have them.
    const int colours = f.accessor(f.view(std::vector<float>(16, 0.5f)), 5126, 4, "VEC4");
    const int widths = f.accessor(f.view(std::vector<float>(4, 1.0f)), 5126, 4, "SCALAR");
    // Morph targets belong to the primitive, while the skin and the camera set below belong to the
    // node.
    f.mesh_node({{"attributes", {{"POSITION", p}, {"COLOR_0", colours}, {"_WIDTH", widths}}}, {"targets", {{{"POSITION", p}}}}});
    f.mesh_node({{"attributes", {{"POSITION", p}, {"COLOR_0", colours}}}});
    f.doc["nodes"][0]["skin"] = 0;
    f.doc["nodes"][0]["camera"] = 0;
    f.doc["skins"] = {{{"joints", {0}}}};
    f.doc["cameras"] = {{{"type", "perspective"}, {"perspective", {{"yfov", 1}, {"znear", 0.1}}}}};
    f.doc["animations"] = {{{"channels", json::array()}, {"samplers", json::array()}}};
    f.doc["extensionsUsed"] = {"EXT_imaginary"};
    // Even an extension that the file calls required leads only to a warning here, and the load
    // must still succeed.
    f.doc["extensionsRequired"] = {"EXT_imaginary"};
    Scene scene;
    LoadResult r = load_gltf(f, scene);
    ASSERT_TRUE(r.ok) << r.error;
    // Each warning ends in a newline, so the expected text ending in "_WIDTH\n" also shows that no
    // further attribute follows in that list.
    std::string all;
    for (const std::string &w : r.warnings) all += w + "\n";
    for (const char *part : {"cameras", "skins", "morph targets", "animations", "EXT_imaginary",
                             "vertex attributes that Zel does not keep are left out: COLOR_0, _WIDTH\n"})
        EXPECT_NE(all.find(part), std::string::npos) << part << " in\n" << all;
    // The first and the last occurrence are the same, so COLOR_0 is named once although two
    // primitives carry it. The loop above has already made sure that it occurs at all.
    EXPECT_EQ(all.find("COLOR_0"), all.rfind("COLOR_0")) << all;
    EXPECT_EQ(surfaces_of(*objects_of(scene).at(0)), (std::vector<std::string>{"p 0 1 2"}));
}

// Each broken file is refused with a message that says where, and adds nothing to the scene.
TEST(GltfReader, broken_files_are_refused_with_the_place) {
    // The damage functions rely on the order in which the loop below builds the file: accessor and
    // view 0 are the four positions (48 bytes), accessor and view 1 the three indices (12 bytes),
    // and there is one mesh and one node. So a count of 5 needs 5 * 12 = 60 bytes of 48, and an
    // offset of 4000 ends at 4012. Building the base file in another order would make the expected
    // paths wrong.
    struct Case {
        const char *what;
        void (*damage)(GltfFixture &);
        const char *error;  // must appear in the message
    } cases[] = {
        {"bad JSON", [](GltfFixture &) {}, "m.gltf:3: not valid JSON: column"},
        {"accessor beyond its buffer view",
         [](GltfFixture &f) { f.doc["accessors"][0]["count"] = 5; },
         "meshes[0].primitives[0].attributes.POSITION: accessors[0]: 5 elements of 12 bytes"},
        {"buffer view beyond its buffer",
         [](GltfFixture &f) { f.doc["bufferViews"][1]["byteOffset"] = 4000; },
         "meshes[0].primitives[0].indices: accessors[1]: bufferViews[1]: bytes 4000 to 4012 lie beyond buffer 0"},
        {"index beyond the vertices",
         [](GltfFixture &f) {
             // 4 is the first index past the vertices 0 to 3, so this checks the exact limit. The
             // accessor keeps its count of three and only changes its view.
             f.doc["accessors"][1]["bufferView"] = f.view(std::vector<uint32_t>{0, 1, 4});
         },
         "meshes[0].primitives[0].indices: index 4 (element 2) is out of range: the primitive has 4 vertices"},
        {"accessor that does not exist",
         [](GltfFixture &f) { f.doc["meshes"][0]["primitives"][0]["indices"] = 7; }, "accessor 7 does not exist"},
        {"mesh that does not exist", [](GltfFixture &f) { f.doc["nodes"][0]["mesh"] = 3; },
         "nodes[0].mesh: mesh 3 does not exist: the file has 1 meshes"},
        {"node with two parents",
         [](GltfFixture &f) {
             // The new nodes become 1 and 2, the two parents that the message must name.
             f.doc["nodes"].push_back({{"children", {0}}});
             f.doc["nodes"].push_back({{"children", {0}}});
         },
         "nodes[0]: is a child of both nodes[1] and nodes[2]"},
        {"node that is its own child",
         [](GltfFixture &f) { f.doc["nodes"][0]["children"] = {0}; }, "nodes[0] is a child of nodes[0], not a root"},
        {"rotation of three numbers", [](GltfFixture &f) { f.doc["nodes"][0]["rotation"] = {0, 0, 1}; },
         "nodes[0].rotation: expected 4 numbers, found 3"},
        {"glTF 1.0", [](GltfFixture &f) { f.doc["asset"]["version"] = "1.0"; }, "only glTF 2.0 is read"},
        {"material that does not exist", [](GltfFixture &f) { f.doc["meshes"][0]["primitives"][0]["material"] = 2; },
         "meshes[0].primitives[0].material: material 2 does not exist"},
        {"texture that does not exist",
         [](GltfFixture &f) { f.doc["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}}; },
         "materials[0].pbrMetallicRoughness.baseColorTexture.index: texture 0 does not exist"},
        {"positions of the wrong type", [](GltfFixture &f) { f.doc["accessors"][0]["type"] = "VEC2"; },
         "attributes.POSITION: accessors[0] must be of type VEC3"},
        {"float indices", [](GltfFixture &f) { f.doc["accessors"][1]["componentType"] = 5126; },
         "must hold scalars of an unsigned integer type"},
        {"sparse index beyond the count",
         [](GltfFixture &f) {
             // The views are well formed; only the index 9 is wrong, against four positions.
             f.doc["accessors"][0]["sparse"] = {
                 {"count", 1},
                 {"indices", {{"bufferView", f.view(std::vector<uint32_t>{9})}, {"componentType", 5125}}},
                 {"values", {{"bufferView", f.view(std::vector<float>{0, 0, 0})}}}};
         },
         "accessors[0].sparse.indices: index 9 is out of range"},
        {"a million zeros without a buffer view",
         [](GltfFixture &f) {
             // Without a view no bytes in the file bound the count, so a tiny file could ask for
             // 100000000 * 12 bytes, 1.2 GB of zeros.
             f.doc["accessors"][0].erase("bufferView");
             f.doc["accessors"][0]["count"] = 100000000;
         },
         "zeros without a buffer view"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GltfFixture f;
        f.mesh_node({{"attributes", {{"POSITION", f.positions(square)}}}, {"indices", f.indices({0, 1, 2})}});
        c.damage(f);
        std::string text = f.gltf();
        if (std::string(c.what) == "bad JSON") text.insert(text.find('\n', text.find('\n') + 1) + 1, "}");
        Scene scene;
        LoadResult r = test::load_gltf_text(text, io::GltfForm::json, "m.gltf", scene);
        ASSERT_FALSE(r.ok);
        // `rfind` from position 0 can match only at the start, so this checks for a prefix.
        EXPECT_EQ(r.error.rfind("m.gltf:", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        // A refused file must leave nothing behind, even when the fault lies in a late part such
        // as a material.
        EXPECT_TRUE(scene.world()->children.empty());
        EXPECT_TRUE(scene.materials.empty());
    }
}

TEST(GltfReader, broken_binary_containers_are_refused_with_the_byte) {
    GltfFixture f;
    f.mesh_node({{"attributes", {{"POSITION", f.positions(square)}}}});
    const std::string good = f.glb();
    // Each case spoils one field of a good file: the header has its mark at byte 0, the version at
    // 4 and the total length at 8. The version string is given its length of 4 because its zero
    // bytes would otherwise end it. The truncated file loses four bytes while the header still
    // states the old length.
    struct Case {
        const char *what;
        std::string bytes;
        const char *error;
    } cases[] = {
        {"cut in the header", good.substr(0, 10), "m.glb: byte 0: expected the 12-byte header"},
        {"not glTF", "GLTF" + good.substr(4), "m.glb: byte 0: expected 'glTF'"},
        {"version 1", good.substr(0, 4) + std::string("\1\0\0\0", 4) + good.substr(8), "m.glb: byte 4: binary glTF version 1"},
        {"truncated", good.substr(0, good.size() - 4), "m.glb: byte 8: the header gives a length of"},
        {"BIN chunk longer than the file",
         [&] {
             std::string b = good;
             // The JSON chunk's length starts at byte 12. Its two low bytes are enough for a
             // document shorter than 65536 bytes, as this one is.
             size_t json_length = uint8_t(b[12]) | uint8_t(b[13]) << 8;
             // The BIN chunk's length follows the 20 bytes of headers and the JSON. Changing its
             // second byte turns 48 (0x30) into 0x7F30, 32560 bytes, far past the end, while the
             // total length in the header stays right.
             b[20 + json_length + 1] = char(0x7F);
             return b;
         }(),
         "the BIN chunk's length of"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        LoadResult r = test::load_gltf_text(c.bytes, io::GltfForm::binary, "m.glb", scene);
        ASSERT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

TEST(GltfReader, json_nested_too_deep_is_refused_before_it_is_parsed) {
    std::string text = "{\"asset\":{\"version\":\"2.0\"},\n\"extras\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    Scene scene;
    LoadResult r = test::load_gltf_text(text, io::GltfForm::json, "deep.gltf", scene);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error, "deep.gltf:2: arrays and objects nest deeper than 256 levels");
}

}  // namespace
}  // namespace zel::host
