/*
 * Runs Xvfb as a child process and learns its display number through a pipe. start() forks, the
 * child becomes Xvfb holding the write end, and the parent reads up to a line break; stop()
 * terminates and reaps the child. A pid_ above zero means there is a child to stop, so a second
 * stop() does nothing.
 */
#include "xvfb.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zel::test {

bool Xvfb::start(std::string &error) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    pid_ = fork();
    if (pid_ < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (pid_ == 0) {
        // The child: Xvfb writes the display number it took to our pipe once it is ready.
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
               "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    // With the parent's copy left open, a child that died early would give no end of file, and
    // poll would wait its full 20 seconds.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
        char buf[32];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, size_t(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) {
        stop();
        error = "Xvfb did not start (is the xvfb package installed? scripts/install-deps.sh installs it)";
        return false;
    }
    display_ = ":" + number;
    return true;
}

void Xvfb::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace zel::test
