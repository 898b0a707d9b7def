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
};

// The hair tests live with the scene; the drawing and its callers name them from here too.
using host::is_closed_around;
using host::is_grown_hair;
using host::is_hair_object;

// Replaces `out` with everything visible in the scene (hidden objects are left out). Objects
// that name a texture draw with it when `textures` can read it; without `textures`, none does.
void scene_draw_data(host::Scene &scene, const SceneDrawStyle &style, render::DrawData &out,
                     TextureSet *textures = nullptr);

// The counts that the window's status line shows.
struct SceneCounts {
    size_t objects = 0, vertices = 0, surfaces = 0, selected = 0;
};
SceneCounts count_scene(host::Scene &scene);

}  // namespace zel::render
