// The scene written as Wavefront OBJ.
#pragma once

#include "io/obj/obj_materials.h"
#include "io/text/output_buffer.h"
#include "io/text/parallel_plan.h"
#include "scene/scene.h"

#include <string>
#include <vector>

namespace zel::host::io {

enum class ObjLineForm {
    polylines,  // one `l a b c ...` per line surface: a strand reads back as one line
    segments,   // one `l a b` per segment, for importers that take only two indices of an `l`
};

// Writes `o NAME` (every object has one: ExportNames gives unnamed ones theirs, so that no
// reader merges an object into the one before it) and the world positions of every object
// (depth first), `vt` for every polygon corner and polygons as `f v/vt ...` (smooth ones in
// smoothing group 1); line surfaces as `l` without texture coordinates, in the chosen form; a
// closed line closes back to its first vertex. `usemtl` names the library entry of `materials`
// before the surfaces that use it, and `mtllib LIBRARY` comes first when `library` is not
// empty. Sets Vertex::index.
//
// Large objects are formatted in blocks of vertices and of surfaces on the run's threads (or
// as `plan` says) and written in order: every thread count writes the same bytes.
void write_obj(Scene &scene, OutputBuffer &out, ObjLineForm lines, ObjMaterials &materials,
               const std::string &library, std::vector<std::string> &warnings);
void write_obj(Scene &scene, OutputBuffer &out, ObjLineForm lines, ObjMaterials &materials, const std::string &library,
               std::vector<std::string> &warnings, const ParallelPlan &plan);

// The same with the scene's own library entries and no mtllib line (a text in memory).
void write_obj(Scene &scene, OutputBuffer &out, ObjLineForm lines, std::vector<std::string> &warnings);
void write_obj(Scene &scene, OutputBuffer &out, ObjLineForm lines, std::vector<std::string> &warnings,
               const ParallelPlan &plan);

}  // namespace zel::host::io
