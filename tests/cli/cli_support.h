// Driving the real `zel` executable from tests: each test gets a fresh folder, writes its small
// fixture files there, runs zel in it and looks at the exit status, the output and the files.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace zel::test {

namespace fs = std::filesystem;

struct ZelRun {
    int status = -1;  // exit status, or 128 + signal number when zel was killed by a signal
    std::string out;
    std::string err;
};

inline std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const fs::path &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string zel_executable() { return std::string(ZEL_BIN_DIR) + "/zel"; }

// Runs `program` (a path) with `args` in the folder `cwd`; standard output and error are
// collected.
inline ZelRun run_program(const std::string &program, const std::vector<std::string> &args, const fs::path &cwd) {
    ZelRun result;
    fs::path out_path = cwd / ".zel-stdout", err_path = cwd / ".zel-stderr";
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return result;
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    fs::remove(out_path);
    fs::remove(err_path);
    return result;
}

// Runs zel with `args` in the folder `cwd`.
inline ZelRun run_zel(const std::vector<std::string> &args, const fs::path &cwd) {
    return run_program(zel_executable(), args, cwd);
}

// A test with its own empty folder, removed afterwards.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zel-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    ZelRun zel(const std::vector<std::string> &args) { return run_zel(args, dir); }
    fs::path path(const std::string &name) const { return dir / name; }
    void write(const std::string &name, const std::string &text) const { write_file(dir / name, text); }
    std::string read(const std::string &name) const { return read_file(dir / name); }
    bool exists(const std::string &name) const { return fs::exists(dir / name); }
    // Names of the files in the folder, for "nothing was written" checks.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
};

// Prints a run for a failing expectation.
inline std::string describe(const ZelRun &r) {
    return "exit " + std::to_string(r.status) + "\n--- stdout:\n" + r.out + "--- stderr:\n" + r.err;
}

// The bundled example model.
inline std::string example_groundtile() { return std::string(ZEL_SOURCE_DIR) + "/examples/groundtile.ac"; }

}  // namespace zel::test
