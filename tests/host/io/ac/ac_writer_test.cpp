// The .ac writer: the conservative form, straight from scene items.
#include "ac_test_support.h"
#include "host/io/scene_snapshot.h"

#include "io/ac/ac_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>

namespace zel::host {
namespace {

// Matches a part of any warning, so tests do not depend on the full wording.
bool has_warning(const std::vector<std::string> &warnings, const std::string &part) {
    for (const std::string &w : warnings)
        if (w.find(part) != std::string::npos) return true;
    return false;
}

// Keeps only the warnings. The written text is never looked at, so the buffer needs no flush here.
std::vector<std::string> ac_warnings(Scene &scene) {
    std::string text;
    std::vector<std::string> warnings;
    io::OutputBuffer out(text);
    io::write_ac(scene, out, warnings);
    return warnings;
}

// A triangle made through the scene calls the plug-in uses: vertices added at the head, so the
// list order is the reverse of the order they were made in.
Object *head_first_triangle(Scene &scene) {
    Object *o = scene.new_object(ObjectKind::poly);
    o->name = "tri";
    Vertex *a = scene.new_vertex(0, 0, 0), *b = scene.new_vertex(1, 0, 0), *c = scene.new_vertex(0, 1, 0);
    scene.add_vertex_head(o, a);
    scene.add_vertex_head(o, b);
    scene.add_vertex_head(o, c);  // list: c, b, a
    Surface *s = scene.new_surface();
    scene.add_surface_head(o, s);
    s->flags = surface_smooth_flag;
    // Corners follow the order a, b, c while the vertex list is c, b, a, so the written indices
    // must run 2, 1, 0. A writer that numbered vertices by creation or by first use would give 0,
    // 1, 2.
    scene.surface_add_corner(s, a, 0, 0);
    scene.surface_add_corner(s, b, 1, 0);
    scene.surface_add_corner(s, c, 0, 1);
    scene.attach(scene.world(), o);
    return o;
}

TEST(AcWriter, writes_the_conservative_form) {
    Scene scene;
    head_first_triangle(scene);
    // The whole text is compared, so order, spacing and omitted lines all count. Each ref is an
    // index into the vertex lines above it, then u and v: b is at index 1 with u 1, hence "1 1 0".
    // The scene has no materials, so a default one is written for "mat 0" to refer to.
    const char *expected =
        "AC3Db\n"
        "MATERIAL \"default\" rgb 1 1 1 amb 0.2 0.2 0.2 emis 0 0 0 spec 0.5 0.5 0.5 shi 10 trans 0\n"
        "OBJECT world\n"
        "kids 1\n"
        "OBJECT poly\n"
        "name \"tri\"\n"
        "numvert 3\n"
        "0 1 0\n"
        "1 0 0\n"
        "0 0 0\n"
        "numsurf 1\n"
        "SURF 0x10\n"
        "mat 0\n"
        "refs 3\n"
        "2 0 0\n"
        "1 1 0\n"
        "0 0 1\n"
        "kids 0\n";
    EXPECT_EQ(test::ac_text(scene), expected);
}

TEST(AcWriter, writes_optional_attributes_only_when_set) {
    Scene scene;
    Object *o = head_first_triangle(scene);
    o->kind = ObjectKind::group;
    o->texture = "maps\\bark.png";
    // Only one number of each pair is changed, but the line always carries both, so the other
    // appears with its default: "texrep 2 1" and "texoff 0 0.5".
    o->texrep[0] = 2;
    o->texoff[1] = 0.5f;
    o->crease = 45;
    o->data = "abc";
    std::string text = test::ac_text(scene);
    // Searching for one unbroken piece of text checks the order of the lines as well as their
    // presence. The backslash in the texture path is written as '/'.
    EXPECT_NE(text.find("OBJECT group\nname \"tri\"\ndata 3\nabc\ntexture \"maps/bark.png\"\ntexrep 2 1\n"
                        "texoff 0 0.5\ncrease 45\nnumvert 3\n"),
              std::string::npos)
        << text;

    // With the defaults back in place the lines must vanish again: what counts is the present
    // value, not whether it was ever set.
    o->texrep[0] = 1;
    o->texoff[1] = 0;
    o->crease.reset();
    text = test::ac_text(scene);
    EXPECT_EQ(text.find("texrep"), std::string::npos);
    EXPECT_EQ(text.find("texoff"), std::string::npos);
    EXPECT_EQ(text.find("crease"), std::string::npos);
}

TEST(AcWriter, replaces_quotes_in_names_and_warns) {
    Scene scene;
    Object *o = head_first_triangle(scene);
    // A name is written between double quotes on one line, so a quote or a line break inside would
    // end it early. They become ' and a space.
    o->name = "say \"hi\"\nthere";
    std::vector<std::string> warnings = ac_warnings(scene);
    EXPECT_TRUE(has_warning(warnings, "object name")) << (warnings.empty() ? "none" : warnings.front());
    EXPECT_NE(test::ac_text(scene).find("name \"say 'hi' there\"\n"), std::string::npos);
}

// A payload line that begins with a keyword confuses readers that do not skip payloads by
// their length; ours does, so the bytes are kept exactly, with a warning.
TEST(AcWriter, keeps_any_data_payload_exactly) {
    // The payload with a NUL gives its length, 3 + 1 + 6 = 10, because a plain literal would stop
    // at the NUL. The empty one must come back as an empty payload, not as none.
    const std::string payloads[] = {
        "kids 7\nnumvert 2\nSURF 0x0",
        "// Zel settings (1.0.1)\n// Strands per unit: 1600",
        "ends with a line break\n",
        "",
        std::string("nul\0inside", 10),
        "\r\nCRLF inside\r\n",
    };
    for (const std::string &payload : payloads) {
        SCOPED_TRACE(payload);
        Scene scene;
        head_first_triangle(scene)->data = payload;
        std::vector<std::string> warnings = ac_warnings(scene);
        // Checks both directions: the payload that starts with "kids" must warn, and the others
        // must not.
        EXPECT_EQ(has_warning(warnings, "begins with a keyword"), payload.rfind("kids", 0) == 0);
        Scene back;
        LoadResult r = test::load_ac_text(test::ac_text(scene), "d.ac", back);
        ASSERT_TRUE(r.ok) << r.error;
        // If any byte of a payload were read as a line of the file, it would show up here as a
        // warning or below as missing vertices.
        EXPECT_TRUE(r.warnings.empty());
        EXPECT_EQ(back.world()->children.at(0)->data, payload);
        EXPECT_EQ(back.world()->children.at(0)->vertices.size(), 3u);
    }
}

// Shortest round-trip text: every finite float, subnormals and -0 included, reads back to the
// same bits.
TEST(AcWriter, positions_survive_bit_for_bit) {
    // A constant seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 random(20261218);
    Scene scene;
    Object *o = scene.new_object(ObjectKind::poly);
    std::vector<uint32_t> expected;
    // In order: -0, the smallest and the largest subnormal, the largest finite float, its
    // negative, and the float just above 1.
    const uint32_t special[] = {0x80000000u, 0x00000001u, 0x007FFFFFu, 0x7F7FFFFFu, 0xFF7FFFFFu, 0x3F800001u};
    for (int i = 0; i < 3000; ++i) {
        float xyz[3];
        for (int k = 0; k < 3; ++k) {
            // The first two vertices take the six special values, index 3 * i + k running from 0
            // to 5; the rest are random bits.
            uint32_t b = i < 2 ? special[3 * i + k] : static_cast<uint32_t>(random());
            // Infinities and NaNs have all eight exponent bits set. The mask clears the highest
            // and the lowest of them, turning 255 into 126, and leaves sign and fraction alone.
            if (!std::isfinite(std::bit_cast<float>(b))) b &= 0xBF7FFFFFu;  // keep it finite
            xyz[k] = std::bit_cast<float>(b);
            expected.push_back(b);
        }
        // Added at the tail so that the list, and with it the file, keeps the order in which
        // `expected` was filled.
        scene.add_vertex_tail(o, scene.new_vertex(xyz[0], xyz[1], xyz[2]));
    }
    scene.attach(scene.world(), o);
    Scene back;
    LoadResult r = test::load_ac_text(test::ac_text(scene), "f.ac", back);
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<uint32_t> got;
    for (Vertex *v : back.world()->children.at(0)->vertices)
        for (float c : {v->rec.position.x, v->rec.position.y, v->rec.position.z}) got.push_back(test::bits(c));
    // Bits are compared because == takes -0 and 0 as equal. Adding a zero offset to an unplaced
    // object would already fail here, since -0 + 0 gives +0.
    EXPECT_EQ(got, expected);
}

TEST(AcWriter, keeps_what_a_careless_caller_made_readable) {
    Scene scene;
    Object *o = head_first_triangle(scene);
    // A material that does not exist, and a corner on a vertex that is in no object's list.
    Surface *s = scene.new_surface();
    // Added at the tail, this surface is the second one in the file, which is why it is looked up
    // at index 1 after loading.
    scene.add_surface_tail(o, s);
    s->material = 9;
    Vertex *loose = scene.new_vertex(5, 5, 5);
    scene.surface_add_corner(s, o->vertices[0], 0, 0);
    scene.surface_add_corner(s, o->vertices[1], 0, 0);
    scene.surface_add_corner(s, loose, 0, 0);
    std::vector<std::string> warnings = ac_warnings(scene);
    EXPECT_TRUE(has_warning(warnings, "written with material 0"));
    EXPECT_TRUE(has_warning(warnings, "not in its vertex list"));

    Scene back;
    LoadResult r = test::load_ac_text(test::ac_text(scene), "c.ac", back);
    ASSERT_TRUE(r.ok) << r.error;
    Object *b = back.world()->children.at(0);
    // The three listed vertices plus the loose one, which the writer has to add so that its corner
    // has an index to refer to.
    ASSERT_EQ(b->vertices.size(), 4u);
    Surface *second = b->surfaces.at(1);
    // Corners form a linked list, so the third is two steps from the head. Its vertex at x = 5
    // shows that the corner still points to the loose vertex and not to a listed one.
    HostList *third = second->rec.corners->next->next;
    EXPECT_EQ(static_cast<HostCorner *>(third->data)->vertex->position.x, 5.0f);
    EXPECT_EQ(second->material, 0u);
}

TEST(AcWriter, writes_the_tree_with_kids_counts) {
    Scene scene;
    Object *parent = scene.new_object(ObjectKind::group);
    parent->name = "parent";
    Object *child = scene.new_object(ObjectKind::light);
    child->name = "child";
    scene.attach(parent, child);
    scene.attach(scene.world(), parent);
    head_first_triangle(scene);
    std::string text = test::ac_text(scene);
    // Each kids count covers direct children only: the world has 2, "parent" and "tri", while
    // "child" counts for "parent". Objects without geometry still write their zero counts.
    EXPECT_NE(text.find("OBJECT world\nkids 2\nOBJECT group\nname \"parent\"\nnumvert 0\nnumsurf 0\nkids 1\n"
                        "OBJECT light\nname \"child\"\nnumvert 0\nnumsurf 0\nkids 0\nOBJECT poly\n"),
              std::string::npos)
        << text;
    Scene back;
    ASSERT_TRUE(test::load_ac_text(text, "t.ac", back).ok);
    // Everything comes back; the one addition is the default material written for a scene
    // without materials.
    EXPECT_EQ(test::first_difference(test::snapshot(scene), test::snapshot(back)), "material count 0 vs 1");
}

}  // namespace
}  // namespace zel::host
