// zel info and zel plugin on small fixtures.
#include "support/zel_run.h"
#include "fixtures.h"

#include <nlohmann/json.hpp>

namespace zel::test {
namespace {

using nlohmann::json;

// Bytes from the file reach the terminal escaped: a NUL, a terminal escape sequence or a bell in
// a name or a skipped line is shown as \xHH, in the warnings and in the report alike.
TEST_F(CliTest, control_bytes_from_the_model_are_shown_escaped) {
    struct Case {
        std::string file, text;
        std::vector<std::string> shown;  // in standard output and error together
    };
    const Case cases[] = {
        {"c.ac",
         std::string("AC3Db\nMATERIAL \"m\x1b[31m\" rgb 1 0 0  amb 0 0 0  emis 0 0 0  spec 0 0 0  shi 0  trans 0\n"
                     "OBJECT world\nkids 1\nOBJECT poly\nname \"a\x07\"\nbogus\0line\x1b[2J\nkids 0\n", 149),
         {"m\\x1B[31m", "a\\x07", "unknown line skipped: 'bogus\\x00line\\x1B[2J'"}},
        {"c.obj", std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\no x\x7f\x01y\nf 1 2 3\nzz\0\n", 43), {"x\\x7F\\x01y", "'zz\\x00'"}},
        {"c.gltf", R"({"asset":{"version":"2.0"},"nodes":[{"name":"n\u001b]0;t\u0007"}],"scenes":[{"nodes":[0]}]})", {"n\\x1B]0;t\\x07"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, c.text);
        ZelRun r = zel({"info", c.file});
        ASSERT_EQ(r.status, 0) << describe(r);
        const std::string all = r.out + r.err;
        for (const std::string &s : c.shown) EXPECT_NE(all.find(s), std::string::npos) << s << "\n" << all;
        for (char ch : all) EXPECT_TRUE((static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f) || ch == '\n') << int(ch);
    }
}

TEST_F(CliTest, info_json_counts_every_object_and_surface_type) {
    write("m.ac", three_objects_ac);
    ZelRun r = zel({"info", "m.ac", "--json"});
    ASSERT_EQ(r.status, 0) << describe(r);
    json j = json::parse(r.out);
    EXPECT_EQ(j["file"], "m.ac");
    EXPECT_EQ(j["format"], "ac");
    // One expected entry of the objects array. The three surface counts are separate: in "wire",
    // SURF 0x02 counts under lines and SURF 0x01 under closed_lines.
    struct Row {
        const char *name, *kind;
        int depth, vertices, polygons, closed_lines, lines;
        bool data;
    };
    // Rows follow the order of the file, a group before its kids. The world object gets no row, so
    // its direct kids have depth 1 and "wire", inside "bundle", has depth 2.
    const Row rows[] = {
        {"plate", "poly", 1, 4, 1, 0, 0, true},
        {"bundle", "group", 1, 0, 0, 0, 0, false},
        {"wire", "poly", 2, 3, 0, 1, 1, false},
    };
    // Has to stop the test on a mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(j["objects"].size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const json &o = j["objects"][i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(o["name"], rows[i].name);
        EXPECT_EQ(o["kind"], rows[i].kind);
        EXPECT_EQ(o["depth"], rows[i].depth);
        EXPECT_EQ(o["vertices"], rows[i].vertices);
        EXPECT_EQ(o["polygons"], rows[i].polygons);
        EXPECT_EQ(o["closed_lines"], rows[i].closed_lines);
        EXPECT_EQ(o["lines"], rows[i].lines);
        EXPECT_EQ(o["data"], rows[i].data);
    }
    // Sums of the rows above: 4 + 0 + 3 = 7 vertices. The comparison is of parsed values, so key
    // order and spacing in the output don't matter.
    EXPECT_EQ(j["totals"], json::parse(R"({"objects": 3, "vertices": 7, "polygons": 1, "closed_lines": 1, "lines": 1})"));
}

TEST_F(CliTest, info_text_shows_the_same_counts) {
    write("m.ac", three_objects_ac);
    ZelRun r = zel({"info", "m.ac"});
    ASSERT_EQ(r.status, 0) << describe(r);
    // Compares the whole text, so column widths and the two-space indent per depth level count
    // too. The material's 3 surfaces are the plate's quad plus the wire's two lines.
    EXPECT_EQ(r.out,
              "m.ac: 3 objects\n"
              "  object  kind   vertices  polygons  closed lines  lines  data\n"
              "  plate   poly          4         1             0      0  yes\n"
              "  bundle  group         0         0             0      0  no\n"
              "    wire  poly          3         0             1      1  no\n"
              "  total                 7         1             1      1\n"
              "1 material\n"
              "  #  material  rgb    surfaces\n"
              "  0  m         1 1 1         3\n");
}

// Names are texts of the file: quotes cannot occur, but backslashes, tabs and bytes that are not
// UTF-8 can, and the JSON must stay well-formed.
TEST_F(CliTest, info_json_escapes_names) {
    std::string model = three_objects_ac;
    std::string odd = "back\\slash\ttab \xE9t\xC3\xA9";  // a Latin-1 byte, then UTF-8
    // The 7 characters replaced are the five letters of plate and both quotes, which the new text
    // puts back.
    model.replace(model.find("\"plate\""), 7, "\"" + odd + "\"");
    write("odd.ac", model);
    ZelRun r = zel({"info", "odd.ac", "--json"});
    ASSERT_EQ(r.status, 0) << describe(r);
    json j = json::parse(r.out);
    // Both spellings come back as the same character: the lone byte E9 is read as Latin-1, while
    // the pair C3 A9 is kept as UTF-8.
    EXPECT_EQ(j["objects"][0]["name"], "back\\slash\ttab \u00e9t\u00e9");
}

TEST_F(CliTest, plugin_lists_its_texts_menu_item_and_commands) {
    ZelRun r = zel({"plugin"});
    ASSERT_EQ(r.status, 0) << describe(r);
    // The newline and indent before a command and the space after it match the whole name at the
    // start of its line, not part of a longer one. This loop also backs the order check below,
    // where a missing kzel_sync_realtime would give npos, the largest value, and pass.
    for (const char *expected : {"Plug-in: ", "/zel.p\n", "About: Zel - version 1.0.1 - ", "Info: Zel - ",
                                 "help: Apply strands of zel to the selected surfaces\n", "Tools menu items:\n  Zel...\n",
                                 "runs: kzel_dialog", "\n  kzel_go ", "\n  kzel_sync_realtime ",
                                 "\n  kzel_set_save_options "})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << describe(r);
    // The commands in the order the plug-in registered them.
    EXPECT_LT(r.out.find("\n  kzel_go "), r.out.find("\n  kzel_sync_realtime "));
}

}  // namespace
}  // namespace zel::test
