// A validated plain model turned into scene objects.
#pragma once

#include "io/model/plain_model.h"
#include "io/text/work_meter.h"
#include "scene/scene.h"

#include <vector>

namespace zel::host::io {

// Appends the model's materials to scene.materials (the new surfaces' material indices are
// offset by the count that was there) and adds its objects under the scene's world with
// Scene::attach, vertex positions in world space, normals computed. A top-level `world`
// object of the file that has no geometry of its own is not added: its kids take its place,
// placed by its rot and loc. Returns the new top-level objects.
//
// The model must have passed validate_model. If memory runs out part way, everything built so
// far is destroyed and the materials are taken back before std::bad_alloc goes on up.
//
// A vertex that the object's placement takes beyond single precision (a finite `rot` or `loc`
// far too large) cannot be kept: that is found before anything is built, and
// PlacementOutOfRange goes up, naming the object's line and the vertex.
struct PlacementOutOfRange {
    uint32_t line;    // the object's OBJECT line
    size_t vertex;    // the vertex's index in the object
};
// The meter, when given, counts the vertices and surfaces built. With more than one thread,
// large objects are filled at once (Scene::fill_object): the same scene, built on `threads`.
std::vector<Object *> build_scene_objects(const PlainModel &model, Scene &scene, WorkMeter *meter = nullptr,
                                          int threads = 1);

}  // namespace zel::host::io
