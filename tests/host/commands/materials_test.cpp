// Choosing the current material: every way of naming one, colours added once, refusals that
// list the file's materials, and surfaces made through the host interface taking it.
#include "commands/material_commands.h"
#include "commands/materials.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace zel::test {
namespace {

using commands::MaterialChoice;
using host::Material;

Material material(const char *name, float r, float g, float b) {
    Material m;
    m.name = name;
    m.rgb[0] = r;
    m.rgb[1] = g;
    m.rgb[2] = b;
    return m;
}

// skin, grass, a second "skin", and a material of the usual look whose colour is #4c9933.
void add_file_materials(host::Scene &scene) {
    scene.materials = {material("skin", 0.8f, 0.6f, 0.5f), material("grass", 0.3f, 0.6f, 0.3f),
                       material("skin", 1, 0, 0), material("#1", 0, 0, 1),
                       material("moss", float(76 / 255.0), float(153 / 255.0), float(51 / 255.0))};
    scene.materials[1].spec[0] = 0.2f;  // not the usual look: a colour never finds it
}

constexpr uint32_t none_added = 99;  // in the table: the material is found, not added

TEST(Materials, every_way_of_naming_one) {
    struct Row {
        const char *reference;
        uint32_t index;          // the material chosen
        uint32_t added = none_added;  // the index of the material added, if one is
        const char *added_name = "";
    };
    const Row rows[] = {
        {"grass", 1},
        {"skin", 0},  // a name that occurs twice: the first
        {"#2", 2},
        {"#0", 0},
        {"#1", 3},  // a material called "#1" is found by its name first
        {"#4C9933", 4},  // the colour of "moss", with the usual look
        {"rgb 0.3 0.6 0.3", 5, 5, "colour_4d994d"},  // grass's colour, but grass has another specular
        {"rgb 0.25 1 0", 5, 5, "colour_40ff00"},
        {"  rgb\t0 0   1 ", 3},  // the colour of "#1", which has the usual look
        {"#102030", 5, 5, "colour_102030"},  // six digits: a colour, not an index
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.reference);
        host::Scene scene;
        add_file_materials(scene);
        const MaterialChoice c = commands::choose_material(scene, r.reference);
        ASSERT_TRUE(c.ok) << c.error;
        EXPECT_EQ(c.index, r.index);
        EXPECT_EQ(scene.current_material, r.index);
        EXPECT_TRUE(scene.material_chosen);
        EXPECT_EQ(c.added, r.added != none_added);
        ASSERT_EQ(scene.materials.size(), r.added != none_added ? 6u : 5u);
        if (r.added == none_added) continue;
        const Material &m = scene.materials[r.added];
        EXPECT_EQ(m.name, r.added_name);
        // The usual look: only the colour differs from a material of the default kind.
        const Material usual;
        EXPECT_TRUE(std::equal(m.amb, m.amb + 3, usual.amb) && std::equal(m.spec, m.spec + 3, usual.spec) &&
                    std::equal(m.emis, m.emis + 3, usual.emis) && m.shi == usual.shi && m.trans == usual.trans);
    }
}

TEST(Materials, colours_read_exactly) {
    host::Scene scene;
    ASSERT_TRUE(commands::choose_material(scene, "rgb 0.3 0.6 0.2").ok);
    ASSERT_TRUE(commands::choose_material(scene, "#4c9933").ok);
    ASSERT_EQ(scene.materials.size(), 2u);
    EXPECT_EQ(scene.materials[0].rgb[0], 0.3f);
    EXPECT_EQ(scene.materials[0].rgb[1], 0.6f);
    EXPECT_EQ(scene.materials[0].rgb[2], 0.2f);
    EXPECT_EQ(scene.materials[1].rgb[0], float(0x4c / 255.0));
    EXPECT_EQ(scene.materials[1].rgb[1], float(0x99 / 255.0));
    EXPECT_EQ(scene.materials[1].rgb[2], float(0x33 / 255.0));
}

