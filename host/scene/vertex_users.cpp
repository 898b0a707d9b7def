// The vertex-to-surfaces index: adding a surface to a vertex's ring of users, taking it out,
// and giving back a vertex's ring.
#include "scene/vertex_users.h"

#include "scene/scene_pools.h"

namespace zel::host {

// The index lists each surface once per vertex. Whether `s` already uses `v` is answered by
// walking the surface's corners and the vertex's users side by side and stopping at the end of
// the shorter: a fan's centre (many users, few corners) and a long polygon's rim (many corners,
// few users) both stay cheap.
void Scene::add_user(Vertex *v, Surface *s) {
    if (v->first_user == nullptr) {
        v->first_user = s;
        return;
    }
    HostList *newest = v->later_users;
    if ((newest != nullptr ? newest->data : v->first_user) == s) return;  // already the last user
    HostList *corner = s->rec.corners;
    for (auto user = users_of(*v).begin(); corner != nullptr && user != std::default_sentinel;
         ++user, corner = corner->next) {
        // The corner just added is the surface's last; it does not count as a previous use.
        if (corner->next != nullptr && static_cast<HostCorner *>(corner->data)->vertex == &v->rec) return;
        if (*user == s) return;
    }
    HostList *cell = pools_->index_cells.make();
    cell->data = s;
    if (newest != nullptr) {
        cell->next = newest->next;
        newest->next = cell;
    } else {
        cell->next = cell;
    }
    v->later_users = cell;
}

// For surfaces filled many at once and linked in the order they were made, newest last: a
// surface that already uses a vertex is then its newest user, which is all add_user needs to ask.
void Scene::link_new_users(Surface *s) {
    for (HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next) {
        Vertex *v = vertex_of(static_cast<HostCorner *>(cell->data)->vertex);
        if (v->first_user == nullptr) {
            v->first_user = s;
            continue;
        }
        HostList *newest = v->later_users;
        if ((newest != nullptr ? newest->data : v->first_user) == s) continue;
        HostList *user = pools_->index_cells.make();
        user->data = s;
        user->next = newest != nullptr ? newest->next : user;
        if (newest != nullptr) newest->next = user;
        v->later_users = user;
    }
}

void Scene::remove_user(Vertex *v, Surface *s) {
    HostList *newest = v->later_users;
    if (v->first_user == s) {
        // The oldest later user becomes the first.
        if (newest == nullptr) {
            v->first_user = nullptr;
            return;
        }
        HostList *oldest = newest->next;
        v->first_user = static_cast<Surface *>(oldest->data);
        if (oldest == newest)
            v->later_users = nullptr;
        else
            newest->next = oldest->next;
        pools_->index_cells.release(oldest);
        return;
    }
    if (newest == nullptr) return;
    HostList *previous = newest;
    do {
        HostList *cell = previous->next;
        if (cell->data == s) {
            if (cell == previous) {
                v->later_users = nullptr;  // it was the only cell
            } else {
                previous->next = cell->next;
                if (cell == newest) v->later_users = previous;
            }
            pools_->index_cells.release(cell);
            return;
        }
        previous = cell;
    } while (previous != newest);
}

// A vertex going away gives back its ring's cells.
void Scene::release_users(Vertex *v) {
    if (HostList *newest = v->later_users) {
        HostList *cell = newest->next;
        while (cell != newest) {
            HostList *next = cell->next;
            pools_->index_cells.release(cell);
            cell = next;
        }
        pools_->index_cells.release(newest);
    }
}

}  // namespace zel::host
