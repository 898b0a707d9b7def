// The host's scene: objects, surfaces, vertices, materials, selection and undo.
//
// Vertex, Surface and Corner start with the records of the host interface (zel_host.h), so a
// handle handed to the plug-in is a pointer to the host's own item. Items are allocated from
// the scene's pools (pool.h) and stay at one address for their whole life.
#pragma once

#include "scene/object_block.h"
#include "scene/object_fill.h"
#include "scene/vertex_users.h"
#include "zel_host.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct HostObject;  // the C handle type; host Objects are handed out as HostObject *

namespace zel::host {

struct Object;
struct Surface;
struct TriangleCache;

// A vertex. `rec` must stay the first member: HostVertex * and Vertex * are the same address.
// A vertex names its object by the object's id (Scene::owner_of), which leaves room for the
// walkers' scratch word in the 40 bytes a vertex takes.
struct Vertex {
    HostVertex rec{};
    uint32_t owner_id = 0;  // the owning object's id, 0 while the vertex is in no object
    // Scratch of whoever is walking the object; they never run at the same time.
    union {
        uint32_t index = 0;         // writers: the vertex's place in its object
        uint32_t one_crease_group;  // compute_normals (see normals.cpp)
    };
    // Every surface that uses this vertex, once, in the order they began to use it: its one
    // user or a ring of them (vertex_users.h; Scene::users_of reads them), or the mark of a
    // block whose users are not linked yet.
    UsersWord users;
};
static_assert(sizeof(Vertex) == 40, "a vertex is its record, two 32-bit words and its users");

// Flags of a surface as the .ac format stores them.
enum SurfaceType : uint32_t { surface_polygon = 0, surface_closed_line = 1, surface_line = 2 };
constexpr uint32_t surface_type_mask = 0x0F;
constexpr uint32_t surface_smooth_flag = 0x10;
constexpr uint32_t surface_two_sided_flag = 0x20;

// A corner. `rec` is the HostCorner the plug-in reads.
struct Corner {
    HostCorner rec{};
};

// A surface. `rec` must stay the first member. Its other members are packed into 40 bytes,
// since a big hair object has a surface for every strand segment or tube quad: `flags` keeps
// every bit a file gave it (writers copy them out), so the scene's own marks share a word with
// the owner's id. A surface's last corner is found from its list (Scene::surface_add_corner
// remembers the newest one), and its cached triangles live in the scene (Scene::triangles_of).
struct Surface {
    HostSurface rec{};
    uint32_t flags = 0;              // type (low four bits), smooth and two-sided flags, as the file has them
    uint32_t material = 0;           // index into Scene::materials
    uint32_t owner_id : 30 = 0;      // the owning object's id (Scene::owner_of), 0 while in no object
    uint32_t selected : 1 = 0;       // in the selection (Scene::select_surface)
    uint32_t has_triangles : 1 = 0;  // the scene holds triangles cached for it
    uint32_t corner_total = 0;       // the full corner count; rec.corner_count stops at 65535

    uint32_t type() const { return flags & surface_type_mask; }
    bool is_polygon() const { return type() == surface_polygon; }
    bool is_line() const { return type() == surface_closed_line || type() == surface_line; }
    bool smooth() const { return (flags & surface_smooth_flag) != 0; }
};
static_assert(sizeof(Surface) == 40, "a surface is its record and four 32-bit words");

// Object ids fit the 30 bits that a surface keeps for its owner.
constexpr uint32_t max_object_id = (uint32_t(1) << 30) - 1;

struct Material {
    std::string name = "default";
    float rgb[3] = {1, 1, 1};
    float amb[3] = {0.2f, 0.2f, 0.2f};
    float emis[3] = {0, 0, 0};
    float spec[3] = {0.5f, 0.5f, 0.5f};
    float shi = 10;
    float trans = 0;
};

enum class ObjectKind { world, poly, group, light };

// Items made at once whose vertex users are not linked yet (Object::unlinked_blocks).
struct UnlinkedBlock {
    size_t vertices = 0, surfaces = 0;
    // The object's fill (Scene::fill_object) made its surfaces in list order; a block
    // (Scene::add_block_head) put each at the head, so its first made is its last.
    bool in_list_order = false;
};

// An object. Its vertex and surface lists keep the head first: the newest item added with an
// *_add_*_head call is element 0; readers append in file order.
struct Object {
    uint32_t id = 0;  // given by the scene, from 1; never reused
    ObjectKind kind = ObjectKind::poly;
    std::string name;
    std::optional<std::string> data;     // the data field, exact bytes
    std::optional<std::string> texture;  // texture path, '/' separators
    // The folder that a relative texture path starts from: its model file's ("" for the current
    // one). A texture name that Scene::images holds is the image carried there instead.
    std::string texture_folder;
    float texrep[2] = {1, 1};
    float texoff[2] = {0, 0};
    std::optional<float> crease;  // degrees; when absent the scene default applies
    std::optional<int> subdiv;
    std::optional<std::string> url;
    bool hidden = false, locked = false, folded = false;

