/*
 * Tracks nested pieces of work and calls the Tcl procedures that show, update and hide the busy
 * line. Each begin needs its end: starts_ holds one start time per open level, while the outermost
 * work alone sets the line's text and clock. Work not shown at once depends on calls to progress
 * to appear.
 */
#include "gui/busy_indicator.h"

#include "gui/status_text.h"

#include <tcl.h>

namespace zel::gui {

namespace {

double seconds_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

}  // namespace

void BusyIndicator::eval(const char *procedure, const std::string &text) {
    // This runs inside other commands (the plug-in's among them): their result stays.
    Tcl_InterpState state = Tcl_SaveInterpState(interp_, TCL_OK);
    Tcl_Obj *words[2] = {Tcl_NewStringObj(procedure, -1), Tcl_NewStringObj(text.data(), int(text.size()))};
    // New Tcl objects have a count of zero, and Tcl_EvalObjv needs its caller to hold them while
    // it runs.
    for (Tcl_Obj *w : words) Tcl_IncrRefCount(w);
    Tcl_EvalObjv(interp_, 2, words, TCL_EVAL_GLOBAL);
    for (Tcl_Obj *w : words) Tcl_DecrRefCount(w);
    // This also drops any error the procedure left.
    Tcl_RestoreInterpState(interp_, state);
}

std::string BusyIndicator::line() const {
    std::string text = what_;
    if (!doing_.empty()) text += ": " + doing_;
    // The time only once there is some: work shown at once may get no progress tick at all.
    const double seconds = seconds_between(start_, Clock::now());
    return text + "..." + (seconds >= 0.25 ? " (" + seconds_text(seconds) + ")" : "");
}

void BusyIndicator::begin(const std::string &what, bool at_once) {
    const Clock::time_point now = Clock::now();
    starts_.push_back(now);
    if (depth_++ > 0) {
        // Inner work may need showing when the outer did not; the line still describes the outer
        // work.
        if (at_once && !shown_) {
            shown_ = true;
            eval("::host::window_busy_show", line());
        }
        return;
    }
    what_ = what;
    doing_.clear();
    start_ = now;
    next_refresh_ = now + std::chrono::milliseconds(250);
    shown_ = at_once;
    if (shown_) eval("::host::window_busy_show", line());
}

void BusyIndicator::progress(const char *doing) {
    if (depth_ == 0) return;
    // Kept even when nothing is drawn, so the next line drawn has the latest words.
    if (doing != nullptr) doing_ = doing;
    const Clock::time_point now = Clock::now();
    if (!shown_) {
        // With a delay of 0.5, a tick at 0.3 seconds returns here and one at 0.7 shows the line.
        if (seconds_between(start_, now) < delay_) return;
        shown_ = true;
        next_refresh_ = now + std::chrono::milliseconds(250);
        eval("::host::window_busy_show", line());
        return;
    }
    if (now < next_refresh_) return;
    next_refresh_ = now + std::chrono::milliseconds(250);
    eval("::host::window_busy_text", line());
}

double BusyIndicator::end() {
    if (depth_ == 0) return 0;
    --depth_;
    const double seconds = seconds_between(starts_.back(), Clock::now());
    starts_.pop_back();
    // The line stays up until the outermost work ends.
    if (depth_ == 0 && shown_) {
        shown_ = false;
        eval("::host::window_busy_hide", what_);
    }
    return seconds;
}

}  // namespace zel::gui
