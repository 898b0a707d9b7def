// OBJ files with their material library: every object its own `o` line, materials in a .mtl
// beside the .obj, and reading an OBJ reads its .mtl.
#include "io_test_files.h"

#include "io/model_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace zel::host {
namespace {

std::vector<Object *> objects_of(Scene &scene) {
    std::vector<Object *> out;
    scene.for_each_object([&](Object *o) { out.push_back(o); });
    return out;
}

// The default empty `start` matches all lines. A keyword passed with its space, such as "o ", does
// not match longer words that begin with the same letter.
std::vector<std::string> lines_of(const std::string &text, const std::string &start = "") {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        if (line.rfind(start, 0) == 0) out.push_back(line);
        // A last line without a newline gives npos; adding 1 to that would wrap to 0 and start the
        // text over without end.
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// Two materials of one name, a textured object, an unnamed one (as the hair object is) and a
// group holding another unnamed one.
const char *const scene_ac =
    "AC3Db\n"
    "MATERIAL \"red paint\" rgb 1 0 0  amb 0.2 0.2 0.2  emis 0 0 0  spec 0.5 0.5 0.5  shi 10  trans 0.25\n"
    "MATERIAL \"red paint\" rgb 0.5 0 0  amb 0.1 0.1 0.1  emis 0.25 0 0  spec 0.125 0.125 0.125  shi 64  trans 0\n"
    "OBJECT world\nkids 3\n"
    "OBJECT poly\nname \"ground\"\ntexture \"tex dir/grass.png\"\nnumvert 3\n0 0 0\n1 0 0\n1 0 -1\nnumsurf 2\n"
    "SURF 0x10\nmat 1\nrefs 3\n0 0 0\n1 1 0\n2 1 1\n"
    "SURF 0x0\nmat 0\nrefs 3\n0 0 0\n2 1 1\n1 1 0\n"
    "kids 0\n"
    "OBJECT poly\nnumvert 2\n0 0 0\n0 1 0\nnumsurf 1\nSURF 0x2\nmat 1\nrefs 2\n0 0 0\n1 0 0\nkids 0\n"
    "OBJECT group\nname \"outer\"\nkids 1\n"
    "OBJECT poly\nnumvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 1\nSURF 0x0\nmat 0\nrefs 3\n0 0 0\n1 0 0\n2 0 0\nkids 0\n";

TEST(ObjMaterials, every_object_gets_an_o_line_and_materials_go_to_a_library_beside_it) {
    // The model as if it lay in the folder written to: its texture names stay as they are.
    test::TempDir dir;
    Scene scene;
    ASSERT_TRUE(load_model_text(scene_ac, dir.file("s.ac"), scene).ok);
    SaveResult saved = save_model(dir.file("s.obj"), scene);
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_TRUE(saved.warnings.empty()) << saved.warnings.front();
    EXPECT_EQ(test::files_in(dir.path()), (std::vector<std::string>{"s.mtl", "s.obj"}));

    std::string obj = test::read_file(dir.file("s.obj"));
    EXPECT_EQ(lines_of(obj, "mtllib "), (std::vector<std::string>{"mtllib s.mtl"}));
    // The group gets an `o` line although it has no surfaces of its own. Unnamed objects become
    // "zel" and then "zel.1", in the order they are met.
    EXPECT_EQ(lines_of(obj, "o "), (std::vector<std::string>{"o ground", "o zel", "o outer", "o zel.1"}));
    // Entries per material and texture: the ground's two, then red paint (the second material)
    // untextured for the lines, then the first untextured.
    EXPECT_EQ(lines_of(obj, "usemtl "),
              (std::vector<std::string>{"usemtl red_paint", "usemtl red_paint.1", "usemtl red_paint.2", "usemtl red_paint.3"}));

    std::string mtl = test::read_file(dir.file("s.mtl"));
    EXPECT_EQ(lines_of(mtl, "newmtl "),
              (std::vector<std::string>{"newmtl red_paint", "newmtl red_paint.1", "newmtl red_paint.2", "newmtl red_paint.3"}));
    // In .ac text the texture belongs to the object, in a .mtl to the material, so one material
    // can need several entries. The first entry is the scene's second material, since the ground's
    // first surface uses mat 1: shi 64 becomes Ns 64 and trans 0 becomes d 1.
    EXPECT_NE(mtl.find("newmtl red_paint\nKa 0.1 0.1 0.1\nKd 0.5 0 0\nKs 0.125 0.125 0.125\nKe 0.25 0 0\nNs 64\nd 1\n"
                       "illum 2\nmap_Kd tex dir/grass.png\n"),
              std::string::npos)
        << mtl;
    // Opacity is the complement of transparency: trans 0.25 is written as d 0.75.
    EXPECT_NE(mtl.find("newmtl red_paint.1\nKa 0.2 0.2 0.2\nKd 1 0 0\nKs 0.5 0.5 0.5\nKe 0 0 0\nNs 10\nd 0.75\n"), std::string::npos)
        << mtl;
    // Only the ground's two entries carry the texture; the untextured pair must not.
    EXPECT_EQ(lines_of(mtl, "map_Kd").size(), 2u);
}

TEST(ObjMaterials, an_obj_and_its_library_read_back_with_names_colours_and_texture) {
    // The model as if it lay in the folder written to: its texture names stay as they are.
    test::TempDir dir;
    Scene scene;
    ASSERT_TRUE(load_model_text(scene_ac, dir.file("s.ac"), scene).ok);
    ASSERT_TRUE(save_model(dir.file("s.obj"), scene).ok);
    Scene back;
    LoadResult r = load_model(dir.file("s.obj"), back);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    std::vector<Object *> objs = objects_of(back);
    ASSERT_EQ(objs.size(), 3u);  // the empty group is not an object of the OBJ
    EXPECT_EQ(objs[0]->name, "ground");
    EXPECT_EQ(objs[0]->texture, std::optional<std::string>("tex dir/grass.png"));
    EXPECT_EQ(objs[1]->name, "zel");
    EXPECT_EQ(objs[2]->name, "zel.1");
    // The scene read back need not number its materials as the first one did, so the entry is
    // reached through the surface. The ground's second surface had mat 0, hence the comparison
    // with materials[0].
    const Material &m = back.materials[objs[0]->surfaces[1]->material];
    const Material &original = scene.materials[0];
    EXPECT_EQ(std::vector<float>(m.rgb, m.rgb + 3), std::vector<float>(original.rgb, original.rgb + 3));
    EXPECT_EQ(std::vector<float>(m.spec, m.spec + 3), std::vector<float>(original.spec, original.spec + 3));
    EXPECT_EQ(m.shi, original.shi);
    // The value went out as d = 1 - trans and is turned back on reading, so room is left for
    // rounding.
    EXPECT_NEAR(m.trans, original.trans, 1e-7);
    EXPECT_EQ(back.materials[objs[0]->surfaces[0]->material].emis[0], 0.25f);
}

TEST(ObjMaterials, reading_takes_what_the_library_says_and_warns_about_the_rest) {
    test::TempDir dir;
    // The options of map_Kd and their numbers have to be skipped; what is left, spaces included,
    // is the file name "my tex.png".
    test::write_file(dir.file("m.mtl"),
                     "# a library\nnewmtl shiny\nKd 0.1 0.2 0.3\nNs 96\nTr 0.5\nmap_Kd -s 2 2 1 -o 0 0 0 my tex.png\n"
                     "newmtl faded\nKd 1 1 x\nd 0.25\nTr 0.9\n"
                     "newmtl shiny\nKd 1 1 1\n");
    test::write_file(dir.file("m.obj"),
                     "mtllib m.mtl\nmtllib gone.mtl\nmtllib ../m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                     "o a\nusemtl faded\nf 1 2 3\nusemtl shiny\nf 1 3 2\nusemtl nowhere\nf 1 2 3\n");
    Scene scene;
    LoadResult r = load_model(dir.file("m.obj"), scene);
    ASSERT_TRUE(r.ok) << r.error;
    // The list is compared whole, so order counts and silence is checked as well: the library's
    // own complaint comes first, then the two mtllib lines, then the undefined name, and the
    // second `newmtl shiny` brings no warning.
    std::vector<std::string> want = {
        dir.file("m.obj") + ": m.mtl:8: each number after 'Kd' must be a number, found 'x'; line skipped",
        dir.file("m.obj") + ":2: material library 'gone.mtl' cannot be opened: No such file or directory; its materials keep default colours",
        dir.file("m.obj") + ":3: material library '../m.mtl' is not a file in the model's folder: refused; its materials keep default colours",
        dir.file("m.obj") + ": no material library defines 'nowhere'; default colours are used",
    };
    EXPECT_EQ(r.warnings, want);
    Object &o = *objects_of(scene).at(0);
    // The first material used, faded, has no map_Kd; shiny is the next one and supplies the
    // texture for the whole object.
    EXPECT_EQ(o.texture, std::optional<std::string>("my tex.png"));  // of the first textured material used
    const Material &faded = scene.materials[o.surfaces[0]->material];
    const Material &shiny = scene.materials[o.surfaces[1]->material];
    EXPECT_EQ(faded.name, "faded");
    EXPECT_EQ(std::vector<float>(faded.rgb, faded.rgb + 3), (std::vector<float>{1, 1, 1}));  // Kd skipped
    // d 0.25 gives 1 - 0.25 = 0.75, and the Tr 0.9 on the line after it does not replace that. In
    // shiny, which has no d, Tr is taken directly as the transparency.
    EXPECT_EQ(faded.trans, 0.75f);  // d wins over Tr
    EXPECT_EQ(std::vector<float>(shiny.rgb, shiny.rgb + 3), (std::vector<float>{0.1f, 0.2f, 0.3f}));  // first definition
    EXPECT_EQ(shiny.shi, 96);
    EXPECT_EQ(shiny.trans, 0.5f);
}

// Cuts the library after each byte, from the empty file to the full text, so that it also ends
// within keywords, numbers and options. Only success is required; warnings may come, since a short
// prefix leaves `a` undefined.
TEST(ObjMaterials, every_prefix_of_a_library_reads_the_obj) {
    const std::string library = "newmtl a\nKa 0.2 0.2 0.2\nKd 1 0.5 0\nKs 1 1 1\nNs 20\nd 0.5\nmap_Kd -clamp on t.png\n";
    test::TempDir dir;
    test::write_file(dir.file("m.obj"), "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\n");
    for (size_t n = 0; n <= library.size(); ++n) {
        test::write_file(dir.file("m.mtl"), library.substr(0, n));
        Scene scene;
        LoadResult r = load_model(dir.file("m.obj"), scene);
        EXPECT_TRUE(r.ok) << n << ": " << r.error;
    }
}

TEST(ObjMaterials, no_library_is_written_beside_a_device) {
    test::TempDir dir;
    // The link's name ends in .obj like that of a plain file, while writes through it land on the
    // null device. The choice to write no library therefore has to rest on what the path leads to,
    // not on its name.
    ASSERT_EQ(symlink("/dev/null", dir.file("null.obj").c_str()), 0);
    Scene scene;
    ASSERT_TRUE(load_model_text(scene_ac, "s.ac", scene).ok);
    SaveResult saved = save_model(dir.file("null.obj"), scene);
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(saved.warnings, std::vector<std::string>{dir.file("null.obj") + ": no material library is written beside a device or a pipe"});
    // The link's entry is still there, and no null.mtl has appeared beside it.
    EXPECT_EQ(test::files_in(dir.path()), std::vector<std::string>{"null.obj"});
}

}  // namespace
}  // namespace zel::host
