// The plug-in as the dialog sees it: AC3DPluginInit once per process (from a directory whose
// name holds Tcl's special characters), then kzel_go, kzel_sync_realtime and
// kzel_set_save_options evaluated by the host's Tcl interpreter.
#include "shell/entry_points.h"
#include "shell/plugin_state.h"

#include "plugin/plugin_scene.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>
#include <tcl.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zel {
namespace {

using test::add_mesh;

// The one host of this program. The plug-in initialises once per process, so its commands live
// in this host's interpreter for every test here.
struct PluginHost {
    test::HostHarness harness;
    std::string directory;
    // Copies of what initialisation sent and reported. They are kept here because each SetUp
    // clears the context's own lists before a test can look at them.
    std::vector<std::string> init_sent, init_errors;
    // Starts at -1, so that a 0 can only have come from AC3DPluginInit.
    int init_result = -1;
};

// Builds the host on the first call and returns the same one afterwards. It is never deleted, so
// the interpreter, the commands in it and the directory string stay alive until the process ends.
PluginHost &plugin_host() {
    static PluginHost *shared = [] {
        auto *h = new PluginHost;
        char base[] = "/tmp/zel_plugin_tcl_XXXXXX";
        // mkdtemp writes the unique name over the X's, so base has to be a writable array and
        // holds the real path afterwards.
        if (mkdtemp(base) == nullptr) std::abort();
        // The name mixes quotes, brackets, a dollar sign, a backslash, unbalanced braces, a
        // semicolon, a real tab and a real line feed. If the path were ever evaluated as Tcl, [set
        // ::ran 1] would create the global ran, which the initialisation test looks for.
        h->directory = std::string(base) + "/odd \"dir\" [set ::ran 1] $::ran \\x {b} }{ ;\tt\nn";
        if (mkdir(h->directory.c_str(), 0700) != 0) std::abort();
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before AC3DPluginInit sources it. The script leaves two traces to check: a
        // procedure, and the path Tcl believes it was read from.
        std::ofstream(h->directory + "/zel.tcl") << "proc kzel_dialog {} {}\n"
                                                     "set ::sourced_from [info script]\n";
        HostInitRecord record{nullptr, h->directory.c_str()};
        h->init_result = AC3DPluginInit(&record);
        h->init_sent = h->harness.context.sent;
        h->init_errors = h->harness.context.tcl_errors;
        return h;
    }();
    return *shared;
}

// The 19 words of a full kzel_go call, in order. Tests change single words by position: word 16 is
// the realtime flag, word 17 the preview flag, word 18 the seed and word 19 the removal of
// duplicates.
std::vector<std::string> example_arguments() {
    return {"1600", "100", "3", "0.5", "0", "0.01", "0", "1", "1", "20",
            "0", "20", "0", "100000", "0.01", "0", "0", "12345", "1"};
}

class TclCommandTest : public ::testing::Test {
protected:
    // Gives each test an empty world with one new mesh, no remembered preview and the save option
    // off. Tests that loop over a table call it again for each case, so any option or selection a
    // case needs must be set after this call.
    void SetUp() override {
        PluginHost &p = plugin_host();
        host::Scene &scene = p.harness.scene;
        while (!scene.world()->children.empty()) scene.destroy_object(scene.world()->children.back());
        preview_object = nullptr;
        save_settings = false;
        // A small triangle: a few dozen strands at the example's 40 per unit.
        mesh_ = add_mesh(scene, {{0, 0, 0}, {0.25f, 0, 0}, {0, 0.25f, 0}}, {{0, 1, 2}}).object;
        // Cleared last, so that nothing the scene set-up caused is counted. The menu and command
        // lists are left alone: they are filled once per process and could not be filled again.
        context().messages.clear();
        context().sent.clear();
        context().tcl_errors.clear();
        context().redraw_count = 0;
        context().status_count = 0;
    }

    host::HostContext &context() { return plugin_host().harness.context; }
    host::Scene &scene() { return plugin_host().harness.scene; }
    std::string eval(const std::string &script) { return plugin_host().harness.eval(script); }

