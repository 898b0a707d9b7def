// Part of scan_surfaces_parallel, which must equal scan_surfaces: where each accepted root's
// draws begin in the run's one random sequence, so that roots can be placed and grown apart, each
// from the generator jumped ahead to its own draws.
//
// A root draws two values for its placement jitter (when on), two to four per component of its
// direction (when direction jitter is on) and one for its length (when on). Where no draw of the
// direction jitter can reach a limit, every component takes four and every root the same count;
// otherwise the count depends on the values, and skip() steps over one root's draws by making
// them as growth does, without the rest of the growth.
#pragma once

#include "strand/random.h"

#include <cstdint>

namespace zel {

struct HairSettings;

class RootDraws {
public:
    explicit RootDraws(const HairSettings &settings);

    // Every root draws per_root() values.
    bool fixed() const { return fixed_; }
    uint32_t per_root() const { return per_root_; }
    // Moves `random` past one root's draws.
    void skip(Random &random) const;

private:
    bool placement_, direction_, length_;
    float random_direction_;
    bool fixed_;
    uint32_t per_root_;  // when fixed
};

}  // namespace zel
