// Loading plug-in files: the error texts, and what a well-formed plug-in is given.
#include "api/plugin_loader.h"
#include "support/host_fixture.h"

#include <stdlib.h>

#include <fstream>

namespace zel::test {
namespace {

// Gives load_plugin a missing path, a folder, a text file and a library without entry points, and
// checks the error for each, then loads a working plug-in and compares what it reports. The
// fixture's host context collects the dialog text that the plug-in sends while it initialises. The
// last test covers the search order for the default plug-in.
std::string bin(const char *name) { return std::string(ZEL_BIN_DIR) + "/" + name; }

TEST_F(HostFixture, missing_file_is_refused_by_name) {
    host::LoadedPlugin plugin;
    std::string error;
    EXPECT_FALSE(host::load_plugin("/no/such/folder/zel.p", plugin, error));
    EXPECT_EQ(error, "plug-in not found: /no/such/folder/zel.p");
    EXPECT_EQ(plugin.module, nullptr);
}

TEST_F(HostFixture, folder_is_refused) {
    host::LoadedPlugin plugin;
    std::string error;
    EXPECT_FALSE(host::load_plugin(ZEL_BIN_DIR, plugin, error));
    EXPECT_EQ(error, std::string("plug-in is not a file: ") + ZEL_BIN_DIR);
}

TEST_F(HostFixture, file_that_is_not_a_library_is_refused) {
    std::string path = ::testing::TempDir() + "/host_api_not_a_library.p";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(path) << "this is text\n";
    host::LoadedPlugin plugin;
    std::string error;
    EXPECT_FALSE(host::load_plugin(path, plugin, error));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the reason after it open.
    EXPECT_EQ(error.rfind("cannot load plug-in " + path + ": ", 0), 0u) << error;
}

TEST_F(HostFixture, library_without_entry_points_is_refused) {
    std::string path = bin("host_api_no_entry_points.p");
    host::LoadedPlugin plugin;
    std::string error;
    EXPECT_FALSE(host::load_plugin(path, plugin, error));
    EXPECT_EQ(error, "plug-in " + path + " has no entry point AC3DPluginInit");
}

// The fake plug-in reports its init record through windows_message_dialog, which proves too
// that a loaded module binds to the host functions of the program.
TEST_F(HostFixture, plug_in_is_initialised_with_its_absolute_folder) {
    host::LoadedPlugin plugin;
    std::string error;
    ASSERT_TRUE(host::load_plugin(bin("host_api_fake_plugin.p"), plugin, error)) << error;
    EXPECT_EQ(plugin.init_result, 7);
    EXPECT_EQ(plugin.about_text, "Fake - about");
    EXPECT_EQ(plugin.info_text, "Fake - info");
    // With a null buffer realpath allocates the result, which must be freed here.
    char *folder = realpath(ZEL_BIN_DIR, nullptr);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(plugin.directory, folder);
    EXPECT_EQ(host.context.messages, std::vector<std::string>{std::string("init ") + folder});
    free(folder);
}

TEST(PluginLoader, default_path_is_zel_p_beside_the_program_then_in_lib_zel) {
    char *folder = realpath(ZEL_BIN_DIR, nullptr);
    ASSERT_NE(folder, nullptr);
    const std::string bin = folder;
    free(folder);
    // Drops the last path component: /a/build/bin gives /a/build, so the second candidate is
    // /a/build/lib/zel/zel.p.
    const std::string prefix = bin.substr(0, bin.rfind('/'));
    EXPECT_EQ(host::plugin_search_paths(), (std::vector<std::string>{bin + "/zel.p", prefix + "/lib/zel/zel.p"}));
    EXPECT_EQ(host::default_plugin_path(), bin + "/zel.p");  // the build's, which is there
}

}  // namespace
}  // namespace zel::test
