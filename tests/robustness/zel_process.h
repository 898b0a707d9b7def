// Running the real zel executable with limits that posix_spawn cannot set: a largest file size
// (RLIMIT_FSIZE, with SIGXFSZ ignored, so that a write past it fails like a full disk) and a
// largest address space (RLIMIT_AS), and reading back the child's peak resident memory.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zel::test {

struct ProcessLimits {
    rlim_t file_size = RLIM_INFINITY;
    rlim_t address_space = RLIM_INFINITY;
};

struct ProcessRun {
    int status = -1;        // exit status, or 128 + the signal that ended it
    std::string out, err;
    long peak_rss_kb = 0;   // the child's largest resident set
};

inline std::string slurp(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs ZEL_BIN_DIR/zel with `args` in `cwd`, standard input from /dev/null.
inline ProcessRun run_zel_limited(const std::vector<std::string> &args,
                                  const std::filesystem::path &cwd, const ProcessLimits &limits = {}) {
    ProcessRun run;
    const std::filesystem::path out_path = cwd / ".zel-out", err_path = cwd / ".zel-err";
    std::vector<std::string> words = {std::string(ZEL_BIN_DIR) + "/zel"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        // In the child only async-signal-safe calls until exec.
        if (chdir(cwd.c_str()) != 0) _exit(126);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (limits.file_size != RLIM_INFINITY) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit r{limits.file_size, limits.file_size};
            setrlimit(RLIMIT_FSIZE, &r);
        }
        if (limits.address_space != RLIM_INFINITY) {
            const rlimit r{limits.address_space, limits.address_space};
            setrlimit(RLIMIT_AS, &r);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return run;
    int wstatus = 0;
    rusage usage{};
    wait4(pid, &wstatus, 0, &usage);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.peak_rss_kb = usage.ru_maxrss;
    run.out = slurp(out_path);
    run.err = slurp(err_path);
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return run;
}

inline std::string describe(const ProcessRun &r) {
    return "exit " + std::to_string(r.status) + "\n--- stdout:\n" + r.out + "--- stderr:\n" + r.err;
}

// A fresh folder for one test, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zel-rob-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        for (const auto &e : std::filesystem::recursive_directory_iterator(path_, ec))
            if (e.is_directory(ec)) std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                                                 std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void write_text(const std::filesystem::path &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

}  // namespace zel::test
