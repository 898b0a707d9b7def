// The built zel.p, loaded with dlopen into a program that provides the host functions: its
// entry points, its exports and its commands working against this program's host.
#include "plugin/plugin_scene.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace zel {
namespace {

const std::string module_path = std::string(ZEL_BIN_DIR) + "/zel.p";

// Compares the whole set of dynamic symbols the module defines, so an extra export fails the test
// as surely as a missing one.
TEST(ModuleTest, exports_exactly_the_four_entry_points) {
    FILE *pipe = popen(("nm -D --defined-only '" + module_path + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream in(line);
        std::string address, kind, name;
        in >> address >> kind >> name;
        if (!name.empty()) names.insert(name);
    }
    // A nonzero status means nm itself failed, which is then reported as such and not as a wrong
    // set of names.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(names, (std::set<std::string>{"AC3DPluginInit", "AC3DPluginExit", "AC3DPluginAbout",
                                             "AC3DPluginInfo"}));
}

TEST(ModuleTest, entry_points_bind_to_the_loading_program) {
    test::HostHarness host;
    // RTLD_NOW resolves the module's undefined functions here, so a host function this program
    // lacks fails the load and not some later call. RTLD_LOCAL keeps its symbols out of the global
    // scope, so they are fetched with dlsym.
    void *module = dlopen(module_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto init = reinterpret_cast<HostPluginInitFn>(dlsym(module, HOST_PLUGIN_INIT_NAME));
    auto exit_fn = reinterpret_cast<HostPluginExitFn>(dlsym(module, HOST_PLUGIN_EXIT_NAME));
    auto about = reinterpret_cast<HostPluginTextFn>(dlsym(module, HOST_PLUGIN_ABOUT_NAME));
    auto info = reinterpret_cast<HostPluginTextFn>(dlsym(module, HOST_PLUGIN_INFO_NAME));
    ASSERT_TRUE(init && exit_fn && about && info);

    // The texts are constants, the same before and after initialisation.
    const char *title = about();
    EXPECT_STREQ(title, "Zel - version 1.0.1 - Zel developers");
    const std::string description = info();
    EXPECT_EQ(description.rfind(
                  "Zel - Zel developers - Applies strands of zel to selected surfaces.\n", 0),
              0u);
    // The first line feed is also the last, so there is exactly one; the check above has already
    // shown that one exists.
    EXPECT_EQ(description.find('\n'), description.rfind('\n')) << "two lines";

    char base[] = "/tmp/zel_module_XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    std::ofstream(std::string(base) + "/zel.tcl") << "proc kzel_dialog {} {}\nset ::loaded 1\n";
    HostInitRecord record{nullptr, base};
    EXPECT_EQ(init(&record), 0);
    // The second call also reports success but must register nothing again, which the counts below
    // confirm: one text sent, three commands and one menu entry.
    EXPECT_EQ(init(&record), 0);  // once per process
    EXPECT_EQ(host.eval("set ::loaded"), "1");
    EXPECT_EQ(host.context.sent.size(), 1u);
    ASSERT_EQ(host.context.commands.size(), 3u);
    EXPECT_EQ(host.context.tools_menu.size(), 1u);
    EXPECT_EQ(about(), title);
    // The commands are still used after this call, so exit must leave them registered and working.
    EXPECT_EQ(exit_fn(), 0);

    // The commands act on this program's scene.
    test::add_mesh(host.scene, {{0, 0, 0}, {0.25f, 0, 0}, {0, 0.25f, 0}}, {{0, 1, 2}});
    EXPECT_EQ(host.eval("kzel_set_save_options 1"), "");
    EXPECT_EQ(host.eval("kzel_go 1600 100 3 0.5 0 0.01 0 1 1 20 0 20 0 100000 0.01 0 0 12345 1"),
              "");
    EXPECT_TRUE(host.context.messages.empty());
    // The selected mesh is the first child and the new hair object is added after it, hence
    // children[1] below.
    ASSERT_EQ(host.scene.world()->children.size(), 2u);
    const host::Object *hair = host.scene.world()->children[1];
    EXPECT_FALSE(hair->surfaces.empty());
    ASSERT_TRUE(hair->data.has_value());
    EXPECT_EQ(hair->data->rfind("// Zel settings (1.0.1)\n", 0), 0u);
    EXPECT_EQ(host.scene.undo_steps().size(), 1u);
}

}  // namespace
}  // namespace zel
