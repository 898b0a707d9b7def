// Installation: `cmake --install` into a temporary prefix gives a zel that works from any
// folder, with its plug-in, dialog, example and manual page; the Debian package that CPack makes
// depends on the packages of exactly the libraries that zel and zel.p link, and lintian finds nothing
// to warn about in it.
#include "support/zel_run.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace zel::test {
namespace {

// The folder the build was made in: the bin folder's parent.
fs::path build_folder() { return fs::path(ZEL_BIN_DIR).parent_path(); }

ZelRun run_tool(const std::vector<std::string> &command, const fs::path &cwd) {
    std::vector<std::string> args(command.begin() + 1, command.end());
    return run_program(command.front(), args, cwd);
}

std::vector<std::string> words(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST(Install, the_installed_zel_grows_on_the_example_from_another_folder) {
    TempFolder prefix, elsewhere;
    ZelRun installed = run_tool({ZEL_CMAKE, "--install", build_folder().string(), "--prefix", prefix.path().string()},
                                elsewhere.path());
    ASSERT_EQ(installed.status, 0) << describe(installed);
    for (const char *file : {"bin/zel", "lib/zel/zel.p", "lib/zel/zel.tcl", "share/zel/examples/groundtile.ac",
                             "share/man/man1/zel.1.gz", "share/doc/zel/README.md", "share/doc/zel/copyright",
                             "share/doc/zel/changelog.gz"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;

    const std::string zel = (prefix / "bin/zel").string();
    const std::string example = (prefix / "share/zel/examples/groundtile.ac").string();
    ZelRun grown = run_program(zel, {"grow", example, "-o", "grass.glb", "--seed", "5"}, elsewhere.path());
    ASSERT_EQ(grown.status, 0) << describe(grown);
    EXPECT_NE(grown.out.find("; wrote grass.glb"), std::string::npos) << grown.out;
    ZelRun info = run_program(zel, {"info", "grass.glb"}, elsewhere.path());
    EXPECT_NE(info.out.find("2 objects"), std::string::npos) << describe(info);
    // The plug-in and its dialog came from lib/zel: the dialog opens (the plug-in sources it).
    ZelRun plugin = run_program(zel, {"plugin"}, elsewhere.path());
    ASSERT_EQ(plugin.status, 0) << describe(plugin);
    EXPECT_NE(plugin.out.find("Plug-in: " + (prefix / "lib/zel/zel.p").string()), std::string::npos) << plugin.out;
}

TEST(Install, the_manual_page_has_every_command_and_option_of_the_help) {
    const std::string page = read_file(build_folder() / "man/zel.1");
    ASSERT_FALSE(page.empty());
    ZelRun help = run_zel({"--help"}, fs::temp_directory_path());
    for (const std::string command : {"info", "plugin", "triangles", "run", "grow", "render", "gui"}) {
        SCOPED_TRACE(command);
        EXPECT_NE(help.out.find("  " + command + " "), std::string::npos);
        EXPECT_NE(page.find(".SS \"zel " + command + " "), std::string::npos);
        // Every option that `zel COMMAND --help` lists is in the page (roff writes '-' as "\-").
        ZelRun options = run_zel({command, "--help"}, fs::temp_directory_path());
        std::istringstream lines(options.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("  -", 0) != 0) continue;  // the lines of the Options: block
            const std::string option = words(line).front();
            std::string roff;
            for (char c : option) roff += c == '-' ? std::string("\\-") : std::string(1, c);
            EXPECT_NE(page.find("\\fB" + roff + "\\fR"), std::string::npos) << option;
        }
    }
}

// The sonames that an ELF file needs, each with the file the dynamic linker finds for it.
std::vector<std::pair<std::string, std::string>> needed(const fs::path &file) {
    ZelRun elf = run_tool({"/usr/bin/readelf", "-d", file.string()}, fs::temp_directory_path());
    ZelRun ldd = run_tool({"/usr/bin/ldd", file.string()}, fs::temp_directory_path());
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream in(elf.out);
    for (std::string line; std::getline(in, line);) {
        size_t open = line.find("Shared library: [");
        if (open == std::string::npos) continue;
        const std::string soname = line.substr(open + 17, line.find(']', open) - open - 17);
        size_t at = ldd.out.find(soname + " => ");
        std::string path = at == std::string::npos ? "" : words(ldd.out.substr(at)).at(2);
        // The dynamic linker has no "=>": ldd gives its path alone ("/lib64/ld-linux... (0x...)").
        // Without a path, dpkg -S would be asked about /usr and name whichever package comes first.
        if (at == std::string::npos) {
            std::istringstream lines(ldd.out);
            for (std::string l; std::getline(lines, l);) {
                const std::vector<std::string> w = words(l);
                if (!w.empty() && w[0].size() > soname.size() && w[0].ends_with("/" + soname)) path = w[0];
            }
        }
        out.emplace_back(soname, path);
    }
    return out;
}

// The package that holds `path`; Debian's merged /usr lists files under either name.
std::string package_of(const std::string &path, const fs::path &cwd) {
    for (const std::string &p : {path, path.rfind("/usr/", 0) == 0 ? path.substr(4) : "/usr" + path}) {
        ZelRun owner = run_tool({"/usr/bin/dpkg", "-S", p}, cwd);
        if (owner.status == 0) return owner.out.substr(0, owner.out.find_first_of(":,"));
    }
    return "";
}

TEST(Install, the_package_depends_on_the_libraries_zel_links_and_is_lintian_clean) {
    if (!fs::exists("/usr/bin/dpkg-shlibdeps")) GTEST_SKIP() << "no dpkg-shlibdeps (dpkg-dev)";
    TempFolder out;
    ZelRun packed = run_tool({ZEL_CPACK, "-G", "DEB", "--config", (build_folder() / "CPackConfig.cmake").string(), "-B",
                              out.path().string()},
                             out.path());
    ASSERT_EQ(packed.status, 0) << describe(packed);
    fs::path deb;
    for (const auto &e : fs::directory_iterator(out.path()))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << packed.out;
    ZelRun fields = run_tool({"/usr/bin/dpkg-deb", "-f", deb.string(), "Depends"}, out.path());
    std::set<std::string> depends;
    for (std::string w : words(fields.out))
        if (std::isalpha(static_cast<unsigned char>(w[0]))) depends.insert(w.substr(0, w.find_first_of(",(")));

    // Every library linked is there as the package that holds it, and nothing else.
    std::set<std::string> expected;
    for (const fs::path &file : {fs::path(ZEL_BIN_DIR) / "zel", fs::path(ZEL_BIN_DIR) / "zel.p"})
        for (const auto &[soname, path] : needed(file)) {
            const std::string package = package_of(path, out.path());
            ASSERT_FALSE(package.empty()) << soname << " (" << path << ") is in no package";
            expected.insert(package);
        }
    EXPECT_EQ(depends, expected) << fields.out;

    // No maintainer scripts: there is no library of the system's in the package to run ldconfig for.
    ZelRun control = run_tool({"/usr/bin/dpkg-deb", "-I", deb.string()}, out.path());
    EXPECT_EQ(control.out.find("postinst"), std::string::npos) << control.out;

    if (!fs::exists("/usr/bin/lintian")) GTEST_SKIP() << "no lintian";
    ZelRun lint = run_tool({"/usr/bin/lintian", "--fail-on", "error,warning", "--tag-display-limit", "0", deb.string()},
                           out.path());
    EXPECT_EQ(lint.status, 0) << describe(lint);
}

}  // namespace
}  // namespace zel::test
