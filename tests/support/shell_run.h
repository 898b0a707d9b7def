// Runs a shell command line and collects what it prints, for tests that drive programs whole.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace zel::test {

struct ShellRun {
    int status = -1;     // exit status; -1 when the command could not run or was killed
    std::string output;  // standard output (and whatever the command line sends there)
};

inline ShellRun run_shell(const std::string &command) {
    ShellRun r;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace zel::test
