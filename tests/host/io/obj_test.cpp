// The OBJ reader and writer.
#include "io_test_support.h"

#include "io/model/export_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel::host {
namespace {

using test::bits;

// The tests index this list, so they rely on for_each_object visiting objects in file order. The
// world is not among them: a text with one group gives a list of one.
std::vector<Object *> objects_of(Scene &scene) {
    std::vector<Object *> out;
    scene.for_each_object([&](Object *o) { out.push_back(o); });
    return out;
}

// The vertex positions that a surface's corners name, as (x, y, z) triples.
std::vector<float> corner_positions(const Surface &s) {
    std::vector<float> out;
    // Each corner is followed to its vertex, so the result holds positions and not indices. Two
    // scenes can then be compared even where their vertices are numbered differently or are
    // copies.
    for (HostList *cell = s.rec.corners; cell != nullptr; cell = cell->next) {
        const HostPoint3 &p = static_cast<HostCorner *>(cell->data)->vertex->position;
        out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
}

std::vector<float> corner_uvs(const Surface &s) {
    std::vector<float> out;
    for (HostList *cell = s.rec.corners; cell != nullptr; cell = cell->next) {
        const HostCorner *c = static_cast<HostCorner *>(cell->data);
        out.insert(out.end(), {c->u, c->v});
    }
    return out;
}

// The name given here goes in front of the reader's messages, which is why the tests below look
// for "m.obj:4: " and the like.
LoadResult load_obj(const std::string &text, Scene &scene) { return load_model_text(text, "m.obj", scene); }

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
        // The vertex after the face must not count: with three vertices read so far, -1 is vertex
        // 3 (x = 3). Counted from the end of the file, it would be the fourth and give x = 9.
        std::string text = std::string("v 1 0 0\nv 2 0 0\nv 3 0 0\nvt 0 0\nvt 0 1\nvt 1 1\n") + c.face + "\nv 9 9 9\n";
        LoadResult r = load_obj(text, scene);
        ASSERT_TRUE(r.ok) << r.error;
        Surface *s = objects_of(scene).at(0)->surfaces.at(0);
        std::vector<float> xs;
        for (size_t i = 0; i < corner_positions(*s).size(); i += 3) xs.push_back(corner_positions(*s)[i]);
        EXPECT_EQ(xs, c.expected);
    }
}

TEST(ObjReader, groups_become_objects_with_their_own_vertices) {
    // Vertex numbers run through the whole text and do not restart at a group: the three before "o
    // first" are 1 to 3, and (5,5,5) is 4.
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
    // Copies of 1, 2 and 4. A copy made per corner would give six for the two faces.
    EXPECT_EQ(objs[1]->vertices.size(), 3u);
    EXPECT_EQ(objs[1]->surfaces.size(), 2u);
    // A corner must name a vertex of the object its surface is in, even where the face named one
    // declared under another group. A corner left pointing at the original would show another
    // owner here.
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
    // The second vt gives only u = 0.75, so its v is 0; the third number of the last vt is
    // dropped.
    EXPECT_EQ(corner_uvs(*o->surfaces[0]), (std::vector<float>{0.25f, 0.5f, 0.75f, 0, 1, 1}));
    // "1//1" names a normal and no vt, and such corners get (0, 0).
    EXPECT_EQ(corner_uvs(*o->surfaces[1]), (std::vector<float>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(o->surfaces[2]->type(), uint32_t(surface_line));
    EXPECT_EQ(o->surfaces[2]->corner_total, 3u);
    EXPECT_EQ(corner_uvs(*o->surfaces[3]), (std::vector<float>{1, 1, 0.25f, 0.5f}));
}

TEST(ObjReader, short_faces_and_lines_are_left_out_with_a_warning) {
    Scene scene;
    LoadResult r = load_obj("v 0 0 0\nv 1 0 0\nf 1 2\nl 1\n# comment\nf 1 2 1 # a comment\n", scene);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_EQ(r.warnings[0].rfind("m.obj:3: ", 0), 0u) << r.warnings[0];
    EXPECT_EQ(r.warnings[1].rfind("m.obj:4: ", 0), 0u) << r.warnings[1];
    EXPECT_EQ(objects_of(scene).at(0)->surfaces.size(), 1u);
}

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
        // A refused text leaves nothing under the world, even where good v lines came before the
        // bad statement.
        EXPECT_TRUE(scene.world()->children.empty());
    }
}

