// Filling an object at once against making its items one by one: the same vertices, surfaces,
// corners and, item for item, the same users of every vertex in the same order, for every
// thread count; and no fill where one-by-one calls would take freed or dead items first.
#include "scene/scene.h"

#include "support/mesh_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace zel::test {
namespace {

struct Source {
    std::vector<HostPoint3> positions;
    std::vector<host::FillSurface> surfaces;
    std::vector<host::FillRef> refs;
    static HostPoint3 position(const void *s, size_t i) { return static_cast<const Source *>(s)->positions[i]; }
    static host::FillSurface surface(const void *s, size_t i) { return static_cast<const Source *>(s)->surfaces[i]; }
    static host::FillRef ref(const void *s, size_t k) { return static_cast<const Source *>(s)->refs[k]; }
    host::ObjectFill fill() const { return {positions.size(), surfaces.size(), this, position, surface, ref}; }
};

// Seeded surfaces of every size, sharing vertices, naming a vertex twice, and one with more
// corners than the 16-bit count holds; refs in the source out of surface order.
Source random_source(unsigned seed, size_t vertices, size_t surfaces) {
    std::mt19937 random(seed);
    Source s;
    for (size_t i = 0; i < vertices; ++i) s.positions.push_back({float(i), float(random() % 100), -0.0f});
    std::vector<std::vector<host::FillRef>> refs(surfaces);
    for (size_t i = 0; i < surfaces; ++i) {
        const size_t n = i == 7 ? 70000 : random() % 7;
        for (size_t k = 0; k < n; ++k) {
            const uint32_t v = random() % 3 == 0 ? uint32_t(random() % vertices) : uint32_t((i * 3 + k) % vertices);
            refs[i].push_back({k > 0 && random() % 9 == 0 ? refs[i][0].vertex : v, float(k), float(random() % 5)});
        }
    }
    // Stored backwards, so that first_ref says where a surface's refs are.
    for (size_t i = surfaces; i-- > 0;) {
        host::FillSurface f{uint32_t(random() % 3) | (i % 2 ? host::surface_smooth_flag : 0u), uint32_t(i % 4),
                            s.refs.size(), uint32_t(refs[i].size())};
        s.refs.insert(s.refs.end(), refs[i].begin(), refs[i].end());
        s.surfaces.insert(s.surfaces.begin(), f);
    }
    return s;
}

// The object one item after another, as the readers make it.
void make_one_by_one(host::Scene &scene, host::Object *o, const Source &s) {
    std::vector<host::Vertex *> vertices;
    for (const HostPoint3 &p : s.positions) {
        vertices.push_back(scene.new_vertex(p.x, p.y, p.z));
        scene.add_vertex_tail(o, vertices.back());
    }
    for (const host::FillSurface &f : s.surfaces) {
        host::Surface *surface = scene.new_surface();
        scene.add_surface_tail(o, surface);
        surface->flags = f.flags;
        surface->material = f.material;
        for (uint32_t k = 0; k < f.ref_count; ++k) {
            const host::FillRef &r = s.refs[f.first_ref + k];
            scene.surface_add_corner(surface, vertices[r.vertex], r.u, r.v);
        }
    }
}

// Everything of the object, with items named by their place in the object's lists.
std::string describe(host::Scene &scene, host::Object &o) {
    std::string out;
    auto put = [&](const void *p, size_t n) { out.append(static_cast<const char *>(p), n); };
    for (size_t i = 0; i < o.vertices.size(); ++i) o.vertices[i]->index = uint32_t(i);
    std::vector<const host::Surface *> surfaces(o.surfaces.begin(), o.surfaces.end());
    auto place = [&](const host::Surface *s) {
        return uint32_t(std::find(surfaces.begin(), surfaces.end(), s) - surfaces.begin());
    };
    for (const host::Vertex *v : o.vertices) {
        put(&v->rec, sizeof v->rec);
        put(&v->owner_id, sizeof v->owner_id);
        for (const host::Surface *user : scene.users_of(*v)) {
            const uint32_t at = place(user);
            put(&at, sizeof at);
        }
        out += '|';
    }
    for (const host::Surface *s : o.surfaces) {
        put(&s->flags, sizeof s->flags);
        put(&s->material, sizeof s->material);
        put(&s->corner_total, sizeof s->corner_total);
        put(&s->rec.corner_count, sizeof s->rec.corner_count);
        out += host::owned_by(*s, o) ? 'o' : '?';
        for (HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next) {
            const HostCorner *c = static_cast<const HostCorner *>(cell->data);
            put(&host::vertex_of(c->vertex)->index, sizeof(uint32_t));
            put(&c->u, sizeof c->u);
            put(&c->v, sizeof c->v);
            out += cell->next == nullptr ? 't' : '.';
        }
        out += '|';
    }
    return out;
}

TEST(ObjectFill, fills_as_the_one_by_one_calls_make_for_every_thread_count) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        const Source source = random_source(seed, 3000 + seed * 500, 9000);
        host::Scene reference;
        host::Object *expected = reference.new_object();
        make_one_by_one(reference, expected, source);
        const std::string want = describe(reference, *expected);
        for (const int threads : {1, 2, 3, 8}) {
            host::Scene scene;
            host::Object *o = scene.new_object();
            ASSERT_TRUE(scene.fill_object(o, source.fill(), threads));
            EXPECT_TRUE(describe(scene, *o) == want) << "seed " << seed << ", " << threads << " threads";
            EXPECT_EQ(scene.live_vertices(), reference.live_vertices());
            EXPECT_EQ(scene.live_corners(), reference.live_corners());
            EXPECT_EQ(scene.live_surfaces(), reference.live_surfaces());
            EXPECT_FALSE(o->foreign_corners);
        }
    }
}

TEST(ObjectFill, leaves_objects_with_items_and_scenes_with_freed_or_dead_items_alone) {
    const Source source = random_source(4, 100, 50);
    host::Scene scene;
    Mesh m = build_mesh(scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    EXPECT_FALSE(scene.fill_object(m.object, source.fill(), 4));  // not empty
    scene.attach(scene.world(), m.object);
    scene.destroy_object(m.object);
    host::Object *o = scene.new_object();
    EXPECT_FALSE(scene.fill_object(o, source.fill(), 4));  // dead items to give back first
    EXPECT_TRUE(o->vertices.empty() && o->surfaces.empty());
    scene.reclaim_deleted();
#ifndef ZEL_POOL_DIRECT  // the sanitizer build gives each item an allocation of its own
    EXPECT_FALSE(scene.fill_object(o, source.fill(), 4));  // their slots are taken first
    EXPECT_TRUE(o->vertices.empty() && o->surfaces.empty());
#endif
}

}  // namespace
}  // namespace zel::test