    std::deque<Vertex *> vertices;
    std::deque<Surface *> surfaces;
    std::vector<Object *> children;
    Object *parent = nullptr;

    uint32_t selected_count = 0;  // selected surfaces of this object
    // Every vertex and corner normal is zero, as new items are. compute_normals keeps this up
    // to date so that it can skip a line-only object's items; clear it if you write normals.
    bool normals_zero = true;
    // Some corner of the object's surfaces may name a vertex of no object or of another one.
    // Until then, giving back a deleted object's surfaces never needs to look at a vertex.
    bool foreign_corners = false;
    // Blocks (Scene::add_block_head, or the object's fill) whose vertex users are not linked
    // yet, oldest first. They head the lists, the newest first: the first `vertices` and
    // `surfaces` items of the newest, then those of the one before. A block's corners name only
    // its own vertices, so those vertices have no other users; Scene::link_users links them
    // when asked.
    std::vector<UnlinkedBlock> unlinked_blocks;
    // Counts the recomputations of the object's normals (compute_normals): triangles cached
    // for its surfaces before the last one copy old normals and are made again.
    uint64_t normals_stamp = 0;

    HostObject *handle() { return reinterpret_cast<HostObject *>(this); }
    static Object *from(HostObject *h) { return reinterpret_cast<Object *>(h); }
};

inline Vertex *vertex_of(HostVertex *v) { return reinterpret_cast<Vertex *>(v); }
inline bool owned_by(const Vertex &v, const Object &o) { return v.owner_id != 0 && v.owner_id == o.id; }
// Object ids start at 1, so a surface in no object (0) is owned by none.
inline bool owned_by(const Surface &s, const Object &o) { return s.owner_id == o.id; }

inline bool users_linked(const Vertex &v) { return v.users.linked(); }
// The users of a vertex whose users are linked, for loops that made sure of that (workers may
// not link): Scene::users_of is the way for everyone else. Throws std::logic_error otherwise.
VertexUsers linked_users_of(const Vertex &v);
inline Surface *surface_of(HostSurface *s) { return reinterpret_cast<Surface *>(s); }
inline Corner *corner_of(HostCorner *c) { return reinterpret_cast<Corner *>(c); }

constexpr float default_crease_degrees = 61.0f;

// One undo step: an object added under a parent.
struct UndoStep {
    std::string name;
    Object *object = nullptr;
    Object *parent = nullptr;
};

// The scene with its world object, materials, undo history and live-object registry.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    Object *world() { return world_; }
    std::vector<Material> materials;
    // Images that a model file carried inside it (a glTF buffer view or data URI), as their
    // encoded PNG or JPEG bytes, by the texture name that objects use for them.
    std::map<std::string, std::string> images;
    // The material that surfaces made through the host interface take (new_surface): 0, the
    // file's first, until the user chooses one (commands/materials.h). A scene without
    // materials gets the default one when such a surface is made, so no surface names a
    // material that the scene lacks.
    uint32_t current_material = 0;
    bool material_chosen = false;  // set once the user chose one, even material 0

