// The embedded interpreter's ::host namespace: a module's table of commands registered together.
#include "tcl/interpreter.h"

#include <gtest/gtest.h>

namespace zel::test {
namespace {

TEST(HostTcl, host_commands_live_in_the_host_namespace_and_share_client_data) {
    host::Interpreter interp;
    ASSERT_NE(interp.get(), nullptr);
    static int deletes = 0;
    int counter = 0;
    auto bump = [](ClientData data, Tcl_Interp *, int, Tcl_Obj *const[]) -> int {
        ++*static_cast<int *>(data);
        return TCL_OK;
    };
    const host::HostTclCommand table[] = {{"bump", bump}, {"bump_again", bump}};
    host::register_host_commands(interp.get(), table, 2, &counter, [](ClientData) { ++deletes; });
    EXPECT_EQ(Tcl_Eval(interp.get(), "host::bump; ::host::bump_again; namespace eval host { bump }"), TCL_OK);
    EXPECT_EQ(counter, 3);
    Tcl_Eval(interp.get(), "rename ::host::bump {}");
    EXPECT_EQ(deletes, 0) << "the delete procedure waits for the last command of the table";
    Tcl_Eval(interp.get(), "rename ::host::bump_again {}");
    EXPECT_EQ(deletes, 1);
}

}  // namespace
}  // namespace zel::test
