// Face, corner and vertex normals of one object.
#include "topology/normals.h"

#include "topology/newell.h"

#include "scene/item_range.h"
#include "threads/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <numbers>
#include <vector>

namespace zel::host {

namespace {

bool shades(const Surface &s) { return s.is_polygon() && s.corner_total >= 3; }

// A flat polygon's corners, or those of a polygon without a normal, take its face normal
// whatever their vertices' other surfaces are, so they are written with the face normal itself,
// while its corners are at hand.
bool corners_take_face_normal(const Surface &s) {
    const HostPoint3 &own = s.rec.normal;
    return shades(s) && (!s.smooth() || (own.x == 0 && own.y == 0 && own.z == 0));
}

void set_corner_normals(Surface &s, const HostPoint3 &normal) {
    for (HostList *cell = s.rec.corners; cell != nullptr; cell = cell->next)
        static_cast<HostCorner *>(cell->data)->normal = normal;
}

HostPoint3 face_normal(const Surface &s) {
    if (!shades(s)) return {0, 0, 0};
    Normal3d n;
    for (HostList *cell = s.rec.corners; cell != nullptr; cell = cell->next) {
        const HostList *next = cell->next != nullptr ? cell->next : s.rec.corners;
        newell_add(n, static_cast<HostCorner *>(cell->data)->vertex->position,
                   static_cast<HostCorner *>(next->data)->vertex->position);
    }
    return unit_or_zero(n);
}

double dot(const HostPoint3 &a, const HostPoint3 &b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

void add(Normal3d &sum, const HostPoint3 &n) {
    sum.x += n.x;
    sum.y += n.y;
    sum.z += n.z;
}

}  // namespace

double crease_degrees(const Object &object) {
    double crease = object.crease.value_or(default_crease_degrees);
    if (std::isnan(crease)) return default_crease_degrees;
    return std::clamp(crease, 0.0, 180.0);  // every angle between normals is within 180
}

double crease_cosine(const Object &object) { return std::cos(crease_degrees(object) * std::numbers::pi / 180.0); }

namespace {

// The rules, on the users of a vertex from the index or from a block's own (below), which
// list the same surfaces in the same order.
template <class Users>
HostPoint3 smooth_sum(const Object &object, const Surface &s, const Users &users, double cos_crease) {
    const HostPoint3 &own = s.rec.normal;
    Normal3d sum;
    for (const Surface *user : users) {
        if (!owned_by(*user, object) || !shades(*user)) continue;
        const HostPoint3 &other = user->rec.normal;
        if (other.x == 0 && other.y == 0 && other.z == 0) continue;
        if (user == &s || dot(own, other) >= cos_crease) add(sum, other);
    }
    return unit_or_zero(sum);
}

struct Shading {
    const Object &object;
    double cos_crease;
    bool group_test;
    double cos_half;
    bool corners_written;  // every surface is a flat polygon: its corners came with its face normal
};

// Sets the vertex normal, and says whether the vertex's polygons make one crease group: every
// smooth corner at this vertex then takes all of its polygons, which is the vertex's own sum.
// Found once here instead of once per corner, so a vertex shared by many polygons (a pole, a
// fan's centre) stays linear.
template <class Users> bool vertex_normal(const Shading &shading, Vertex &v, const Users &users) {
    Normal3d sum;
    for (const Surface *user : users) {
        if (owned_by(*user, shading.object) && shades(*user)) add(sum, user->rec.normal);
    }
    v.rec.normal = unit_or_zero(sum);

    double len = length(sum);
    if (!shading.group_test || !(len > 1e-30) || !std::isfinite(len)) return false;
    for (const Surface *user : users) {
        if (!owned_by(*user, shading.object) || !shades(*user)) continue;
        const HostPoint3 &n = user->rec.normal;
        if (n.x == 0 && n.y == 0 && n.z == 0) continue;
        double d = (double(n.x) * sum.x + double(n.y) * sum.y + double(n.z) * sum.z) / len;
        if (!(d >= shading.cos_half)) return false;
    }
    return true;
}

// The corner normals of a surface (those of a flat polygon came with its face normal);
// `grouped` and `users` of a vertex of its corners.
template <class Grouped, class UsersOf>
void corner_normals(const Shading &shading, Surface &s, const Grouped &grouped, const UsersOf &users) {
    if (corners_take_face_normal(s)) return;
    bool smooth = s.smooth() && shades(s);
    const HostPoint3 &own = s.rec.normal;
    bool flat_own = own.x == 0 && own.y == 0 && own.z == 0;
    for (HostList *cell = s.rec.corners; cell != nullptr; cell = cell->next) {
        HostCorner *corner = static_cast<HostCorner *>(cell->data);
        if (!smooth || flat_own) {
            corner->normal = own;
            continue;
        }
        const Vertex &v = *vertex_of(corner->vertex);
        corner->normal = grouped(v) ? v.rec.normal : smooth_sum(shading.object, s, users(v), shading.cos_crease);
    }
}

}  // namespace

HostPoint3 smooth_corner_normal(const Object &object, const Surface &s, const Vertex &v, double cos_crease) {
    return smooth_sum(object, s, linked_users_of(v), cos_crease);
}

namespace {

// Items per chunk of the parallel loops: a few hundred microseconds of work each.
constexpr size_t surfaces_per_chunk = 2048;
constexpr size_t vertices_per_chunk = 4096;

// A block's surfaces by the order they were made, read from the object's list.
class MadeOrder {
public:
    MadeOrder(const std::deque<Surface *> &list, size_t start, const UnlinkedBlock &block)
        : list_(list), start_(start), count_(block.surfaces), in_list_order_(block.in_list_order) {}
    size_t size() const { return count_; }
    Surface *operator[](size_t made) const { return list_[start_ + (in_list_order_ ? made : count_ - 1 - made)]; }

private:
    const std::deque<Surface *> &list_;
    size_t start_, count_;
    bool in_list_order_;
};

// The users of one vertex of a block, from the block's own index: creation numbers of its
// surfaces, oldest first.
template <class Index> class BlockUsers {
public:
    class iterator {
    public:
        iterator(const Index *at, const MadeOrder *made) : at_(at), made_(made) {}
        const Surface *operator*() const { return (*made_)[*at_]; }
        iterator &operator++() {
            ++at_;
            return *this;
        }
        bool operator!=(const iterator &other) const { return at_ != other.at_; }

    private:
        const Index *at_;
        const MadeOrder *made_;
    };
    BlockUsers(const Index *begin, const Index *end, const MadeOrder &made) : begin_(begin), end_(end), made_(&made) {}
    iterator begin() const { return {begin_, made_}; }
    iterator end() const { return {end_, made_}; }

private:
    const Index *begin_, *end_;
    const MadeOrder *made_;
};

// The normals of a block whose users are not linked (Object::unlinked_blocks), without linking
// them: the users the links would give are found from the block alone, whose corners name only
// its vertices, in an index that lives for this call. Each vertex's users are counted, placed
// and then sorted into the order their surfaces were made, a surface naming a vertex twice
// being one user, which is the order of the links. The vertices' scratch holds their place in
// the block meanwhile; nothing else reads it. Index holds a count of the block's corners.
template <class Index>
void block_normals(const Shading &shading, Object &object, size_t vertex_start, const MadeOrder &made,
                   size_t vertex_count, int threads) {
    const size_t surface_count = made.size();
    // The arrays are left unset where they are made, so that their pages are first touched by
    // the threads that write them.
    const std::unique_ptr<Index[]> count = std::make_unique_for_overwrite<Index[]>(vertex_count);
    parallel_for(vertex_count, vertices_per_chunk, threads, [&](size_t begin, size_t end) {
        size_t i = begin;
        for_each_in(object.vertices, vertex_start + begin, vertex_start + end,
                    [&](Vertex *v) { v->index = uint32_t(i++); });
        std::fill(count.get() + begin, count.get() + end, Index(0));
    });

    // Corners per vertex, then where each vertex's users start.
    auto for_each_corner = [&](size_t begin, size_t end, auto &&f) {
        for (size_t i = begin; i < end; ++i)
            for (HostList *cell = made[i]->rec.corners; cell != nullptr; cell = cell->next)
                f(Index(i), vertex_of(static_cast<HostCorner *>(cell->data)->vertex)->index);
    };
    parallel_for(surface_count, surfaces_per_chunk, threads, [&](size_t begin, size_t end) {
        for_each_corner(begin, end, [&](Index, uint32_t v) {
            std::atomic_ref<Index>(count[v]).fetch_add(1, std::memory_order_relaxed);
        });
    });
    const std::unique_ptr<Index[]> start = std::make_unique_for_overwrite<Index[]>(vertex_count + 1);
    std::vector<Index> chunk_start(chunk_count(vertex_count, vertices_per_chunk) + 1, 0);
    parallel_for(vertex_count, vertices_per_chunk, threads, [&](size_t begin, size_t end) {
        Index sum = 0;
        for (size_t v = begin; v < end; ++v) sum += count[v];
        chunk_start[begin / vertices_per_chunk + 1] = sum;
    });
    for (size_t c = 1; c < chunk_start.size(); ++c) chunk_start[c] += chunk_start[c - 1];
    start[0] = 0;
    parallel_for(vertex_count, vertices_per_chunk, threads, [&](size_t begin, size_t end) {
        Index sum = chunk_start[begin / vertices_per_chunk];
        for (size_t v = begin; v < end; ++v) start[v + 1] = sum += count[v];
    });
    const std::unique_ptr<Index[]> users = std::make_unique_for_overwrite<Index[]>(start[vertex_count]);
    parallel_for(surface_count, surfaces_per_chunk, threads, [&](size_t begin, size_t end) {
        for_each_corner(begin, end, [&](Index s, uint32_t v) {
            users[start[v] + std::atomic_ref<Index>(count[v]).fetch_sub(1, std::memory_order_relaxed) - 1] = s;
        });
    });

    // Each vertex's users in order, its normal, and whether it makes one crease group; count
    // then holds how many users it has.
    const std::unique_ptr<uint8_t[]> grouped = std::make_unique_for_overwrite<uint8_t[]>(vertex_count);
    parallel_for(vertex_count, vertices_per_chunk, threads, [&](size_t begin, size_t end) {
        size_t v = begin;
        for_each_in(object.vertices, vertex_start + begin, vertex_start + end, [&](Vertex *vertex) {
            Index *first = users.get() + start[v], *last = users.get() + start[v + 1];
            std::sort(first, last);
            count[v] = Index(std::unique(first, last) - first);
            grouped[v] = vertex_normal(shading, *vertex, BlockUsers<Index>(first, first + count[v], made));
            ++v;
        });
    });
    if (shading.corners_written) return;
    parallel_for(surface_count, surfaces_per_chunk, threads, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            corner_normals(
                shading, *made[i], [&](const Vertex &v) { return grouped[v.index] != 0; },
                [&](const Vertex &v) {
                    const Index *first = users.get() + start[v.index];
                    return BlockUsers<Index>(first, first + count[v.index], made);
                });
    });
}

// A block's normals with an index as narrow as its corners allow (a reader's object may be of
// any size).
void block_normals(const Shading &shading, Object &object, size_t vertex_start, size_t surface_start,
                   const UnlinkedBlock &block, int threads) {
    const size_t surface_count = block.surfaces;
    const MadeOrder made(object.surfaces, surface_start, block);
    std::vector<size_t> corners_of(chunk_count(surface_count, surfaces_per_chunk), 0);
    parallel_for(surface_count, surfaces_per_chunk, threads, [&](size_t begin, size_t end) {
        size_t corners = 0;
        for_each_in(object.surfaces, surface_start + begin, surface_start + end,
                    [&](const Surface *s) { corners += s->corner_total; });
        corners_of[begin / surfaces_per_chunk] = corners;
    });
    size_t corners = 0;
    for (size_t n : corners_of) corners += n;
    if (std::max(corners, surface_count) <= UINT32_MAX)
        block_normals<uint32_t>(shading, object, vertex_start, made, block.vertices, threads);
    else
        block_normals<uint64_t>(shading, object, vertex_start, made, block.vertices, threads);
}

}  // namespace

void compute_normals(Object &object) { compute_normals(object, run_thread_count()); }

// Every loop writes only its own items' normals and reads what an earlier loop finished, so the
// chunks of one loop never touch each other's results, and every thread count gives the same
// bits. The counts are whole numbers, summed in any order.
void compute_normals(Object &object, int threads) {
    ++object.normals_stamp;  // cached triangles copy the normals: they are made again
    // Faces first: corner and vertex normals are sums of them.
    const size_t surface_count = object.surfaces.size();
    std::vector<size_t> shading_of(chunk_count(surface_count, surfaces_per_chunk), 0);
    std::vector<size_t> smooth_of(shading_of.size(), 0);
    parallel_for(surface_count, surfaces_per_chunk, threads, [&](size_t begin, size_t end) {
        size_t shading = 0, smooth_shading = 0;
        for_each_in(object.surfaces, begin, end, [&](Surface *s) {
            s->rec.normal = face_normal(*s);
            shading += shades(*s) ? 1 : 0;
            smooth_shading += shades(*s) && s->smooth() ? 1 : 0;
            if (corners_take_face_normal(*s)) set_corner_normals(*s, s->rec.normal);
        });
        shading_of[begin / surfaces_per_chunk] = shading;
        smooth_of[begin / surfaces_per_chunk] = smooth_shading;
    });
    size_t shading = 0, smooth_shading = 0;
    for (size_t n : shading_of) shading += n;
    for (size_t n : smooth_of) smooth_shading += n;

    // Only lines (hair): every normal is zero, and no vertex needs its users looked at. A new
    // hair object's items are zero already, so a million strands cost one pass over surfaces.
    if (shading == 0) {
        if (!object.normals_zero) {
            parallel_for(object.vertices.size(), vertices_per_chunk, threads, [&](size_t begin, size_t end) {
                for_each_in(object.vertices, begin, end, [](Vertex *v) { v->rec.normal = {0, 0, 0}; });
            });
            parallel_for(surface_count, surfaces_per_chunk, threads, [&](size_t begin, size_t end) {
                for_each_in(object.surfaces, begin, end, [](Surface *s) {
                    for (HostList *cell = s->rec.corners; cell != nullptr; cell = cell->next)
                        static_cast<HostCorner *>(cell->data)->normal = {0, 0, 0};
                });
            });
            object.normals_zero = true;
        }
        return;
    }
    object.normals_zero = false;

    double crease = crease_degrees(object);
    double radians = crease * std::numbers::pi / 180.0;
    double cos_crease = std::cos(radians);
    // Polygons within half the crease of their mean direction are pairwise within the crease.
    // The margin keeps that true after rounding of float normals; tiny creases skip the test,
    // and so do objects without smooth polygons (flat tubes), where no corner reads the mark.
    constexpr double margin = 1e-3;
    bool group_test = crease >= 1.0 && smooth_shading != 0;
    double cos_half = std::cos(radians / 2 - margin);

    const Shading rules{object, cos_crease, group_test, cos_half, smooth_shading == 0 && shading == surface_count};

    // The blocks whose users are not linked head the lists; the rest is read from the index.
    size_t block_vertices = 0, block_surfaces = 0;
    for (const UnlinkedBlock &b : object.unlinked_blocks) {
        block_vertices += b.vertices;
        block_surfaces += b.surfaces;
    }
    const size_t vertex_count = object.vertices.size();
    parallel_for(vertex_count - block_vertices, vertices_per_chunk, threads, [&](size_t begin, size_t end) {
        for_each_in(object.vertices, block_vertices + begin, block_vertices + end,
                    [&](Vertex *v) { v->one_crease_group = vertex_normal(rules, *v, linked_users_of(*v)); });
    });
    // Only the object's own vertices were marked above.
    auto grouped = [&](const Vertex &v) { return owned_by(v, object) && v.one_crease_group; };
    auto users = [](const Vertex &v) { return linked_users_of(v); };
    if (!rules.corners_written) {
        parallel_for(surface_count - block_surfaces, surfaces_per_chunk, threads, [&](size_t begin, size_t end) {
            for_each_in(object.surfaces, block_surfaces + begin, block_surfaces + end,
                        [&](Surface *s) { corner_normals(rules, *s, grouped, users); });
        });
    }

    size_t vertex_start = block_vertices, surface_start = block_surfaces;
    for (const UnlinkedBlock &b : object.unlinked_blocks) {
        vertex_start -= b.vertices;
        surface_start -= b.surfaces;
        block_normals(rules, object, vertex_start, surface_start, b, threads);
    }
}

}  // namespace zel::host
