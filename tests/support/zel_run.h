// The one way tests run the real `zel` executable: in a folder of their own, standard input
// from /dev/null, standard output and error collected apart, with the limits that the
// robustness tests need (a largest file size, with SIGXFSZ ignored so that a write past it fails
// like a full disk; a largest address space; a time after which zel is killed) and the child's
// peak resident memory read back.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char **environ;

namespace zel::test {

namespace fs = std::filesystem;

struct ZelRun {
    int status = -1;  // exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
    long peak_rss_kb = 0;  // the child's largest resident set
};

struct RunOptions {
    rlim_t file_size = RLIM_INFINITY;
    rlim_t address_space = RLIM_INFINITY;
    unsigned timeout_seconds = 0;        // 0: no limit; else SIGALRM ends the run
    std::vector<std::string> unset_env;  // variables the child does not get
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

// The environment without the variables named in `unset`, as a list for execve.
inline std::vector<std::string> environment_without(const std::vector<std::string> &unset) {
    std::vector<std::string> kept;
    for (char **e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (std::find(unset.begin(), unset.end(), name) == unset.end()) kept.push_back(entry);
    }
    return kept;
}

// Runs `program` (a path) with `args` in the folder `cwd`.
inline ZelRun run_program(const std::string &program, const std::vector<std::string> &args, const fs::path &cwd,
                          const RunOptions &options = {}) {
    ZelRun run;
    // The output goes to files of this run's own, so runs side by side in one folder keep apart.
    std::string out_path = (fs::temp_directory_path() / "zel-stdout-XXXXXX").string();
    std::string err_path = (fs::temp_directory_path() / "zel-stderr-XXXXXX").string();
    const int out = mkstemp(out_path.data()), err = mkstemp(err_path.data());
    if (out < 0 || err < 0) {
        ADD_FAILURE() << "cannot make the files for the output of " << program;
        for (const auto &[fd, path] : {std::pair{out, out_path}, std::pair{err, err_path}})
            if (fd >= 0) {
                close(fd);
                fs::remove(path);
            }
        return run;
    }
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment_without(options.unset_env);
    std::vector<char *> envp;
    for (std::string &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        // In the child only async-signal-safe calls until exec.
        if (chdir(cwd.c_str()) != 0) _exit(126);
        const int in = open("/dev/null", O_RDONLY);
        if (in < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (const int fd : {in, out, err})
            if (fd > 2) close(fd);
        if (options.file_size != RLIM_INFINITY) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit r{options.file_size, options.file_size};
            setrlimit(RLIMIT_FSIZE, &r);
        }
        if (options.address_space != RLIM_INFINITY) {
            const rlimit r{options.address_space, options.address_space};
            setrlimit(RLIMIT_AS, &r);
        }
        if (options.timeout_seconds > 0) alarm(options.timeout_seconds);  // kept across exec
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out);
    close(err);
    if (pid < 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(errno);
        fs::remove(out_path);
        fs::remove(err_path);
        return run;
    }
    int wstatus = 0;
    rusage usage{};
    wait4(pid, &wstatus, 0, &usage);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.peak_rss_kb = usage.ru_maxrss;
    run.out = read_file(out_path);
    run.err = read_file(err_path);
    fs::remove(out_path);
    fs::remove(err_path);
    return run;
}

// Runs zel with `args` in the folder `cwd`.
inline ZelRun run_zel(const std::vector<std::string> &args, const fs::path &cwd, const RunOptions &options = {}) {
    return run_program(zel_executable(), args, cwd, options);
}

// Prints a run for a failing expectation.
inline std::string describe(const ZelRun &r) {
    return "exit " + std::to_string(r.status) + "\n--- stdout:\n" + r.out + "--- stderr:\n" + r.err;
}

// A fresh folder, removed with everything in it at the end (folders made read-only included).
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "zel-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto &e : fs::recursive_directory_iterator(path_, ec))
            if (e.is_directory(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const fs::path &path() const { return path_; }
    fs::path operator/(const std::string &name) const { return path_ / name; }

private:
    fs::path path_;
};

// A test of the command line with its own empty folder, where zel runs.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = folder_.path();
        ASSERT_FALSE(dir.empty()) << "cannot make a folder in " << fs::temp_directory_path();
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

private:
    TempFolder folder_;
};

// The bundled example model.
inline std::string example_groundtile() { return std::string(ZEL_SOURCE_DIR) + "/examples/groundtile.ac"; }

}  // namespace zel::test