    // Runs a Tcl command with these words, each passed exactly.
    std::string call(const std::string &command, const std::vector<std::string> &words) {
        // argv only borrows the characters of command and words, which both outlive the merge.
        std::vector<const char *> argv{command.c_str()};
        for (const std::string &w : words) argv.push_back(w.c_str());
        // Tcl_Merge quotes each word as a list element, so an empty word, a leading space or a
        // line break reaches the command unchanged. The result belongs to Tcl's allocator and is
        // copied before Tcl_Free releases it.
        char *merged = Tcl_Merge(int(argv.size()), argv.data());
        std::string script = merged;
        Tcl_Free(merged);
        return eval(script);
    }
    std::string go(const std::vector<std::string> &words) { return call("kzel_go", words); }
    // Runs the example with one word replaced. The index counts from 1, as the command's arguments
    // do: index 4 replaces words[3], the strand length "0.5".
    std::string go_with(int index, const std::string &text) {
        auto words = example_arguments();
        words[size_t(index - 1)] = text;
        return go(words);
    }
    std::string go_kind(bool realtime, bool preview) {
        auto words = example_arguments();
        words[15] = realtime ? "1" : "0";
        words[16] = preview ? "1" : "0";
        return go(words);
    }

    // Objects in the world other than the test's mesh.
    std::vector<host::Object *> hair_objects() {
        std::vector<host::Object *> out;
        for (host::Object *o : scene().world()->children)
            if (o != mesh_) out.push_back(o);
        return out;
    }
    // Matches a whole sent command, not a part of one.
    bool sent(const std::string &text) {
        return std::count(context().sent.begin(), context().sent.end(), text) != 0;
    }

