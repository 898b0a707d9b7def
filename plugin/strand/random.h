// The run's random sequence: a 32-bit linear congruential generator, one object per run,
// seeded once. Every draw of a run goes through it, in order, so a seed gives the same hair.
//
// Work split across threads stays on that one sequence by jumping ahead: a piece of work that
// begins with draw number n of the run starts from a copy of the seeded generator skipped by n
// (Random r(seed); r.skip(n);) and draws exactly what the serial run draws there.
#pragma once

#include <cstdint>

namespace zel {

inline constexpr uint32_t random_multiplier = 214013u;
inline constexpr uint32_t random_increment = 2531011u;

// The state after `draws` draws from `state`, in O(log draws) steps: the step
// s -> s * a + c (mod 2^32) composed with itself by repeated squaring. Any count works; the
// sequence repeats every 2^32 draws.
constexpr uint32_t random_state_after(uint32_t state, uint64_t draws) {
    uint32_t multiplier = 1, increment = 0;  // the composed step so far: s -> s * m + i
    uint32_t step_multiplier = random_multiplier, step_increment = random_increment;
    while (draws != 0) {
        if (draws & 1u) {
            multiplier *= step_multiplier;
            increment = increment * step_multiplier + step_increment;
        }
        // The step applied twice: s * a^2 + (a + 1) c
        step_increment = (step_multiplier + 1u) * step_increment;
        step_multiplier *= step_multiplier;
        draws >>= 1;
    }
    return state * multiplier + increment;
}

class Random {
public:
    explicit Random(int32_t seed = 0) : state_(static_cast<uint32_t>(seed)) {}
    void seed(int32_t seed) { state_ = static_cast<uint32_t>(seed); }
    // A value from 0 to 32767.
    int next() {
        state_ = state_ * random_multiplier + random_increment;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }
    // Moves on by `draws` draws without making them: as many calls of next(), in O(log draws).
    void skip(uint64_t draws) { state_ = random_state_after(state_, draws); }
    uint32_t state() const { return state_; }

private:
    uint32_t state_;
};

}  // namespace zel
