// The embedded interpreter's ::host namespace: a module's table of commands registered together,
// and a command that throws failing with a message.
#include "tcl/interpreter.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace zel::test {
namespace {

TEST(HostTcl, host_commands_live_in_the_host_namespace_and_share_client_data) {
    host::Interpreter interp;
    ASSERT_NE(interp.get(), nullptr);
    // Static because a lambda passed as a C function pointer cannot capture; the counter instead
    // reaches its command through the client data.
    static int deletes = 0;
    int counter = 0;
    auto bump = [](ClientData data, Tcl_Interp *, int, Tcl_Obj *const[]) -> int {
        ++*static_cast<int *>(data);
        return TCL_OK;
    };
    const host::HostTclCommand table[] = {{"bump", bump}, {"bump_again", bump}};
    host::register_host_commands(interp.get(), table, 2, &counter, [](ClientData) { ++deletes; });
    // Three calls reach the one counter: a relative name, a fully qualified one, and a bare name
    // resolved inside the namespace.
    EXPECT_EQ(Tcl_Eval(interp.get(), "host::bump; ::host::bump_again; namespace eval host { bump }"), TCL_OK);
    EXPECT_EQ(counter, 3);
    // Renaming a command to the empty string deletes it in Tcl, so the table's two commands go one
    // at a time and the shared client data must outlast the first.
    Tcl_Eval(interp.get(), "rename ::host::bump {}");
    EXPECT_EQ(deletes, 0) << "the delete procedure waits for the last command of the table";
    Tcl_Eval(interp.get(), "rename ::host::bump_again {}");
    EXPECT_EQ(deletes, 1);
}

TEST(HostTcl, a_host_command_that_runs_out_of_memory_fails_with_a_message) {
    host::Interpreter interp;
    ASSERT_NE(interp.get(), nullptr);
    // Neither exception may unwind through Tcl's C frames; each has to come back as TCL_ERROR with
    // a message naming the command.
    const host::HostTclCommand table[] = {
        {"starve", [](ClientData, Tcl_Interp *, int, Tcl_Obj *const[]) -> int { throw std::bad_alloc(); }},
        {"refuse",
         [](ClientData, Tcl_Interp *, int, Tcl_Obj *const[]) -> int { throw std::runtime_error("too large"); }},
    };
    host::register_host_commands(interp.get(), table, 2, nullptr);
    EXPECT_EQ(Tcl_Eval(interp.get(), "host::starve"), TCL_ERROR);
    EXPECT_STREQ(Tcl_GetStringResult(interp.get()), "there is not enough memory for host::starve");
    // The script itself succeeds because catch stores the error message in m, and set m then makes
    // it the result.
    EXPECT_EQ(Tcl_Eval(interp.get(), "catch {host::refuse} m; set m"), TCL_OK);
    EXPECT_STREQ(Tcl_GetStringResult(interp.get()), "host::refuse: too large");
}

}  // namespace
}  // namespace zel::test
