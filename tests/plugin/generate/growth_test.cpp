// Strand growth: the worked gravity strand, jitter draws, root depth and the zero growth vector.
#include "generate/growth.h"

#include "settings/hair_settings.h"
#include "support/same_bits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zel {
namespace {

// Settings with every jitter off.
void quiet(HairSettings &s) {
    // With direction and length jitter at 0, grow_strand takes no number from the generator, so a
    // test can check that its state is unchanged. Gravity, strand length and segment count keep
    // their defaults here, so a test sets those that its expected numbers rest on.
    s.random_direction = 0;
    s.random_length = 0;
    s.random_placement = 0;
    s.root_depth = 0;
}

// The tolerance applies to each component on its own, not to the distance between the two vectors.
void expect_near(const Vector3 &actual, const Vector3 &expected, double tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}


// The drift adds up on the vector before normalising, not on the normalised direction. The second
// segment is (1, -0.4, 0) over its length 1.07703, which gives (0.92848, -0.37139, 0).
TEST(GrowthTest, gravity_bends_every_joint_by_the_same_drift) {
    // Root direction (1, 0, 0), gravity (0, -0.2, 0), length 0.5, three segments, root at the
    // origin: the segment length is 0.5 / 3 and segment k runs along (1, -0.2 k, 0) normalised.
    HairSettings s;
    quiet(s);
    s.gravity = {0, -0.2f, 0};
    s.strand_length = 0.5f;
    s.segments = 3;
    // The count matches s.segments. A strand of three segments has four points and four
    // directions, so index 3 below is the tip.
    Strand strand(3);
    Random random(1);
    grow_strand(s, strand, {0, 0, 0}, {1, 0, 0}, random);

    struct Row { Vector3 direction, point; };
    // A point is the one before it plus that row's direction times 0.5 / 3: 0.16343 + 0.92848 / 6
    // = 0.31818 in x.
    const Row table[] = {
        {{0.98058f, -0.19612f, 0}, {0, 0, 0}},
        {{0.92848f, -0.37139f, 0}, {0.16343f, -0.03269f, 0}},
        {{0.85749f, -0.51450f, 0}, {0.31818f, -0.09458f, 0}},
        {{0.85749f, -0.51450f, 0}, {0.46109f, -0.18033f, 0}},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        expect_near(strand.directions[i], table[i].direction, 1e-5);
        expect_near(strand.points[i], table[i].point, 1e-5);
    }
    // One more step of gravity would turn the tip to (1, -0.8, 0) normalised, so this tells a copy
    // of the last segment's direction from a further step.
    EXPECT_TRUE(test::same_values(strand.directions[3], strand.directions[2]));
    EXPECT_TRUE(test::same_values(strand.root_direction, Vector3{1, 0, 0}));
    EXPECT_EQ(random.state(), 1u) << "no jitter, no draw";
}

// The normal is normalised before gravity joins it: (0.5, 0, 1) over 1.118034 gives 0.447214 and
// 0.894427. Left at length 2, it would give about 0.2425 and 0.9701.
TEST(GrowthTest, one_segment_repeats_its_direction_at_the_tip) {
    HairSettings s;
    quiet(s);
    s.segments = 1;
    s.gravity = {0.5f, 0, 0};
    Strand strand(1);
    Random random(1);
    grow_strand(s, strand, {1, 2, 3}, {0, 0, 2}, random);  // normalised to (0, 0, 1)
    expect_near(strand.directions[0], {0.447214f, 0, 0.894427f}, 1e-6);
    EXPECT_TRUE(test::same_values(strand.directions[1], strand.directions[0]));
    EXPECT_TRUE(test::same_values(strand.root_direction, Vector3{0, 0, 1}));
}

// The root direction is (0, 0.6, 0.8) and four segments of 0.5 end at (0, 1.2, 1.6). The
// directions must match exactly, while the tip gets a tolerance because the steps are summed in
// floating point.
TEST(GrowthTest, no_gravity_gives_a_straight_strand_of_the_full_length) {
    HairSettings s;
    quiet(s);
    s.gravity = {0, 0, 0};
    s.segments = 4;
    s.strand_length = 2;
    Strand strand(4);
    Random random(1);
    grow_strand(s, strand, {0, 0, 0}, {0, 3, 4}, random);
    for (int i = 0; i <= 4; ++i) EXPECT_TRUE(test::same_values(strand.directions[i], strand.root_direction));
    expect_near(strand.points[4], {0, 1.2f, 1.6f}, 1e-6);
}

// A positive depth starts the strand behind the surface, against the growth direction, and a
// negative one starts it in front. The depth 0.00004 counts as none: the first point stays at 0.
TEST(GrowthTest, root_depth_moves_the_first_point_not_the_root) {
    struct Case { float depth; float expected_y; };
    const Case cases[] = {{0.01f, -0.01f}, {-0.01f, 0.01f}, {0.00004f, 0.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.depth);
        HairSettings s;
        quiet(s);
        s.root_depth = c.depth;
        Strand strand(3);
        // The caller sets the root and grow_strand must leave it alone, since the duplicate search
        // compares roots and not first points.
        strand.root = {0, 0, 0};
        Random random(1);
        grow_strand(s, strand, {0, 0, 0}, {0, 1, 0}, random);
        EXPECT_FLOAT_EQ(strand.points[0].y, c.expected_y);
        EXPECT_TRUE(test::same_values(strand.root, Vector3{0, 0, 0}));
    }
}

TEST(GrowthTest, direction_jitter_takes_four_draws_per_component_below_two) {
    // With random_direction 0.5 no limit can be reached: twelve draws, the fourth of each
    // component giving its offset (r - 50) x 0.005.
    HairSettings s;
    quiet(s);
    s.random_direction = 0.5f;
    s.gravity = {0, 0, 0};
    s.segments = 1;
    Strand strand(1);
    Random random(7);
    grow_strand(s, strand, {0, 0, 0}, {0, 1, 0}, random);

    Random replay(7);
    float component[3] = {0, 1, 0};
    for (float &c : component) {
        // The first three draws only feed the limit checks. They must still be taken, or the
        // fourth would be a different number.
        for (int i = 0; i < 3; ++i) replay.next();
        // r runs from 0 to 99, so at 0.5 the offset lies between -0.25 and 0.245.
        const int r = replay.next() % 100;
        c = store(c + double(r - 50) * 0.5f * double(0.01f));
    }
    EXPECT_EQ(random.state(), replay.state());
    // Jitter is added to the components first and the sum is normalised afterwards, so the offsets
    // change the direction but not the length of the strand.
    const double length = std::sqrt(double(component[0]) * component[0] +
                                    double(component[1]) * component[1] +
                                    double(component[2]) * component[2]);
    expect_near(strand.root_direction,
                {float(component[0] / length), float(component[1] / length),
                 float(component[2] / length)},
                1e-6);
}

TEST(GrowthTest, large_direction_jitter_can_stop_at_a_limit) {
    // With random_direction 100, d(r) = (r - 50) reaches past both limits, so the draw count per
    // component follows the paths of the growth rules: compare with a replay of those rules.
    for (int seed = 0; seed < 200; ++seed) {
        // The expected draw count differs from component to component and from seed to seed, so
        // many seeds are run to reach the different paths.
        HairSettings s;
        quiet(s);
        s.random_direction = 100;
        s.segments = 1;
        Strand strand(1);
        Random random(seed);
        grow_strand(s, strand, {0, 0, 0}, {0, 1, 0}, random);

        Random replay(seed);
        float v[3] = {0, 1, 0};
        for (float &c : v) {
            // Each call takes a new draw. A value that passes a check is therefore not the value
            // that becomes the offset.
            auto d = [&] { return double(replay.next() % 100 - 50) * 100.0f * double(0.01f); };
            double offset;
            const double a = d();
            double b = 0;
            // A first draw above 1 skips the second. The paths take two draws (low limit, or a > 1
            // then cc > 1), three, or four when no limit is met.
            if (!(a > 1)) b = d();
            if (!(a > 1) && b < -1) {
                offset = -1;
            } else {
                const double cc = d();
                offset = cc > 1 ? 1 : d();
            }
            c = store(c + offset);
        }
        // Equal states mean that both sides took the same number of draws, which keeps all later
        // strands of a run in step.
        ASSERT_EQ(random.state(), replay.state()) << "seed " << seed;
    }
}

TEST(GrowthTest, length_jitter_draws_once_and_can_reverse_the_strand) {
    HairSettings s;
    quiet(s);
    s.gravity = {0, 0, 0};
    s.strand_length = 1;
    s.segments = 2;
    s.random_length = 3;  // jitter up to three lengths either way
    for (int seed = 0; seed < 50; ++seed) {
        Strand strand(2);
        Random random(seed);
        grow_strand(s, strand, {0, 0, 0}, {0, 1, 0}, random);
        Random replay(seed);
        // r runs from -1000 to 999, so the length runs from -2 to 3.997. At r = -500 it is -0.5:
        // each of the two segments is -0.25 long and the tip lands at y = -0.5, below the root.
        const int r = replay.next() % 2000 - 1000;
        EXPECT_EQ(random.state(), replay.state());
        const float segment = store((double(r) * 1.0f * 3.0f * double(0.001f) + 1.0f) / 2);
        EXPECT_EQ(strand.points[2].y, store(double(segment) + segment)) << "seed " << seed;
    }
}

// The growth vectors in y are 0.5, 0, -0.5 and -1. Normalising the zero would divide by zero, so
// the second segment goes on upwards before the strand turns: the points are at 0, 1, 2, 1 and 0.
TEST(GrowthTest, zero_growth_vector_repeats_the_previous_direction) {
    // Root (0, 1, 0) with gravity (0, -0.5, 0): the second segment's growth vector is exactly 0.
    HairSettings s;
    quiet(s);
    s.gravity = {0, -0.5f, 0};
    s.segments = 4;
    s.strand_length = 4;
    Strand strand(4);
    Random random(1);
    grow_strand(s, strand, {0, 0, 0}, {0, 1, 0}, random);
    EXPECT_TRUE(test::same_values(strand.directions[0], Vector3{0, 1, 0}));
    EXPECT_TRUE(test::same_values(strand.directions[1], strand.directions[0]));
    EXPECT_TRUE(test::same_values(strand.directions[2], Vector3{0, -1, 0}));
    // One bad direction would spread to each later point, as points build on each other, so all
    // five are checked.
    for (int i = 0; i <= 4; ++i) {
        EXPECT_TRUE(std::isfinite(strand.points[i].y));
    }
    EXPECT_FLOAT_EQ(strand.points[2].y, 2.0f);
}

// The first segment has no earlier direction to repeat, so the root direction stands in for it.
// The next growth vector is (-1, 0, 0) and turns the strand straight back.
TEST(GrowthTest, zero_growth_on_the_first_segment_takes_the_root_direction) {
    HairSettings s;
    quiet(s);
    s.gravity = {-1, 0, 0};
    s.segments = 2;
    Strand strand(2);
    Random random(1);
    grow_strand(s, strand, {0, 0, 0}, {1, 0, 0}, random);
    EXPECT_TRUE(test::same_values(strand.directions[0], Vector3{1, 0, 0}));
    EXPECT_TRUE(test::same_values(strand.directions[1], Vector3{-1, 0, 0}));
}

// A zero normal leaves both the growth vector and its fallback, the root direction, at zero. Each
// step then adds nothing and the points stay on the root.
TEST(GrowthTest, zero_surface_normal_stays_unscaled_and_finite) {
    HairSettings s;
    quiet(s);
    s.gravity = {0, 0, 0};
    Strand strand(3);
    Random random(1);
    grow_strand(s, strand, {1, 1, 1}, {0, 0, 0}, random);
    EXPECT_TRUE(test::same_values(strand.root_direction, Vector3{0, 0, 0}));
    for (int i = 0; i <= 3; ++i) EXPECT_TRUE(test::same_values(strand.points[i], Vector3{1, 1, 1}));
}

}  // namespace
}  // namespace zel
