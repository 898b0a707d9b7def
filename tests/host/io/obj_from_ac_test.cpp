// The OBJ writer on scenes read from .ac texts and files: lines per segment or as polylines,
// texture coordinates of lines named as dropped, and every corpus model through OBJ and back.
#include "io_test_files.h"
#include "obj/obj_test_support.h"
#include "scene_snapshot.h"

#include "io/model/export_names.h"
#include "io/model_file.h"
#include "io/text/output_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel::host {
namespace {

using test::bits;
using test::objects_of;
using test::corner_positions;
using test::corner_uvs;

// A quad, an open line of four vertices and a closed line of three, in one object.
Scene &fixture_scene(Scene &scene) {
    const char *ac =
        "AC3Db\nOBJECT world\nkids 1\nOBJECT poly\nname \"f\"\nnumvert 4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\nnumsurf 3\n"
        "SURF 0x10\nrefs 4\n0 0 0\n1 1 0\n2 1 1\n3 0 1\n"
        "SURF 0x2\nrefs 4\n0 0 0\n1 0 0\n2 0 0\n3 0 0\n"
        "SURF 0x1\nrefs 3\n0 0 0\n1 0 0\n2 0 0\n"
        "kids 0\n";
    EXPECT_TRUE(load_model_text(ac, "f.ac", scene).ok);
    return scene;
}

TEST(ObjWriter, writes_lines_per_segment_or_as_polylines) {
    Scene scene;
    fixture_scene(scene);
    std::string segments = test::obj_text(scene, io::ObjLineForm::segments);
    std::string polylines = test::obj_text(scene, io::ObjLineForm::polylines);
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
    EXPECT_EQ(l_lines(segments), (std::vector<std::string>{"l 1 2", "l 2 3", "l 3 4", "l 1 2", "l 2 3", "l 3 1"}));
    EXPECT_EQ(l_lines(polylines), (std::vector<std::string>{"l 1 2 3 4", "l 1 2 3 1"}));
    EXPECT_NE(segments.find("o f\n"), std::string::npos);
    EXPECT_NE(segments.find("s 1\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3 4/4\n"), std::string::npos) << segments;
}

// `l` carries no texture coordinates here (importers misread `l v/vt`): lines that had them
// say so, once; lines without them say nothing.
TEST(ObjWriter, texture_coordinates_of_lines_are_named_as_dropped) {
    for (const auto &[uv, warned] : {std::pair{"0 0", false}, std::pair{"0.5 1", true}}) {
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
        LoadResult r = load_model_text(test::obj_text(ac_scene, io::ObjLineForm::polylines), "back.obj", obj_scene);
        ASSERT_TRUE(r.ok) << r.error;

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