TEST(Materials, a_new_colour_is_added_once_however_it_is_written) {
    host::Scene scene;
    add_file_materials(scene);
    const MaterialChoice first = commands::choose_material(scene, "rgb 0.2 0.4 1");
    ASSERT_TRUE(first.ok && first.added);
    for (const char *again : {"rgb 0.2 0.4 1", "rgb 0.20 0.4 1.0", "rgb 2e-1 0.4 1"}) {
        SCOPED_TRACE(again);
        const MaterialChoice c = commands::choose_material(scene, again);
        EXPECT_TRUE(c.ok && !c.added);
        EXPECT_EQ(c.index, first.index);
    }
    // The same hex colour twice, and its added material found by its name.
    const MaterialChoice hex = commands::choose_material(scene, "#abcdef");
    EXPECT_TRUE(hex.ok && hex.added);
    EXPECT_FALSE(commands::choose_material(scene, "#ABCDEF").added);
    EXPECT_EQ(commands::choose_material(scene, "colour_abcdef").index, hex.index);
    EXPECT_EQ(scene.materials.size(), 7u);
}

TEST(Materials, refusals_list_the_files_materials_and_change_nothing) {
    const std::string listed = "#0 \"skin\", #1 \"grass\", #2 \"skin\", #3 \"#1\", #4 \"moss\"";
    struct Row {
        const char *reference;
        std::string message;
    };
    const Row rows[] = {
        {"fur", "no material \"fur\": the file's materials are " + listed},
        {"", "no material \"\": the file's materials are " + listed},
        {"Grass", "no material \"Grass\""},  // names are case sensitive
        {"#5", "no material #5: the file has 5 materials, " + listed},
        {"#99999999999999999999", "no material #99999999999999999999: the file has 5 materials"},
        {"#12x", "\"#12x\" is neither a material index #K nor a colour #RRGGBB; the file's materials are " + listed},
        {"#", "\"#\" is neither a material index #K nor a colour #RRGGBB"},
        {"#1234567", "no material #1234567: the file has 5 materials"},  // seven digits: an index
        {"rgb 1.5 0 0", "\"rgb 1.5 0 0\" is not a colour: rgb takes three numbers from 0 to 1; the file's materials are " +
                            listed},
        {"rgb -0.1 0 0", "is not a colour"},
        {"rgb 0.1 0.2", "is not a colour"},
        {"rgb 0.1 0.2 0.3 0.4", "is not a colour"},
        {"rgb nan 0 0", "is not a colour"},
        {"rgb inf 0 0", "is not a colour"},
        {"rgb 0,1 0 0", "is not a colour"},
        {"rgb", "is not a colour"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.reference);
        host::Scene scene;
        add_file_materials(scene);
        scene.current_material = 1;
        const MaterialChoice c = commands::choose_material(scene, r.reference);
        EXPECT_FALSE(c.ok);
        EXPECT_NE(c.error.find(r.message), std::string::npos) << c.error;
        EXPECT_EQ(scene.materials.size(), 5u);
        EXPECT_EQ(scene.current_material, 1u);
        EXPECT_FALSE(scene.material_chosen);
    }
}

TEST(Materials, a_scene_without_materials_takes_colours_only) {
    host::Scene scene;
    MaterialChoice c = commands::choose_material(scene, "#0");
    EXPECT_FALSE(c.ok);
    EXPECT_NE(c.error.find("no material #0: the file has 0 materials; a colour is"), std::string::npos) << c.error;
    EXPECT_EQ(commands::current_material(scene).name, "default");
    c = commands::choose_material(scene, "rgb 0 1 0");
    ASSERT_TRUE(c.ok && c.added);
    EXPECT_EQ(c.index, 0u);
    EXPECT_EQ(commands::current_material(scene).name, "colour_00ff00");
}

TEST(Materials, the_message_lists_at_most_forty) {
    host::Scene scene;
    for (int i = 0; i < 45; ++i) scene.materials.push_back(material(("m" + std::to_string(i)).c_str(), 1, 1, 1));
    const std::string text = commands::material_list_text(scene);
    EXPECT_NE(text.find("#39 \"m39\" and 5 more"), std::string::npos) << text;
    EXPECT_EQ(text.find("m40"), std::string::npos) << text;
}

TEST(Materials, colour_hex_rounds_and_clamps) {
    const float rows[][3] = {{0, 0.5f, 1}, {-1, 2, 0.00196f}, {float(0x4c / 255.0), 0.6f, 0.2f}};
    const char *expected[] = {"#0080ff", "#00ff00", "#4c9933"};
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(commands::colour_hex(rows[i]), expected[i]);
}

