// How long the realtime previews of a session take, to tell whether the next one should show
// the busy feedback at once. A preview has progress ticks only between surfaces, so one long
// triangle (a sliver, whose rays mostly miss) gives none: its wait would go unshown. The next
// preview is taken to be as slow as the last slow one, halved for every quicker one since, so
// that a session of quick previews (their grid hits cached) soon stops being shown as busy.
#pragma once

namespace zel::gui {

class PreviewPace {
public:
    // A preview took `seconds`.
    void ran(double seconds) { expected_ = seconds >= expected_ ? seconds : expected_ / 2; }
    // The session ended (realtime off, another model): nothing is known of the next one.
    void forget() { expected_ = 0; }
    // Whether the next preview is expected to last at least `delay` seconds.
    bool slow(double delay) const { return expected_ >= delay && expected_ > 0; }
    double expected() const { return expected_; }

private:
    double expected_ = 0;
};

}  // namespace zel::gui
