// The Tcl side of the host: commands the plug-in registers, tcl_command, messages, menu items.
#include "support/host_fixture.h"

#include <new>
#include <string>
#include <vector>

namespace zel::test {
namespace {

// What the last call of the echo handler received (handlers are plain C functions).
std::vector<std::string> received;
bool received_null_end = false;

void echo_handler(int argc, char *argv[]) {
    received.assign(argv, argv + argc);
    received_null_end = argv[argc] == nullptr;
    argv[0][0] = 'X';          // a handler may scribble on its copies
    tcl_command("expr 1 + 1");  // leaves a Tcl result that must not become the command's
}

class BridgeTest : public HostFixture {
protected:
    void SetUp() override {
        received.clear();
        ac_add_command_full("zel_echo", echo_handler, 0, "argv", "<arg1>", "Echo for tests");
    }
};

// A host function that runs out of memory throws through the handler; Tcl cannot pass that
// on, so the bridge turns it into the command's error and the program goes on.
void out_of_memory_handler(int, char *[]) { throw std::bad_alloc(); }

TEST_F(HostFixture, a_handler_that_runs_out_of_memory_gives_a_tcl_error) {
    ac_add_command_full("zel_hungry", out_of_memory_handler, 0, "argv", "", "Throws for tests");
    EXPECT_EQ(host.eval("zel_hungry 1 2"), "ERROR: zel_hungry: out of memory; the command was stopped");
    EXPECT_EQ(host.eval("set still alive"), "alive");
}

TEST_F(BridgeTest, registration_is_recorded) {
    ASSERT_EQ(host.context.commands.size(), 1u);
    EXPECT_EQ(host.context.commands[0].name, "zel_echo");
    EXPECT_EQ(host.context.commands[0].argument_help, "<arg1>");
    EXPECT_EQ(host.context.commands[0].description, "Echo for tests");
    EXPECT_EQ(host.context.commands[0].handler, &echo_handler);
}

TEST_F(BridgeTest, arguments_arrive_exactly_as_the_script_passed_them) {
    struct Case {
        const char *script;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"zel_echo", {}},
        {"zel_echo {two words}", {"two words"}},
        {"zel_echo {a {b c} d}", {"a {b c} d"}},
        {"zel_echo {[not run]}", {"[not run]"}},
        {"zel_echo {$not_a_variable}", {"$not_a_variable"}},
        {"zel_echo \"\"", {""}},
        {"zel_echo {} {}", {"", ""}},
        {"zel_echo \"say \\\"hi\\\"\"", {"say \"hi\""}},
        {"zel_echo {back\\slash}", {"back\\slash"}},
        {"zel_echo {unbalanced \\{}", {"unbalanced \\{"}},
        {"zel_echo 1 0 -2.5e3 0x10", {"1", "0", "-2.5e3", "0x10"}},
        {"set v {a [b] $c {d}}; zel_echo $v", {"a [b] $c {d}"}},
        {"zel_echo [list x {y z}]", {"x {y z}"}},
        {"zel_echo \"\\u00e9\"", {"\xc3\xa9"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        received.clear();
        EXPECT_EQ(host.eval(c.script), "") << "the command's result stays empty";
        std::vector<std::string> expected{"zel_echo"};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(received, expected);
        EXPECT_TRUE(received_null_end);
    }
    // The handler's scribbling did not reach Tcl's own texts.
    EXPECT_EQ(host.eval("zel_echo; set ok yes"), "yes");
}

TEST_F(HostFixture, tcl_command_runs_at_global_level_and_keeps_errors) {
    host.eval("proc run_inside {} { tcl_command_probe }");
    tcl_command("set %s %d", "zel_value", 42);
    EXPECT_EQ(host.eval("set ::zel_value"), "42");
    tcl_command("error {boom %s}", "here");
    tcl_command("no_such_command");
    tcl_command("set after_errors %s", "fine");
    EXPECT_EQ(host.eval("set after_errors"), "fine") << "an error is not fatal";
    EXPECT_EQ(host.context.sent, (std::vector<std::string>{"set zel_value 42", "error {boom here}",
                                                           "no_such_command", "set after_errors fine"}));
    ASSERT_EQ(host.context.tcl_errors.size(), 2u);
    EXPECT_EQ(host.context.tcl_errors[0], "boom here");
    EXPECT_NE(host.context.tcl_errors[1].find("no_such_command"), std::string::npos);
}

TEST_F(HostFixture, tcl_command_without_an_interpreter_is_only_recorded) {
    host.context.interp = nullptr;
    tcl_command("grab %s", ".kzel");
    EXPECT_EQ(host.context.sent, std::vector<std::string>{"grab .kzel"});
    EXPECT_TRUE(host.context.tcl_errors.empty());
}

TEST_F(HostFixture, messages_of_any_length_are_shown_whole) {
    std::vector<std::string> shown;
    host.context.show_message = [&shown](const std::string &text) { shown.push_back(text); };
    std::string big(100 * 1024, 'z');
    big[5000] = '%';  // a % inside an argument is text, not a format
    windows_message_dialog("%s|%d", big.c_str(), 7);
    ASSERT_EQ(host.context.messages.size(), 1u);
    EXPECT_EQ(host.context.messages[0], big + "|7");
    EXPECT_EQ(shown, host.context.messages);
}

TEST_F(HostFixture, tools_menu_items_are_recorded) {
    ac_add_tools_menu_item("Zel...", "kzel_dialog", "Apply strands of zel to the selected surfaces");
    ASSERT_EQ(host.context.tools_menu.size(), 1u);
    EXPECT_EQ(host.context.tools_menu[0].label, "Zel...");
    EXPECT_EQ(host.context.tools_menu[0].command, "kzel_dialog");
    EXPECT_EQ(host.context.tools_menu[0].help, "Apply strands of zel to the selected surfaces");
}

TEST_F(HostFixture, redraw_and_status_count_and_call_their_hooks) {
    int redraws = 0;
    host.context.on_redraw = [&redraws] { ++redraws; };
    redraw_all();
    redraw_all();
    display_status();
    EXPECT_EQ(host.context.redraw_count, 2u);
    EXPECT_EQ(host.context.status_count, 1u);
    EXPECT_EQ(redraws, 2);
}

// On POSIX '\' is a legal file-name character, so a path is passed on unchanged.
TEST(HostFunctions, unbackslash_leaves_posix_paths_alone) {
    char path[] = "/plug ins/odd\\name/zel";
    ac_unbackslash_string(path);
    EXPECT_STREQ(path, "/plug ins/odd\\name/zel");
    ac_unbackslash_string(nullptr);
}

}  // namespace
}  // namespace zel::test