// The host interface's new_surface takes the current material at the time of the call; a scene
// without materials gets the default one, so material 0 exists whenever a surface names it.
TEST_F(HostFixture, new_surfaces_take_the_current_material) {
    HostSurface *before = new_surface();
    ASSERT_EQ(host.scene.materials.size(), 1u);
    EXPECT_EQ(host.scene.materials[0].name, "default");
    EXPECT_EQ(host::surface_of(before)->material, 0u);

    add_file_materials(host.scene);
    ASSERT_TRUE(commands::choose_material(host.scene, "grass").ok);
    HostSurface *grass = new_surface();
    ASSERT_TRUE(commands::choose_material(host.scene, "rgb 0.1 0.2 0.3").ok);
    HostSurface *added = new_surface();
    EXPECT_EQ(host::surface_of(grass)->material, 1u);
    EXPECT_EQ(host::surface_of(added)->material, 5u);
    EXPECT_EQ(host::surface_of(before)->material, 0u);  // made before: keeps what it took

    // Materials dropped under a current index (a file replaced): new surfaces take 0.
    host.scene.materials.resize(2);
    EXPECT_EQ(host::surface_of(new_surface())->material, 0u);
}

// host::material and host::materials from Tcl.
class MaterialCommands : public HostFixture {
protected:
    void SetUp() override {
        add_file_materials(host.scene);
        commands::material_commands_init(host.interp(), target);
    }
    commands::CommandTarget target{host.context, [](const std::string &, std::string &) { return false; }};
};

TEST_F(MaterialCommands, set_and_read_back) {
    EXPECT_EQ(host.eval("host::material"), "index 0 name skin rgb {0.8 0.6 0.5} colour #cc9980");
    EXPECT_EQ(host.eval("host::material grass"), "index 1 name grass rgb {0.3 0.6 0.3} colour #4d994d");
    EXPECT_EQ(host.eval("host::material"), "index 1 name grass rgb {0.3 0.6 0.3} colour #4d994d");
    // Four words or one: the same colour, added once.
    EXPECT_EQ(host.eval("host::material rgb 0.3 0.6 0.2"), "index 5 name colour_4d9933 rgb {0.3 0.6 0.2} colour #4d9933");
    EXPECT_EQ(host.eval("host::material {rgb 0.3 0.6 0.2}"), "index 5 name colour_4d9933 rgb {0.3 0.6 0.2} colour #4d9933");
    EXPECT_EQ(host.eval("llength [host::materials]"), "6");
    EXPECT_EQ(host.eval("host::material #3"), "index 3 name #1 rgb {0 0 1} colour #0000ff");
}

TEST_F(MaterialCommands, a_refusal_is_a_tcl_error_with_the_list) {
    EXPECT_EQ(host.eval("host::material fur"),
              "ERROR: no material \"fur\": the file's materials are #0 \"skin\", #1 \"grass\", #2 \"skin\", #3 \"#1\", "
              "#4 \"moss\"; a colour is rgb R G B (each from 0 to 1) or #RRGGBB");
    EXPECT_EQ(host.eval("dict get [host::material] index"), "0");
    EXPECT_EQ(host.eval("host::materials extra"), "ERROR: wrong # args: should be \"host::materials\"");
}

TEST_F(MaterialCommands, materials_count_the_surfaces_using_each) {
    HostObject *o = ac_new_object();
    object_add_child(ac_get_world(), o);
    for (const char *m : {"#0", "#4", "#4"}) {
        ASSERT_EQ(host.eval(std::string("dict get [host::material ") + m + "] name").rfind("ERROR", 0), std::string::npos);
        object_add_surface_head(o, new_surface());
    }
    EXPECT_EQ(host.eval("lmap m [host::materials] {dict get $m surfaces}"), "1 0 0 0 2");
    EXPECT_EQ(host.eval("dict get [lindex [host::materials] 4] colour"), "#4c9933");
}

// A change of the current material reaches whoever shows the scene.
TEST_F(MaterialCommands, setting_one_calls_the_status_and_redraw_hooks) {
    int status = 0, redraw = 0;
    host.context.on_status = [&] { ++status; };
    host.context.on_redraw = [&] { ++redraw; };
    host.eval("host::material");
    EXPECT_EQ(status + redraw, 0);
    host.eval("host::material grass");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(redraw, 1);
    host.eval("host::material nothing-of-that-name");
    EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace zel::test
