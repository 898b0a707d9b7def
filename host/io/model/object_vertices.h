// Numbering an object's vertices for a writer.
#pragma once

#include "scene/scene.h"

#include <cstdint>
#include <vector>

namespace zel::host::io {

// Sets Vertex::index of the object's vertices to first_index, first_index + 1, ... in list
// order. A corner may name a vertex that is not in the object's list (a plug-in that made a
// vertex and forgot to add it); such vertices are numbered after the list's and returned, so
// the writer writes them too and no corner points at the wrong vertex.
// An object whose corners all name its own vertices (Object::foreign_corners unset) is not
// looked through; the numbering is shared out on `threads` threads.
std::vector<Vertex *> number_vertices(Object &o, uint32_t first_index, int threads = 1);

// The vertices and surfaces of every object in the scene, the world's included: the items that
// a writer writes, for its progress.
uint64_t items_in(Scene &scene);

}  // namespace zel::host::io