// A quad, an open line of four vertices and a closed line of three, in one object.
Scene &fixture_scene(Scene &scene) {
    // The writer tests expect the lines in this order, the open one first. Refs count vertices
    // from 0, while the OBJ output counts from 1.
    const char *ac =
        "AC3Db\nOBJECT world\nkids 1\nOBJECT poly\nname \"f\"\nnumvert 4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\nnumsurf 3\n"
        "SURF 0x10\nrefs 4\n0 0 0\n1 1 0\n2 1 1\n3 0 1\n"
        "SURF 0x2\nrefs 4\n0 0 0\n1 0 0\n2 0 0\n3 0 0\n"
        "SURF 0x1\nrefs 3\n0 0 0\n1 0 0\n2 0 0\n"
        "kids 0\n";
    // ASSERT_TRUE returns from a void function and so cannot be used here, where a reference is
    // returned; a failed load is recorded and the test goes on.
    EXPECT_TRUE(load_model_text(ac, "f.ac", scene).ok);
    return scene;
}

TEST(ObjWriter, writes_lines_per_segment_or_as_polylines) {
    Scene scene;
    fixture_scene(scene);
    std::string segments = test::obj_text(scene, io::ObjLineForm::segments);
    std::string polylines = test::obj_text(scene, io::ObjLineForm::polylines);
    // Picks the lines that start with "l ", in order. The search steps from one line feed to the
    // next, so the text must end with one.
    auto l_lines = [](const std::string &text) {
        std::vector<std::string> out;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            std::string line = text.substr(start, end - start);
            if (line.rfind("l ", 0) == 0) out.push_back(line);
            start = end + 1;
        }
        return out;
    };
    // Four vertices of an open line make three segments; the closed line of three makes three as
    // well, the last one leading back from 3 to 1.
    EXPECT_EQ(l_lines(segments), (std::vector<std::string>{"l 1 2", "l 2 3", "l 3 4", "l 1 2", "l 2 3", "l 3 1"}));
    EXPECT_EQ(l_lines(polylines), (std::vector<std::string>{"l 1 2 3 4", "l 1 2 3 1"}));
    EXPECT_NE(segments.find("o f\n"), std::string::npos);
    // A face's vt lines come right before it, one per corner, after the s statement that sets its
    // smoothing.
    EXPECT_NE(segments.find("s 1\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3 4/4\n"), std::string::npos) << segments;
}

// `l` carries no texture coordinates here (importers misread `l v/vt`): lines that had them
// say so, once; lines without them say nothing.
TEST(ObjWriter, texture_coordinates_of_lines_are_named_as_dropped) {
    // The pair (0, 0) counts as no texture coordinates, so the first case expects no warning; the
    // second has 0.5 1 on one corner of each line.
    for (const auto &[uv, warned] : {std::pair{"0 0", false}, std::pair{"0.5 1", true}}) {
        // Both lines carry the coordinates, so a warning given per surface would appear twice and
        // fail the comparison.
        const std::string ac = std::string("AC3Db\nOBJECT world\nkids 1\nOBJECT poly\nnumvert 2\n0 0 0\n1 0 0\nnumsurf 2\n") +
                               "SURF 0x2\nrefs 2\n0 0 0\n1 " + uv + "\nSURF 0x2\nrefs 2\n1 " + uv + "\n0 0 0\nkids 0\n";
        Scene scene;
        ASSERT_TRUE(load_model_text(ac, "l.ac", scene).ok);
        std::string text;
        std::vector<std::string> warnings;
        {
            io::OutputBuffer out(text);
            io::write_obj(scene, out, io::ObjLineForm::polylines, warnings);
            out.flush();
        }
        EXPECT_EQ(warnings, warned ? std::vector<std::string>{"lines with texture coordinates are written without them "
                                                              "(an l statement here carries vertices only)"}
                                   : std::vector<std::string>{})
            << uv;
    }
}

