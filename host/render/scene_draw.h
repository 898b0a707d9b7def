// From the host's scene to the renderer's plain draw data: polygon surfaces as triangles, line
// surfaces as strips, colours from materials; in the window's style, selected surfaces and
// hair in colours of their own.
#pragma once

#include "render/draw_data.h"
#include "render/textures/texture_set.h"
#include "scene/hair_objects.h"
#include "scene/scene.h"

namespace zel::render {

struct SceneDrawStyle {
    bool show_selection = false;  // selected surfaces in their own colour (the window)
    bool show_hair = false;       // hair in its own colour (the window, grown results)
    render::Colour selected{1.0f, 0.55f, 0.15f};
    render::Colour hair{0.45f, 0.85f, 1.0f};
    // How much of the selection's colour a selected surface takes (1: all of it); below 1 the
    // surface keeps a share of its own, and the border of each object's selected polygons is
    // drawn in the selection's colour (selection_outline.h).
    float selection_share = 1;
    // An object drawn as not yet made (the window's realtime preview), lightened towards
    // `preview_colour` by `preview_share`, so that it never looks like hair already applied.
    const host::Object *preview = nullptr;
    render::Colour preview_colour{0.9f, 0.97f, 1.0f};
    float preview_share = 0.55f;
    // Each line strand a little lighter or darker than its neighbours (the window): strands seen
    // along one direction are lit alike and would merge into one flat patch.
    bool vary_strands = false;
};

// The colours that a surface of `material`'s colour takes when selected, and in the preview.
Colour selected_look(Colour material, const SceneDrawStyle &style);
Colour preview_look(Colour material, const SceneDrawStyle &style);

// The hair tests live with the scene; the drawing and its callers name them from here too.
using host::is_closed_around;
using host::is_grown_hair;
using host::is_hair_object;

// Replaces `out` with everything visible in the scene (hidden objects are left out). Objects
// that name a texture draw with it when `textures` can read it; without `textures`, none does.
// Throws TooLargeToDraw for a scene past the draw data's 32-bit numbers (std::bad_alloc when
// memory runs out); the scene is left as it was.
void scene_draw_data(host::Scene &scene, const SceneDrawStyle &style, render::DrawData &out,
                     TextureSet *textures = nullptr);

// The counts that the window's status line shows.
struct SceneCounts {
    size_t objects = 0, vertices = 0, surfaces = 0, selected = 0;
};
SceneCounts count_scene(host::Scene &scene);

}  // namespace zel::render
