// The scene: items from pools, the object tree, the live-object registry, undo and selection.
// The ring of a vertex's users is vertex_users.cpp; giving back deleted objects' items is
// reclaim.cpp.
#include "scene/scene.h"

#include "scene/scene_pools.h"
#include "scene/triangle_cache.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace zel::host {

// Keeps track of which items and objects exist and which of them count. Vertices and surfaces are
// made loose and join one object for good through owner_id; objects are then attached to and
// detached from the tree. An object is known from new_object until destroy_object, but live only
// while its parent chain reaches the world, and selected_total_ sums selected_count over the live
// ones, so attach and detach correct it through mark_live. Undo and redo only detach and
// re-attach, which leaves an undone object whole.
Scene::Scene() : pools_(std::make_unique<Pools>()) {
    world_ = new_object(ObjectKind::world);
    world_->name = "world";
    live_.insert(world_);
}

Scene::~Scene() {
    // destroy_object takes an object out of objects_ before it enters the graveyard, so no object
    // is deleted twice by these two loops.
    for (const Object *o : objects_) delete o;
    for (const Object *o : graveyard_) delete o;
    // retire already ran the destructor of these objects, so only their raw storage is freed here.
    for (void *shell : retired_) ::operator delete(shell);
    // The pools drop every vertex, surface, corner and cell at once.
}

// ---- items ------------------------------------------------------------------------------

Object *Scene::new_object(ObjectKind kind) {
    // The vector's size is the next id. Slot 0 holds null for "no owner", so the world gets 1 and
    // the last id that passes is 1073741823; a larger one would not fit a surface's 30-bit
    // owner_id.
    if (objects_by_id_.size() > max_object_id) throw std::length_error("too many objects for 30-bit ids");
    Object *o = new Object;
    o->id = uint32_t(objects_by_id_.size());
    o->kind = kind;
    objects_by_id_.push_back(o);
    objects_.insert(o);
    return o;
}

Vertex *Scene::new_vertex(float x, float y, float z) {
    if (!graveyard_.empty()) reclaim_some();
    Vertex *v = pools_->vertices.make();
    v->rec.position = {x, y, z};
    return v;
}

Surface *Scene::new_surface() {
    if (!graveyard_.empty()) reclaim_some();
    return pools_->surfaces.make();
}

bool Scene::add_vertex_head(Object *o, Vertex *v) {
    if (o == nullptr || v == nullptr || v->owner_id != 0) return false;
    link_users(o);  // its blocks stay at the head of the lists
    v->owner_id = o->id;
    o->vertices.push_front(v);
    return true;
}

bool Scene::add_vertex_tail(Object *o, Vertex *v) {
    if (o == nullptr || v == nullptr || v->owner_id != 0) return false;
    link_users(o);
    v->owner_id = o->id;
    o->vertices.push_back(v);
    return true;
}

bool Scene::add_surface_head(Object *o, Surface *s) {
    if (o == nullptr || s == nullptr || s->owner_id != 0) return false;
    link_users(o);
    s->owner_id = o->id;
    // A mark set without need costs an owner test per corner when the surface is released. A
    // missing one would leave a surviving vertex listing a released surface as its user.
    if (s->rec.corners != nullptr) o->foreign_corners = true;  // not worth a look at each corner
    o->surfaces.push_front(s);
    return true;
}

bool Scene::add_surface_tail(Object *o, Surface *s) {
    if (o == nullptr || s == nullptr || s->owner_id != 0) return false;
    link_users(o);
    s->owner_id = o->id;
    if (s->rec.corners != nullptr) o->foreign_corners = true;
    o->surfaces.push_back(s);
    return true;
}

bool Scene::surface_add_corner(Surface *s, Vertex *v, float u, float v_coord) {
    if (s == nullptr || v == nullptr) return false;
    // A corner across objects would dangle once either object is deleted.
    if (s->owner_id != 0 && v->owner_id != 0 && v->owner_id != s->owner_id) return false;
    // The reverse case, a surface still in no object, needs no mark here: add_surface_head and
    // add_surface_tail set it when a surface arrives with corners.
    if (s->owner_id != 0 && v->owner_id == 0) owner_of(*s)->foreign_corners = true;
    // The new user goes after the ones the calls made before.
    if (!users_linked(*v)) link_users(owner_of(*v));
    link_users(owner_of(*s));
    if (!graveyard_.empty()) reclaim_some();
    appended_tail_ = append_corner(*s, last_corner_cell(*s), *pools_->corners.make(), &v->rec, u, v_coord);
    appended_ = s;
    ++s->corner_total;
    // The record's count is 16 bits wide and stops at its top: with 70000 corners it reads 65535
    // while corner_total holds 70000. A plain cast would turn 65536 into 0.
    s->rec.corner_count = uint16_t(std::min<uint32_t>(s->corner_total, 0xFFFF));
    add_user(v, s);
    if (s->has_triangles) drop_triangles(*s);
    return true;
}