    // Replaced by every SetUp; hair_objects recognises the test's own mesh by this pointer.
    host::Object *mesh_ = nullptr;
};

// ---- initialisation ------------------------------------------------------------------------------

TEST_F(TclCommandTest, init_sources_exactly_the_script_and_registers_in_order) {
    PluginHost &p = plugin_host();
    EXPECT_EQ(p.init_result, 0);
    ASSERT_EQ(p.init_sent.size(), 1u);
    // rfind with position 0 can only match at the start, so a result of 0 means the command begins
    // with this text.
    EXPECT_EQ(p.init_sent[0].rfind("source \"", 0), 0u);
    EXPECT_TRUE(p.init_errors.empty()) << p.init_errors[0];
    // info script returns the name given to source, so equality shows that every special character
    // of the directory came through unchanged.
    EXPECT_EQ(eval("set ::sourced_from"), p.directory + "/zel.tcl");
    EXPECT_EQ(eval("info exists ::ran"), "0") << "text of the path ran as Tcl";
    EXPECT_EQ(eval("info procs kzel_dialog"), "kzel_dialog");

    ASSERT_EQ(context().tools_menu.size(), 1u);
    EXPECT_EQ(context().tools_menu[0].label, "Zel...");
    EXPECT_EQ(context().tools_menu[0].command, "kzel_dialog");
    EXPECT_EQ(context().tools_menu[0].help, "Apply strands of zel to the selected surfaces");

    struct Expected { const char *name, *help, *description; };
    const Expected expected[] = {
        {"kzel_go", "<arg1> <arg2>", "Create zel"},
        {"kzel_sync_realtime", "<arg1>", "Sync realtime zel interface"},
        {"kzel_set_save_options", "<arg1>",
         "Sets whether to save generated zel settings to the object's Data field"},
    };
    ASSERT_EQ(context().commands.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(context().commands[i].name, expected[i].name);
        EXPECT_EQ(context().commands[i].argument_help, expected[i].help);
        EXPECT_EQ(context().commands[i].description, expected[i].description);
    }
}

TEST_F(TclCommandTest, second_init_does_nothing) {
    // The directory does not exist, so an attempt to source a script from it would show up in the
    // sent list, which SetUp has just emptied. The menu and command counts stay at the values the
    // first call left.
    HostInitRecord record{nullptr, "/nonexistent"};
    EXPECT_EQ(AC3DPluginInit(&record), 0);
    EXPECT_TRUE(context().sent.empty());
    EXPECT_EQ(context().tools_menu.size(), 1u);
    EXPECT_EQ(context().commands.size(), 3u);
    // Other tests go on using the commands in this process, so they have to survive this call.
    EXPECT_EQ(AC3DPluginExit(), 0);
    EXPECT_STREQ(AC3DPluginAbout(), "Zel - version 1.0.1 - Zel developers");
    EXPECT_EQ(std::string(AC3DPluginInfo()).rfind(
                  "Zel - Zel developers - Applies strands of zel to selected surfaces.\n", 0),
              0u);
}

// ---- kzel_go: counts and reading ----------------------------------------------------------------

TEST_F(TclCommandTest, too_few_arguments_change_nothing) {
    // 18 words are one too few: the call is refused with a message, before any object is made or
    // the view redrawn.
    auto words = example_arguments();
    words.pop_back();
    EXPECT_EQ(go(words), "");
    ASSERT_EQ(context().messages.size(), 1u);
    EXPECT_EQ(context().messages[0], "Insufficient parameters passed to zel plugin");
    EXPECT_TRUE(hair_objects().empty());
    EXPECT_EQ(context().redraw_count, 0u);

    // A twentieth word is accepted and ignored. The message count stays at 1 below because that
    // one is left over from the refused call.
    words = example_arguments();
    words.push_back("ignored");
    go(words);
    EXPECT_EQ(hair_objects().size(), 1u);
    EXPECT_EQ(context().messages.size(), 1u);
}

TEST_F(TclCommandTest, each_unreadable_argument_shows_its_message_and_keeps_the_preview) {
    struct Case { int index; const char *message; };
    // Indexes count from 1. Argument 3, the segment count, is absent because an unreadable one is
    // reported by validation instead, as the next test shows.
    const Case cases[] = {
        {1, "Error parsing strands per unit (abc)"},
        {2, "Error parsing % random placement (abc)"},
        {4, "Error parsing strand length (abc)"},
        {5, "Error parsing % random length (abc)"},
        {6, "Error parsing strand thickness (abc)"},
        {7, "Error parsing % random thickness (abc)"},
        {10, "Error parsing % random direction (abc)"},
        {11, "Error parsing X-axis gravity (abc)"},
        {12, "Error parsing Y-axis gravity (abc)"},
        {13, "Error parsing Z-axis gravity (abc)"},
        {14, "Error parsing maximum strands (abc)"},
        {15, "Error parsing root depth (abc)"},
        {18, "Error parsing random seed (abc)"},
    };
    go_kind(true, true);  // a preview in realtime mode
    HostObject *preview = preview_object;
    ASSERT_NE(preview, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        context().messages.clear();
        context().redraw_count = 0;
        auto words = example_arguments();
        words[15] = "1";
        words[16] = "1";  // a preview run: reading failures still go to the dialog
        words[size_t(c.index - 1)] = "abc";
        go(words);
        ASSERT_EQ(context().messages.size(), 1u);
        EXPECT_EQ(context().messages[0], c.message);
        // A reading failure ends the run before the old preview is touched. A validation failure
        // in a preview run behaves differently and drops it.
        EXPECT_EQ(preview_object, preview);
        EXPECT_TRUE(object_exists(preview));
        EXPECT_EQ(hair_objects().size(), 1u);
        EXPECT_EQ(context().redraw_count, 0u);
    }
    // An empty word is unreadable too, and the message shows it as empty parentheses. Earlier
    // messages are still in the list, hence back().
    go_with(1, "");
    EXPECT_EQ(context().messages.back(), "Error parsing strands per unit ()");
}

TEST_F(TclCommandTest, unreadable_counts_fall_to_validation) {
    // An unreadable segment count gets no parsing message; it fails the same check as a count of
    // 0.
    go_with(3, "abc");
    ASSERT_EQ(context().messages.size(), 1u);
    EXPECT_EQ(context().messages[0], "zel : check number of segments per strand");
    go_with(1, "-1600");
    EXPECT_EQ(context().messages.back(), "zel : strands per unit is too close to (or less than) zero");
    // "nan" reads as a number, so it passes the parsing step and is stopped by the check for
    // finite values. "1e999" below is too large for a double and ends at the same check.
    go_with(4, "nan");
    EXPECT_EQ(context().messages.back(), "zel : strand length is not a finite number");
    go_with(12, "1e999");
    EXPECT_EQ(context().messages.back(), "zel : Y-axis gravity is not a finite number");
    go_with(3, "70000");
    EXPECT_EQ(context().messages.back(), "zel : too many segments per strand (at most 65535)");
    EXPECT_TRUE(hair_objects().empty());
    EXPECT_EQ(context().redraw_count, 0u);
}

// ---- kzel_go: the table of effects ---------------------------------------------------------------

TEST_F(TclCommandTest, effects_by_realtime_and_kind_of_run) {
    struct Case {
        // The first three flags describe the run and the other five what it must leave behind: an
        // object, an undo step, a released grab, a remembered preview and a settings block.
        const char *name;
        bool realtime, preview, selected;
        bool made, undo, grab_release, remembered, block;
    };
    const Case cases[] = {
        {"final", false, false, true, true, true, false, false, true},
        {"final_in_realtime", true, false, true, true, true, true, false, true},
        {"preview_in_realtime", true, true, true, true, false, false, true, false},
        {"preview_without_realtime", false, true, true, true, false, false, false, false},
        {"nothing_made", true, false, false, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // SetUp has just turned the option off. It is on for every case, so a preview without a
        // block shows that the kind of run decides, not the option.
        eval("kzel_set_save_options 1");
        if (!c.selected) scene().select_none();
        go_kind(c.realtime, c.preview);
        const auto made = hair_objects();
        ASSERT_EQ(made.size(), c.made ? 1u : 0u);
        EXPECT_EQ(scene().undo_steps().size(), c.undo ? 1u : 0u);
        EXPECT_EQ(sent("grab release .kzel"), c.grab_release);
        // made[0] is read only when a preview should be remembered; those cases also expect an
        // object, which the assertion above has confirmed.
        EXPECT_EQ(preview_object, c.remembered ? made[0]->handle() : nullptr);
        if (c.made) {
            EXPECT_EQ(made[0]->data.has_value(), c.block);
        }
        // One redraw and one status update even when nothing was selected. Runs stopped by reading
        // or validation do not redraw at all.
        EXPECT_EQ(context().redraw_count, 1u);
        EXPECT_EQ(context().status_count, 1u);
        if (!c.selected) {
            ASSERT_EQ(context().messages.size(), 1u);
            EXPECT_EQ(context().messages[0], "zel : no whole surfaces were selected.");
        }
    }
}

TEST_F(TclCommandTest, each_preview_replaces_the_last_and_a_final_apply_ends_realtime) {
    // The host may reuse a deleted object's address, so objects are told apart by a mark in
    // their data field, not by handle.
    go_kind(true, true);
    ASSERT_EQ(hair_objects().size(), 1u);
    // Runs without the save option leave the data field empty, so a mark that has vanished after
    // the next run proves the object is a new one.
    host::Object::from(preview_object)->data = "first";
    go_kind(true, true);
    ASSERT_EQ(hair_objects().size(), 1u);
    EXPECT_EQ(hair_objects()[0]->handle(), preview_object);
    EXPECT_FALSE(hair_objects()[0]->data.has_value());
    hair_objects()[0]->data = "second";

    go_kind(true, false);
    ASSERT_EQ(hair_objects().size(), 1u);
    EXPECT_FALSE(hair_objects()[0]->data.has_value()) << "the last preview was deleted";
    EXPECT_EQ(preview_object, nullptr);
    // The two previews added no undo step; the single one belongs to the final apply.
    EXPECT_EQ(scene().undo_steps().size(), 1u);
    EXPECT_TRUE(sent("grab release .kzel"));
}

TEST_F(TclCommandTest, failing_preview_validation_goes_to_standard_output_and_drops_the_preview) {
    go_kind(true, true);
    HostObject *preview = preview_object;
    // The preview made above has already caused a redraw, which must not count towards the failing
    // run.
    context().redraw_count = 0;
    auto words = example_arguments();
    words[2] = "0";   // no segments
    words[15] = "1";
    words[16] = "1";
    // Capture has to start before the run. In a preview run a validation message is printed here,
    // while reading failures still reach the dialog.
    testing::internal::CaptureStdout();
    go(words);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "zel : check number of segments per strand\n");
    EXPECT_TRUE(context().messages.empty());
    // The old preview is deleted although no new one replaces it, and the remembered handle is
    // cleared with it.
    EXPECT_FALSE(object_exists(preview));
    EXPECT_EQ(preview_object, nullptr);
    EXPECT_TRUE(hair_objects().empty());
    EXPECT_EQ(context().redraw_count, 0u);
}

TEST_F(TclCommandTest, strand_limit_makes_nothing_and_keeps_the_grab) {
    auto words = example_arguments();
    // The triangle has an area of 0.03125, so 1600 strands per square unit give about 50 roots,
    // far above a limit of 3.
    words[13] = "3";
    words[15] = "1";
    go(words);
    ASSERT_EQ(context().messages.size(), 1u);
    EXPECT_EQ(context().messages[0], "Maximum number of strands (3) exceeded");
    EXPECT_TRUE(hair_objects().empty());
    // A final run in realtime mode normally releases the grab. Here no hair was made, so the grab
    // stays, though the view is still redrawn once.
    EXPECT_FALSE(sent("grab release .kzel"));
    EXPECT_EQ(context().redraw_count, 1u);
}

// ---- the settings block -------------------------------------------------------------------------

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline yields no extra empty line for a line feed at the very end, so the number of lines
    // cannot reveal one.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(TclCommandTest, settings_block_of_the_example) {
    eval("kzel_set_save_options 1");
    go(example_arguments());
    const auto made = hair_objects();
    ASSERT_EQ(made.size(), 1u);
    ASSERT_TRUE(made[0]->data.has_value());
    EXPECT_EQ(*made[0]->data,
              "// Zel settings (1.0.1)\n"
              "// Strands per unit: 1600\n"
              "// % random placement: 100\n"
              "// Segments per strand: 3\n"
              "// Strand length: 0.5\n"
              "// % random length: 0\n"
              "// Root depth: 0.01\n"
              "// Maximum strands: 100000\n"
              "// Remove duplicates: on\n"
              "// Thickness: 0.01\n"
              "// % random thickness: 0\n"
              "// Sides per strand: 1\n"
              "// Randomly rotate strands: on\n"
              "// % random direction: 20\n"
              "// Gravity X: 0\n"
              "// Gravity Y: 20\n"
              "// Gravity Z: 0\n"
              "// Random seed: 12345");
}

