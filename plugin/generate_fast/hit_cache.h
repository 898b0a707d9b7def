// Part of scan_surfaces_windowed, which must equal scan_surfaces: the grid hits of triangles from
// one scan to the next. What a triangle's grid walk yields (its grid, its prepared rays and each
// hit in walk order with the ray's row and column coordinates) depends only on the triangle's
// corner positions, its face normal and the grid spacing, so a run that meets a triangle with the
// same values, bit for bit, can take its hits instead of casting the rays again. Duplicates, the
// strand limit, jitter and growth still run per hit.
//
// Generational: a run looks triangles up among the entries of the run before and keeps, for the
// next run, the entries it used or computed; everything older goes. Memory is bounded by one run's
// entries, and by a byte budget past which triangles are scanned as before. Runs mostly meet the
// triangles in the same order, so a lookup first tries the entry after the last one found, and the
// hash table is built only when that fails.
#pragma once

#include "generate/triangle_grid.h"
#include "generate_fast/triangle_rays.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel {

// The exact inputs of a triangle's walk as bit patterns: P1, P2, P3, the face normal, the
// spacing. Bits, so that -0.0 and 0.0, and NaNs of different payloads, are different keys.
struct HitKey {
    static constexpr int word_count = 13;
    uint32_t words[word_count];
};

HitKey make_hit_key(const Vector3 corners[3], const Vector3 &normal, float spacing);

// One grid hit and the coordinates of the ray that made it.
struct CachedHit {
    Vector3 hit;
    float row, column;
};

// A triangle's walk. `planned` is false for a triangle whose grid could not be laid, which
// yields nothing.
struct CachedTriangle {
    HitKey key;
    uint64_t hash;
    bool planned;
    TriangleGrid grid;
    TriangleRays rays;
    uint32_t first_hit, hit_count;  // into the generation's hits
};

class HitCache {
public:
    static constexpr size_t default_budget_bytes = size_t(64) << 20;

    explicit HitCache(size_t budget_bytes = default_budget_bytes) : budget_(budget_bytes) {}

    // A new run: the last run's entries become the ones to look up, older ones go.
    void start_run();

    // The last run's entry for `key`, or nullptr. Stays valid until the next start_run.
    const CachedTriangle *find(const HitKey &key);
    // The same from many threads at once, once prepare_shared_finds() has run (on one thread,
    // after start_run): each caller keeps its own guess, the entry after its last one found (0 to
    // begin with). Of entries with equal keys it may find another than find() would; they hold
    // the same walk.
    void prepare_shared_finds();
    const CachedTriangle *find_shared(const HitKey &key, size_t &guess) const;
    const CachedHit *hits_of(const CachedTriangle &entry) const {
        return previous_.hits.data() + entry.first_hit;
    }

    // Keeps a found entry for the next run, within the budget.
    void keep(const CachedTriangle &entry);

    // A triangle computed in this run: begin, add its hits in walk order, then commit once its
    // walk is complete (or drop it when the walk ended early).
    void begin(const HitKey &key);
    void add(const Vector3 &hit, float row, float column);
    void commit(bool planned, const TriangleGrid &grid, const TriangleRays &rays);
    void drop();

    // Frees everything.
    void clear();

    // What is held: the entries and hits of both generations, for tests and tracing.
    size_t triangles_held() const { return previous_.entries.size() + current_.entries.size(); }
    size_t hits_held() const { return previous_.hits.size() + current_.hits.size(); }
    size_t triangles_kept_for_next_run() const { return current_.entries.size(); }
    size_t bytes_kept_for_next_run() const { return current_.bytes(); }
    // Hits kept by the last run, before the next start_run: about what the next run will find.
    size_t hits_kept_for_next_run() const { return current_.hits.size(); }
    // Triangles of this run whose hits came from the cache.
    size_t reused_this_run() const { return reused_; }

private:
    struct Generation {
        std::vector<CachedTriangle> entries;
        std::vector<CachedHit> hits;
        std::vector<uint32_t> slots;  // open addressing: entry index + 1, 0 when empty

        void build_slots();
        const CachedTriangle *find(const HitKey &key, uint64_t hash) const;
        size_t bytes() const;  // as counted against the budget
        void release();
    };

    bool fits(size_t more_hits) const;

    size_t budget_;
    Generation previous_, current_;
    size_t reused_ = 0;
    size_t next_guess_ = 0;  // the previous generation's entry that the next lookup tries first
    // The triangle being computed.
    bool recording_ = false;
    HitKey pending_key_{};
    uint64_t pending_hash_ = 0;
    size_t pending_first_ = 0;
};

}  // namespace zel
