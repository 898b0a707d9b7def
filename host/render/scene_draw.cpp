#include "render/scene_draw.h"

#include "render/draw_sizes.h"
#include "render/selection_outline.h"
#include "topology/triangulate.h"
#include "memory/prefault.h"
#include "threads/thread_count.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace zel::render {

using host::Object;
using host::Scene;
using host::Surface;

namespace {

Vec3f vec(const HostPoint3 &p) { return {p.x, p.y, p.z}; }

Colour mix(Colour a, Colour b, float t) {
    if (t >= 1) return b;
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// From 0.85 to 1.05 of `c`, by a hash of the strand's place in its object: the same for the
// same strand in every frame.
Colour strand_shade(Colour c, uint32_t strand) {
    uint32_t h = strand * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    const float k = 0.85f + 0.2f * float(h & 0xFFFF) / 65535.0f;
    return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f)};
}

Colour material_colour(const Scene &scene, uint32_t index) {
    if (index >= scene.materials.size()) return {1, 1, 1};
    const float *c = scene.materials[index].rgb;
    return {c[0], c[1], c[2]};
}

bool same_bits(const DrawVertex &a, const DrawVertex &b) {
    return a.n.x == b.n.x && a.n.y == b.n.y && a.n.z == b.n.z && a.u == b.u && a.v == b.v &&
           a.colour.r == b.colour.r && a.colour.g == b.colour.g && a.colour.b == b.colour.b;
}

// The unit normal of the plane through three points; zero when they enclose no area.
Vec3f plane_normal(const HostPoint3 &a, const HostPoint3 &b, const HostPoint3 &c) {
    const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(len > 0) || !std::isfinite(len)) return {};
    return {float(n[0] / len), float(n[1] / len), float(n[2] / len)};
}

bool is_zero(const HostPoint3 &n) { return n.x == 0 && n.y == 0 && n.z == 0; }

// The polygons of one object as indexed triangles. Corners that use one vertex with the same
// normal, texture coordinates and colour share one draw vertex (the rings of a smooth tube),
// found through the vertex's place in the object.
class ObjectTriangles {
public:
    ObjectTriangles(Object &object, DrawData &out, int32_t texture, bool one_sided)
        : object_(object), out_(out), texture_(texture), one_sided_(one_sided) {}

    void add(Surface &surface, Rgba8 colour) {
        corner_triangles_.clear();
        host::surface_triangle_corners(surface, corners_, corner_triangles_);
        if (corner_triangles_.empty()) return;
        if (first_use_.empty() && !object_.vertices.empty()) number_vertices();
        ids_.assign(corners_.size(), no_vertex);
        for (size_t t = 0; t + 2 < corner_triangles_.size(); t += 3) {
            uint32_t id[3];
            for (int k = 0; k < 3; ++k) {
                const uint32_t c = corner_triangles_[t + size_t(k)];
                if (!is_zero(corners_[c]->normal)) {
                    if (ids_[c] == no_vertex) ids_[c] = vertex_for(*corners_[c], corners_[c]->normal, colour);
                    id[k] = ids_[c];
                } else {  // no normal of its own: the triangle's plane
                    const HostCorner *a = corners_[corner_triangles_[t]], *b = corners_[corner_triangles_[t + 1]],
                                     *d = corners_[corner_triangles_[t + 2]];
                    const Vec3f n = plane_normal(a->vertex->position, b->vertex->position, d->vertex->position);
                    id[k] = vertex_for(*corners_[c], {n.x, n.y, n.z}, colour);
                }
            }
            out_.add_triangle(id[0], id[1], id[2], texture_, one_sided_);
        }
    }

private:
    static constexpr uint32_t no_vertex = ~0u;

    void number_vertices() {
        uint32_t i = 0;
        for (host::Vertex *v : object_.vertices) v->index = i++;
        first_use_.assign(object_.vertices.size(), no_vertex);
    }

    uint32_t vertex_for(const HostCorner &c, const HostPoint3 &n, Rgba8 colour) {
        DrawVertex d;
        d.p = vec(c.vertex->position);
        d.n = vec(n);
        d.u = float(double(c.u) * object_.texrep[0] + object_.texoff[0]);
        d.v = float(double(c.v) * object_.texrep[1] + object_.texoff[1]);
        d.colour = colour;
        const host::Vertex &v = *host::vertex_of(c.vertex);
        uint32_t *first = host::owned_by(v, object_) && v.index < first_use_.size() ? &first_use_[v.index] : nullptr;
        if (first && *first != no_vertex && same_bits(out_.vertices[*first], d)) return *first;
        const uint32_t id = uint32_t(out_.vertices.size());
        out_.vertices.push_back(d);
        if (first && *first == no_vertex) *first = id;
        return id;
    }

