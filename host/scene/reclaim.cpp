// Giving back the items of deleted objects: destroy_object only unlinks an object and leaves it
// in the graveyard; each later allocation returns a few of its items to the pools
// (reclaim_some), reclaim_deleted returns them all, and an emptied object is retired.
#include "scene/scene.h"

#include "scene/scene_pools.h"
#include "scene/triangle_cache.h"

namespace zel::host {

void Scene::release_surface(Object *dead, Surface *s) {
    drop_triangles(*s);
    if (s == appended_) appended_ = nullptr;
    for (HostList *cell = s->rec.corners; cell != nullptr;) {
        HostList *next = cell->next;
        Vertex *v = vertex_of(static_cast<HostCorner *>(cell->data)->vertex);
        // A loose vertex outlives this surface. A vertex becomes the object's only by joining
        // it, never the other way, so an object that never had a foreign corner has none.
        if (dead->foreign_corners && !owned_by(*v, *dead)) remove_user(v, s);
        pools_->corners.release(corner_cell_of(cell));
        cell = next;
    }
    pools_->surfaces.release(s);
}

void Scene::release_vertex(Vertex *v) {
    release_users(v);
    pools_->vertices.release(v);
}

// A destroyed object's own memory is never handed out again while the scene lives: a plug-in
// may still hold its handle (a preview the user deleted), and object_exists must keep saying
// no for it rather than naming a new object that took the same address. Only the small record
// stays; its contents are destroyed.
void Scene::retire(Object *dead) {
    dead->~Object();
    retired_.push_back(static_cast<void *>(dead));
}

// A few dead items per allocation: more than an allocation takes, so the graveyard empties
// faster than new items fill the pools, and the memory it gives back is reused at once.
void Scene::reclaim_some() {
    constexpr int batch = 2;
    Object *dead = graveyard_.front();
    for (int i = 0; i < batch && !dead->surfaces.empty(); ++i) {
        release_surface(dead, dead->surfaces.back());
        dead->surfaces.pop_back();
    }
    // Vertices only after every surface: a surface's corners still read their vertices.
    for (int i = 0; i < batch && dead->surfaces.empty() && !dead->vertices.empty(); ++i) {
        release_vertex(dead->vertices.back());
        dead->vertices.pop_back();
    }
    if (dead->surfaces.empty() && dead->vertices.empty()) {
        retire(dead);
        graveyard_.pop_front();
    }
}

void Scene::reclaim_deleted() {
    while (!graveyard_.empty()) {
        Object *dead = graveyard_.front();
        for (Surface *s : dead->surfaces) release_surface(dead, s);
        for (Vertex *v : dead->vertices) release_vertex(v);
        retire(dead);
        graveyard_.pop_front();
    }
}

}  // namespace zel::host
