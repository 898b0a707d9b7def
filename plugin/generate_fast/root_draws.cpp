// The draws of one accepted root.
#include "generate_fast/root_draws.h"

#include "generate/growth.h"
#include "settings/hair_settings.h"

namespace zel {

namespace {

// Whether some draw r = 0..99 of the direction jitter passes a limit: above 1 ends a component
// after its third draw, below -1 after its second.
bool direction_limits_reachable(float random_direction) {
    for (int r = 0; r < 100; ++r) {
        const double d = direction_draw(r, random_direction);
        if (d > 1.0 || d < -1.0) return true;
    }
    return false;
}

}  // namespace

RootDraws::RootDraws(const HairSettings &settings)
    : placement_(settings.random_placement > near_zero),
      direction_(settings.random_direction > near_zero),
      length_(settings.random_length > near_zero),
      random_direction_(settings.random_direction) {
    fixed_ = !direction_ || !direction_limits_reachable(random_direction_);
    per_root_ = (placement_ ? 2 : 0) + (direction_ ? 12 : 0) + (length_ ? 1 : 0);
}

void RootDraws::skip(Random &random) const {
    if (fixed_) {
        random.skip(per_root_);
        return;
    }
    if (placement_) random.skip(2);
    for (int component = 0; component < 3; ++component)
        direction_offset(random_direction_, random);
    if (length_) random.skip(1);
}

}  // namespace zel
