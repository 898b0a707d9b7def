#include "render/scene_draw.h"

#include "topology/triangulate.h"

#include <cctype>
#include <string_view>

namespace zel::render {

using host::Object;
using host::Scene;
using host::Surface;
using render::Colour;
using render::Vec3f;

namespace {

// What the plug-in writes at the start of the data field, and the name of its undo step.
constexpr std::string_view settings_header = "// Zel settings";
constexpr std::string_view hair_name = "zel";

bool starts_with_no_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

Vec3f vec(const HostPoint3 &p) { return {p.x, p.y, p.z}; }

Colour material_colour(const Scene &scene, uint32_t index) {
    if (index >= scene.materials.size()) return {1, 1, 1};
    const float *c = scene.materials[index].rgb;
    return {c[0], c[1], c[2]};
}

void add_polygon(Surface &surface, Colour colour, render::DrawData &out) {
    const host::TriangleCache &cache = host::triangulate(surface);
    for (size_t i = 0; i < cache.count; ++i) {
        const host::TriangleRecord &t = cache.triangles[i];
        render::DrawTriangle d;
        for (int k = 0; k < 3; ++k) {
            d.p[k] = vec(t.corners[k].vertex->position);
            d.n[k] = vec(t.corners[k].normal);  // the face normal on a flat surface
        }
        d.colour = colour;
        out.triangles.push_back(d);
    }
}

void add_line(const Surface &surface, Colour colour, render::DrawData &out) {
    out.begin_strip(colour, surface.type() == host::surface_closed_line);
    for (const HostList *cell = surface.rec.corners; cell; cell = cell->next)
        out.add_point(vec(static_cast<const HostCorner *>(cell->data)->vertex->position));
}

}  // namespace

bool is_hair_object(const Scene &scene, const Object &object) {
    if (object.data && object.data->compare(0, settings_header.size(), settings_header) == 0) return true;
    if (starts_with_no_case(object.name, hair_name)) return true;
    for (const host::UndoStep &step : scene.undo_steps())
        if (step.object == &object && step.name == hair_name) return true;
    return false;
}

void scene_draw_data(Scene &scene, const SceneDrawStyle &style, render::DrawData &out) {
    out.clear();
    scene.for_each_object([&](Object *o) {
        if (o->hidden) return;
        const bool hair = style.show_hair && is_hair_object(scene, *o);
        for (Surface *s : o->surfaces) {
            Colour c = material_colour(scene, s->material);
            if (style.show_selection && s->selected)
                c = style.selected;
            else if (style.show_hair && (hair || s->is_line()))
                c = style.hair;
            if (s->is_line())
                add_line(*s, c, out);
            else
                add_polygon(*s, c, out);
        }
    });
}

SceneCounts count_scene(Scene &scene) {
    SceneCounts n;
    scene.for_each_object([&](Object *o) {
        ++n.objects;
        n.vertices += o->vertices.size();
        n.surfaces += o->surfaces.size();
        n.selected += o->selected_count;
    });
    return n;
}

}  // namespace zel::render
