// A private X server for the window tests: Xvfb on a display number it picks itself.
#pragma once

#include <string>
#include <sys/types.h>

namespace zel::test {

class Xvfb {
public:
    Xvfb() = default;
    ~Xvfb() { stop(); }
    Xvfb(const Xvfb &) = delete;
    Xvfb &operator=(const Xvfb &) = delete;

    // Starts the server and waits until it accepts clients; false with a reason in `error`.
    bool start(std::string &error);
    void stop();
    // ":N", for DISPLAY.
    const std::string &display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace zel::test