// The newest surface's end is remembered; any other surface walks its list (corners are only
// ever appended, and only a surface's release takes them away, which forgets it here).
HostList *Scene::last_corner_cell(const Surface &s) const {
    if (&s == appended_) return appended_tail_;
    // Null comes back only for a surface without corners, where the new cell becomes the head of
    // the list.
    HostList *cell = s.rec.corners;
    while (cell != nullptr && cell->next != nullptr) cell = cell->next;
    return cell;
}

void Scene::set_surface_type(Surface *s, uint32_t type) {
    if (s == nullptr) return;
    // Only the low four bits change: flags 0x30 (smooth, two-sided) with type 2 become 0x32, and
    // higher bits of the type passed in are dropped.
    s->flags = (s->flags & ~surface_type_mask) | (type & surface_type_mask);
    if (s->has_triangles) drop_triangles(*s);
}

TriangleCache *Scene::triangles_of(const Surface &s) const {
    if (!s.has_triangles) return nullptr;
    // The lookup is not checked, so has_triangles must be set only while the table holds an entry.
    // keep_triangles therefore stores the entry before it sets the mark.
    return triangles_.find(&s)->second.get();
}

void Scene::keep_triangles(Surface &s, std::unique_ptr<TriangleCache> triangles) {
    triangles_[&s] = std::move(triangles);
    s.has_triangles = 1;
}

void Scene::reserve_triangles(size_t more) { triangles_.reserve(triangles_.size() + more); }

void Scene::drop_triangles(Surface &s) {
    if (!s.has_triangles) return;
    triangles_.erase(&s);
    s.has_triangles = 0;
}

// ---- the tree ---------------------------------------------------------------------------

bool Scene::attach(Object *parent, Object *child) {
    if (parent == nullptr || child == nullptr || child == world_) return false;
    if (!is_known(parent) || !is_known(child)) return false;
    // The walk starts at the parent itself, so attaching an object to itself is refused too.
    for (Object *p = parent; p != nullptr; p = p->parent)
        if (p == child) return false;  // would make a cycle
    // Comes after every refusal, so a refused call leaves the tree as it was. It also takes the
    // subtree out of the live set, so that mark_live below counts its selection once.
    if (child->parent != nullptr) detach(child);
    parent->children.push_back(child);
    child->parent = parent;
    if (is_live(parent)) mark_live(child, true);
    return true;
}

void Scene::detach(Object *child) {
    if (child == nullptr || child->parent == nullptr) return;
    auto &siblings = child->parent->children;
    auto at = std::find(siblings.begin(), siblings.end(), child);
    if (at != siblings.end()) siblings.erase(at);
    child->parent = nullptr;
    if (is_live(child)) mark_live(child, false);
}

// Call this only when the state really changes: a second call with the same value would add or
// subtract each selected_count again.
void Scene::mark_live(Object *o, bool live) {
    if (live) {
        live_.insert(o);
        selected_total_ += o->selected_count;
    } else {
        live_.erase(o);
        selected_total_ -= o->selected_count;
    }
    for (Object *c : o->children) mark_live(c, live);
}

void Scene::destroy_object(Object *o) {
    if (o == nullptr || o == world_ || !is_known(o)) return;
    // Must come first: mark_live needs the children and selected counts, which the loop below
    // clears, to take the whole subtree out of live_ and selected_total_.
    detach(o);

    std::vector<Object *> doomed{o};
    // Goes by index because the vector grows during the loop; each object found has its own
    // children appended in turn.
    for (size_t i = 0; i < doomed.size(); ++i)
        for (Object *c : doomed[i]->children) doomed.push_back(c);
    std::unordered_set<const Object *> doomed_set(doomed.begin(), doomed.end());

    auto names_doomed = [&](const UndoStep &step) {
        return doomed_set.count(step.object) != 0 || doomed_set.count(step.parent) != 0;
    };
    std::erase_if(undo_, names_doomed);
    std::erase_if(redo_, names_doomed);

    // is_known trusts this pointer without looking in objects_, so it would go on accepting a
    // destroyed object.
    last_known_ = nullptr;
    for (Object *d : doomed) {
        objects_.erase(d);
        d->children.clear();
        d->parent = nullptr;
        d->selected_count = 0;
        // Nothing may ask for a deleted object's vertex users: its blocks are never linked.
        std::vector<UnlinkedBlock>().swap(d->unlinked_blocks);
        if (d->surfaces.empty() && d->vertices.empty())
            retire(d);
        else
            graveyard_.push_back(d);
    }
}

