// Triangulation of surfaces: the triangle itself, a fan for convex polygons, ear clipping for
// the rest.
#include "topology/triangulate.h"

#include "topology/convexity.h"
#include "topology/newell.h"
#include "scene/triangle_cache.h"
#include "threads/parallel_for.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <type_traits>
#include <utility>
#include <vector>

namespace zel::host {

namespace {

using Triangle = std::array<size_t, 3>;

// The corners projected on the plane of the Newell normal, in a basis whose third axis is the
// normal: the polygon winds counter-clockwise in these coordinates.
void project(const std::vector<const HostPoint3 *> &points, const Normal3d &n, std::vector<Point2> &out) {
    double len = length(n);
    double nx = n.x / len, ny = n.y / len, nz = n.z / len;
    // u: perpendicular to the normal, built from the axis least aligned with it.
    double ax = 0, ay = 0, az = 0;
    if (std::fabs(nx) <= std::fabs(ny) && std::fabs(nx) <= std::fabs(nz))
        ax = 1;
    else if (std::fabs(ny) <= std::fabs(nz))
        ay = 1;
    else
        az = 1;
    double ux = ny * az - nz * ay, uy = nz * ax - nx * az, uz = nx * ay - ny * ax;
    double ul = std::sqrt(ux * ux + uy * uy + uz * uz);
    ux /= ul, uy /= ul, uz /= ul;
    double vx = ny * uz - nz * uy, vy = nz * ux - nx * uz, vz = nx * uy - ny * ux;
    out.clear();
    for (const HostPoint3 *p : points)
        out.push_back({ux * p->x + uy * p->y + uz * p->z, vx * p->x + vy * p->y + vz * p->z});
}

// Planar within a small fraction of the polygon's size.
bool is_planar(const std::vector<const HostPoint3 *> &points, const Normal3d &n) {
    double len = length(n);
    double nx = n.x / len, ny = n.y / len, nz = n.z / len;
    double lo[3] = {points[0]->x, points[0]->y, points[0]->z};
    double hi[3] = {lo[0], lo[1], lo[2]};
    for (const HostPoint3 *p : points) {
        double c[3] = {p->x, p->y, p->z};
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    }
    double size = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                            (hi[2] - lo[2]) * (hi[2] - lo[2]));
    double d0 = nx * points[0]->x + ny * points[0]->y + nz * points[0]->z;
    for (const HostPoint3 *p : points)
        if (std::fabs(nx * p->x + ny * p->y + nz * p->z - d0) > 1e-6 * size) return false;
    return true;
}

bool same_point(const Point2 &a, const Point2 &b) { return a.x == b.x && a.y == b.y; }

bool inside_or_on(const Point2 &p, const Point2 &a, const Point2 &b, const Point2 &c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Ear clipping on a counter-clockwise polygon. The search for the next ear starts after the
// last one clipped, so a convex polygon comes out as the fan from its first corner. When no
// ear is found (a self-crossing polygon or rounding), the current corner is clipped anyway, so
// every polygon gives n - 2 triangles.
std::vector<Triangle> ear_clip(const std::vector<Point2> &p) {
    std::vector<size_t> ring(p.size());
    for (size_t i = 0; i < ring.size(); ++i) ring[i] = i;
    std::vector<Triangle> out;
    size_t at = 1;
    size_t misses = 0;
    while (ring.size() > 3) {
        size_t n = ring.size();
        at %= n;
        size_t ia = ring[(at + n - 1) % n], ib = ring[at], ic = ring[(at + 1) % n];
        bool ear = cross(p[ia], p[ib], p[ic]) > 0;
        for (size_t k = 0; ear && k < n; ++k) {
            size_t r = ring[k];
            if (r == ia || r == ib || r == ic) continue;
            if (same_point(p[r], p[ia]) || same_point(p[r], p[ib]) || same_point(p[r], p[ic])) continue;
            if (inside_or_on(p[r], p[ia], p[ib], p[ic])) ear = false;
        }
        if (ear || misses >= n) {
            out.push_back({ia, ib, ic});
            ring.erase(ring.begin() + std::ptrdiff_t(at));
            misses = 0;
        } else {
            ++at;
            ++misses;
        }
    }
    out.push_back({ring[0], ring[1], ring[2]});
    return out;
}

// The triangles into `out`; `flat` is scratch, kept by the caller so that a walk over millions
// of quads allocates nothing.
void triangles_of(const std::vector<const HostPoint3 *> &points, std::vector<Triangle> &out, std::vector<Point2> &flat) {
    out.clear();
    size_t n = points.size();
    if (n == 3) {
        out.push_back({0, 1, 2});
        return;
    }
    Normal3d normal;
    for (size_t i = 0; i < n; ++i) newell_add(normal, *points[i], *points[(i + 1) % n]);
    double len = length(normal);
    if (!(len > 1e-30) || !std::isfinite(len)) return;  // no plane, no area
    project(points, normal, flat);
    // Most quads of a model (every quad of a tube) are convex: they skip the angles.
    if (is_planar(points, normal) && (surely_convex_quad(flat) || is_convex(flat))) {
        for (size_t i = 1; i + 1 < n; ++i) out.push_back({0, i, i + 1});
        return;
    }
    out = ear_clip(flat);
}

const TriangleCache empty_cache;

}  // namespace

bool is_convex(const std::vector<Point2> &p) {
    size_t n = p.size();
    double turning = 0;
    for (size_t i = 0; i < n; ++i) {
        const Point2 &a = p[(i + n - 1) % n], &b = p[i], &c = p[(i + 1) % n];
        // Rounding may tip a straight corner slightly clockwise; that still counts as straight.
        double ab = std::hypot(b.x - a.x, b.y - a.y), bc = std::hypot(c.x - b.x, c.y - b.y);
        if (cross(a, b, c) < -1e-9 * ab * bc) return false;
        double in = std::atan2(b.y - a.y, b.x - a.x), out = std::atan2(c.y - b.y, c.x - b.x);
        double turn = out - in;
        while (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
        while (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
        turning += turn;
    }
    return turning < 3 * std::numbers::pi;
}


void surface_triangle_corners(const Surface &surface, std::vector<const HostCorner *> &corners,
                              std::vector<uint32_t> &out) {
    corners.clear();
    if (!surface.is_polygon() || surface.corner_total < 3) return;
    for (HostList *cell = surface.rec.corners; cell != nullptr; cell = cell->next)
        corners.push_back(static_cast<const HostCorner *>(cell->data));
    if (corners.size() == 3) {  // most surfaces: no plane to find
        out.insert(out.end(), {0u, 1u, 2u});
        return;
    }
    thread_local std::vector<const HostPoint3 *> points;
    thread_local std::vector<Point2> flat;
    thread_local std::vector<Triangle> found;
    points.clear();
    for (const HostCorner *c : corners) points.push_back(&c->vertex->position);
    triangles_of(points, found, flat);
    for (const Triangle &t : found) out.insert(out.end(), {uint32_t(t[0]), uint32_t(t[1]), uint32_t(t[2])});
}

namespace {

// The corners of a polygon of three or more corners in list order, and its triangles as indices
// into them. Reads the surface, its corners and their vertices and writes nothing else, so that
// surfaces of one scene can be triangulated on several threads at once.
void find_triangles(const Surface &surface, std::vector<const HostCorner *> &corners, std::vector<Triangle> &found) {
    thread_local std::vector<const HostPoint3 *> points;
    thread_local std::vector<Point2> flat;
    corners.clear();
    for (HostList *cell = surface.rec.corners; cell != nullptr; cell = cell->next)
        corners.push_back(static_cast<const HostCorner *>(cell->data));
    found.clear();
    if (corners.size() == 3) {  // most surfaces: no plane to find
        found.push_back({0, 1, 2});
        return;
    }
    points.clear();
    for (const HostCorner *c : corners) points.push_back(&c->vertex->position);
    triangles_of(points, found, flat);
}

// Writes the records of `found` at `out` (raw memory for found.size() records).
void write_triangles(const Surface &surface, const std::vector<const HostCorner *> &corners,
                     const std::vector<Triangle> &found, TriangleRecord *out) {
    for (size_t t = 0; t < found.size(); ++t) {
        TriangleRecord &r = *new (out + t) TriangleRecord;
        for (size_t k = 0; k < 3; ++k) {
            r.corners[k] = *corners[found[t][k]];
            r.cells[k].data = &r.corners[k];
            r.cells[k].next = k < 2 ? &r.cells[k + 1] : nullptr;
        }
        r.rec.corners = &r.cells[0];
        r.rec.corner_count = 3;
        r.rec.line_mark = 0;
        r.rec.normal = surface.rec.normal;
    }
}

uint64_t owner_stamp(const Scene &scene, const Surface &surface) {
    const Object *owner = scene.owner_of(surface);
    return owner != nullptr ? owner->normals_stamp : 0;
}

bool has_triangles(const Surface &surface) { return surface.is_polygon() && surface.corner_total >= 3; }

bool cached(const Scene &scene, const Surface &surface, uint64_t stamp) {
    const TriangleCache *cache = scene.triangles_of(surface);
    return cache != nullptr && cache->normals_stamp == stamp;
}

}  // namespace

const TriangleCache &triangulate(Scene &scene, Surface &surface) {
    const uint64_t stamp = owner_stamp(scene, surface);
    if (cached(scene, surface, stamp)) return *scene.triangles_of(surface);
    if (!has_triangles(surface)) return empty_cache;
    thread_local std::vector<const HostCorner *> corners;
    thread_local std::vector<Triangle> found;
    find_triangles(surface, corners, found);
    auto cache = std::make_unique<TriangleCache>();
    cache->count = found.size();
    cache->normals_stamp = stamp;
    cache->storage = new TriangleStorage(found.size());
    cache->storage->users = 1;
    cache->triangles = cache->storage->records;
    write_triangles(surface, corners, found, cache->triangles);
    const TriangleCache &made = *cache;
    scene.keep_triangles(surface, std::move(cache));
    return made;
}

// The triangles of all wanted surfaces go into one array, in list order (the order they will
// be read in), written on the threads: first each polygon of more than three corners is
// triangulated, to know where each surface's records start, then every record is written.
void triangulate_ahead(Scene &scene, const std::vector<Surface *> &surfaces, int threads) {
    constexpr size_t chunk = 1024;
    std::vector<Surface *> wanted;
    std::vector<uint64_t> stamps;
    std::vector<size_t> first;  // where each wanted surface's records start, and the end
    std::vector<std::unique_ptr<TriangleCache>> made;
    try {
        wanted.reserve(surfaces.size());
        stamps.reserve(surfaces.size());
        bool all_triangles = true;
        for (Surface *surface : surfaces) {
            if (surface->has_triangles || !has_triangles(*surface)) continue;
            wanted.push_back(surface);
            stamps.push_back(owner_stamp(scene, *surface));
            all_triangles = all_triangles && surface->corner_total == 3;
        }
        if (wanted.empty()) return;
        first.assign(wanted.size() + 1, 1);
        if (!all_triangles) {
            parallel_for(wanted.size(), chunk, threads, [&](size_t begin, size_t end) {
                thread_local std::vector<const HostCorner *> corners;
                thread_local std::vector<Triangle> found;
                for (size_t i = begin; i < end; ++i) {
                    if (wanted[i]->corner_total == 3) continue;
                    find_triangles(*wanted[i], corners, found);
                    first[i + 1] = found.size();
                }
            });
        }
        first[0] = 0;
        for (size_t i = 0; i < wanted.size(); ++i) first[i + 1] += first[i];

        auto storage = std::make_unique<TriangleStorage>(first.back());
        made.resize(wanted.size());
        auto share = [&] {  // the caches made own the storage from here on
            for (const auto &cache : made) storage->users += cache != nullptr;
            if (storage->users > 0) (void)storage.release();
        };
        try {
            parallel_for(wanted.size(), chunk, threads, [&](size_t begin, size_t end) {
                thread_local std::vector<const HostCorner *> corners;
                thread_local std::vector<Triangle> found;
                for (size_t i = begin; i < end; ++i) {
                    find_triangles(*wanted[i], corners, found);
                    write_triangles(*wanted[i], corners, found, storage->records + first[i]);
                    auto cache = std::make_unique<TriangleCache>();
                    cache->count = found.size();
                    cache->normals_stamp = stamps[i];
                    cache->storage = storage.get();
                    cache->triangles = storage->records + first[i];
                    made[i] = std::move(cache);
                }
            });
        } catch (...) {
            share();
            throw;
        }
        share();
        scene.keep_triangles(wanted, made);
    } catch (const std::bad_alloc &) {
        // What was kept stays; the rest is made when it is first asked for.
    }
}

}  // namespace zel::host
