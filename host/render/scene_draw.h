// From the host's scene to the renderer's plain draw data: polygon surfaces as triangles, line
// surfaces as strips, colours from materials; in the window's style, selected surfaces and
// hair in colours of their own.
#pragma once

#include "render/draw_data.h"
#include "render/textures/texture_set.h"
#include "scene/scene.h"

namespace zel::render {

struct SceneDrawStyle {
    bool show_selection = false;  // selected surfaces in their own colour (the window)
    bool show_hair = false;       // hair in its own colour (the window, grown results)
    render::Colour selected{1.0f, 0.55f, 0.15f};
    render::Colour hair{0.45f, 0.85f, 1.0f};
};

// Whether an object is the plug-in's hair: its data field holds the settings block, its name
// is the plug-in's, or a "zel" undo step added it.
bool is_hair_object(const host::Scene &scene, const host::Object &object);
// Whether it is hair that the plug-in made, by its settings block or its undo step (a name
// alone is no proof).
bool is_grown_hair(const host::Scene &scene, const host::Object &object);
// Whether the object's strands are tubes, closed around: a vertex of its first polygon is used
// by three polygons or more (a ribbon's by two at most, each quad standing alone across).
bool is_closed_around(const host::Object &object);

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
