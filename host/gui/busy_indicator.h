// The window's busy feedback for work that takes a while: a busy cursor over the window and
// its dialogs, input held off meanwhile, and a progress line in the status bar. Work known to
// take long (an apply, opening or saving a model) shows it at once; other work (a preview run,
// a redraw) once it has lasted the delay, at the next progress tick after that.
//
// The Tcl side is ::host::window_busy_show LINE, ::host::window_busy_text LINE and
// ::host::window_busy_hide WHAT (window_view.tcl).
#pragma once

#include <chrono>
#include <string>
#include <vector>

typedef struct Tcl_Interp Tcl_Interp;

namespace zel::gui {

class BusyIndicator {
public:
    explicit BusyIndicator(Tcl_Interp *interp) : interp_(interp) {}

    // Seconds before work that was not shown at once is shown (half a second).
    void set_delay(double seconds) { delay_ = seconds; }
    double delay() const { return delay_; }

    // Starts work described by `what` ("Growing hair"). Work begun inside other work belongs
    // to the outer one.
    void begin(const std::string &what, bool at_once);
    // The work goes on, now `doing` something (null: as before): shows the line when due and
    // refreshes it a few times a second.
    void progress(const char *doing);
    // Ends the work begun last; returns how many seconds it took.
    double end();

    bool busy() const { return depth_ > 0; }
    bool shown() const { return shown_; }

private:
    using Clock = std::chrono::steady_clock;
    std::string line() const;
    void eval(const char *procedure, const std::string &text);

    Tcl_Interp *interp_;
    double delay_ = 0.5;
    int depth_ = 0;
    bool shown_ = false;
    std::string what_, doing_;
    Clock::time_point start_, next_refresh_;
    std::vector<Clock::time_point> starts_;  // of each work begun and not ended
};

}  // namespace zel::gui