// ---- undo -------------------------------------------------------------------------------

void Scene::add_undoable_object(const std::string &name, Object *o) {
    if (o == nullptr || o == world_ || !is_known(o) || o->parent != nullptr) return;
    if (!attach(world_, o)) return;
    undo_.push_back({name, o, world_});
    // A new step ends the redo history; objects that only it still held are gone for good.
    std::vector<UndoStep> dropped;
    // Emptied first because destroy_object erases steps from redo_, which must not happen under
    // the loop.
    dropped.swap(redo_);
    // An earlier pass may have destroyed this object already, hence is_known. One that has a
    // parent is in use again, as when an undone object is itself the one being added, and stays.
    for (const UndoStep &step : dropped)
        if (is_known(step.object) && step.object->parent == nullptr) destroy_object(step.object);
}

bool Scene::undo() {
    if (undo_.empty()) return false;
    UndoStep step = undo_.back();
    undo_.pop_back();
    detach(step.object);
    redo_.push_back(step);
    return true;
}

bool Scene::redo() {
    if (redo_.empty()) return false;
    UndoStep step = redo_.back();
    redo_.pop_back();
    attach(is_known(step.parent) ? step.parent : world_, step.object);
    undo_.push_back(step);
    return true;
}

// ---- selection --------------------------------------------------------------------------

void Scene::select_surface(Surface *s, bool on) {
    // Leaving when nothing changes keeps the counts exact, since each surface then adds or
    // subtracts one at most once per change.
    if (s == nullptr || s->owner_id == 0 || bool(s->selected) == on) return;
    s->selected = on;
    Object *o = owner_of(*s);
    if (on) {
        ++o->selected_count;
        // With three surfaces selected in a detached object the total stays put; attaching it
        // under a live parent adds the three.
        if (is_live(o)) ++selected_total_;
    } else {
        --o->selected_count;
        if (is_live(o)) --selected_total_;
    }
}

void Scene::select_all_polygons() {
    auto select_polygons = [this](Object *o) {
        for (Surface *s : o->surfaces)
            if (s->is_polygon()) select_surface(s, true);
    };
    select_polygons(world_);
    for_each_object(select_polygons);
}

// Reaches live objects only: an undone object keeps its selection and brings it back on redo.
void Scene::select_none() {
    auto clear = [this](Object *o) {
        if (o->selected_count == 0) return;
        for (Surface *s : o->surfaces) select_surface(s, false);
    };
    clear(world_);
    for_each_object(clear);
}

void Scene::select_object(Object *o) {
    if (o == nullptr || !is_known(o)) return;
    auto select_polygons = [this](Object *c) {
        for (Surface *s : c->surfaces)
            if (s->is_polygon()) select_surface(s, true);
    };
    // walk visits only what lies below o, so o is handled first. Surfaces already selected
    // elsewhere stay selected.
    select_polygons(o);
    walk(o, select_polygons);
}

std::vector<Surface *> Scene::selected_surfaces() {
    std::vector<Surface *> out;
    if (selected_total_ == 0) return out;
    auto collect = [&out](Object *o) {
        if (o->selected_count == 0) return;  // large unselected objects cost one test
        for (Surface *s : o->surfaces)
            if (s->selected) out.push_back(s);
    };
    collect(world_);
    for_each_object(collect);
    return out;
}

// ---- lists ------------------------------------------------------------------------------

HostList *Scene::new_cell(void *item) {
    if (!graveyard_.empty()) reclaim_some();
    HostList *cell = pools_->handed_out_cells.make();
    cell->data = item;
    cell->next = nullptr;
    return cell;
}

void Scene::free_cell(HostList *cell) { pools_->handed_out_cells.release(cell); }

void Scene::free_list(HostList *list) {
    while (list != nullptr) {
        // Read before the release, which may overwrite the cell or delete it. Only cells are given
        // back; the items they point to are untouched.
        HostList *next = list->next;
        free_cell(list);
        list = next;
    }
}

size_t Scene::live_list_cells() const { return pools_->handed_out_cells.live(); }
size_t Scene::live_vertices() const { return pools_->vertices.live(); }
size_t Scene::live_surfaces() const { return pools_->surfaces.live(); }
size_t Scene::live_corners() const { return pools_->corners.live(); }

}  // namespace zel::host
