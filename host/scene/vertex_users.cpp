// The vertex-to-surfaces index: adding a surface to a vertex's users, taking it out, giving back
// a vertex's ring, and linking the users of blocks when they are first needed.
#include "scene/vertex_users.h"

#include "scene/scene_pools.h"

#include <iterator>
#include <stdexcept>

namespace zel::host {

namespace {
alignas(8) char not_linked_mark;  // aligned, so that its address is no ring's tag
}  // namespace

uintptr_t UsersWord::not_linked_bits() { return reinterpret_cast<uintptr_t>(&not_linked_mark); }

VertexUsers linked_users_of(const Vertex &v) {
    if (!users_linked(v)) throw std::logic_error("the users of a block's vertex were read before they were linked");
    return VertexUsers(v.users);
}

VertexUsers Scene::users_of(const Vertex &v) {
    if (!users_linked(v)) {
        if (Object *owner = owner_of(v)) link_users(owner);
        // A deleted object's blocks are never linked: nothing may ask for their users.
        if (!users_linked(v)) return VertexUsers(UsersWord());
    }
    return VertexUsers(v.users);
}

// Oldest block first, each surface in the order it was made: the order of the calls that the
// blocks stand for. Blocks share no vertices, so each is linked on its own.
void Scene::link_users(Object *o) {
    if (o == nullptr || o->unlinked_blocks.empty()) return;
    size_t vertex_start = 0, surface_start = 0;
    for (const UnlinkedBlock &b : o->unlinked_blocks) {
        vertex_start += b.vertices;
        surface_start += b.surfaces;
    }
    size_t linked = 0;
    try {
        for (const UnlinkedBlock &b : o->unlinked_blocks) {
            vertex_start -= b.vertices;
            surface_start -= b.surfaces;
            link_block_users(o, vertex_start, surface_start, b);
            ++linked;
        }
    } catch (...) {
        o->unlinked_blocks.erase(o->unlinked_blocks.begin(), o->unlinked_blocks.begin() + std::ptrdiff_t(linked));
        throw;
    }
    o->unlinked_blocks.clear();
}

// All or nothing: short of cells, the block's vertices are left unlinked as they were.
void Scene::link_block_users(Object *o, size_t vertex_start, size_t surface_start, const UnlinkedBlock &block) {
    const auto first_vertex = o->vertices.begin() + std::ptrdiff_t(vertex_start);
    const auto last_vertex = first_vertex + std::ptrdiff_t(block.vertices);
    for (auto it = first_vertex; it != last_vertex; ++it) (*it)->users.clear();
    const auto first_surface = o->surfaces.begin() + std::ptrdiff_t(surface_start);
    const auto last_surface = first_surface + std::ptrdiff_t(block.surfaces);
    try {
        if (block.in_list_order)
            for (auto it = first_surface; it != last_surface; ++it) link_new_users(*it);
        else
            for (auto it = last_surface; it != first_surface;) link_new_users(*--it);
    } catch (...) {
        for (auto it = first_vertex; it != last_vertex; ++it) {
            release_users(*it);
            (*it)->users.mark_not_linked();
        }
        throw;
    }
}

size_t Scene::live_user_cells() const { return pools_->index_cells.live(); }

namespace {

// The newest user of a vertex that has one.
Surface *newest_user(const UsersWord &users) {
    return users.is_ring() ? static_cast<Surface *>(users.ring()->data) : users.one();
}

}  // namespace

// Appends `s` to the users of `v`, which has at least one other: the one user and `s` become a
// ring of two, or `s` a new cell after the ring's newest.
void Scene::append_user(Vertex *v, Surface *s) {
    if (!v->users.is_ring()) {
        HostList *first = pools_->index_cells.make();
        HostList *second;
        try {
            second = pools_->index_cells.make();
        } catch (...) {
            pools_->index_cells.release(first);
            throw;
        }
        first->data = v->users.one();
        second->data = s;
        first->next = second;
        second->next = first;
        v->users.set_ring(second);
        return;
    }
    HostList *newest = v->users.ring();
    HostList *cell = pools_->index_cells.make();
    cell->data = s;
    cell->next = newest->next;
    newest->next = cell;
    v->users.set_ring(cell);
}

// The index lists each surface once per vertex. Whether `s` already uses `v` is answered by
// walking the surface's corners and the vertex's users side by side and stopping at the end of
// the shorter: a fan's centre (many users, few corners) and a long polygon's rim (many corners,
// few users) both stay cheap.
void Scene::add_user(Vertex *v, Surface *s) {
    if (v->users.empty()) {
        v->users.set_one(s);
        return;
    }
    if (newest_user(v->users) == s) return;  // already the last user
    HostList *corner = s->rec.corners;
    for (auto user = linked_users_of(*v).begin(); corner != nullptr && user != std::default_sentinel;
         ++user, corner = corner->next) {
        // The corner just added is the surface's last; it does not count as a previous use.
        if (corner->next != nullptr && static_cast<HostCorner *>(corner->data)->vertex == &v->rec) return;
        if (*user == s) return;
    }
    append_user(v, s);
}

// For surfaces filled many at once and linked in the order they were made, newest last: a
// surface that already uses a vertex is then its newest user, which is all add_user needs to ask.
void Scene::link_new_users(Surface *s) {
    for (HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next) {
        Vertex *v = vertex_of(static_cast<HostCorner *>(cell->data)->vertex);
        if (v->users.empty())
            v->users.set_one(s);
        else if (newest_user(v->users) != s)
            append_user(v, s);
    }
}

// The others keep their order; a ring left with one user becomes that user.
void Scene::remove_user(Vertex *v, Surface *s) {
    if (!v->users.is_ring()) {
        if (!v->users.empty() && v->users.one() == s) v->users.clear();
        return;
    }
    HostList *newest = v->users.ring();
    HostList *previous = newest;
    do {
        HostList *cell = previous->next;
        if (cell->data == s) {
            previous->next = cell->next;
            if (cell == newest) newest = previous;
            pools_->index_cells.release(cell);
            if (newest->next == newest) {
                v->users.set_one(static_cast<Surface *>(newest->data));
                pools_->index_cells.release(newest);
            } else {
                v->users.set_ring(newest);
            }
            return;
        }
        previous = cell;
    } while (previous != newest);
}

// A vertex going away gives back its ring's cells.
void Scene::release_users(Vertex *v) {
    if (!v->users.is_ring()) return;
    HostList *newest = v->users.ring();
    HostList *cell = newest->next;
    while (cell != newest) {
        HostList *next = cell->next;
        pools_->index_cells.release(cell);
        cell = next;
    }
    pools_->index_cells.release(newest);
    v->users.clear();
}

}  // namespace zel::host
