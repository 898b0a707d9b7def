/*
 * Walks a parsed model's object trees to test their indices, and supplies a material where a file
 * has none. Material indices are judged against the whole model's list, vertex indices against the
 * object that holds the surface. The default material has to be added before validate_model runs,
 * since with an empty list even material 0 is refused.
 */
#include "io/model/model_validate.h"

#include <string>

namespace zel::host::io {
namespace {

bool validate_object(const PlainObject &o, size_t material_count, Diagnostics &diag) {
    for (const PlainSurface &s : o.surfaces) {
        // The index is unsigned, so one comparison is enough: with 3 materials, 0 to 2 pass and 3
        // fails.
        if (s.material >= material_count)
            return diag.fail(s.line, "material index " + std::to_string(s.material) +
                                         " is out of range: the file has " + std::to_string(material_count) +
                                         " materials");
        for (uint32_t i = 0; i < s.ref_count; ++i) {
            const PlainRef &r = o.refs[s.first_ref + i];
            if (r.vertex >= o.vertices.size())
                return diag.fail(r.line, "vertex index " + std::to_string(r.vertex) +
                                             " is out of range: the object begun on line " + std::to_string(o.line) +
                                             " has " + std::to_string(o.vertices.size()) + " vertices");
        }
    }
    for (const PlainObject &kid : o.kids)
        if (!validate_object(kid, material_count, diag)) return false;
    return true;
}

bool has_surfaces(const PlainObject &o) {
    if (!o.surfaces.empty()) return true;
    for (const PlainObject &kid : o.kids)
        if (has_surfaces(kid)) return true;
    return false;
}

}  // namespace

bool validate_model(const PlainModel &model, Diagnostics &diag) {
    for (const PlainObject &root : model.roots)
        if (!validate_object(root, model.materials.size(), diag)) return false;
    return true;
}

void add_default_material_if_needed(PlainModel &model) {
    if (!model.materials.empty()) return;
    for (const PlainObject &root : model.roots)
        if (has_surfaces(root)) {
            // The count becomes 1, so index 0 now passes validation and a higher one still fails.
            model.materials.emplace_back();
            return;
        }
}

}  // namespace zel::host::io