TEST_F(TclCommandTest, settings_block_shows_texts_as_entered_and_the_record_flags) {
    struct Case { int index; std::string text; size_t line; std::string expected; };
    // "3abc" is read by its leading 3, so hair is made, yet the block shows the word as typed. The
    // two flags appear as on or off instead: "2" and "00" both give on, and the cases giving off
    // are a plain "0".
    const Case cases[] = {
        {3, "3abc", 3, "// Segments per strand: 3abc"},
        {2, "-50", 2, "// % random placement: -50"},
        {9, "2", 12, "// Randomly rotate strands: on"},
        {9, "0", 12, "// Randomly rotate strands: off"},
        {19, "00", 8, "// Remove duplicates: on"},
        {19, "0", 8, "// Remove duplicates: off"},
        {18, "-7", 17, "// Random seed: -7"},
    };
    eval("kzel_set_save_options 1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        eval("kzel_set_save_options 1");
        go_with(c.index, c.text);
        const auto made = hair_objects();
        ASSERT_EQ(made.size(), 1u);
        const auto lines = lines_of(*made[0]->data);
        ASSERT_EQ(lines.size(), 18u);
        EXPECT_EQ(lines[c.line], c.expected);
    }
}

TEST_F(TclCommandTest, settings_block_seed_zero_shows_the_seed_used) {
    eval("kzel_set_save_options 1");
    // Seed 0 makes the run take its seed from the clock, and the block must show that seed so the
    // hair can be grown again. The run lies between two clock readings; both bounds are inclusive
    // because all of it may fall within one second.
    const long long before = std::time(nullptr);
    go_with(18, "0");
    const long long after = std::time(nullptr);
    const auto lines = lines_of(*hair_objects().at(0)->data);
    ASSERT_EQ(lines.size(), 18u);
    const long long seed = std::stoll(lines[17].substr(std::string("// Random seed: ").size()));
    EXPECT_GE(seed, before);
    EXPECT_LE(seed, after);
}

