// When the window shows a preview as busy at once: after a slow preview, until quicker ones have
// halved what is expected of the next below the delay, and not after the session ended.
#include "gui/preview_pace.h"

#include <gtest/gtest.h>

namespace zel::gui {
namespace {

TEST(PreviewPace, a_slow_preview_makes_the_next_busy_at_once_until_quick_ones_wear_it_off) {
    PreviewPace pace;
    EXPECT_FALSE(pace.slow(0.5)) << "nothing known yet";
    pace.ran(0.1);
    EXPECT_FALSE(pace.slow(0.5));
    pace.ran(4.0);
    EXPECT_TRUE(pace.slow(0.5));
    // Quick previews (cached grid hits) halve it: 2, 1, 0.5, then 0.25.
    for (int i = 0; i < 3; ++i) {
        pace.ran(0.05);
        EXPECT_TRUE(pace.slow(0.5)) << i;
    }
    pace.ran(0.05);
    EXPECT_FALSE(pace.slow(0.5));
    // A slow one again, then the session ends.
    pace.ran(2.0);
    EXPECT_TRUE(pace.slow(0.5));
    pace.forget();
    EXPECT_FALSE(pace.slow(0.5));
    EXPECT_FALSE(pace.slow(0)) << "no preview yet, even with no delay";
}

}  // namespace
}  // namespace zel::gui