    // Items. New items belong to no object until added to one; destroy_object frees an
    // object with everything it owns. An item already in an object is not added again (the
    // calls return false), so no item is ever owned twice. Items that never join an object
    // live until the scene ends.
    Object *new_object(ObjectKind kind = ObjectKind::poly);
    Vertex *new_vertex(float x, float y, float z);
    Surface *new_surface();
    bool add_vertex_head(Object *o, Vertex *v);   // prepend
    bool add_vertex_tail(Object *o, Vertex *v);   // append (readers)
    bool add_surface_head(Object *o, Surface *s);
    bool add_surface_tail(Object *o, Surface *s);
    // Appends a corner; updates the vertex-to-surfaces index and drops cached triangles.
    // Refused (false) when the vertex and the surface belong to different objects.
    bool surface_add_corner(Surface *s, Vertex *v, float u, float v_coord);
    void set_surface_type(Surface *s, uint32_t type);
    // The triangles cached for a surface (topology/triangulate.h makes them), or null when it
    // has none; the scene owns them. A new corner, a new type and the surface's end drop them.
    // Surfaces without triangles (Surface::has_triangles) never look in the table. Main thread
    // only.
    TriangleCache *triangles_of(const Surface &s) const;
    void keep_triangles(Surface &s, std::unique_ptr<TriangleCache> triangles);
    void drop_triangles(Surface &s);
    void reserve_triangles(size_t more);  // room for `more` surfaces' triangles beside those kept
    // Fills an object that has no vertices or surfaces yet from `fill`, on `threads` threads:
    // what the calls above, one item after another in order, would make (object_fill.h), its
    // vertex users linked when first needed, as a block's are. Every ref must name one of the
    // new vertices. False, having done nothing, when the scene is not
    // in a state where that holds (deleted items waiting to be given back, freed items waiting
    // to be taken again): the caller then makes the items one by one. When memory runs out,
    // std::bad_alloc goes up with the object as it was.
    bool fill_object(Object *o, const ObjectFill &fill, int threads);
    // Prepends to an object's lists a block of new vertices and of new surfaces with
    // `block.corners_per_surface` corners each, the items written on `threads` threads: what
    // new_vertex and add_vertex_head for each vertex in order, then new_surface,
    // add_surface_head, surface_add_corner for each corner and set_surface_type for each surface
    // in order would make (object_block.h). Every corner must name one of the block's vertices.
    // Deleted objects' items are given back first, as many as those calls would give back. When
    // memory runs out std::bad_alloc goes up with the object as it was.
    // The block's vertex users are linked only when first needed (Object::unlinked_blocks).
    void add_block_head(Object *o, const ItemBlock &block, int threads);

    // The vertex-to-surfaces index. users_of links the vertex's object first when it has to;
    // link_users links an object's pending blocks, on the calling thread, as the calls would
    // have linked them; anything that changes an object's lists or corners does that first.
    VertexUsers users_of(const Vertex &v);
    void link_users(Object *o);
    size_t live_user_cells() const;  // cells of the index's rings

    // The tree. attach puts an object under a parent (taking it from its old parent) and marks
    // its subtree live when the parent is live; it refuses the world, unknown objects and
    // cycles. Live means: in the world's tree.
    bool attach(Object *parent, Object *child);
    void detach(Object *child);
    void destroy_object(Object *o);  // detaches if needed, forgets undo steps naming it, frees
    bool is_live(const Object *o) const { return live_.count(o) != 0; }
    // The object a vertex or surface belongs to, or null. A deleted object's items still name it.
    Object *owner_of(const Vertex &v) const { return objects_by_id_[v.owner_id]; }
    Object *owner_of(const Surface &s) const { return objects_by_id_[s.owner_id]; }
    // Made by this scene and not yet destroyed, live or detached. Never dereferences `o`.
    // The last object asked about is remembered: building a hair object asks millions of times.
    bool is_known(const Object *o) const {
        if (o != nullptr && o == last_known_) return true;
        if (objects_.count(o) == 0) return false;
        last_known_ = o;
        return true;
    }

