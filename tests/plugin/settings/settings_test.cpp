// The settings record: defaults, validation with its messages on both channels, the dump, and
// the strand list it owns.
#include "settings/hair_settings.h"

#include "api/host_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zel {
namespace {

using host::HostContext;

// Installs a host that only records messages.
class SettingsTest : public ::testing::Test {
protected:
    // The current host is process-wide, so it has to be set before a test calls validate_settings.
    // The callback does nothing, and the tests read context_.messages instead, which is filled
    // apart from it.
    void SetUp() override {
        context_.show_message = [](const std::string &) {};
        host::set_current_host(&context_);
    }
    // Clears the global pointer while context_ still exists. The fixture is destroyed right after
    // TearDown, and a later test without this fixture would otherwise find a dangling host.
    void TearDown() override { host::set_current_host(nullptr); }
    HostContext context_;
};

// Comparisons with NaN are false, so whether a range test catches it depends on how the test is
// written. The table below pins both outcomes: a NaN density gets the "too close to zero" message,
// while a NaN length or thickness passes the range tests and is refused later as not finite.
constexpr float nan_value = std::numeric_limits<float>::quiet_NaN();
constexpr float inf_value = std::numeric_limits<float>::infinity();

// The argument of validate_settings picks the channel: false for the dialog, true for standard
// output. One capture spans both calls, so an accepted record must stay silent on both.
TEST_F(SettingsTest, defaults_pass_validation_silently) {
    HairSettings settings;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(settings.validate_settings(false));
    EXPECT_TRUE(settings.validate_settings(true));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(context_.messages.empty());
    EXPECT_EQ(settings.strand_list.head, nullptr);
    EXPECT_EQ(settings.verbosity, 0);
}

// The clock is read on both sides of the construction, so a second that ticks over in between
// cannot fail the test. Going through uint32_t keeps the low 32 bits of the time, which is what a
// 32-bit seed can hold.
TEST_F(SettingsTest, default_seed_is_the_calendar_time) {
    const int32_t before = static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)));
    HairSettings settings;
    const int32_t after = static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)));
    EXPECT_GE(settings.random_seed, before);
    EXPECT_LE(settings.random_seed, after);
}

// One row of the validation table. The change is a plain function pointer, so its lambda can
// capture nothing and works only on the record it is given and on constants. It is applied to a
// fresh default record, so fields a row doesn't name keep values that pass.
struct RefusalCase {
    const char *name;
    void (*change)(HairSettings &);
    const char *message;  // nullptr: accepted
};

