// The OBJ reader and writer on OBJ texts.
#include "obj_test_support.h"
#include "host/io/scene_snapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel::host {
namespace {

using test::bits;
using test::objects_of;
using test::corner_positions;
using test::corner_uvs;

// The fixed name "m.obj" matters: the expected warnings and errors below begin with it, followed
// by the line number in the text.
LoadResult load_obj(const std::string &text, Scene &scene) { return test::load_obj_text(text, "m.obj", scene); }

TEST(ObjReader, negative_indices_count_back_from_the_latest_element) {
    struct Case {
        const char *what;
        const char *face;
        std::vector<float> expected;  // corner positions (x only; y = z = 0)
    } cases[] = {
        {"all negative", "f -3 -2 -1", {1, 2, 3}},
        {"mixed", "f 1 -1 2", {1, 3, 2}},
        {"negative with vt", "f -1/-1 -2/-2 -3/-3", {3, 2, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        // The vertex after the face shows when counting happens: -1 must mean vertex 3 (x = 3),
        // the latest one when the face is read, and not vertex 4 (x = 9), the last one of the
        // whole text.
        std::string text = std::string("v 1 0 0\nv 2 0 0\nv 3 0 0\nvt 0 0\nvt 0 1\nvt 1 1\n") + c.face + "\nv 9 9 9\n";
        LoadResult r = load_obj(text, scene);
        ASSERT_TRUE(r.ok) << r.error;
        Surface *s = objects_of(scene).at(0)->surfaces.at(0);
        std::vector<float> xs;
        for (size_t i = 0; i < corner_positions(*s).size(); i += 3) xs.push_back(corner_positions(*s)[i]);
        EXPECT_EQ(xs, c.expected);
    }
}

// Indices count through the whole text, not per group: vertex 4 is declared under "first", yet
// "second part" still reaches it as 4. An object that uses a vertex from elsewhere gets its own
// copy, one per vertex however many faces use it, so the second object ends up with copies of 1, 2
// and 4.
TEST(ObjReader, groups_become_objects_with_their_own_vertices) {
    const char *text =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
        "o first\n"
        "v 5 5 5\n"
        "f 1 2 3\n"
        "g second part\n"
        "f 1 2 4\n"   // uses three vertices declared before it and one of "first"
        "f 1 2 4\n";  // the same ones again: no further copies
    Scene scene;
    LoadResult r = load_obj(text, scene);
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<Object *> objs = objects_of(scene);
    ASSERT_EQ(objs.size(), 2u);  // the vertices-only default group has no faces: not an object
    EXPECT_EQ(objs[0]->name, "first");
    EXPECT_EQ(objs[1]->name, "second part");
    EXPECT_EQ(objs[0]->vertices.size(), 4u);  // its own (5,5,5) and copies of 1, 2, 3
    EXPECT_EQ(objs[1]->vertices.size(), 3u);
    EXPECT_EQ(objs[1]->surfaces.size(), 2u);
    // Positions alone would not show a corner still tied to another object's vertex, since a copy
    // sits at the same place. Ownership is therefore checked corner by corner.
    for (Object *o : objs)
        for (Surface *s : o->surfaces)
            for (HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next)
                EXPECT_EQ(scene.owner_of(*vertex_of(static_cast<HostCorner *>(cell->data)->vertex)), o);
    EXPECT_EQ(corner_positions(*objs[1]->surfaces[0]), (std::vector<float>{0, 0, 0, 1, 0, 0, 5, 5, 5}));
}

TEST(ObjReader, geometry_before_any_group_goes_to_a_default_object) {
    Scene scene;
    ASSERT_TRUE(load_obj("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", scene).ok);
    ASSERT_EQ(objects_of(scene).size(), 1u);
    EXPECT_EQ(objects_of(scene)[0]->name, "default");
}

TEST(ObjReader, faces_take_uv_from_vt_and_lines_become_open_lines) {
    const char *text =
        "v 0 0 0\nv 1 0 0\nv 1 1 0 0.9 0.1 0.1\n"  // three extra numbers: a colour, ignored
        "vt 0.25 0.5\nvt 0.75\nvt 1 1 0\n"         // vt with one number and with three
        "vn 0 0 1\n"
        "s 1\n"
        "f 1/1/1 2/2/1 3/3/1\n"
        "s off\n"
        "f 1//1 2//1 3//1\n"
        "l 1 2 3\n"
        "l 3/3 1/1\n";
    Scene scene;
    LoadResult r = load_obj(text, scene);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.warnings.empty());
    Object *o = objects_of(scene).at(0);
    ASSERT_EQ(o->surfaces.size(), 4u);
    EXPECT_TRUE(o->surfaces[0]->is_polygon());
    EXPECT_TRUE(o->surfaces[0]->smooth());
    EXPECT_FALSE(o->surfaces[1]->smooth());
    // A missing second number reads as 0, so `vt 0.75` gives (0.75, 0), and the third number of
    // `vt 1 1 0` is dropped.
    EXPECT_EQ(corner_uvs(*o->surfaces[0]), (std::vector<float>{0.25f, 0.5f, 0.75f, 0, 1, 1}));
    // `1//1` names a normal but no texture coordinate; such corners get (0, 0).
    EXPECT_EQ(corner_uvs(*o->surfaces[1]), (std::vector<float>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(o->surfaces[2]->type(), uint32_t(surface_line));
    EXPECT_EQ(o->surfaces[2]->corner_total, 3u);
    // Line corners keep their texture coordinates on reading: `3/3 1/1` gives vt 3, (1, 1), and
    // then vt 1, (0.25, 0.5).
    EXPECT_EQ(corner_uvs(*o->surfaces[3]), (std::vector<float>{1, 1, 0.25f, 0.5f}));
}

TEST(ObjReader, short_faces_and_lines_are_left_out_with_a_warning) {
    Scene scene;
    LoadResult r = load_obj("v 0 0 0\nv 1 0 0\nf 1 2\nl 1\n# comment\nf 1 2 1 # a comment\n", scene);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_EQ(r.warnings[0].rfind("m.obj:3: ", 0), 0u) << r.warnings[0];
    EXPECT_EQ(r.warnings[1].rfind("m.obj:4: ", 0), 0u) << r.warnings[1];
    // The face that stays, `f 1 2 1`, has three corners on two vertices: corners are counted, not
    // distinct vertices.
    EXPECT_EQ(objects_of(scene).at(0)->surfaces.size(), 1u);
}

// The two extreme indices test the integer handling: -9223372036854775808 is the lowest 64-bit
// value and cannot be negated in 64 bits, and 4294967296 is 2^32, which would become 0 if cut to
// 32 bits. Both have to be refused on their own line.
TEST(ObjReader, refuses_bad_indices_with_the_line) {
    struct Case {
        const char *what;
        const char *text;
        const char *error_start;
        const char *error_part;
    } cases[] = {
        {"index 0", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "m.obj:4: ", "index of 0 is not valid"},
        {"index past the last vertex", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "m.obj:4: ", "vertex index 4 is out of range"},
        {"negative before the first", "v 0 0 0\nv 1 0 0\nf -1 -2 -3\n", "m.obj:3: ", "reaches back past the first"},
        {"most negative index", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -9223372036854775808\n", "m.obj:4: ",
         "reaches back past the first"},
        {"index beyond 32 bits", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4294967296\n", "m.obj:4: ", "out of range"},
        {"vt index past the last", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/2 3/1\n", "m.obj:5: ",
         "texture coordinate index 2 is out of range"},
        {"vn index past the last", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2//1 3//1\n", "m.obj:4: ", "normal index 1"},
        {"index not a number", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 x\n", "m.obj:4: ", "must be a number"},
        {"NaN coordinate", "v 0 nan 0\n", "m.obj:1: ", "must be finite"},
        {"v with two numbers", "v 0 0\n", "m.obj:1: ", "expected 3 numbers after 'v'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        LoadResult r = load_obj(c.text, scene);
        ASSERT_FALSE(r.ok);
        EXPECT_EQ(r.error.rfind(c.error_start, 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.error_part), std::string::npos) << r.error;
        // A refused text must leave no object under the world, even where good vertices come
        // before the bad line.
        EXPECT_TRUE(scene.world()->children.empty());
    }
}

// OBJ -> scene -> OBJ -> scene keeps every object as it was (materials are not written: no
// material library goes with the file).
TEST(ObjWriter, obj_round_trip_keeps_the_objects) {
    // The -2.5e-7 checks that a small coordinate survives being written as text. The second object
    // mixes its own vertex 5 with copies of 1 and 2, so the numbering across objects is tested
    // too.
    const char *text =
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 -2.5e-7\nvt 0.125 0.25\nvt 1 0\nvt 1 1\n"
        "o first\ns 1\nf 1/1 2/2 3/3\ns off\nf 1/3 3/2 4/1\nl 1 2 3 4\n"
        "o second\nv 5 5 5\nf 1 2 5\n";
    Scene first;
    ASSERT_TRUE(load_obj(text, first).ok);
    for (io::ObjLineForm form : {io::ObjLineForm::segments, io::ObjLineForm::polylines}) {
        Scene second;
        LoadResult r = test::load_obj_text(test::obj_text(first, form), "again.obj", second);
        ASSERT_TRUE(r.ok) << r.error;
        // Taken afresh for each form, because the steps below cut pieces out of both snapshots.
        test::SceneSnapshot a = test::snapshot(first), b = test::snapshot(second);
        if (form == io::ObjLineForm::segments) {
            // The polyline of four comes back as three segments.
            ASSERT_EQ(b.objects.at(0).surfaces.size(), 5u);
            // Two faces plus three segments make five surfaces. Dropping those from index 2 on
            // leaves b its two faces, and dropping a's last surface, the polyline, leaves the same
            // two to compare.
            b.objects[0].surfaces.erase(b.objects[0].surfaces.begin() + 2, b.objects[0].surfaces.end());
            a.objects[0].surfaces.pop_back();
        }
        a.materials.clear();
        b.materials.clear();
        EXPECT_EQ(test::first_difference(a, b), "");
    }
}

}  // namespace
}  // namespace zel::host
