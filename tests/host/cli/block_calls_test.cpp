// The block extension (object_add_block_head) against the one-by-one calls it stands for: the
// same objects item for item, the same vertex users, the same normals, the same written bytes.
#include "support/host_fixture.h"
#include "host/io/ac/ac_test_support.h"
#include "host/io/obj/obj_test_support.h"
#include "host/io/scene_snapshot.h"
#include "scene/hair_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <string>
#include <vector>

namespace zel {
namespace {

using host::Object;

// One block: vertices at generated positions and surfaces of one corner count and type.
struct Block {
    std::vector<HostPoint3> positions;
    std::vector<HostBlockCorner> corners;
    uint32_t corners_per_surface = 0;
    int type = HOST_SURFACE_TYPE_POLYGON;
    int line_mark = 0;

    uint32_t surfaces() const {
        return corners_per_surface == 0 ? 0 : uint32_t(corners.size() / corners_per_surface);
    }
};

HostPoint3 position(size_t i) {
    const float f = float(i);
    return {0.25f * f, f * f * 0.001f - 1.0f, float(i % 7) * 0.5f + 0.125f};
}

// Strands as the plug-in makes them: `count` polylines of `points` points each.
Block lines(size_t count, uint32_t points) {
    Block b;
    b.corners_per_surface = points;
    b.type = HOST_SURFACE_TYPE_LINE;
    b.line_mark = 1;
    for (size_t s = 0; s < count; ++s)
        for (uint32_t i = 0; i < points; ++i) {
            b.corners.push_back({uint32_t(b.positions.size()), 0.0f, 0.0f});
            b.positions.push_back(position(b.positions.size()));
        }
    return b;
}

// Tubes of `sides` sides (2: ribbons) and `segments` segments: rings of vertices and the quads
// between them, the closing quad for three sides or more.
Block tubes(size_t count, int sides, int segments) {
    Block b;
    b.corners_per_surface = 4;
    for (size_t t = 0; t < count; ++t) {
        const uint32_t first = uint32_t(b.positions.size());
        for (int i = 0; i < (segments + 1) * sides; ++i) b.positions.push_back(position(b.positions.size()));
        for (int c = 0; c < segments; ++c) {
            const float v0 = float(c) / float(segments), v1 = float(c + 1) / float(segments);
            for (int i = 0; i < (sides > 2 ? sides : sides - 1); ++i) {
                const uint32_t a = first + uint32_t(c * sides + i);
                const uint32_t n = first + uint32_t(c * sides + (i + 1) % sides);
                b.corners.push_back({a + uint32_t(sides), 0.0f, v1});
                b.corners.push_back({n + uint32_t(sides), 1.0f, v1});
                b.corners.push_back({n, 1.0f, v0});
                b.corners.push_back({a, 0.0f, v0});
            }
        }
    }
    return b;
}

// What the block stands for, call by call.
void make_one_by_one(HostObject *object, const Block &b) {
    std::vector<HostVertex *> v;
    for (const HostPoint3 &p : b.positions) {
        v.push_back(new_vertex_set(p.x, p.y, p.z));
        object_add_vertex_head(object, v.back());
    }
    for (uint32_t s = 0; s < b.surfaces(); ++s) {
        HostSurface *surface = new_surface();
        surface->line_mark = uint16_t(b.line_mark);
        object_add_surface_head(object, surface);
        for (uint32_t k = 0; k < b.corners_per_surface; ++k) {
            const HostBlockCorner &c = b.corners[s * b.corners_per_surface + k];
            surface_add_vertex(surface, v[c.vertex], c.u, c.v);
        }
        if (b.type != HOST_SURFACE_TYPE_POLYGON) surface_set_type(surface, b.type);
    }
}

bool make_block(HostObject *object, const Block &b) {
    return object_add_block_head(object, b.positions.data(), uint32_t(b.positions.size()),
                                 b.corners.data(), b.surfaces(), b.corners_per_surface, b.type,
                                 b.line_mark) == 1;
}

// What is done with the object after its blocks, the same calls on either path: it may say
// what it saw, and gives the object whose items are compared.
using Then = HostObject *(*)(HostObject *object, bool blocks, std::string &said);

struct Case {
    const char *name;
    std::vector<Block> blocks;  // made in turn into one object
    bool smooth = false;        // the object's surfaces made smooth before the normals
    bool existing = false;      // the object holds items made one by one before the blocks
    bool deleted = false;       // a deleted object's items wait to be given back
    Then then = nullptr;
};

HostVertex *vertex_at(HostObject *object, size_t i) { return &Object::from(object)->vertices.at(i)->rec; }
HostSurface *surface_at(HostObject *object, size_t i) { return &Object::from(object)->surfaces.at(i)->rec; }

// The object's surfaces that use each of its first vertices, by their place, as the host
// function hands them out.
std::string surfaces_of_first_vertices(HostObject *object) {
    const Object &o = *Object::from(object);
    std::string out;
    for (size_t i = 0; i < std::min<size_t>(o.vertices.size(), 12); ++i) {
        HostList *list = surfaces_of_object_vertex(object, vertex_at(object, i));
        for (HostList *c = list; c != nullptr; c = c->next)
            out += std::to_string(std::find(o.surfaces.begin(), o.surfaces.end(), host::surface_of(static_cast<HostSurface *>(c->data))) -
                                  o.surfaces.begin()) + " ";
        out += "| ";
        list_free(&list);
    }
    return out;
}

HostObject *corner_on_a_block_surface(HostObject *object, bool, std::string &) {
    surface_add_vertex(surface_at(object, 0), vertex_at(object, 5), 0.5f, 0.25f);
    surface_add_vertex(surface_at(object, 3), vertex_at(object, 1), 0.0f, 1.0f);
    return object;
}

HostObject *new_surface_on_block_vertices(HostObject *object, bool, std::string &) {
    HostSurface *loose = new_surface();
    surface_add_vertex(loose, vertex_at(object, 2), 0, 0);  // before it joins the object
    object_add_surface_head(object, loose);
    surface_add_vertex(loose, vertex_at(object, 7), 0, 0);
    surface_add_vertex(loose, vertex_at(object, 3), 0, 0);
    return object;
}

HostObject *surface_at_the_head(HostObject *object, bool, std::string &) {
    object_add_surface_head(object, new_surface());
    return object;
}

HostObject *vertex_then_block(HostObject *object, bool blocks, std::string &) {
    HostVertex *v = new_vertex_set(1, 2, 3);
    object_add_vertex_head(object, v);
    HostSurface *s = new_surface();
    object_add_surface_head(object, s);
    for (size_t i : {1, 0, 9}) surface_add_vertex(s, vertex_at(object, i), 0, 0);
    if (blocks)
        make_block(object, tubes(2, 6, 2));
    else
        make_one_by_one(object, tubes(2, 6, 2));
    return object;
}

HostObject *asked_for_users(HostObject *object, bool, std::string &said) {
    said = surfaces_of_first_vertices(object);
    return object;
}

// The object deleted with its users never asked for, and a new one made where its items were.
HostObject *deleted_then_remade(HostObject *object, bool, std::string &said) {
    object_add_child(ac_get_world(), object);
    object_delete(object);
    HostObject *next = ac_new_object();
    make_one_by_one(next, tubes(4, 6, 2));
    said = surfaces_of_first_vertices(next);
    return next;
}

// Everything of an object that a reader of the scene can tell: its items in list order with
// their bits, corners by the place of their vertex, and each vertex's users by their place.
std::vector<std::string> describe(host::Scene &scene, const Object &o) {
    std::vector<std::string> out;
    std::unordered_map<const HostVertex *, size_t> vertex_place;
    std::unordered_map<const host::Surface *, size_t> surface_place;
    for (size_t i = 0; i < o.vertices.size(); ++i) vertex_place[&o.vertices[i]->rec] = i;
    for (size_t i = 0; i < o.surfaces.size(); ++i) surface_place[o.surfaces[i]] = i;
    auto point = [](const HostPoint3 &p) {
        return std::to_string(host::test::bits(p.x)) + "," + std::to_string(host::test::bits(p.y)) +
               "," + std::to_string(host::test::bits(p.z));
    };
    for (const host::Vertex *v : o.vertices) {
        std::string line = "v " + point(v->rec.position) + " n " + point(v->rec.normal) + " users";
        for (const host::Surface *s : scene.users_of(*v)) line += " " + std::to_string(surface_place.at(s));
        out.push_back(line);
    }
    for (const host::Surface *s : o.surfaces) {
        std::string line = "s " + std::to_string(s->flags) + " " + std::to_string(s->material) + " " +
                           std::to_string(s->rec.line_mark) + " " + std::to_string(s->rec.corner_count) +
                           " " + std::to_string(s->corner_total) + " n " + point(s->rec.normal);
        for (const HostList *c = s->rec.corners; c != nullptr; c = c->next) {
            const HostCorner &k = *static_cast<const HostCorner *>(c->data);
            line += " (" + std::to_string(vertex_place.at(k.vertex)) + " " +
                    std::to_string(host::test::bits(k.u)) + " " + std::to_string(host::test::bits(k.v)) +
                    " " + point(k.normal) + ")";
        }
        out.push_back(line);
    }
    return out;
}

struct Made {
    std::string said;
    bool closed = false;
    std::vector<std::string> items;
    std::string ac, obj;
    size_t live_vertices = 0, live_surfaces = 0, live_corners = 0;
};

Made make(const Case &c, bool blocks) {
    test::HostHarness host;
    if (c.deleted) {
        HostObject *gone = ac_new_object();
        make_one_by_one(gone, tubes(40, 4, 3));
        object_add_child(ac_get_world(), gone);
        object_delete(gone);
    }
    HostObject *object = ac_new_object();
    if (c.existing) make_one_by_one(object, tubes(3, 3, 2));
    const size_t user_cells = host.scene.live_user_cells();
    for (const Block &b : c.blocks) {
        if (blocks)
            EXPECT_TRUE(make_block(object, b));
        else
            make_one_by_one(object, b);
    }
    Made m;
    if (c.then != nullptr) object = c.then(object, blocks, m.said);
    Object *o = Object::from(object);
    if (c.smooth)
        for (host::Surface *s : o->surfaces) s->flags |= host::surface_smooth_flag;
    object_calc_normals_force(object);
    m.closed = host::is_closed_around(*o);
    // Neither of those needs a block's users linked (deleted items may have given theirs back).
    if (blocks && c.then == nullptr) {
        EXPECT_LE(host.scene.live_user_cells(), user_cells);
    }
    object_add_child(ac_get_world(), object);
    m.items = describe(host.scene, *o);
    m.ac = host::test::ac_text(host.scene);
    m.obj = host::test::obj_text(host.scene);
    host.scene.reclaim_deleted();
    m.live_vertices = host.scene.live_vertices();
    m.live_surfaces = host.scene.live_surfaces();
    m.live_corners = host.scene.live_corners();
    return m;
}

TEST(BlockCallsTest, a_block_makes_the_scene_of_the_calls_it_stands_for) {
    // A polygon that uses one of its vertices twice is a user of it once.
    Block repeated;
    repeated.corners_per_surface = 4;
    repeated.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}, {2, 0, 1}, {0, 2, 0}};  // not in a plane
    repeated.corners = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {2, 0, 0}};
    Block vertices_only = lines(3, 2);
    vertices_only.corners.clear();
    // The newest quad, the object's first polygon, shares vertex 0 with the oldest and with one
    // in the middle, far apart in the list.
    Block far_users = tubes(5002, 2, 1);
    for (const size_t quad : {size_t(2500), size_t(5001)}) far_users.corners[quad * 4] = {0, 0, 0};

    const Case cases[] = {
        {"lines of two points", {lines(50, 2)}},
        {"lines of four points, smooth", {lines(200, 4)}, true},
        {"ribbons", {tubes(30, 2, 3)}},
        {"tubes of three sides", {tubes(20, 3, 4)}},
        {"tubes of six sides, smooth", {tubes(25, 6, 3)}, true},
        {"blocks after items made one by one", {tubes(5, 6, 2), tubes(7, 6, 2)}, false, true},
        {"blocks after a deleted object", {lines(60, 3), lines(10, 3)}, false, false, true},
        {"a surface using a vertex twice", {repeated}},
        {"an empty block", {Block{}}},
        {"vertices only", {vertices_only}},
        // The 16-bit corner count stops at 65535; the full count goes on.
        {"a line of more corners than the record counts", {lines(2, 70000)}},
        {"blocks of many items, filled on every thread", {lines(20000, 4), tubes(3000, 6, 3)}},
        {"many smooth tubes", {tubes(3000, 6, 3)}, true},
        {"several blocks and empty ones", {tubes(4, 6, 2), Block{}, tubes(3, 2, 3), vertices_only, repeated}},
        {"several smooth blocks", {tubes(4, 6, 2), repeated, tubes(3, 3, 3)}, true},
        {"ribbons after lines", {lines(5, 3), tubes(3, 2, 2)}},
        {"many ribbons", {tubes(3000, 2, 3)}},
        {"a vertex of the first polygon used far away", {far_users}},
        // Each call that reads the users or changes the object first links its blocks.
        {"a corner added to a block's surface", {tubes(3, 6, 2), tubes(2, 6, 2)}, false, false, false, &corner_on_a_block_surface},
        {"a surface without corners at the head", {tubes(3, 6, 2)}, false, false, false, &surface_at_the_head},
        {"a new surface on a block's vertices", {tubes(3, 4, 2)}, false, false, false, &new_surface_on_block_vertices},
        {"items one by one, then another block", {tubes(2, 6, 2), lines(3, 4)}, true, false, false, &vertex_then_block},
        {"the users handed out", {tubes(3, 6, 2), repeated}, false, false, false, &asked_for_users},
        {"the object deleted and its items made again", {tubes(5, 6, 2)}, false, false, true, &deleted_then_remade},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Made one = make(c, false), block = make(c, true);
        ASSERT_EQ(one.items.size(), block.items.size());
        for (size_t i = 0; i < one.items.size(); ++i) ASSERT_EQ(one.items[i], block.items[i]) << "item " << i;
        EXPECT_EQ(one.said, block.said);
        EXPECT_EQ(one.closed, block.closed);
        EXPECT_TRUE(one.ac == block.ac);
        EXPECT_TRUE(one.obj == block.obj);
        EXPECT_EQ(one.live_vertices, block.live_vertices);
        EXPECT_EQ(one.live_surfaces, block.live_surfaces);
        EXPECT_EQ(one.live_corners, block.live_corners);
    }
}