// OBJ -> scene -> OBJ -> scene keeps every object as it was (materials are not written: no
// material library goes with the file).
TEST(ObjWriter, obj_round_trip_keeps_the_objects) {
    // The tiny negative z must survive being written and read. "first" declares no vertices and
    // gets copies of the four at the top; "second" has one of its own and copies of 1 and 2.
    const char *text =
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 -2.5e-7\nvt 0.125 0.25\nvt 1 0\nvt 1 1\n"
        "o first\ns 1\nf 1/1 2/2 3/3\ns off\nf 1/3 3/2 4/1\nl 1 2 3 4\n"
        "o second\nv 5 5 5\nf 1 2 5\n";
    Scene first;
    ASSERT_TRUE(load_obj(text, first).ok);
    for (io::ObjLineForm form : {io::ObjLineForm::segments, io::ObjLineForm::polylines}) {
        Scene second;
        LoadResult r = load_model_text(test::obj_text(first, form), "again.obj", second);
        ASSERT_TRUE(r.ok) << r.error;
        test::SceneSnapshot a = test::snapshot(first), b = test::snapshot(second);
        if (form == io::ObjLineForm::segments) {
            // The polyline of four comes back as three segments.
            ASSERT_EQ(b.objects.at(0).surfaces.size(), 5u);
            // In b, entries 2 to 4 are the three segments; in a, the polyline is the last entry.
            // Dropping both leaves the two faces to be compared, so the segments are checked by
            // number only.
            b.objects[0].surfaces.erase(b.objects[0].surfaces.begin() + 2, b.objects[0].surfaces.end());
            a.objects[0].surfaces.pop_back();
        }
        a.materials.clear();
        b.materials.clear();
        EXPECT_EQ(test::first_difference(a, b), "");
    }
}

// .ac -> .obj -> load keeps names, positions bit for bit, polygons with their uv and open
// lines; closed lines come back open with their first vertex repeated.
TEST(ObjWriter, round_trip_through_obj_keeps_the_geometry) {
    std::vector<std::string> files = test::corpus_files();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << ZEL_MODELS_DIR;
    for (const std::string &path : files) {
        SCOPED_TRACE(path);
        Scene ac_scene;
        ASSERT_TRUE(load_model(path, ac_scene).ok);
        Scene obj_scene;
        // Polylines keep one surface per line; as segments, a longer line would come back as
        // several surfaces and the counts below would not match.
        LoadResult r = load_model_text(test::obj_text(ac_scene, io::ObjLineForm::polylines), "back.obj", obj_scene);
        ASSERT_TRUE(r.ok) << r.error;

        // Objects without surfaces do not come back from OBJ, so they are left out before the two
        // lists are paired by index.
        std::vector<Object *> from_ac;
        for (Object *o : objects_of(ac_scene))
            if (!o->surfaces.empty()) from_ac.push_back(o);
        std::vector<Object *> from_obj = objects_of(obj_scene);
        ASSERT_EQ(from_ac.size(), from_obj.size());
        const io::ExportNames names(ac_scene);  // unnamed objects get "zel", "zel.1", ...
        for (size_t i = 0; i < from_ac.size(); ++i) {
            Object &a = *from_ac[i], &b = *from_obj[i];
            SCOPED_TRACE(a.name);
            EXPECT_EQ(names.of(a), b.name);
            ASSERT_EQ(a.vertices.size(), b.vertices.size());
            for (size_t k = 0; k < a.vertices.size(); ++k) {
                // Comparing bits tells -0.0 from 0.0, which == on floats would not.
                EXPECT_EQ(bits(a.vertices[k]->rec.position.x), bits(b.vertices[k]->rec.position.x));
                EXPECT_EQ(bits(a.vertices[k]->rec.position.y), bits(b.vertices[k]->rec.position.y));
                EXPECT_EQ(bits(a.vertices[k]->rec.position.z), bits(b.vertices[k]->rec.position.z));
            }
            ASSERT_EQ(a.surfaces.size(), b.surfaces.size());
            for (size_t k = 0; k < a.surfaces.size(); ++k) {
                const Surface &sa = *a.surfaces[k], &sb = *b.surfaces[k];
                if (sa.is_polygon()) {
                    EXPECT_TRUE(sb.is_polygon());
                    EXPECT_EQ(sa.smooth(), sb.smooth());
                    EXPECT_EQ(corner_positions(sa), corner_positions(sb));
                    EXPECT_EQ(corner_uvs(sa), corner_uvs(sb));
                } else {
                    // Closed lines arrive as open ones too. Their uv are not compared, as the
                    // writer drops them.
                    EXPECT_EQ(sb.type(), uint32_t(surface_line));
                    std::vector<float> expected = corner_positions(sa);
                    if (sa.type() == surface_closed_line) expected.insert(expected.end(), expected.begin(), expected.begin() + 3);
                    EXPECT_EQ(corner_positions(sb), expected);
                }
            }
        }
    }
}

}  // namespace
}  // namespace zel::host