    // Undo and redo of named steps. add_undoable_object attaches a detached object under the
    // world and pushes a step; that ends the redo history, and objects only it held are
    // destroyed. undo detaches the last step's object and keeps it for redo; redo re-attaches.
    void add_undoable_object(const std::string &name, Object *o);
    bool undo();
    bool redo();
    const std::vector<UndoStep> &undo_steps() const { return undo_; }
    const std::vector<UndoStep> &redo_steps() const { return redo_; }

    // Selection: whole surfaces, listed in scene order. Only surfaces of live objects count;
    // an undone object's selected surfaces come back with it on redo. Surfaces in no object
    // cannot be selected. Per-object counts let the listing skip unselected objects at once.
    void select_surface(Surface *s, bool on);
    void select_all_polygons();
    void select_none();
    void select_object(Object *o);  // every polygon surface of o and its subtree
    bool nothing_selected() const { return selected_total_ == 0; }
    std::vector<Surface *> selected_surfaces();  // objects depth first, surfaces in list order

    // Depth-first walk of the live tree below (not including) the world.
    template <class F> void for_each_object(F &&f) { walk(world_, f); }

    // Lists handed out to the plug-in are built from pooled cells. In the sanitizer build a
    // cell never freed is reported as a leak when the scene ends.
    HostList *new_cell(void *item);
    void free_cell(HostList *cell);
    void free_list(HostList *list);

    // Deleted objects give their items back lazily: destroy_object only unlinks the object,
    // and each later allocation first returns a few of the dead items to the pools, so a big
    // object costs almost nothing to delete and its memory is reused by what comes next.
    // reclaim_deleted gives back everything at once.
    void reclaim_deleted();
    bool has_deleted_items() const { return !graveyard_.empty(); }

    // Counts for status lines and tests. Items of deleted objects count until reclaimed.
    size_t live_list_cells() const;  // cells handed out by new_cell and not yet freed
    size_t live_vertices() const;
    size_t live_surfaces() const;
    size_t live_corners() const;
    size_t object_count() const { return objects_.size(); }  // the world included
    // The id that the next new object gets: objects made after this call have this id or more.
    uint32_t next_object_id() const { return uint32_t(objects_by_id_.size()); }

private:
    template <class F> static void walk(Object *o, F &f) {
        for (Object *c : o->children) {
            f(c);
            walk(c, f);
        }
    }
    void mark_live(Object *o, bool live);
    // Giving back deleted objects' items (reclaim.cpp).
    void reclaim_some();
    void release_surface(Object *dead, Surface *s);
    void release_vertex(Vertex *v);
    // The vertex-to-surfaces index (vertex_users.cpp).
    void add_user(Vertex *v, Surface *s);
    void append_user(Vertex *v, Surface *s);
    void link_new_users(Surface *s);  // the newest surface of a batch, its corners all new
    void link_block_users(Object *o, size_t vertex_start, size_t surface_start, const UnlinkedBlock &block);
    void remove_user(Vertex *v, Surface *s);
    void release_users(Vertex *v);

    struct Pools;
    std::unique_ptr<Pools> pools_;
    Object *world_ = nullptr;
    std::unordered_set<const Object *> objects_;  // every object made here and not destroyed
    std::vector<Object *> objects_by_id_{nullptr};  // every object ever made, by id
    mutable const Object *last_known_ = nullptr;  // in objects_, or null
    std::unordered_set<const Object *> live_;
    std::vector<UndoStep> undo_, redo_;
    size_t selected_total_ = 0;
    // Destroyed objects whose items wait to be given back; each is freed when it is empty.
    // They stay allocated until then, so no new object takes an address that dead items name.
    std::deque<Object *> graveyard_;
    // Storage of destroyed objects, kept so that their addresses are never reused.
    std::vector<void *> retired_;
    void retire(Object *dead);
    // Cached triangles by surface; never walked, so its order cannot reach any output.
    std::unordered_map<const Surface *, std::unique_ptr<TriangleCache>> triangles_;
    // The surface that the last corner was appended to, and that corner's cell: the plug-in and
    // the readers append to the newest surface, which finds its end here instead of walking.
    const Surface *appended_ = nullptr;
    HostList *appended_tail_ = nullptr;
    HostList *last_corner_cell(const Surface &s) const;
};

}  // namespace zel::host
