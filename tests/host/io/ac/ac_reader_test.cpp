// The .ac reader: every quirk of real files as a small literal input, and located errors.
#include "ac_test_support.h"

#include "io/ac/ac_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zel::host {
namespace {

// One object "box" with a triangle, the smallest file most cases start from.
const char *const triangle_file =
    "AC3Db\n"
    "MATERIAL \"red\" rgb 1 0 0  amb 0.2 0.2 0.2  emis 0 0 0  spec 0.5 0.5 0.5  shi 10  trans 0\n"
    "OBJECT world\n"
    "kids 1\n"
    "OBJECT poly\n"
    "name \"box\"\n"
    "numvert 3\n"
    "0 0 0\n"
    "1 0 0\n"
    "0 1 0\n"
    "numsurf 1\n"
    "SURF 0x10\n"
    "mat 0\n"
    "refs 3\n"
    "0 0 0\n"
    "1 1 0\n"
    "2 0 1\n"
    "kids 0\n";

std::string replaced(std::string text, const std::string &from, const std::string &to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Puts '\r' before each '\n', so the input must have bare '\n' line ends; a text already in CRLF
// would get a second '\r'.
std::string crlf(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A match anywhere in a warning is enough, so cases name only the telling words and not the file
// name and line in front of them.
bool has_warning(const LoadResult &r, const std::string &part) {
    for (const std::string &w : r.warnings)
        if (w.find(part) != std::string::npos) return true;
    return false;
}

// Gives nullptr for an empty world. Checks that use the result directly rely on the load having
// succeeded and produced an object.
Object *first_object(Scene &scene) {
    return scene.world()->children.empty() ? nullptr : scene.world()->children.front();
}

// Gives nullptr both when there is no object and when the first object has no surfaces, so cases
// where a surface is left out look at the object's list instead.
Surface *first_surface(Scene &scene) {
    Object *o = first_object(scene);
    return o == nullptr || o->surfaces.empty() ? nullptr : o->surfaces.front();
}

// One variation of a file that must still load. The text is an owned string because most rows
// build it from temporaries returned by replaced().
struct QuirkCase {
    const char *what;
    std::string text;
    const char *warning;  // a part of a warning that must be there, or nullptr for none at all
    std::function<void(Scene &)> check;
};

// Each row is loaded into its own scene, must succeed, must give the stated warning or none, and
// is then checked for what the scene holds.
TEST(AcReader, reads_every_quirk_of_real_files) {
    // A failed ASSERT leaves only this lambda, not the test, so the null check protects the two
    // lines below it while the loop goes on to the next row.
    auto one_triangle = [](Scene &s) {
        ASSERT_NE(first_surface(s), nullptr);
        EXPECT_EQ(first_object(s)->name, "box");
        EXPECT_EQ(first_surface(s)->corner_total, 3u);
    };
    // Rows with nullptr are forms the reader must accept silently; the others are accepted with a
    // warning. Surfaces with too few refs are dropped rather than refused: a polygon needs three
    // and a line two, so the same refs count can be valid for one and not for the other.
    const QuirkCase cases[] = {
        {"plain file", triangle_file, nullptr, one_triangle},
        {"CRLF line ends", crlf(triangle_file), nullptr, one_triangle},
        {"UTF-8 byte-order mark", std::string("\xEF\xBB\xBF") + triangle_file, nullptr, one_triangle},
        {"trailing spaces and tabs", replaced(replaced(triangle_file, "kids 1\n", "kids 1  \t\n"), "1 0 0\n", "1 0 0 \n"),
         nullptr, one_triangle},
        {"tabs between fields", replaced(triangle_file, "1 0 0\n", "1\t0\t\t0\n"), nullptr,
         [](Scene &s) { EXPECT_EQ(first_object(s)->vertices[1]->rec.position.x, 1.0f); }},
        {"three-digit exponents", replaced(triangle_file, "1 0 0\n", "1.5e+000 -1.11759e-007 0\n"), nullptr,
         [](Scene &s) {
             // Exact comparison is meant: the text must give the same float as the compiler makes
             // of the literal. The changed line is the second vertex, hence index 1.
             EXPECT_EQ(first_object(s)->vertices[1]->rec.position.x, 1.5f);
             EXPECT_EQ(first_object(s)->vertices[1]->rec.position.y, -1.11759e-7f);
         }},
        {"blank lines between items", replaced(triangle_file, "numsurf 1\n", "\n\nnumsurf 1\n\n"), nullptr, one_triangle},
        {"material keywords in any order, shi as a float",
         replaced(triangle_file, "rgb 1 0 0  amb 0.2 0.2 0.2  emis 0 0 0  spec 0.5 0.5 0.5  shi 10  trans 0",
                  "trans 0.25 shi 12.5 rgb 0 1 0 spec 1 1 1 amb 0 0 0 emis 0 0 1"),
         nullptr,
         [](Scene &s) {
             // The size is asserted before indexing. A fresh scene adds no material of its own, so
             // the one in the file is at index 0. 12.5 and 0.25 are exact in binary, so they can
             // be compared with ==.
             ASSERT_EQ(s.materials.size(), 1u);
             EXPECT_EQ(s.materials[0].name, "red");
             EXPECT_EQ(s.materials[0].shi, 12.5f);
             EXPECT_EQ(s.materials[0].trans, 0.25f);
             EXPECT_EQ(s.materials[0].rgb[1], 1.0f);
             EXPECT_EQ(s.materials[0].emis[2], 1.0f);
         }},
        {"MAT block of version c",
         replaced(replaced(triangle_file, "AC3Db", "AC3Dc"), "MATERIAL \"red\"",
                  "MAT \"blue\"\nrgb 0 0 1\nshi 3\ndata 3\nxyz\nENDMAT\nMATERIAL \"red\""),
         nullptr,
         [](Scene &s) {
             // The block stands before the MATERIAL line, so "blue" is 0 and "red" is 1. The
             // payload "xyz" inside the block must be passed over by its length for ENDMAT to be
             // found.
             ASSERT_EQ(s.materials.size(), 2u);
             EXPECT_EQ(s.materials[0].name, "blue");
             EXPECT_EQ(s.materials[0].rgb[2], 1.0f);
             EXPECT_EQ(s.materials[0].shi, 3.0f);
         }},
        {"unknown object type read as poly", replaced(triangle_file, "OBJECT poly", "OBJECT mesh"), "unknown object type",
         [](Scene &s) { EXPECT_EQ(first_object(s)->kind, ObjectKind::poly); }},
        {"extra numbers on vertex lines", replaced(triangle_file, "1 0 0\n", "1 0 0 0.5 0.5 0.5\n"), nullptr, one_triangle},
        {"flags in 0X hex", replaced(triangle_file, "SURF 0x10", "SURF 0X30"), nullptr,
         [](Scene &s) { EXPECT_EQ(first_surface(s)->flags, 0x30u); }},
        {"flags in decimal", replaced(triangle_file, "SURF 0x10", "SURF 18"), nullptr,
         [](Scene &s) { EXPECT_EQ(first_surface(s)->flags, 18u); }},
        {"mat missing means 0", replaced(triangle_file, "mat 0\n", ""), nullptr,
         [](Scene &s) { EXPECT_EQ(first_surface(s)->material, 0u); }},
        {"extra numbers on ref lines", replaced(triangle_file, "1 1 0\n", "1 1 0 7 7\n"), nullptr, one_triangle},
        {"polygon with two refs left out",
         replaced(replaced(triangle_file, "refs 3\n", "refs 2\n"), "2 0 1\n", ""), "fewer than 3 refs",
         [](Scene &s) { EXPECT_TRUE(first_object(s)->surfaces.empty()); }},
        {"line with one ref left out",
         replaced(replaced(replaced(triangle_file, "SURF 0x10", "SURF 0x2"), "refs 3\n", "refs 1\n"), "1 1 0\n2 0 1\n", ""),
         "fewer than 2 refs", [](Scene &s) { EXPECT_TRUE(first_object(s)->surfaces.empty()); }},
        {"open line kept", replaced(triangle_file, "SURF 0x10", "SURF 0x2"), nullptr,
         [](Scene &s) { EXPECT_TRUE(first_surface(s)->is_line()); }},
        {"triangle strip left out", replaced(triangle_file, "SURF 0x10", "SURF 0x4"), "triangle strip",
         [](Scene &s) { EXPECT_TRUE(first_object(s)->surfaces.empty()); }},
        {"more kids declared than present", replaced(triangle_file, "kids 1\n", "kids 3\n"), "file ends after 1 of them",
         one_triangle},
        {"last object without kids", replaced(triangle_file, "kids 0\n", ""), "no 'kids' line", one_triangle},
        {"version c without a warning", replaced(triangle_file, "AC3Db", "AC3Dc"), nullptr, one_triangle},
        {"other version digit warned", replaced(triangle_file, "AC3Db", "AC3Dd"), "version 'd'", one_triangle},
        {"unknown line skipped", replaced(triangle_file, "numvert 3", "shader \"x\"\nnumvert 3"), "unknown line",
         one_triangle},
        {"more kids than declared", replaced(triangle_file, "kids 0\n", "kids 0\nOBJECT poly\nname \"extra\"\nkids 0\n"),
         "one more top-level object",
         [](Scene &s) {
             // The world declares one kid, yet the second object is kept after the first instead
             // of being dropped. The assert guards the index below.
             ASSERT_EQ(s.world()->children.size(), 2u);
             EXPECT_EQ(s.world()->children[1]->name, "extra");
         }},
        {"no materials: a default one", replaced(triangle_file, "MATERIAL \"red\" rgb 1 0 0  amb 0.2 0.2 0.2  emis 0 0 0  spec 0.5 0.5 0.5  shi 10  trans 0\n", ""),
         nullptr, [](Scene &s) { EXPECT_EQ(s.materials.size(), 1u); }},
    };
    for (const QuirkCase &c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        LoadResult r = test::load_ac_text(c.text, "m.ac", scene);
        // A failed load ends the whole test here, since the checks below would dereference objects
        // that were never made.
        ASSERT_TRUE(r.ok) << r.error;
        // No expected warning means that none at all may appear. The front() in the message is
        // evaluated only when the expectation fails, and then the list is not empty.
        if (c.warning == nullptr) {
            EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
        } else {
            EXPECT_TRUE(has_warning(r, c.warning)) << (r.warnings.empty() ? "no warning" : r.warnings.front());
            // rfind with position 0 can match only at the start, so this demands that each warning
            // begins with the file name.
            for (const std::string &w : r.warnings) EXPECT_EQ(w.rfind("m.ac:", 0), 0u) << w;
        }
        c.check(scene);
    }
}

// Sets every attribute to something other than its usual value, so an ignored line shows up as a
// wrong field and not as a lucky match.
TEST(AcReader, reads_every_object_attribute) {
    const char *text =
        "AC3Db\n"
        "OBJECT world\n"
        "kids 1\n"
        "OBJECT group\n"
        "name \"a name with spaces\"\n"
        "texture \"tex\\wood.png\"\n"
        "texrep 2 3\n"
        "texoff 0.5 0.25\n"
        "subdiv 2\n"
        "crease 45.5\n"
        "url \"http://example.org/x\"\n"
        "hidden\n"
        "locked\n"
        "folded\n"
        "kids 0\n";
    Scene scene;
    LoadResult r = test::load_ac_text(text, "m.ac", scene);
    ASSERT_TRUE(r.ok) << r.error;
    // The text has no MATERIAL line either, and that must not count as a warning.
    EXPECT_TRUE(r.warnings.empty());
    Object *o = first_object(scene);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->kind, ObjectKind::group);
    EXPECT_EQ(o->name, "a name with spaces");
    EXPECT_EQ(o->texture, "tex/wood.png");  // kept with '/' separators
    EXPECT_EQ(o->texrep[0], 2.0f);
    EXPECT_EQ(o->texrep[1], 3.0f);
    EXPECT_EQ(o->texoff[0], 0.5f);
    EXPECT_EQ(o->texoff[1], 0.25f);
    EXPECT_EQ(o->subdiv, 2);
    EXPECT_EQ(o->crease, 45.5f);
    EXPECT_EQ(o->url, "http://example.org/x");
    // These three are bare keywords without a value; their presence alone sets the flag.
    EXPECT_TRUE(o->hidden && o->locked && o->folded);
}

// data N: the next N bytes after the line break, line breaks inside counted; then whatever is
// left of the line the payload ends in is skipped.
TEST(AcReader, takes_data_payloads_by_byte_count) {
    // The count decides where a payload ends, not the line breaks: "hello\nworld" is 5 + 1 + 5 =
    // 11 bytes, and "kids 5\nnumvert" is 6 + 1 + 7 = 14. With a count of 3, "hel" is kept and "lo"
    // is skipped.
    struct Case {
        const char *what;
        std::string data_lines;
        std::string payload;
    } cases[] = {
        {"one line", "data 5\nhello\n", "hello"},
        {"line breaks inside count", "data 11\nhello\nworld\n", "hello\nworld"},
        {"a payload line that looks like a keyword", "data 14\nkids 5\nnumvert\n", "kids 5\nnumvert"},
        {"count too small: rest of the line skipped", "data 3\nhello\n", "hel"},
        {"empty payload", "data 0\n\n", ""},
        {"CRLF after the payload", "data 5\r\nhello\r\n", "hello"},
        {"trailing line break inside the payload", "data 6\nhello\n\n", "hello\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The payload goes between the name and numvert, so a reader that stops a byte early or
        // late stumbles over the lines that follow.
        std::string text = replaced(triangle_file, "name \"box\"\n", "name \"box\"\n" + c.data_lines);
        Scene scene;
        LoadResult r = test::load_ac_text(text, "m.ac", scene);
        ASSERT_TRUE(r.ok) << r.error;
        // An empty payload is still a payload: "data 0" must give a value holding "", which
        // differs from an object without a data line. The assert also guards the dereference
        // below.
        ASSERT_TRUE(first_object(scene)->data.has_value());
        EXPECT_EQ(*first_object(scene)->data, c.payload);
        EXPECT_EQ(first_object(scene)->vertices.size(), 3u);  // the lines after the payload are read
    }
}

// One file that must be refused. error_start has to open the message, while error_part may stand
// anywhere in it.
struct ErrorCase {
    const char *what;
    std::string text;
    const char *error_start;  // "m.ac:LINE: "
    const char *error_part;
};

TEST(AcReader, refuses_bad_files_with_the_line_and_what_was_expected) {
    const ErrorCase cases[] = {
        {"not an AC3D file", "ply\nformat ascii 1.0\n", "m.ac:1: ", "not an AC3D file"},
        {"empty file", "", "m.ac:1: ", "the file is empty"},
        {"AC3D without a version", "AC3D\n", "m.ac:1: ", "version digit"},
        {"vertex index out of range", replaced(triangle_file, "2 0 1\n", "3 0 1\n"), "m.ac:17: ",
         "vertex index 3 is out of range"},
        {"material index out of range", replaced(triangle_file, "mat 0", "mat 4"), "m.ac:12: ",
         "material index 4 is out of range"},
        {"fewer vertex lines than numvert", replaced(triangle_file, "numvert 3", "numvert 5"), "m.ac:11: ",
         "expected vertex 4 of 5"},
        {"numvert far beyond the data", replaced(triangle_file, "numvert 3", "numvert 10000000"), "m.ac:11: ",
         "expected vertex 4 of 10000000"},
        {"numvert larger than any count", replaced(triangle_file, "numvert 3", "numvert 99999999999"), "m.ac:7: ",
         "is out of range"},
        {"numvert not a number", replaced(triangle_file, "numvert 3", "numvert three"), "m.ac:7: ", "must be a number"},
        {"fewer ref lines than refs", replaced(triangle_file, "refs 3", "refs 4"), "m.ac:18: ", "expected ref 4 of 4"},
        {"more surfaces declared than present", replaced(triangle_file, "numsurf 1", "numsurf 2"), "m.ac:18: ",
         "expected 'SURF' (surface 2 of 2)"},
        {"file ends before refs", replaced(replaced(triangle_file, "numsurf 1", "numsurf 2"), "kids 0\n", "SURF 0x0\n"), "m.ac:18: ",
         "expected 'refs N'"},
        {"negative ref index", replaced(triangle_file, "2 0 1\n", "-1 0 1\n"), "m.ac:17: ", "a vertex index must be a number"},
        {"NaN coordinate", replaced(triangle_file, "1 0 0\n", "nan 0 0\n"), "m.ac:9: ", "must be finite"},
        {"infinite u", replaced(triangle_file, "1 1 0\n", "1 inf 0\n"), "m.ac:16: ", "must be finite"},
        {"coordinate too large for a float", replaced(triangle_file, "1 0 0\n", "1e39 0 0\n"), "m.ac:9: ", "out of range"},
        {"vertex line with two numbers", replaced(triangle_file, "1 0 0\n", "1 0\n"), "m.ac:9: ", "as 'x y z'"},
        {"kid that is not an OBJECT", replaced(triangle_file, "OBJECT poly", "numvert 0"), "m.ac:5: ", "expected 'OBJECT'"},
        {"OBJECT before kids", replaced(triangle_file, "kids 1\nOBJECT poly", "OBJECT poly"), "m.ac:4: ",
         "expected 'kids N'"},
        {"data longer than the file", replaced(triangle_file, "name \"box\"\n", "name \"box\"\ndata 5000\n"), "m.ac:7: ",
         "expects 5000 bytes"},
        {"SURF flags not a number", replaced(triangle_file, "SURF 0x10", "SURF 0xZZ"), "m.ac:12: ", "flags"},
        {"rot with too few numbers", replaced(triangle_file, "name \"box\"\n", "name \"box\"\nrot 1 0 0\n"), "m.ac:7: ",
         "expected 9 numbers after 'rot'"},
        // A finite rot too large for the vertices' floats; the fuzzer's find.
        {"rot placing a vertex beyond a float",
         replaced(triangle_file, "name \"box\"\n", "name \"box\"\nrot 1 0 0 0 1e39 0 0 0 1\n"), "m.ac:5: ",
         "place vertex 2 beyond the range of a float"},
        {"MAT block without ENDMAT", "AC3Dc\nMAT \"m\"\nrgb 1 1 1\n", "m.ac:3: ", "expected 'ENDMAT'"},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        // Taken before the load, so the comparison at the end does not depend on how many
        // materials a new scene starts with.
        size_t materials = scene.materials.size();
        LoadResult r = test::load_ac_text(c.text, "m.ac", scene);
        ASSERT_FALSE(r.ok);
        EXPECT_EQ(r.error.rfind(c.error_start, 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.error_part), std::string::npos) << r.error;
        // Nothing of a refused file reaches the scene.
        EXPECT_TRUE(scene.world()->children.empty());
        EXPECT_EQ(scene.materials.size(), materials);
        // An empty world alone would not show vertices that were made but never attached to an
        // object; the count does.
        EXPECT_EQ(scene.live_vertices(), 0u);
    }
}

// Each round opens a child inside the object before it, giving 5000 levels. The text also stops
// without closing them, so the depth limit must act before the end is reached for this message to
// appear.
TEST(AcReader, refuses_objects_nested_without_end) {
    std::string text = "AC3Db\nOBJECT world\n";
    for (int i = 0; i < 5000; ++i) text += "kids 1\nOBJECT group\n";
    Scene scene;
    LoadResult r = test::load_ac_text(text, "deep.ac", scene);
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.error.find("nest deeper"), std::string::npos) << r.error;
}

// rot is the matrix column by column, p_parent = R p_local + loc, composed down the tree.
TEST(AcReader, brings_positions_into_world_space) {
    // Each case places the local point (1, 0, 0). The rot used here has the columns (0, 1, 0),
    // (-1, 0, 0) and (0, 0, 1), so it turns the point to (0, 1, 0); with loc 0 0 5 it lands at (0,
    // 1, 5). In the last case the child's loc gives (2, 0, 0) first, and the parent then turns
    // that to (0, 2, 0). Reading the matrix by rows would give -1 where 1 is expected.
    struct Case {
        const char *what;
        std::string placement;  // lines for the world and for the object
        float expected[3];      // where the local point (1, 0, 0) lands
    } cases[] = {
        {"rotation then loc", "OBJECT world\nkids 1\nOBJECT poly\nrot 0 1 0  -1 0 0  0 0 1\nloc 0 0 5\n", {0, 1, 5}},
        {"loc only", "OBJECT world\nkids 1\nOBJECT poly\nloc 1 2 3\n", {2, 2, 3}},
        {"world placed too", "OBJECT world\nloc 10 0 0\nkids 1\nOBJECT poly\nrot 0 1 0  -1 0 0  0 0 1\n", {10, 1, 0}},
        {"parent turns the child's loc",
         "OBJECT world\nkids 1\nOBJECT group\nrot 0 1 0  -1 0 0  0 0 1\nkids 1\nOBJECT poly\nloc 1 0 0\n", {0, 2, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The placement ends inside the header of the innermost object, so these lines give that
        // object its single vertex.
        std::string text = "AC3Db\n" + c.placement + "numvert 1\n1 0 0\nkids 0\n";
        if (text.find("OBJECT group") != std::string::npos) text += "kids 0\n";
        Scene scene;
        LoadResult r = test::load_ac_text(text, "t.ac", scene);
        ASSERT_TRUE(r.ok) << r.error;
        // With a group in between, the vertex is one level further down, so first children are
        // followed until an object has vertices.
        Object *o = first_object(scene);
        while (o->vertices.empty() && !o->children.empty()) o = o->children.front();
        ASSERT_EQ(o->vertices.size(), 1u);
        const HostPoint3 &p = o->vertices[0]->rec.position;
        // Exact comparison works because all inputs are small whole numbers, which floats add and
        // multiply without rounding.
        EXPECT_EQ(p.x, c.expected[0]);
        EXPECT_EQ(p.y, c.expected[1]);
        EXPECT_EQ(p.z, c.expected[2]);
    }
}

TEST(AcReader, appends_materials_after_those_in_the_scene) {
    Scene scene;
    // Two materials already in the scene stand for an earlier load.
    scene.materials.resize(2);
    LoadResult r = test::load_ac_text(triangle_file, "m.ac", scene);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(scene.materials.size(), 3u);
    EXPECT_EQ(scene.materials[2].name, "red");
    // The file says "mat 0", which counts within the file; with two materials in front, it becomes
    // 0 + 2 = 2 in the scene.
    EXPECT_EQ(first_surface(scene)->material, 2u);
}

TEST(AcReader, computes_normals_of_new_objects) {
    Scene scene;
    ASSERT_TRUE(test::load_ac_text(triangle_file, "m.ac", scene).ok);
    // The file holds no normals, so this one must be computed. The corners run (0,0,0), (1,0,0),
    // (0,1,0), and the cross product of the edges (1,0,0) and (0,1,0) is (0,0,1). The opposite
    // corner order would give -1.
    EXPECT_EQ(first_surface(scene)->rec.normal.z, 1.0f);
}

TEST(AcReader, caps_the_number_of_warnings) {
    std::string text = "AC3Db\nOBJECT world\n";
    for (int i = 0; i < 1000; ++i) text += "junk\n";
    // Closing the world properly leaves the junk lines as the only source of warnings, which keeps
    // the total at exactly 1000.
    text += "kids 0\n";
    Scene scene;
    LoadResult r = test::load_ac_text(text, "m.ac", scene);
    ASSERT_TRUE(r.ok) << r.error;
    // The first 100 warnings are kept and one more line sums up the rest: 1000 - 100 = 900. The
    // assert also ensures that back() has something to return.
    ASSERT_EQ(r.warnings.size(), 101u);
    EXPECT_NE(r.warnings.back().find("900 more warnings"), std::string::npos) << r.warnings.back();
}

}  // namespace
}  // namespace zel::host
