// The window's Open: a file read in place of the whole scene, or, when it cannot be read, the
// scene left exactly as it was.
#include "io_test_files.h"
#include "scene_snapshot.h"

#include "io/model_file.h"
#include "io/replace_model.h"

#include <gtest/gtest.h>

namespace zel::host::test {
namespace {

// Two materials, two objects whose surfaces name the second.
const char *const farm = R"(AC3Db
MATERIAL "wood" rgb 0.5 0.3 0.1  amb 0.2 0.2 0.2  emis 0 0 0  spec 0.2 0.2 0.2  shi 10  trans 0
MATERIAL "grass" rgb 0.3 0.6 0.3  amb 0.2 0.2 0.2  emis 0 0 0  spec 0.2 0.2 0.2  shi 10  trans 0
OBJECT world
kids 2
OBJECT poly
name "barn"
numvert 3
0 0 0
1 0 0
0 1 0
numsurf 1
SURF 0x10
mat 1
refs 3
0 0 0
1 0 0
2 0 0
kids 0
OBJECT poly
name "field"
numvert 3
0 0 1
1 0 1
0 1 1
numsurf 1
SURF 0x10
mat 0
refs 3
0 0 0
1 0 0
2 0 0
kids 0
)";

// One material; the second object is a child of the first.
const char *const tile = R"(AC3Db
MATERIAL "stone" rgb 0.6 0.6 0.6  amb 0.2 0.2 0.2  emis 0 0 0  spec 0.2 0.2 0.2  shi 10  trans 0
OBJECT world
kids 1
OBJECT group
name "tiles"
kids 1
OBJECT poly
name "tile"
numvert 3
0 0 0
2 0 0
0 2 0
numsurf 1
SURF 0x10
mat 0
refs 3
0 0 0
1 0 0
2 0 0
kids 0
)";

TEST(ReplaceModel, the_file_takes_the_place_of_every_object_material_and_step) {
    TempDir dir;
    write_file(dir.file("farm.ac"), farm);
    write_file(dir.file("tile.ac"), tile);
    Scene scene;
    ASSERT_TRUE(replace_model(dir.file("farm.ac"), scene).ok);
    // An undo step and one waiting for a redo, and a chosen material.
    Object *a = scene.new_object();
    scene.add_undoable_object("zel", a);
    Object *b = scene.new_object();
    scene.add_undoable_object("zel", b);
    scene.undo();
    scene.current_material = 1;
    scene.material_chosen = true;

    const LoadResult r = replace_model(dir.file("tile.ac"), scene);
    ASSERT_TRUE(r.ok) << r.error;
    Scene fresh;
    ASSERT_TRUE(load_model(dir.file("tile.ac"), fresh).ok);
    EXPECT_EQ(first_difference(snapshot(scene), snapshot(fresh)), "");
    EXPECT_TRUE(scene.undo_steps().empty());
    EXPECT_TRUE(scene.redo_steps().empty());
    EXPECT_FALSE(scene.is_known(b));
    EXPECT_EQ(scene.current_material, 0u);
    EXPECT_FALSE(scene.material_chosen);
}

TEST(ReplaceModel, a_file_that_cannot_be_read_leaves_the_scene_as_it_was) {
    TempDir dir;
    write_file(dir.file("farm.ac"), farm);
    write_file(dir.file("broken.ac"), std::string(tile).substr(0, 200));
    Scene scene;
    ASSERT_TRUE(replace_model(dir.file("farm.ac"), scene).ok);
    Object *hair = scene.new_object();
    scene.add_undoable_object("zel", hair);
    const SceneSnapshot before = snapshot(scene);

    for (const std::string &path : {dir.file("broken.ac"), dir.file("missing.ac"), dir.path()}) {
        SCOPED_TRACE(path);
        const LoadResult r = replace_model(path, scene);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
        EXPECT_EQ(first_difference(snapshot(scene), before), "");
        EXPECT_EQ(scene.undo_steps().size(), 1u);
    }
}

}  // namespace
}  // namespace zel::host::test