// Rows with two bad fields fix the order of the checks: range tests first, then finiteness, then
// the 16-bit bounds. The product rows use (segments + 1) x sides, with one side by default: 65534
// segments give 65535 and pass, 255 segments with 256 sides give 65536 and are refused. 65535 for
// both gives 65536 x 65535 = 4294901760, which does not fit a signed 32-bit integer and would turn
// negative there, slipping under the limit, so the product needs a wider or unsigned type.
const RefusalCase refusal_cases[] = {
    // The six tests, their limits and their order.
    {"density_zero", [](HairSettings &s) { s.strands_per_unit = 0; },
     "zel : strands per unit is too close to (or less than) zero"},
    {"density_nan", [](HairSettings &s) { s.strands_per_unit = nan_value; },
     "zel : strands per unit is too close to (or less than) zero"},
    {"density_at_near_zero_passes", [](HairSettings &s) { s.strands_per_unit = 5e-05f; }, nullptr},
    {"density_at_20000_passes", [](HairSettings &s) { s.strands_per_unit = 20000; }, nullptr},
    {"density_above_20000",
     [](HairSettings &s) { s.strands_per_unit = std::nextafter(20000.0f, 1e9f); },
     "zel : too many strands per unit specified"},
    {"density_infinite", [](HairSettings &s) { s.strands_per_unit = inf_value; },
     "zel : too many strands per unit specified"},
    {"thickness_zero", [](HairSettings &s) { s.thickness = 0; },
     "zel : strand thickness is too close to (or less than) zero"},
    {"thickness_and_segments_zero_reports_thickness",
     [](HairSettings &s) { s.thickness = 0; s.segments = 0; },
     "zel : strand thickness is too close to (or less than) zero"},
    {"thickness_checked_for_lines_too", [](HairSettings &s) { s.thickness = -1; s.sides = 1; },
     "zel : strand thickness is too close to (or less than) zero"},
    {"segments_zero", [](HairSettings &s) { s.segments = 0; },
     "zel : check number of segments per strand"},
    {"length_below_near_zero", [](HairSettings &s) { s.strand_length = 4e-05f; },
     "zel : strand length is too close to (or less than) zero"},
    {"sides_zero", [](HairSettings &s) { s.sides = 0; },
     "zel : number of strand sides is less than or equal to zero"},
    {"fractions_gravity_depth_seed_are_free",
     [](HairSettings &s) {
         // These fields have no range test: negative fractions, gravity of either sign, a negative
         // depth and a maximum of zero are all accepted. They are refused only for not being
         // finite, where the type allows that, as the rows below show.
         s.random_placement = -5; s.gravity = {100, -100, 7}; s.root_depth = -3;
         s.random_seed = -1; s.maximum_strands = 0;
     },
     nullptr},

    // Numbers that are not finite, after the six tests.
    {"length_nan", [](HairSettings &s) { s.strand_length = nan_value; },
     "zel : strand length is not a finite number"},
    {"length_infinite", [](HairSettings &s) { s.strand_length = inf_value; },
     "zel : strand length is not a finite number"},
    {"thickness_nan", [](HairSettings &s) { s.thickness = nan_value; },
     "zel : strand thickness is not a finite number"},
    {"placement_infinite", [](HairSettings &s) { s.random_placement = inf_value; },
     "zel : random placement is not a finite number"},
    {"length_jitter_nan", [](HairSettings &s) { s.random_length = nan_value; },
     "zel : random length is not a finite number"},
    {"thickness_jitter_nan", [](HairSettings &s) { s.random_thickness = nan_value; },
     "zel : random thickness is not a finite number"},
    {"direction_jitter_infinite", [](HairSettings &s) { s.random_direction = inf_value; },
     "zel : random direction is not a finite number"},
    {"gravity_x_nan", [](HairSettings &s) { s.gravity.x = nan_value; },
     "zel : X-axis gravity is not a finite number"},
    {"gravity_y_infinite", [](HairSettings &s) { s.gravity.y = -inf_value; },
     "zel : Y-axis gravity is not a finite number"},
    {"gravity_z_nan", [](HairSettings &s) { s.gravity.z = nan_value; },
     "zel : Z-axis gravity is not a finite number"},
    {"root_depth_infinite", [](HairSettings &s) { s.root_depth = inf_value; },
     "zel : root depth is not a finite number"},
    {"range_test_wins_over_nan", [](HairSettings &s) { s.segments = 0; s.root_depth = nan_value; },
     "zel : check number of segments per strand"},

    // Counts that 16-bit members must hold, after the numbers.
    {"segments_65535_lines_refused_by_product", [](HairSettings &s) { s.segments = 65535; },
     "zel : too many vertices per strand ((segments + 1) x sides is at most 65535)"},
    {"segments_65534_lines_pass", [](HairSettings &s) { s.segments = 65534; }, nullptr},
    {"segments_65536", [](HairSettings &s) { s.segments = 65536; },
     "zel : too many segments per strand (at most 65535)"},
    {"segments_huge", [](HairSettings &s) { s.segments = 2147483647; },
     "zel : too many segments per strand (at most 65535)"},
    {"sides_65536", [](HairSettings &s) { s.segments = 1; s.sides = 65536; },
     "zel : too many strand sides (at most 65535)"},
    {"product_65536", [](HairSettings &s) { s.segments = 255; s.sides = 256; },
     "zel : too many vertices per strand ((segments + 1) x sides is at most 65535)"},
    {"product_65535_passes", [](HairSettings &s) { s.segments = 4; s.sides = 13107; }, nullptr},
    {"product_without_overflow", [](HairSettings &s) { s.segments = 65535; s.sides = 65535; },
     "zel : too many vertices per strand ((segments + 1) x sides is at most 65535)"},
    {"nan_reported_before_bounds", [](HairSettings &s) { s.segments = 70000; s.thickness = nan_value; },
     "zel : strand thickness is not a finite number"},
};

// Each row is validated twice on the same record, once per channel, so the first call must not
// alter the record in a way that changes the second answer.
TEST_F(SettingsTest, validation_table_on_both_channels) {
    for (const RefusalCase &c : refusal_cases) {
        SCOPED_TRACE(c.name);
        HairSettings settings;
        c.change(settings);

        // Final apply: the dialog, nothing on standard output.
        context_.messages.clear();
        // Only one capture of standard output may be open at a time, and GetCapturedStdout closes
        // it. Each validation therefore gets its own pair of calls, and the pairs must not
        // overlap.
        testing::internal::CaptureStdout();
        const bool dialog_result = settings.validate_settings(false);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

        // Preview: standard output with a line feed, no dialog.
        const size_t shown = context_.messages.size();
        testing::internal::CaptureStdout();
        const bool console_result = settings.validate_settings(true);
        const std::string console = testing::internal::GetCapturedStdout();
        // A refused row already has one message from the dialog call, so the preview is held
        // against the count taken just before it and not against zero.
        EXPECT_EQ(context_.messages.size(), shown);

        // An accepted row leaves both channels empty. A refused row gives the same text on both,
        // with the line feed added only on standard output.
        if (c.message == nullptr) {
            EXPECT_TRUE(dialog_result);
            EXPECT_TRUE(console_result);
            EXPECT_TRUE(context_.messages.empty());
            EXPECT_EQ(console, "");
        } else {
            EXPECT_FALSE(dialog_result);
            EXPECT_FALSE(console_result);
            // An assertion and not an expectation, because the next line reads messages[0], which
            // does not exist if nothing was reported.
            ASSERT_EQ(context_.messages.size(), 1u);
            EXPECT_EQ(context_.messages[0], c.message);
            EXPECT_EQ(console, std::string(c.message) + "\n");
        }
    }
}

