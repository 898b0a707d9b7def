// Which objects of a scene are the plug-in's hair, and of what shape: the drawing and the
// writers treat ribbons, seen from both sides, apart from closed tubes.
#pragma once

#include "scene/scene.h"

namespace zel::host {

// Whether an object is the plug-in's hair: its data field holds the settings block, its name
// is the plug-in's, or a "zel" undo step added it.
bool is_hair_object(const Scene &scene, const Object &object);
// Whether it is hair that the plug-in made, by its settings block or its undo step (a name
// alone is no proof).
bool is_grown_hair(const Scene &scene, const Object &object);
// Whether the object's strands are tubes, closed around: a vertex of its first polygon is used
// by three polygons or more (a ribbon's by two at most, each quad standing alone across).
bool is_closed_around(const Object &object);
// Whether it is grown hair of flat ribbons (polygons that are not closed around), which has no
// back to hide.
bool is_ribbon_hair(const Scene &scene, const Object &object);

}  // namespace zel::host
