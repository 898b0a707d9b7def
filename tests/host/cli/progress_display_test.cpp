// The progress line: its text, the terminal decision (a pty is one, a pipe and /dev/null are
// not), and what a display writes on a terminal: the innermost step, its stage and share, the
// line cleared when a step ends and before a message.
#include "cli/progress_display.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace zel::cli {
namespace {

TEST(ProgressText, says_what_the_stage_the_share_and_the_time_within_the_width) {
    const struct {
        const char *what, *stage;
        uint64_t done, total;
        double seconds;
        size_t width;
        const char *text;
    } rows[] = {
        {"loading a.ac", "", 0, 0, 1.26, 80, "zel: loading a.ac (1.3 s)"},
        {"loading a.ac", "reading", 50, 200, 2, 80, "zel: loading a.ac: reading 25% (2.0 s)"},
        {"saving b.obj", "writing", 7, 7, 0.04, 80, "zel: saving b.obj: writing 100% (0.0 s)"},
        {"saving b.obj", "writing", 9, 7, 3, 80, "zel: saving b.obj: writing 100% (3.0 s)"},
        {"growing hair", "placing strands", 0, 0, 12.04, 80, "zel: growing hair: placing strands (12.0 s)"},
        {"growing hair", "", 0, 0, -1, 80, "zel: growing hair (0.0 s)"},
        {"loading a.ac", "reading", 1, 3, 1, 20, "zel: loading a.ac: r"},
        {"loading \xC3\xA9t\xC3\xA9.ac", "", 0, 0, 1, 15, "zel: loading \xC3\xA9t"},  // never half an é
        {"loading \xC3\xA9t\xC3\xA9.ac", "", 0, 0, 1, 16, "zel: loading \xC3\xA9t\xC3\xA9"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(progress_text(r.what, r.stage, r.done, r.total, r.seconds, r.width), r.text) << r.text;
}

// A pseudo-terminal: the master end to read what is drawn, the slave end to draw on.
struct Pty {
    int master = -1, slave = -1;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~Pty() {
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
    // Reads until `wanted` has appeared after `from` or a few seconds have passed.
    std::string read_until(std::string &seen, const std::string &wanted, size_t from = 0) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (seen.find(wanted, from) == std::string::npos && std::chrono::steady_clock::now() < give_up) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) seen.append(buffer, size_t(n));
        }
        return seen;
    }
    // Reads what is left, until nothing more comes for a moment.
    void drain(std::string &seen) {
        pollfd p{master, POLLIN, 0};
        while (poll(&p, 1, 100) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) return;
            seen.append(buffer, size_t(n));
        }
    }
};

TEST(ProgressDisplay, only_a_terminal_shows_progress) {
    Pty pty;
    ASSERT_GE(pty.slave, 0) << "no pseudo-terminal";
    EXPECT_TRUE(shows_progress(pty.slave));
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    EXPECT_FALSE(shows_progress(pipe_ends[1]));
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    const int null = open("/dev/null", O_WRONLY);
    EXPECT_FALSE(shows_progress(null));
    close(null);
}

TEST(ProgressDisplay, draws_the_innermost_step_and_clears_the_line) {
    Pty pty;
    ASSERT_GE(pty.slave, 0) << "no pseudo-terminal";
    std::string seen;
    {
        ProgressDisplay display(pty.slave, std::chrono::milliseconds(0), std::chrono::milliseconds(5));
        display.begin("running s.tcl");
        pty.read_until(seen, "zel: running s.tcl (");
        display.begin("saving out.ac");
        display.meter()->start("writing", 8);
        display.meter()->reach(2);
        pty.read_until(seen, "zel: saving out.ac: writing 25% (");
        display.end();  // back to the script
        pty.read_until(seen, "\r\x1b[K");
        display.doing("placing strands");
        pty.read_until(seen, "zel: running s.tcl: placing strands (");
        display.print("a message");
        pty.read_until(seen, "a message");
        const size_t after = seen.size();
        pty.read_until(seen, "placing strands (", after);  // drawn again below the message
        EXPECT_NE(seen.find("placing strands (", after), std::string::npos);
    }
    pty.drain(seen);
    const size_t message = seen.find("a message");
    ASSERT_NE(message, std::string::npos);
    EXPECT_EQ(seen.substr(message - 4, 4), "\r\x1b[K") << "the line is cleared before a message";
    EXPECT_EQ(seen.substr(seen.size() - 4), "\r\x1b[K") << "and when the display ends";
}

}  // namespace
}  // namespace zel::cli