TEST_F(TclCommandTest, settings_block_lines_are_cut_to_the_line_buffer) {
    struct Case { const char *name; std::string text; };
    // Each text starts with 0.5, so it still reads as a length and hair is made; only the line in
    // the block is cut.
    const Case cases[] = {
        {"long", "0.5" + std::string(1000, 'x')},
        {"long_utf8", "0.5" + [] { std::string s; for (int i = 0; i < 300; ++i) s += "\xc3\xa9"; return s; }()},
        {"very_long", "0.5" + std::string(40000, 'y')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        eval("kzel_set_save_options 1");
        go_with(4, c.text);
        const auto made = hair_objects();
        ASSERT_EQ(made.size(), 1u);
        const std::string &block = *made[0]->data;
        const auto lines = lines_of(block);
        ASSERT_EQ(lines.size(), 18u);
        const std::string prefix = "// Strand length: ";
        EXPECT_EQ(lines[4].rfind(prefix + "0.5", 0), 0u);
        EXPECT_LE(lines[4].size(), 254u);    // 255 with its line feed
        // The prefix takes 18 of the 254 bytes and leaves 236. After "0.5" that is 233, which
        // holds 116 two-byte characters and half of another; dropping the half gives 253.
        EXPECT_GE(lines[4].size(), 253u);    // at most one two-byte character dropped
        // What remains must be an unaltered beginning of the text.
        EXPECT_EQ(c.text.compare(0, lines[4].size() - prefix.size(), lines[4], prefix.size()), 0);
        // The cut line still ends with its line feed, so the lines after it stay whole.
        EXPECT_EQ(lines[17], "// Random seed: 12345");
        // Checked on the raw block, since lines_of would hide a final line feed.
        EXPECT_NE(block.back(), '\n');
    }
}

TEST_F(TclCommandTest, settings_block_of_only_long_texts_stays_within_its_buffer) {
    auto words = example_arguments();
    // The realtime and preview flags keep their exact words, so this stays a final run that writes
    // a block.
    for (size_t i = 0; i < words.size(); ++i)
        if (i != 15 && i != 16) words[i] += std::string(5000, 'z');  // numbers still lead
    eval("kzel_set_save_options 1");
    go(words);
    ASSERT_EQ(hair_objects().size(), 1u);
    const std::string &block = *hair_objects()[0]->data;
    const auto lines = lines_of(block);
    ASSERT_EQ(lines.size(), 18u);
    for (size_t i = 1; i < 17; ++i) {
        if (i == 8 || i == 12) continue;  // the on/off lines
        EXPECT_EQ(lines[i].size(), 254u) << i;
    }
    // The seed line shows the number that was read, not the typed word with its 5000 letters.
    EXPECT_EQ(lines[17], "// Random seed: 12345");
    // The heading has 23 bytes; each of the 17 other lines adds a line feed and at most 254 bytes,
    // so the block is at most 4358 bytes.
    EXPECT_LE(block.size(), 23u + 17u * 255u);
}

TEST_F(TclCommandTest, settings_block_keeps_its_lines_when_a_text_holds_a_line_break) {
    eval("kzel_set_save_options 1");
    // The second half of this text looks like a settings line of its own. The line break must
    // become a space, or the block would have 19 lines and two seeds.
    go_with(1, "1600\n// Random seed: 1");
    const auto lines = lines_of(*hair_objects().at(0)->data);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[1], "// Strands per unit: 1600 // Random seed: 1");
}

