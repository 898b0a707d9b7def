// The words of the status bar, the title and the Select menu.
#include "gui/object_labels.h"
#include "gui/status_text.h"

#include <gtest/gtest.h>

namespace zel::gui {
namespace {

// The rows sit on both sides of each rule: 0 and 2 take the plural, only 1 takes the singular, and
// the commas start between 999 and 1000. 24200568 needs two commas.
TEST(WindowWords, counts_take_their_noun_in_the_singular_for_one_and_group_their_digits) {
    const std::pair<size_t, const char *> rows[] = {
        {0, "0 objects"},       {1, "1 object"},          {2, "2 objects"},
        {999, "999 objects"},   {1000, "1,000 objects"},  {12345, "12,345 objects"},
        {574000, "574,000 objects"}, {24200568, "24,200,568 objects"},
    };
    for (const auto &[n, text] : rows) EXPECT_EQ(count_of(n, "object", "objects"), text);
    // The four counts are objects, vertices, surfaces and selected. "vertex" has an irregular
    // plural, and "selected" stays the same for 0 and 1.
    EXPECT_EQ(scene_counts_text({1, 1, 1, 1}), "1 object, 1 vertex, 1 surface, 1 selected");
    EXPECT_EQ(scene_counts_text({2, 12, 7, 0}), "2 objects, 12 vertices, 7 surfaces, 0 selected");
}

TEST(WindowWords, durations_and_titles) {
    // Larger durations show fewer decimals: 0.0123 keeps two, 3.14 keeps one and 66.2 keeps none.
    // A negative duration shows as zero.
    EXPECT_EQ(seconds_text(0.0123), "0.01 s");
    EXPECT_EQ(seconds_text(3.14), "3.1 s");
    EXPECT_EQ(seconds_text(66.2), "66 s");
    EXPECT_EQ(seconds_text(-1), "0.00 s");
    EXPECT_EQ(window_title("", false), "Zel");
    // An unsaved change needs a name to carry its star, so an empty path becomes "untitled" here
    // but adds nothing when unmodified.
    EXPECT_EQ(window_title("", true), "Zel - *untitled");
    EXPECT_EQ(window_title("/models/farm.ac", false), "Zel - farm.ac");
    EXPECT_EQ(window_title("/models/farm.ac", true), "Zel - *farm.ac");
    EXPECT_EQ(window_title("farm.ac", true), "Zel - *farm.ac");
}

// The "zel : " prefix does not decide the kind, since it begins errors and warnings alike.
TEST(WindowWords, the_plug_ins_messages_show_as_errors_or_as_warnings) {
    const std::pair<const char *, const char *> rows[] = {
        {"Error parsing strands per unit (abc)", "error"},
        {"zel : not enough memory for the strand tubes", "error"},
        {"Insufficient parameters passed to zel plugin", "error"},
        {"zel : no whole surfaces were selected.", "warning"},
        {"Maximum number of strands (100000) exceeded", "warning"},
        {"zel : too many strands per unit specified", "warning"},
    };
    for (const auto &[text, kind] : rows) EXPECT_STREQ(message_kind(text), kind) << text;
}

TEST(WindowWords, select_menu_labels_tell_objects_apart_by_their_place_in_the_tree) {
    // farm { barn { object, object }, object, (no name) }, object, zel hair (no name, undo "zel")
    host::Scene scene;
    auto add = [&](host::Object *parent, const char *name) {
        host::Object *o = scene.new_object();
        o->name = name;
        scene.attach(parent, o);
        return o;
    };
    host::Object *farm = add(scene.world(), "farm");
    host::Object *barn = add(farm, "barn");
    add(barn, "object");
    add(barn, "object");
    add(farm, "object");
    add(farm, "");
    add(scene.world(), "object");
    host::Object *hair = scene.new_object();
    scene.add_undoable_object("zel", hair);
    // Labels come parent first. Only siblings with equal paths get a number, so "farm/object" and
    // the top-level "object" stay bare.
    const std::vector<std::string> expected = {
        "farm", "farm/barn", "farm/barn/object (1)", "farm/barn/object (2)", "farm/object", "farm/(unnamed)",
        "object", "(hair)"};
    EXPECT_EQ(object_labels(scene), expected);
}

}  // namespace
}  // namespace zel::gui
