// Whether the scene differs from its file: a table of what the user does, in order, with the
// answer after each step.
#include "gui/document_state.h"

#include <gtest/gtest.h>

#include <functional>

namespace zel::gui {
namespace {

// Walks one scene and one DocumentState through a sequence of user actions, asking after each
// whether the scene differs from what was last saved. The steps are closures over the same local
// pointers, so they depend on each other and can't be reordered or run alone. The second test
// covers a preview that was in the scene when it was saved.
TEST(DocumentState, follows_applies_undo_redo_saves_previews_and_edits) {
    host::Scene scene;
    DocumentState state;
    host::Object *head = scene.new_object();
    scene.attach(scene.world(), head);
    host::Object *hair = nullptr, *preview = nullptr;
    uint32_t ignored = 0;
    // Sets the state that the first rows are compared with; without it "as read" would have no
    // saved state to match.
    state.mark_saved(scene);

    struct Step {
        const char *what;
        std::function<void()> act;
        bool modified;
    };
    const Step steps[] = {
        {"as read", [] {}, false},
        {"an apply", [&] { hair = scene.new_object(); scene.add_undoable_object("zel", hair); }, true},
        {"its undo", [&] { scene.undo(); }, false},
        {"its redo", [&] { scene.redo(); }, true},
        {"a save", [&] { state.mark_saved(scene); }, false},
        {"undo after the save", [&] { scene.undo(); }, true},
        {"redo back to the saved state", [&] { scene.redo(); }, false},
        {"a preview, left out", [&] {
             preview = scene.new_object();
             scene.attach(scene.world(), preview);
             // Handing this id to modified() is what leaves the attached preview out; 0 leaves out
             // nothing.
             ignored = preview->id;
         }, false},
        {"the preview gone", [&] { scene.destroy_object(preview); ignored = 0; }, false},
        {"an edit of an object of the file", [&] { state.object_edited(*head); }, true},
        {"saved", [&] { state.mark_saved(scene); }, false},
        {"an edit of an object not in the file counts not by itself",
         [&] { state.object_edited(*scene.new_object()); }, false},
        {"the saved object deleted", [&] { scene.destroy_object(head); }, true},
    };
    for (const Step &s : steps) {
        // Act first: the step may change the ignored id that the next line passes on.
        s.act();
        EXPECT_EQ(state.modified(scene, ignored), s.modified) << s.what;
    }
}

TEST(DocumentState, a_preview_saved_with_the_scene_is_part_of_the_file) {
    host::Scene scene;
    DocumentState state;
    host::Object *preview = scene.new_object();
    scene.attach(scene.world(), preview);
    state.mark_saved(scene);
    // Ignoring the preview must not make it look removed from the file; only destroying it does.
    EXPECT_FALSE(state.modified(scene, preview->id));
    scene.destroy_object(preview);
    EXPECT_TRUE(state.modified(scene, 0));
}

}  // namespace
}  // namespace zel::gui
