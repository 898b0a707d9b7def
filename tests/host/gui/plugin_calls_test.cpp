// The watch on the plug-in's commands: what kind of run each call is, what it showed and
// printed, whether it made an object, and calls made from inside others; a stand-in plug-in
// command through the real host functions.
#include "gui/plugin_calls.h"
#include "support/host_fixture.h"

#include "zel_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace zel::gui {
namespace {

// kzel_go's stand-in: argument 1 says what to do; arguments 2 to 19 are there to be counted.
void fake_go(int argc, char **argv) {
    if (argc < 20) {
        windows_message_dialog("Insufficient parameters passed to zel plugin");
        return;
    }
    if (std::strcmp(argv[1], "refuse") == 0) {
        std::printf("zel : too many strands per unit specified\n");
    } else if (std::strcmp(argv[1], "unreadable") == 0) {
        windows_message_dialog("Error parsing strands per unit (%s)", argv[1]);
    } else if (std::strcmp(argv[1], "nested") == 0) {
        tcl_command("kzel_sync_realtime 0");
    } else {
        HostObject *o = ac_new_object();
        object_add_child(ac_get_world(), o);
    }
}

void fake_sync(int, char **) {}

class PluginCalls : public test::HostFixture {
protected:
    void SetUp() override {
        ac_add_command_full("kzel_go", fake_go, 0, "argv", "", "");
        ac_add_command_full("kzel_sync_realtime", fake_sync, 0, "argv", "", "");
        watch.watch_commands();
    }
    // kzel_go with `what` as argument 1 and `preview` as argument 17.
    std::string go(const std::string &what, const char *preview) {
        std::string script = "kzel_go " + what;
        for (int k = 2; k <= 19; ++k) script += k == 17 ? std::string(" ") + preview : " 1";
        return host.eval(script);
    }
    std::vector<PluginCall> before, after;
    PluginCallWatch watch{host.context, [this](PluginCall &c) { before.push_back(c); },
                          [this](PluginCall &c) { after.push_back(c); }};
};

TEST_F(PluginCalls, tell_previews_from_applies_and_learn_what_each_made_showed_and_printed) {
    struct Row {
        const char *what;
        const char *preview;
        bool is_preview, made;
        const char *report;
    };
    const Row rows[] = {
        {"grow", "1", true, true, ""},
        {"grow", "0", false, true, ""},
        {"refuse", "1", true, false, "zel : too many strands per unit specified"},
        {"unreadable", "1", true, false, "Error parsing strands per unit (unreadable)"},
        {"unreadable", "0", false, false, "Error parsing strands per unit (unreadable)"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.what) + " " + r.preview);
        before.clear();
        after.clear();
        EXPECT_EQ(go(r.what, r.preview), "");
        ASSERT_EQ(after.size(), 1u);
        const PluginCall &c = after[0];
        EXPECT_EQ(c.command, "kzel_go");
        EXPECT_EQ(c.args.size(), 19u);
        EXPECT_EQ(c.preview, r.is_preview);
        EXPECT_EQ(c.apply, !r.is_preview);
        EXPECT_EQ(c.made != nullptr, r.made);
        if (c.made) {
            EXPECT_TRUE(host.scene.is_live(c.made));
        }
        EXPECT_EQ(c.last_report(), r.report);
        EXPECT_FALSE(c.nested);
        EXPECT_EQ(before.size(), 1u);
        EXPECT_FALSE(watch.running());
    }
}

TEST_F(PluginCalls, know_calls_made_from_inside_others_and_what_the_selection_was) {
    go("nested", "1");
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].command, "kzel_sync_realtime");
    EXPECT_TRUE(after[0].nested);
    EXPECT_EQ(after[0].args, std::vector<std::string>{"0"});
    EXPECT_EQ(after[1].command, "kzel_go");
    EXPECT_FALSE(after[1].nested);
    EXPECT_TRUE(after[1].nothing_selected);
    // Too few arguments: neither kind of run.
    host.eval("kzel_go 1 2 3");
    EXPECT_FALSE(after.back().preview);
    EXPECT_FALSE(after.back().apply);
    EXPECT_EQ(after.back().last_report(), "Insufficient parameters passed to zel plugin");
}

TEST_F(PluginCalls, pass_calls_straight_on_once_the_watch_has_gone) {
    {
        PluginCallWatch other(host.context, nullptr, [this](PluginCall &c) { after.push_back(c); });
        other.watch_commands();  // already watched: nothing changes
    }
    go("grow", "1");
    EXPECT_EQ(after.size(), 1u);
    auto gone = std::make_unique<PluginCallWatch>(host.context, nullptr, nullptr);
    gone.reset();
    // The commands still run, through the first watch only.
    go("grow", "0");
    EXPECT_EQ(after.size(), 2u);
}

}  // namespace
}  // namespace zel::gui