TEST_F(TclCommandTest, no_settings_block_without_the_option_or_in_a_preview) {
    // SetUp left the save option off, so even a final run writes nothing to the data field.
    go(example_arguments());
    ASSERT_EQ(hair_objects().size(), 1u);
    EXPECT_FALSE(hair_objects()[0]->data.has_value());
}

// ---- kzel_set_save_options and kzel_sync_realtime --------------------------------------------

TEST_F(TclCommandTest, save_option_is_off_only_for_exactly_zero) {
    // start is the option before the call. With one word it is the opposite of the expected
    // result, so the command has to change it. With no word or two, it equals the result, because
    // such calls must leave the option alone.
    struct Case { std::vector<std::string> words; bool start, result; };
    const Case cases[] = {
        {{"0"}, true, false},   {{"1"}, false, true},     {{"00"}, false, true},
        {{""}, false, true},    {{"false"}, false, true}, {{" 0"}, false, true},
        {{}, true, true},       {{}, false, false},       {{"0", "0"}, true, true},
        {{"1", "1"}, false, false},
    };
    for (const Case &c : cases) {
        save_settings = c.start;
        call("kzel_set_save_options", c.words);
        EXPECT_EQ(save_settings, c.result) << c.words.size();
    }
}

TEST_F(TclCommandTest, sync_realtime_off_without_preview_sends_only_the_grab_release) {
    call("kzel_sync_realtime", {"0"});
    EXPECT_EQ(context().sent, std::vector<std::string>{"grab release .kzel"});
    EXPECT_EQ(context().redraw_count, 0u);
    EXPECT_EQ(preview_object, nullptr);
}

