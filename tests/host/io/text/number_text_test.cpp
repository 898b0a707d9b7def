// The writers' whole numbers against std::to_chars, whose text they must give: every number
// below 2^24, the ends of every count of digits, and seeded random ones of every size.
#include "io/text/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string_view>

namespace zel::host::io {
namespace {

// Counts the numbers whose text differs, reporting the first few; the room is filled with junk
// first, so that bytes stored past the end cannot pass for text.
class UintCheck {
public:
    void check(uint64_t value) {
        char room[number_text_room], reference[32];
        std::memset(room, '#', sizeof room);
        const std::string_view got(room, size_t(uint_text(room, value) - room));
        const std::string_view want(reference, size_t(std::to_chars(reference, reference + sizeof reference, value).ptr - reference));
        if (got != want && ++mismatches <= 10) ADD_FAILURE() << value << ": " << got << " instead of " << want;
    }
    int mismatches = 0;
};

TEST(NumberText, whole_numbers_match_to_chars) {
    UintCheck c;
    for (uint64_t v = 0; v < (uint64_t(1) << 24); ++v) c.check(v);
    for (uint64_t power = 10;; power *= 10) {  // up to 10^19, the last power below 2^64
        for (uint64_t v : {power - 2, power - 1, power, power + 1}) c.check(v);
        if (power > std::numeric_limits<uint64_t>::max() / 10) break;
    }
    for (uint64_t v : {uint64_t(std::numeric_limits<uint32_t>::max()), std::numeric_limits<uint64_t>::max() - 1,
                       std::numeric_limits<uint64_t>::max()})
        c.check(v);
    std::mt19937_64 random(3);
    for (int i = 0; i < 1'000'000; ++i) c.check(random() >> (random() % 64));
    EXPECT_EQ(c.mismatches, 0);
}

}  // namespace
}  // namespace zel::host::io
