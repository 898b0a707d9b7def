/*
 * Keeps a status line on a terminal up to date from a background thread while the command works.
 * Callers push and pop steps, and the thread wakes at each interval and draws the innermost one
 * once the start delay is over. mutex_ guards the step stack, the flags and the writes to the
 * terminal. A step's meter is read through atomics instead, so the working code can move it on
 * without the lock.
 */
#include "cli/progress_display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace zel::cli {

namespace {

// "\r", the text, then "erase to the end of the line".
constexpr std::string_view line_start = "\r";
constexpr std::string_view erase_rest = "\x1b[K";

// Bytes after the first of a UTF-8 character look like 10xxxxxx, so the mask leaves 0x80.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest start of `text` that fills at most `columns` columns (one per character).
std::string_view first_columns(std::string_view text, size_t columns) {
    size_t i = 0, used = 0;
    while (i < text.size()) {
        size_t next = i + 1;
        while (next < text.size() && continuation(text[next])) ++next;
        if (used + 1 > columns) break;
        ++used;
        i = next;
    }
    return text.substr(0, i);
}

size_t columns_of(int fd) {
    winsize size{};
    // A terminal may report a width of 0, which is treated like a failed call.
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace

std::string progress_text(std::string_view what, std::string_view stage, uint64_t done, uint64_t total, double seconds,
                          size_t width) {
    std::string text = "zel: ";
    text += what;
    if (!stage.empty()) {
        text += ": ";
        text += stage;
    }
    if (total != 0) {
        // `done` and `total` are read at separate moments and may not match, so the share is
        // capped at 100.
        const uint64_t percent = done >= total ? 100 : done * 100 / total;
        text += " " + std::to_string(percent) + "%";
    }
    char time[32];
    std::snprintf(time, sizeof time, " (%.1f s)", seconds < 0 ? 0.0 : seconds);
    text += time;
    return std::string(first_columns(text, width));
}

bool shows_progress(int fd) { return isatty(fd) == 1; }

ProgressDisplay::ProgressDisplay(int fd, std::chrono::milliseconds delay, std::chrono::milliseconds interval)
    : fd_(fd), shown_from_(Clock::now() + delay), interval_(interval) {
    try {
        // run() uses the other members at once; thread_ is declared last, so they are all
        // constructed by now.
        thread_ = std::thread([this] { run(); });
    } catch (...) {
        // No thread, no line: the command runs as it would without a terminal.
    }
}

ProgressDisplay::~ProgressDisplay() {
    {
        // With the flag set under the lock, run() either sees it before it waits or is woken by
        // the notification. It checks the flag again after waking, so the erased line is not drawn
        // again.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ProgressDisplay::begin(std::string what) {
    auto step = std::make_unique<Step>();
    step->what = std::move(what);
    step->started = Clock::now();
    std::lock_guard lock(mutex_);
    steps_.push_back(std::move(step));
}

void ProgressDisplay::end() {
    std::lock_guard lock(mutex_);
    if (!steps_.empty()) steps_.pop_back();
    clear();
}

void ProgressDisplay::doing(std::string_view stage) {
    std::lock_guard lock(mutex_);
    if (!steps_.empty() && steps_.back()->stage != stage) steps_.back()->stage = stage;
}

host::io::WorkMeter *ProgressDisplay::meter() {
    std::lock_guard lock(mutex_);
    // Steps are held by unique_ptr, so the pointer stays good when the stack grows, but only until
    // that step's end().
    return steps_.empty() ? nullptr : &steps_.back()->meter;
}

void ProgressDisplay::print(std::string_view text) {
    std::lock_guard lock(mutex_);
    clear();
    put(text);
    put("\n");
}

void ProgressDisplay::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // The wait gives up the lock while it sleeps, which lets begin(), end() and print() in. An
        // early wake only redraws sooner.
        wake_.wait_for(lock, interval_);
        if (stopping_ || Clock::now() < shown_from_) continue;
        if (steps_.empty()) {
            clear();
            continue;
        }
        draw();
    }
}

void ProgressDisplay::draw() {
    const Step &step = *steps_.back();
    const char *stage = step.meter.stage.load(std::memory_order_relaxed);
    // A stage set in the meter wins over the one given to doing().
    const std::string_view shown_stage = stage != nullptr && *stage != '\0' ? std::string_view(stage) : step.stage;
    const double seconds = std::chrono::duration<double>(Clock::now() - step.started).count();
    // One column short of the width: a line that fills it would wrap on some terminals.
    const size_t width = columns_of(fd_);
    std::string line(line_start);
    line += progress_text(step.what, shown_stage, step.meter.done.load(std::memory_order_relaxed),
                          step.meter.total.load(std::memory_order_relaxed), seconds, width > 1 ? width - 1 : 1);
    line += erase_rest;
    put(line);
    drawn_ = true;
}

void ProgressDisplay::clear() {
    // A command that finishes before the delay has drawn nothing, so no control codes are written
    // for it.
    if (!drawn_) return;
    std::string line(line_start);
    line += erase_rest;
    put(line);
    drawn_ = false;
}

void ProgressDisplay::put(std::string_view text) {
    while (!text.empty()) {
        // write may take only part of the text, so the loop goes on with the rest, and a call
        // interrupted by a signal is repeated.
        const ssize_t n = ::write(fd_, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a terminal that cannot be written to shows nothing
        text.remove_prefix(size_t(n));
    }
}

}  // namespace zel::cli