TEST_F(TclCommandTest, sync_realtime_off_deletes_the_preview_still_in_the_scene) {
    go_kind(true, true);
    HostObject *preview = preview_object;
    // The preview run has already added to these, so they are reset to count only what the command
    // does.
    context().redraw_count = context().status_count = 0;
    context().sent.clear();
    call("kzel_sync_realtime", {"0"});
    EXPECT_EQ(context().sent, std::vector<std::string>{"grab release .kzel"});
    EXPECT_FALSE(object_exists(preview));
    EXPECT_EQ(context().redraw_count, 1u);
    EXPECT_EQ(context().status_count, 1u);
    EXPECT_EQ(preview_object, nullptr);
}

TEST_F(TclCommandTest, sync_realtime_off_only_forgets_a_preview_the_user_deleted) {
    go_kind(true, true);
    // Deletes the object without telling the plug-in, which still holds its handle. The command
    // must find that it has left the scene and only forget it; a redraw would mean it had acted on
    // it.
    object_delete(preview_object);
    context().redraw_count = 0;
    call("kzel_sync_realtime", {"0"});
    EXPECT_EQ(context().redraw_count, 0u);
    EXPECT_EQ(preview_object, nullptr);
}

TEST_F(TclCommandTest, sync_realtime_on_grabs_or_switches_back_without_a_selection) {
    struct Case { std::vector<std::string> words; bool selected; std::vector<std::string> sent; };
    // Only the first word counts, and anything other than "0" here means on. Without a selection
    // there is nothing to preview, so the dialog's realtime widget is invoked, as a click would
    // do, instead of taking the grab. Without a word nothing is sent.
    const Case cases[] = {
        {{"1"}, true, {"grab .kzel"}},
        {{"1", "0"}, true, {"grab .kzel"}},
        {{"yes"}, true, {"grab .kzel"}},
        {{"1"}, false, {".kzel.frmrealtime.kzel_realtime invoke"}},
        {{}, true, {}},
    };
    for (const Case &c : cases) {
        SetUp();
        if (!c.selected) scene().select_none();
        call("kzel_sync_realtime", c.words);
        EXPECT_EQ(context().sent, c.sent);
    }
}

}  // namespace
}  // namespace zel
