// zel run: Tcl scripts against a loaded model, with the ::host commands. Each script states the
// exact results it expects and fails with a Tcl error otherwise.
#include "support/zel_run.h"
#include "fixtures.h"

namespace zel::test {
namespace {

// A `check` procedure shared by the scripts: the label, the value got and the value wanted.
const std::string check_proc = R"(
proc check {what got want} {
    if {$got ne $want} { error "$what: got {$got}, want {$want}" }
}
)";

// All checks run in one interpreter session, so each one depends on the selection and scene left
// by those before it. A mismatch raises a Tcl error, which ends the script early and makes the
// exit status non-zero.
TEST_F(CliTest, run_script_drives_the_host_commands) {
    write("m.ac", three_objects_ac);
    // Object numbers count from 0: #1 is the group "bundle", so the hair that kzel_go adds to the
    // three objects is #3. Selecting gives the number of objects usable for growing, not the
    // number named: "all" gives 1 and "wire", which has only lines, gives 0. The plate must be
    // selected again before kzel_go, and the redo must come before host::save, or grown.ac would
    // hold three objects. The 7 near the end of the kzel_go arguments is the seed that the data
    // check looks for.
    write("script.tcl", check_proc + R"(
check objects [host::objects] {plate bundle wire}
check count [host::object_count] 3
check default-selection [host::select plate] 1
check info [host::info wire] {kind poly vertices 3 polygons 0 closed_lines 1 lines 1 data 0}
check info-by-index [dict get [host::info #1] kind] group
check data [host::data plate] hello
check no-data [catch {host::data wire} message] 1
check no-data-message $message {object "wire" has no data field}
check select-all [host::select all] 1
check select-none [host::select none] 0
check select-lines-only [host::select wire] 0
check select-unknown [catch {host::select plate nosuch} message] 1
check select-unknown-message $message {no object "nosuch"}
check select-plate [host::select plate] 1

# A final apply with realtime mode on: one undoable object, the grab released, settings saved.
kzel_set_save_options 1
kzel_go 100 0 2 0.5 0 0.01 0 1 1 0 0 0 0 1000 0 1 0 7 1
check messages [host::messages] {}
check grown [host::object_count] 4
check undo-names [host::undo_names] zel
check sent [lsearch -inline [host::sent] {grab release .kzel}] {grab release .kzel}
check seed-line [lindex [split [host::data #3] \n] end] {// Random seed: 7}
check hair-has-lines [expr {[dict get [host::info #3] lines] > 0}] 1
check undo [host::undo] 1
check undone [host::object_count] 3
check undo-again [host::undo] 0
check redo [host::redo] 1
check redone [host::object_count] 4
host::save grown.ac

# Messages are kept in order and can be cleared.
kzel_go 1 2 3
check too-few [host::messages] {{Insufficient parameters passed to zel plugin}}
host::clear_messages
check cleared [host::messages] {}
host::clear_sent
check sent-cleared [host::sent] {}
puts "script done"
)");
    ZelRun r = zel({"run", "m.ac", "script.tcl", "-o", "out.ac"});
    // Stops here on failure, because the checks below read files that exist only after a
    // successful run.
    ASSERT_EQ(r.status, 0) << describe(r);
    EXPECT_EQ(r.out, "script done\n");
    // The message shown by the plug-in was printed as it came.
    EXPECT_NE(r.err.find("Insufficient parameters passed to zel plugin"), std::string::npos) << r.err;

    // Both files hold the grown scene, and the -o file is the scene as the script left it.
    for (const char *file : {"grown.ac", "out.ac"}) {
        ZelRun info = zel({"info", file});
        EXPECT_EQ(info.status, 0) << describe(info);
        // A search backwards from position 0 can match only at the very start, so this tests a
        // prefix.
        EXPECT_EQ(info.out.rfind(std::string(file) + ": 4 objects\n", 0), 0u) << info.out;
    }
    // The kzel_go call with too few arguments comes after host::save, so equal files also show
    // that the rejected call left the scene alone.
    EXPECT_EQ(read("grown.ac"), read("out.ac"));
}

TEST_F(CliTest, run_select_option_sets_the_first_selection) {
    write("m.ac", three_objects_ac);
    // The puts comes first, so any output at all proves that the script started; the unknown-name
    // case below relies on this.
    write("count.tcl", check_proc + "puts [llength [host::objects]]\nkzel_go 100 0 2 0.5 0 0.01 0 1 1 0 0 0 0 1000 0 0 0 7 1\n");
    ZelRun none = zel({"run", "m.ac", "count.tcl", "--select", "wire"});
    // Having nothing to grow on is a message from the plug-in, not a Tcl error, so the run still
    // succeeds.
    EXPECT_EQ(none.status, 0) << describe(none);
    EXPECT_NE(none.err.find("zel : no whole surfaces were selected."), std::string::npos) << describe(none);

    ZelRun unknown = zel({"run", "m.ac", "count.tcl", "--select", "nosuch"});
    EXPECT_EQ(unknown.status, 1) << describe(unknown);
    EXPECT_NE(unknown.err.find("no object named 'nosuch' in m.ac"), std::string::npos) << describe(unknown);
    EXPECT_TRUE(unknown.out.empty()) << "the script did not run";
}

TEST_F(CliTest, run_failing_script_reports_its_stack_and_writes_nothing) {
    write("m.ac", three_objects_ac);
    struct Case {
        std::string script;
        std::string message;
    };
    const Case cases[] = {
        {"proc inner {} { error \"boom\" }\nproc outer {} { inner }\nputs before\nouter\nputs after\n",
         "(procedure \"outer\" line 1)\n    invoked from within\n\"outer\"\n    (file \"bad.tcl\" line 4)"},
        {"no_such_command 1 2\n", "invalid command name \"no_such_command\""},
        {"host::info\n", "wrong # args: should be \"host::info object\""},
        {"if {\n", "missing close-brace"},
        // Saving over the model is refused inside a script too.
        {"host::save m.ac\n", "'m.ac' is the input file; refusing to write over it (use --force)"},
    };
    const std::string model_before = read("m.ac");
    for (const Case &c : cases) {
        write("bad.tcl", c.script);
        // The -o option is given on purpose: out.ac must stay absent because the script failed,
        // not because no output was asked for.
        ZelRun r = zel({"run", "m.ac", "bad.tcl", "-o", "out.ac"});
        EXPECT_EQ(r.status, 1) << describe(r);
        EXPECT_EQ(r.err.rfind("zel run: error in bad.tcl:\n", 0), 0u) << describe(r);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << describe(r);
        // Only the first script prints this word, after its failing call; finding it would mean
        // that the script went on past the error.
        EXPECT_EQ(r.out.find("after"), std::string::npos);
        EXPECT_FALSE(exists("out.ac"));
        EXPECT_EQ(read("m.ac"), model_before);
    }
}

// Leaving through exit is not reported as an error, yet it skips the -o output just as a failure
// does. Text printed before the exit must still arrive.
TEST_F(CliTest, run_script_that_exits_ends_zel_with_its_status) {
    write("m.ac", three_objects_ac);
    write("exit.tcl", "puts before\nexit 3\nputs after\n");
    ZelRun r = zel({"run", "m.ac", "exit.tcl", "-o", "out.ac"});
    EXPECT_EQ(r.status, 3) << describe(r);
    EXPECT_EQ(r.out, "before\n");
    EXPECT_FALSE(exists("out.ac"));
}

// The session's scene is left to the system at the end, but nothing written is: the output,
// what the script printed without a newline, and a file it left open.
TEST_F(CliTest, run_ends_with_all_its_output_written) {
    write("m.ac", three_objects_ac);
    // Nothing is selected here, so growing relies on the selection that a run starts with. The
    // file handle is never closed and neither text ends in a newline, so both could still sit in
    // buffers when the script ends.
    write("open.tcl",
          "kzel_go 100 0 2 0.5 0 0.01 0 1 1 0 0 0 0 1000 0 0 0 7 1\n"
          "host::save grown.ac\n"
          "set f [open left_open.txt w]\nputs -nonewline $f kept\nputs -nonewline tail\n");
    ZelRun r = zel({"run", "m.ac", "open.tcl", "-o", "out.ac"});
    ASSERT_EQ(r.status, 0) << describe(r);
    EXPECT_EQ(r.out, "tail");
    EXPECT_EQ(read("left_open.txt"), "kept");
    EXPECT_EQ(read("out.ac"), read("grown.ac"));
    ZelRun info = zel({"info", "out.ac"});
    // Three objects from the model and one of grown hair.
    EXPECT_EQ(info.out.rfind("out.ac: 4 objects\n", 0), 0u) << describe(info);
}

TEST_F(CliTest, run_output_naming_the_input_needs_force) {
    write("m.ac", three_objects_ac);
    write("empty.tcl", "host::select none\n");
    const std::string before = read("m.ac");
    // The leading "./" spells the same file differently, so comparing the two arguments as plain
    // text would not be enough to refuse it.
    ZelRun refused = zel({"run", "m.ac", "empty.tcl", "-o", "./m.ac"});
    EXPECT_EQ(refused.status, 1) << describe(refused);
    EXPECT_NE(refused.err.find("is the input file"), std::string::npos) << describe(refused);
    EXPECT_EQ(read("m.ac"), before);

    ZelRun forced = zel({"run", "m.ac", "empty.tcl", "-o", "m.ac", "--force"});
    EXPECT_EQ(forced.status, 0) << describe(forced);
    // Reading the model back shows that writing over the input left a loadable file.
    EXPECT_EQ(zel({"info", "m.ac"}).status, 0);
}

// --threads N, before or after the command name, is ZEL_THREADS=N in the session's environment
// (where the plug-in reads it), over a ZEL_THREADS the caller set; without it the caller's stays.
TEST_F(CliTest, threads_option_sets_zel_threads_for_the_session) {
    write("m.ac", three_objects_ac);
    // Prints a word of its own when the variable is missing, so that unset and empty can be told
    // apart.
    write("env.tcl", "puts [expr {[info exists ::env(ZEL_THREADS)] ? $::env(ZEL_THREADS) : {unset}}]\n");
    // Where the option is given twice, the later one wins: 8 before the command and 9 after it
    // give 9. The value is passed on as a plain decimal number, so "0010" arrives as 10, neither
    // kept as typed nor read as octal.
    const struct {
        std::vector<std::string> args;
        const char *caller;  // ZEL_THREADS of the caller, or none
        std::string printed;
    } rows[] = {
        {{"run", "m.ac", "env.tcl"}, nullptr, "unset\n"},
        {{"run", "m.ac", "env.tcl"}, "6", "6\n"},
        {{"--threads", "3", "run", "m.ac", "env.tcl"}, nullptr, "3\n"},
        {{"--threads=2", "run", "m.ac", "env.tcl"}, nullptr, "2\n"},
        {{"run", "m.ac", "env.tcl", "--threads", "5"}, nullptr, "5\n"},
        {{"run", "m.ac", "env.tcl", "--threads", "4"}, "7", "4\n"},
        {{"--threads", "1", "run", "m.ac", "env.tcl"}, "12", "1\n"},
        {{"--threads", "8", "run", "m.ac", "env.tcl", "--threads=9"}, nullptr, "9\n"},
        {{"run", "m.ac", "env.tcl", "--threads", "0010"}, nullptr, "10\n"},
    };
    const char *saved = getenv("ZEL_THREADS");
    // Copied now, because the setenv and unsetenv calls in the loop may invalidate the text that
    // getenv returned. After the loop the pointer serves only to tell whether the variable was
    // set.
    const std::string saved_value = saved ? saved : "";
    for (const auto &row : rows) {
        // Each row sets or clears the variable itself, so no value leaks in from the row before.
        if (row.caller) {
            setenv("ZEL_THREADS", row.caller, 1);
        } else {
            unsetenv("ZEL_THREADS");
        }
        ZelRun r = zel(row.args);
        // A failed expectation lets the loop go on; an ASSERT would return from the test before
        // the caller's ZEL_THREADS is put back below.
        EXPECT_EQ(r.status, 0) << describe(r);
        EXPECT_EQ(r.out, row.printed) << describe(r);
    }
    // An unset variable is removed again instead of being set to an empty string, so later tests
    // in this process see the environment as it was.
    if (saved) {
        setenv("ZEL_THREADS", saved_value.c_str(), 1);
    } else {
        unsetenv("ZEL_THREADS");
    }
}

}  // namespace
}  // namespace zel::test
