// The run's random sequence: a 32-bit linear congruential generator, one object per run,
// seeded once. Every draw of a run goes through it, in order, so a seed gives the same hair.
#pragma once

#include <cstdint>

namespace zel {

class Random {
public:
    explicit Random(int32_t seed = 0) : state_(static_cast<uint32_t>(seed)) {}
    void seed(int32_t seed) { state_ = static_cast<uint32_t>(seed); }
    // A value from 0 to 32767.
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }
    uint32_t state() const { return state_; }

private:
    uint32_t state_;
};

}  // namespace zel