TEST(BlockCallsTest, a_refused_block_makes_nothing) {
    test::HostHarness host;
    HostObject *object = ac_new_object();
    // A corner naming no vertex of the block: in a small block, and first or last of a block
    // that is checked in several pieces.
    struct Bad {
        Block block;
        size_t corner;
    };
    const Block big = tubes(3000, 6, 3);
    for (Bad bad : {Bad{tubes(2, 3, 2), 5}, Bad{big, 0}, Bad{big, big.corners.size() - 1}}) {
        bad.block.corners[bad.corner].vertex = uint32_t(bad.block.positions.size());
        EXPECT_FALSE(make_block(object, bad.block)) << "corner " << bad.corner;
    }
    const Block good = lines(2, 3);
    EXPECT_FALSE(make_block(nullptr, good));
    EXPECT_EQ(object_add_block_head(object, nullptr, 3, good.corners.data(), 2, 3,
                                    HOST_SURFACE_TYPE_LINE, 1),
              0);
    EXPECT_TRUE(Object::from(object)->vertices.empty());
    EXPECT_TRUE(Object::from(object)->surfaces.empty());
    EXPECT_EQ(host.scene.live_vertices(), 0u);
    EXPECT_EQ(host.scene.live_surfaces(), 0u);
}

}  // namespace
}  // namespace zel
