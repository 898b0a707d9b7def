// The scene written as AC3D text (.ac), straight from the scene's own items.
#pragma once

#include "io/text/output_buffer.h"
#include "io/text/parallel_plan.h"
#include "scene/scene.h"

#include <string>
#include <vector>

namespace zel::host::io {

// Writes what every reader agrees on: "AC3Db", line feeds, the MATERIAL lines (a default one
// when the scene has none), one `OBJECT world` holding the top-level objects, world positions
// with no rot or loc, every surface with SURF, mat and refs, u v on every ref line, and floats
// as the shortest text that reads back to the same float. Sets Vertex::index of every vertex
// it writes. Names that cannot be written as they are, and data payloads that only our own
// reader reads right, add warnings.
//
// Large objects are formatted in blocks of vertices and of surfaces on the run's threads and
// written in order: every thread count writes the same bytes.
void write_ac(Scene &scene, OutputBuffer &out, std::vector<std::string> &warnings);
void write_ac(Scene &scene, OutputBuffer &out, std::vector<std::string> &warnings, const ParallelPlan &plan);

}  // namespace zel::host::io
