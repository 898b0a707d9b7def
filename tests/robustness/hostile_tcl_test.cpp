// Hostile texts through Tcl: every argument of kzel_go, and the one argument of
// kzel_sync_realtime and of kzel_set_save_options, given each text of a table of Tcl and printf
// specials, the empty text and texts of 100 kB, as one word that Tcl does not substitute again
// (what the dialog's variables give). Nothing runs that the user did not ask for (no Tcl text
// of the user is ever evaluated; `[set pwned 1]` never sets pwned), a message quotes its text
// exactly, the settings block keeps to its buffers, and every host list is given back. The
// sanitizer build sees any overrun.
#include "shell/entry_points.h"
#include "shell/plugin_state.h"
#include "shell/settings_block.h"

#include "support/host_fixture.h"

#include <gtest/gtest.h>
#include <tcl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zel {
namespace {

// The plug-in initialises once per process: one host for every test here.
test::HostHarness &plugin_host() {
    static test::HostHarness *shared = [] {
        auto *h = new test::HostHarness;
        HostInitRecord record{nullptr, nullptr};
        AC3DPluginInit(&record);
        return h;
    }();
    return *shared;
}

std::vector<std::string> hostile_texts() {
    return {
        "",
        "%s%s%s%n%n%x%%",
        "%99999999s",
        "[set pwned 1]",
        "1[set pwned 1]",
        "$pwned",
        "${pwned}[set pwned 1]",
        "\\",
        "{",
        "}",
        "\"",
        "; set pwned 1",
        "\n[set pwned 1]\n",
        "20\r\n// Zel settings",
        "\xff\xfe\xc3",
        "\xe2\x82\xac\xe2\x82",
        std::string(100 * 1024, 'x'),
        std::string(100 * 1024, '%'),
        std::string(100 * 1024, '9'),
        "1" + std::string(100 * 1024, '0'),
        "0." + std::string(100 * 1024, '0') + "1",
        std::string(100 * 1024, '['),
        [] {
            std::string t;
            while (t.size() < 100 * 1024) t += "[set pwned 1]$pwned%s\\{";
            return t;
        }(),
    };
}

std::vector<std::string> example_arguments() {
    return {"1600", "100", "3", "0.5", "0", "0.01", "0", "3", "1", "20",
            "0", "20", "0", "100000", "0.01", "0", "0", "5", "1"};
}

// The commands evaluated with their arguments as one list: each element reaches the command
// as it is.
void call(const char *command, const std::vector<std::string> &arguments) {
    Tcl_Interp *interp = plugin_host().interp();
    Tcl_Obj *words = Tcl_NewListObj(0, nullptr);
    Tcl_IncrRefCount(words);
    Tcl_ListObjAppendElement(interp, words, Tcl_NewStringObj(command, -1));
    for (const std::string &a : arguments)
        Tcl_ListObjAppendElement(interp, words, Tcl_NewStringObj(a.data(), int(a.size())));
    Tcl_EvalObjEx(interp, words, TCL_EVAL_GLOBAL);
    Tcl_DecrRefCount(words);
}

// The only Tcl texts the plug-in may send: fixed ones, never a user's text.
bool is_fixed_text(const std::string &sent) {
    return sent == "grab .kzel" || sent == "grab release .kzel" ||
           sent == ".kzel.frmrealtime.kzel_realtime invoke";
}

class HostileTcl : public ::testing::Test {
protected:
    void SetUp() override {
        host::Scene &s = scene();
        while (!s.world()->children.empty()) s.destroy_object(s.world()->children.back());
        preview_object = nullptr;
        save_settings = false;
        // A small triangle: a few strands at 40 per unit.
        host::Object *o = s.new_object();
        const float corners[3][3] = {{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}};
        host::Surface *surface = s.new_surface();
        s.add_surface_tail(o, surface);
        for (const auto &c : corners) {
            host::Vertex *v = s.new_vertex(c[0], c[1], c[2]);
            s.add_vertex_tail(o, v);
            s.surface_add_corner(surface, v, 0, 0);
        }
        s.attach(s.world(), o);
        object_calc_normals_force(o->handle());
        s.select_surface(surface, true);
        clear();
    }

    void clear() {
        context().messages.clear();
        context().sent.clear();
        context().tcl_errors.clear();
        Tcl_UnsetVar(plugin_host().interp(), "pwned", TCL_GLOBAL_ONLY);
    }

    // What must hold after any call.
    void expect_nothing_unasked() {
        EXPECT_EQ(Tcl_GetVar(plugin_host().interp(), "pwned", TCL_GLOBAL_ONLY), nullptr)
            << "a user's text was evaluated";
        for (const std::string &sent : context().sent) EXPECT_TRUE(is_fixed_text(sent)) << sent;
        EXPECT_EQ(scene().live_list_cells(), 0u);
    }

