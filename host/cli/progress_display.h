// What a long command is doing, on one line of standard error drawn again in place a few times
// a second: "zel: saving hair.ac: writing 42% (1.3 s)". Only on a terminal, and only once the
// command has worked for about a second, so that short commands and every output that goes to
// a file or a pipe (tests, scripts) stay as they are.
#pragma once

#include "io/text/work_meter.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zel::cli {

// The line for a step: what it is, what it is doing now (may be empty), the share done when
// the total is known (not 0), and how long it has taken; cut to `width` columns, never cutting
// a UTF-8 character in two.
std::string progress_text(std::string_view what, std::string_view stage, uint64_t done, uint64_t total, double seconds,
                          size_t width);

// Whether a progress line belongs on `fd`: only when it is a terminal.
bool shows_progress(int fd);

class ProgressDisplay {
public:
    using Clock = std::chrono::steady_clock;

    // Draws on `fd`, from `delay` after it is made, every `interval`.
    explicit ProgressDisplay(int fd, std::chrono::milliseconds delay = std::chrono::milliseconds(1000),
                             std::chrono::milliseconds interval = std::chrono::milliseconds(125));
    ~ProgressDisplay();  // the line is cleared
    ProgressDisplay(const ProgressDisplay &) = delete;
    ProgressDisplay &operator=(const ProgressDisplay &) = delete;

    // A step of the command ("loading grass.ac"); steps nest, and the innermost one is shown.
    // end() clears the line at once, before the caller writes anything else.
    void begin(std::string what);
    void end();
    // What the innermost step is doing now ("placing strands"), for steps without a meter.
    void doing(std::string_view stage);
    // The innermost step's meter, for a reader or writer to move on.
    host::io::WorkMeter *meter();
    // A message for the terminal: the line is cleared first and drawn again later.
    void print(std::string_view text);

private:
    struct Step {
        std::string what;
        std::string stage;
        Clock::time_point started;
        host::io::WorkMeter meter;
    };
    void run();
    void draw();   // with mutex_ held
    void clear();  // with mutex_ held
    void put(std::string_view text);

    const int fd_;
    const Clock::time_point shown_from_;
    const std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::unique_ptr<Step>> steps_;
    bool drawn_ = false;  // the line is on the terminal
    bool stopping_ = false;
    std::thread thread_;
};

// begin() and end() of one step, or nothing when there is no display.
class ProgressStep {
public:
    ProgressStep(ProgressDisplay *display, std::string what) : display_(display) {
        if (display_ != nullptr) display_->begin(std::move(what));
    }
    ~ProgressStep() {
        if (display_ != nullptr) display_->end();
    }
    ProgressStep(const ProgressStep &) = delete;
    ProgressStep &operator=(const ProgressStep &) = delete;
    host::io::WorkMeter *meter() const { return display_ != nullptr ? display_->meter() : nullptr; }

private:
    ProgressDisplay *display_;
};

}  // namespace zel::cli