// The seed is fixed because its default follows the clock; the other values shown, apart from the
// maximum, are the defaults. The maximum is an unsigned 32-bit count but is printed as signed, so
// 4294967295 appears as -1.
TEST_F(SettingsTest, print_settings_dump) {
    HairSettings settings;
    settings.random_seed = 42;
    settings.maximum_strands = 4294967295u;
    testing::internal::CaptureStdout();
    settings.print_settings();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nZel settings\n============\n"
              "Random placement           : 1\n"
              "Random direction           : 0.2\n"
              "Strands per unit           : 40\n"
              "Strand thickness           : 0.01\n"
              "Random strand thickness    : 0\n"
              "Segments                   : 3\n"
              "Length                     : 0.5\n"
              "Random Length              : 0\n"
              "Rotate Strands             : true\n"
              "Random Seed                : 42\n"
              "Gravity                    : 0 -0.2 0\n"
              "Strand Sides               : 1\n"
              "Maximum hairs              : -1\n"
              "\n");
}

// ---- strands and the list ---------------------------------------------------------------------

TEST(StrandTest, construction_allocates_segments_plus_one_entries) {
    // A polyline of n segments has n + 1 points, so one segment needs entries 0 and 1 in both
    // arrays. The tube starts out absent, with a null pointer and a count of zero.
    Strand strand(1);
    ASSERT_TRUE(strand.valid());
    EXPECT_EQ(strand.segment_count, 1);
    EXPECT_EQ(strand.tube_vertex_count, 0);
    EXPECT_EQ(strand.next, nullptr);
    EXPECT_EQ(strand.source_surface, nullptr);
    EXPECT_EQ(strand.tube_vertices, nullptr);
    EXPECT_EQ(strand.verbosity, 0);
    strand.points[1] = {1, 2, 3};  // both entries exist (the sanitizer build checks the bound)
    strand.directions[1] = {1, 2, 3};
}

TEST(StrandTest, partial_releases_leave_the_other_arrays) {
    Strand strand(2);
    // The strand takes over this array: the test never deletes it, and the strand's destructor
    // does. It must come from new[], and its count has to be set along with it.
    strand.tube_vertices = new Vector3[6];
    strand.tube_vertex_count = 6;
    strand.tube_vertices[5] = {7, 8, 9};

    // Releasing the polyline nulls both arrays and sets segment_count to 0, but leaves the tube
    // and its count alone. Code that loops from 0 up to and including segment_count would still
    // read entry 0, so it must test points for null first.
    strand.release_polyline();
    EXPECT_EQ(strand.points, nullptr);
    EXPECT_EQ(strand.directions, nullptr);
    EXPECT_EQ(strand.segment_count, 0);
    EXPECT_EQ(strand.tube_vertex_count, 6);
    EXPECT_EQ(strand.tube_vertices[5].z, 9.0f);
    strand.release_polyline();  // a second release is harmless

    // The opposite case: no tube was ever made here, so release_tube has nothing to free and must
    // keep the points and the segment count.
    Strand other(2);
    other.points[2] = {4, 5, 6};
    other.release_tube();
    EXPECT_EQ(other.points[2].y, 5.0f);
    EXPECT_EQ(other.segment_count, 2);
    // Both destroy cleanly; the sanitizer build sees any double free.
}

TEST(StrandTest, list_appends_in_order_and_frees_all) {
    StrandList list;
    list.free_all();  // empty: nothing happens
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);

    // The list links strands through their own next pointers and deletes them in free_all, so they
    // must be allocated with new and belong to one list only.
    Strand *first = new Strand(1), *second = new Strand(1), *third = new Strand(1);
    list.append(first);
    EXPECT_EQ(list.head, first);
    EXPECT_EQ(list.tail, first);
    list.append(second);
    list.append(third);
    EXPECT_EQ(list.head, first);
    EXPECT_EQ(list.tail, third);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->next, third);
    EXPECT_EQ(third->next, nullptr);

    third->release_polyline();  // released strands are freed the same way
    // The three local pointers dangle after this call, so only the list's own ends may be looked
    // at. Both must be null for a later append to start a new list.
    list.free_all();
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
}

TEST(StrandTest, settings_destruction_frees_its_strands) {
    // The leak checker of the sanitizer build sees a strand left behind.
    auto *settings = new HairSettings;
    // The strands are handed over and free_all is never called here: deleting the settings must
    // free all three through the list they own.
    for (int i = 0; i < 3; ++i) settings->strand_list.append(new Strand(3));
    delete settings;
}

}  // namespace
}  // namespace zel
