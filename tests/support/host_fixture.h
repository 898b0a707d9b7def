// A real host for tests: a Scene, a Tcl interpreter and a HostContext installed as the current
// host, so that the C functions of zel_host.h (and plug-in code calling them) act on it.
//
//   TEST_F(HostFixture, something) {
//       HostObject *o = ac_new_object();           // acts on host.scene
//       windows_message_dialog("hello %d", 1);
//       EXPECT_EQ(host.context.messages.back(), "hello 1");
//   }
//
// Or, without GoogleTest's fixture: `zel::test::HostHarness host;` in any scope.
//
// Messages are collected in host.context.messages and not printed. Everything is uninstalled and
// freed at the end of the scope; the host that was current before comes back. Link the test
// with `zel_test_support` (it brings the host functions and the host core; do not link
// zel_host_api as well). A test that dlopens zel.p also needs zel_add_test(... EXPORTS).
#pragma once

#include "api/host_context.h"
#include "scene/scene.h"
#include "tcl/interpreter.h"

#include <gtest/gtest.h>

namespace zel::test {

class HostHarness {
public:
    HostHarness() {
        context.scene = &scene;
        context.interp = interpreter.get();
        context.show_message = [](const std::string &) {};  // kept in context.messages only
        previous_ = host::current_host();
        host::set_current_host(&context);
    }
    ~HostHarness() { host::set_current_host(previous_); }
    HostHarness(const HostHarness &) = delete;
    HostHarness &operator=(const HostHarness &) = delete;

    Tcl_Interp *interp() const { return interpreter.get(); }

    // Evaluates a script at global level; returns its result, or "ERROR: " and the message.
    std::string eval(const std::string &script) {
        int code = Tcl_EvalEx(interp(), script.c_str(), int(script.size()), TCL_EVAL_GLOBAL);
        std::string result = Tcl_GetStringResult(interp());
        return code == TCL_OK ? result : "ERROR: " + result;
    }

    // Declared in this order so that the context goes first and the scene last.
    host::Scene scene;
    host::Interpreter interpreter;
    host::HostContext context;

private:
    host::HostContext *previous_ = nullptr;
};

class HostFixture : public ::testing::Test {
protected:
    HostHarness host;
};

}  // namespace zel::test
