// Keeps what the process writes on standard output for a while, and still writes all of it
// there: the plug-in reports a preview run's refused values on standard output, and the window
// shows the last of them in its status line as well.
#pragma once

#include <cstdio>
#include <string>

namespace zel::gui {

class StdoutCapture {
public:
    // Starts keeping; when standard output cannot be moved aside, nothing is kept.
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // Puts standard output back, writes what was kept to it and returns the last 4 KiB of it.
    std::string finish();

private:
    int saved_ = -1;           // the real standard output while keeping
    std::FILE *kept_ = nullptr;  // where it went meanwhile
};

// The last line of `text` that is not blank, without its line end; "" when there is none.
std::string last_line(const std::string &text);

}  // namespace zel::gui