    host::HostContext &context() { return plugin_host().context; }
    host::Scene &scene() { return plugin_host().scene; }
};

TEST_F(HostileTcl, every_argument_of_kzel_go_takes_every_hostile_text) {
    const std::vector<std::string> texts = hostile_texts();
    size_t blocks = 0;
    for (size_t position = 1; position <= 19; ++position) {
        for (const std::string &text : texts) {
            SCOPED_TRACE("argument " + std::to_string(position) + ": " + text.substr(0, 40));
            std::vector<std::string> arguments = example_arguments();
            arguments[position - 1] = text;
            call("kzel_set_save_options", {"1"});
            call("kzel_go", arguments);
            expect_nothing_unasked();

            // A reading failure quotes the text exactly, whatever it holds.
            for (const std::string &m : context().messages) {
                if (m.rfind("Error parsing ", 0) != 0) continue;
                const std::string quoted = " (" + text + ")";
                EXPECT_TRUE(m.size() >= quoted.size() &&
                            m.compare(m.size() - quoted.size(), quoted.size(), quoted) == 0)
                    << m.substr(0, 200);
            }

            // A made object's settings block keeps to its buffers: 18 lines of at most 255
            // characters, the whole below the block buffer.
            for (host::Object *o : scene().world()->children) {
                if (!o->data) continue;
                const std::string &block = *o->data;
                ++blocks;
                EXPECT_LT(block.size(), settings_block_buffer_size);
                EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 17);
                size_t start = 0;
                while (start <= block.size()) {
                    size_t end = block.find('\n', start);
                    if (end == std::string::npos) end = block.size();
                    EXPECT_LT(end - start, settings_line_buffer_size);
                    start = end + 1;
                }
            }

            // Back to the triangle alone for the next text.
            while (scene().world()->children.size() > 1)
                scene().destroy_object(scene().world()->children.back());
            preview_object = nullptr;
            clear();
        }
    }
    // Most texts leave the run possible, so many blocks were written and checked.
    EXPECT_GT(blocks, 100u);
}

// The dialog's own path: zel.tcl's apply builds the call from the entry values as a list, so a
// value typed into any entry reaches kzel_go as one word and is never evaluated.
TEST_F(HostileTcl, dialog_apply_passes_every_hostile_entry_as_one_word) {
    Tcl_Interp *interp = plugin_host().interp();
    const std::string script = std::string(ZEL_SOURCE_DIR) + "/plugin/zel.tcl";
    Tcl_SetVar(interp, "zel_dialog_script", script.c_str(), TCL_GLOBAL_ONLY);
    ASSERT_EQ(plugin_host().eval("source $zel_dialog_script; kzel_init_values; llength [kzel_arguments 0]"), "19");
    const char *entries[] = {"density", "placement", "segments", "length",   "rlength", "thickness",
                             "rthickness", "sides", "rotate",   "direction", "gravityx", "gravityy",
                             "gravityz", "maximum", "depth",    "seed",      "duplicates"};
    size_t reached = 0;  // runs that got to kzel_go: a message or an object
    for (const char *entry : entries) {
        for (const std::string &text : hostile_texts()) {
            SCOPED_TRACE(std::string(entry) + ": " + text.substr(0, 40));
            plugin_host().eval("unset -nocomplain kzel; kzel_init_values");
            Tcl_SetVar2(interp, "kzel", entry, text.c_str(), TCL_GLOBAL_ONLY);
            plugin_host().eval("kzel_apply");
            expect_nothing_unasked();
            if (!context().messages.empty() || scene().world()->children.size() > 1) ++reached;
            for (const std::string &m : context().messages) {
                if (m.rfind("Error parsing ", 0) != 0) continue;
                // The dialog trims blanks at both ends before it passes the text.
                EXPECT_NE(m.find(" (" + plugin_host().eval("string trim $kzel(" + std::string(entry) + ")") + ")"),
                          std::string::npos)
                    << m.substr(0, 200);
            }
            while (scene().world()->children.size() > 1)
                scene().destroy_object(scene().world()->children.back());
            preview_object = nullptr;
            clear();
        }
    }
    EXPECT_GT(reached, 300u);
}

TEST_F(HostileTcl, short_and_long_argument_lists_of_hostile_texts) {
    for (size_t count : {0, 1, 18, 19, 20, 64}) {
        SCOPED_TRACE(count);
        call("kzel_go", std::vector<std::string>(count, "[set pwned 1]"));
        expect_nothing_unasked();
        if (count < 19) {
            ASSERT_EQ(context().messages.size(), 1u);
            EXPECT_EQ(context().messages[0], "Insufficient parameters passed to zel plugin");
        }
        clear();
    }
}

TEST_F(HostileTcl, realtime_switch_and_save_option_take_every_hostile_text) {
    for (const std::string &text : hostile_texts()) {
        SCOPED_TRACE(text.substr(0, 40));
        call("kzel_set_save_options", {text});
        EXPECT_EQ(save_settings, text != "0");
        call("kzel_sync_realtime", {text});
        expect_nothing_unasked();
        EXPECT_TRUE(context().messages.empty());
        clear();
        // Extra and missing arguments are ignored as well.
        call("kzel_set_save_options", {text, text});
        call("kzel_set_save_options", {});
        call("kzel_sync_realtime", {});
        call("kzel_sync_realtime", {"0", text});
        expect_nothing_unasked();
        clear();
    }
}

}  // namespace
}  // namespace zel