    Object &object_;
    DrawData &out_;
    int32_t texture_;
    bool one_sided_;
    std::vector<uint32_t> first_use_;  // by the vertex's place in the object: its first draw vertex
    std::vector<const HostCorner *> corners_;
    std::vector<uint32_t> corner_triangles_;
    std::vector<uint32_t> ids_;  // by corner of the current surface: its draw vertex
};

void add_line(const Surface &surface, Colour colour, render::DrawData &out) {
    out.begin_strip(colour, surface.type() == host::surface_closed_line);
    for (const HostList *cell = surface.rec.corners; cell; cell = cell->next)
        out.add_point(vec(static_cast<const HostCorner *>(cell->data)->vertex->position));
}

// The texture's place in out.textures, added on first use; -1 when it cannot be had.
int32_t texture_index(const Scene &scene, const Object &o, TextureSet *textures, DrawData &out) {
    if (!o.texture || textures == nullptr) return -1;
    std::shared_ptr<const TextureImage> image = textures->find(*o.texture, &scene.images);
    if (!image) return -1;
    for (size_t i = 0; i < out.textures.size(); ++i)
        if (out.textures[i] == image) return int32_t(i);
    out.textures.push_back(std::move(image));
    return int32_t(out.textures.size() - 1);
}

}  // namespace

Colour selected_look(Colour material, const SceneDrawStyle &style) {
    return mix(material, style.selected, style.selection_share);
}

Colour preview_look(Colour material, const SceneDrawStyle &style) {
    return mix(material, style.preview_colour, style.preview_share);
}

void scene_draw_data(Scene &scene, const SceneDrawStyle &style, render::DrawData &out, TextureSet *textures) {
    out.clear();
    // Room for everything first: growing arrays of millions of vertices copies them again and
    // again. The counts are 64-bit and checked before anything is numbered in 32 bits.
    DrawCounts counts;
    uint64_t sure_vertices = 0;  // draw vertices that will be written, at least
    scene.for_each_object([&](Object *o) {
        if (o->hidden) return;
        uint64_t corners = 0;
        for (const Surface *s : o->surfaces) {
            if (s->is_line()) {
                counts.add_line(s->corner_total);
            } else {
                counts.add_polygon(s->corner_total);
                corners += s->corner_total;
                // The selection's outline: at most a segment for each edge.
                if (style.show_selection && s->selected) counts.add_line(uint64_t(s->corner_total) * 2);
            }
        }
        // The plug-in's tubes and ribbons give each corner a draw vertex of its own; elsewhere
        // corners that share a vertex and its normal share one, so count a vertex once.
        sure_vertices += is_grown_hair(scene, *o) ? corners : std::min<uint64_t>(corners, o->vertices.size());
    });
    if (const std::string why = too_large_to_draw(counts); !why.empty()) throw TooLargeToDraw(why);
    // What will be written made resident on every core at once: the one thread that fills the
    // arrays would otherwise wait on the kernel's zeroing page by page, half the time of a large
    // object's draw data.
    const int threads = run_thread_count();
    out.vertices.reserve(size_t(counts.corners));
    if (sure_vertices * sizeof(DrawVertex) >= big_block_size)
        make_resident({{out.vertices.data(), out.vertices.data() + sure_vertices}}, threads);
    reserve_resident(out.indices, size_t(counts.triangle_indices), threads);
    reserve_resident(out.line_points, size_t(counts.line_points), threads);
    reserve_resident(out.strips, size_t(counts.strips), threads);
    scene.for_each_object([&](Object *o) {
        if (o->hidden) return;
        const bool hair = style.show_hair && is_hair_object(scene, *o);
        // The plug-in's tubes are closed around and wind outwards, so their back faces never
        // show: the renderer may skip them, half the triangles of tube hair. Its ribbons are one
        // quad a segment and show from both sides.
        const bool one_sided = is_grown_hair(scene, *o) && is_closed_around(*o);
        ObjectTriangles triangles(*o, out, texture_index(scene, *o, textures, out), one_sided);
        const bool preview = o == style.preview;
        uint32_t strand = 0;  // the line surfaces' count in the object so far
        for (Surface *s : o->surfaces) {
            Colour c = material_colour(scene, s->material);
            if (style.show_selection && s->selected)
                c = selected_look(c, style);
            else if (style.show_hair && (hair || s->is_line()))
                c = style.hair;
            if (preview) c = preview_look(c, style);
            if (s->is_line())
                add_line(*s, style.vary_strands ? strand_shade(c, strand++) : c, out);
            else
                triangles.add(*s, to_rgba8(c));
        }
        if (style.show_selection && style.selection_share < 1) add_selection_outline(*o, style.selected, out);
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
