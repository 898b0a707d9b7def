// The scan in stages, on worker threads where nothing depends on the order.
#include "generate_fast/surface_scan_parallel.h"

#include "generate/scan_stages.h"
#include "generate_fast/duplicate_search_indexed.h"
#include "generate_fast/grid_walk_windowed.h"
#include "generate_fast/hit_cache.h"
#include "generate_fast/root_draws.h"
#include "generate_fast/root_table.h"
#include "generate_fast/surface_scan_windowed.h"
#include "memory/big_blocks.h"
#include "memory/prefault.h"
#include "settings/hair_settings.h"
#include "threads/parallel_for.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace zel {

namespace {

constexpr size_t tasks_per_chunk = 256;

// A triangle of the block with its grid: its own, or that of the cache's entry for it.
struct BlockTriangle {
    ScanTriangle triangle;
    const CachedTriangle *cached = nullptr;
    HitKey key;  // when the run uses the cache
    bool planned = false;
    TriangleGrid grid;
    TriangleRays rays;

    const TriangleGrid &walk_grid() const { return cached != nullptr ? cached->grid : grid; }
    const TriangleRays &walk_rays() const { return cached != nullptr ? cached->rays : rays; }
};

// A piece of a triangle's walk: all of it, or a band of its rows.
struct WalkTask {
    uint32_t triangle;
    int32_t first_row, last_row;
    uint64_t cost;  // rays, or cached hits, plus one
};

// A grid hit, the coordinates of the ray that made it, and its triangle in the block.
struct FoundHit {
    Vector3 hit;
    float row, column;
    uint32_t triangle;
};

// A hit's number and that of one of its candidate duplicates.
using CandidatePair = std::pair<uint32_t, uint32_t>;

// The tasks of one piece of work, their hits in walk order, and the candidate pairs that its
// hits met.
struct HitChunk {
    size_t first_task = 0, end_task = 0;
    std::vector<FoundHit> hits;
    std::vector<uint32_t> task_end;  // per task: the end of its hits
    uint32_t first_number = 0;  // the scan-wide number of its first hit
    std::vector<CandidatePair> pairs;
    bool searched_all = true;  // every hit's pairs were found as it was filed
};

class ParallelScan {
public:
    ParallelScan(HairSettings &settings, Random &random, int threads, HitCache *hits,
                 const ParallelScanSizes &sizes, RootTable *kept_table)
        : settings_(settings), random_(random), threads_(threads), cache_(hits), sizes_(sizes),
          draws_(settings), counter_(settings.maximum_strands) {
        if (!settings.remove_duplicates) return;
        if (kept_table != nullptr) {
            kept_table->reset(settings.strands_per_unit);
            table_ = kept_table;
        } else {
            table_ = &own_table_.emplace(settings.strands_per_unit);
        }
    }

    ScanOutcome run(HostList *surfaces);

private:
    HostList *read_block(HostList *cell);
    void make_block_resident(HostList *cell);
    void plan_block();
    void make_tasks();
    uint64_t wave_budget() const;
    bool run_wave(size_t first_task, size_t end_task);
    void find_hits(std::vector<HitChunk> &chunks);
    void find_candidates(std::vector<HitChunk> &chunks, uint32_t hit_count);
    void take_hits(std::vector<HitChunk> &chunks);
    void grow();
    void record_in_cache(const std::vector<HitChunk> &chunks);
    bool stopped() const { return counter_.passed() || out_of_memory_; }

    HairSettings &settings_;
    Random &random_;
    const int threads_;
    HitCache *cache_;
    const ParallelScanSizes sizes_;
    const RootDraws draws_;
    std::optional<RootTable> own_table_;
    RootTable *table_ = nullptr;  // with duplicate removal: own_table_ or the caller's

    std::vector<BlockTriangle> block_;
    const BlockTriangle *resident_in_ = nullptr;  // block_'s room whose first items
    size_t resident_ = 0;                         // were made resident
    std::vector<WalkTask> tasks_;
    std::vector<const FoundHit *> accepted_;  // the wave's accepted hits, in creation order
    std::vector<void *> records_;             // the memory of their strands
    std::vector<CandidatePair> candidates_;  // of the wave, by hit number
    size_t store_blocks_ = 0;  // the strand store's blocks before the wave's strands
    StrandCounter counter_;
    bool out_of_memory_ = false;
    // Where a wave's hits stopped being taken: the chunk (the wave's chunk count when they did
    // not) and the hit in it.
    size_t stop_chunk_ = 0, stop_hit_ = 0;
};

ScanOutcome ParallelScan::run(HostList *surfaces) {
    HostList *cell = surfaces;
    while (cell != nullptr && !out_of_memory_ && !counter_.passed()) {
        cell = read_block(cell);
        plan_block();
        make_tasks();
        for (size_t first = 0; first < tasks_.size();) {
            // A wave: tasks in order until their cost reaches the budget.
            const uint64_t budget = wave_budget();
            uint64_t cost = 0;
            size_t end = first;
            while (end < tasks_.size() && cost < budget) cost += tasks_[end++].cost;
            if (!run_wave(first, end)) break;
            first = end;
        }
    }
    return scan_outcome(out_of_memory_, counter_);
}

// The triangles of the next surfaces, read on the main thread in the plain scan's order, until
// the block is full; returns the first surface not read.
HostList *ParallelScan::read_block(HostList *cell) {
    block_.clear();
    block_.reserve(sizes_.block_triangles);
    make_block_resident(cell);
    while (cell != nullptr && block_.size() < sizes_.block_triangles) {
        const SurfaceTriangles triangles(static_cast<HostSurface *>(cell->data));
        triangles.read([&](const ScanTriangle &triangle) {
            BlockTriangle b;
            b.triangle = triangle;
            block_.push_back(b);
            return true;
        });
        cell = cell->next;
    }
    return cell;
}

// The block's memory is fresh at first: as much of it as the surfaces left fill when each gives
// one triangle (a polygon gives one or more) is made resident on the threads, so that the main
// thread reading the triangles does not wait for its pages one by one (about 1,800 of them on
// 20,480 triangles).
void ParallelScan::make_block_resident(HostList *cell) {
    if (block_.data() != resident_in_) resident_ = 0;  // grown for a surface of many triangles
    resident_in_ = block_.data();
    size_t wanted = 0;
    for (; cell != nullptr && wanted < block_.capacity(); cell = cell->next) ++wanted;
    if (wanted <= resident_) return;
    make_resident({{block_.data() + resident_, block_.data() + wanted}}, threads_);
    resident_ = wanted;
}

// Each triangle's grid and prepared rays, or its entry in the cache.
void ParallelScan::plan_block() {
    if (cache_ != nullptr) cache_->prepare_shared_finds();
    const float strands_per_unit = settings_.strands_per_unit;
    const float spacing = grid_spacing(strands_per_unit);
    parallel_for(block_.size(), 256, threads_, [&](size_t begin, size_t end) {
        size_t guess = 0;
        for (size_t i = begin; i < end; ++i) {
            BlockTriangle &b = block_[i];
            if (cache_ != nullptr) {
                b.key = make_hit_key(b.triangle.position, b.triangle.normal, spacing);
                b.cached = cache_->find_shared(b.key, guess);
                if (b.cached != nullptr) continue;
            }
            b.planned = plan_triangle_rays(b.triangle, strands_per_unit, b.grid, b.rays);
        }
    });
}

// One task per triangle, or bands of rows of about chunk_rays rays for larger grids.
void ParallelScan::make_tasks() {
    tasks_.clear();
    for (uint32_t i = 0; i < block_.size(); ++i) {
        const BlockTriangle &b = block_[i];
        const TriangleGrid &grid = b.walk_grid();
        if (b.cached != nullptr || !b.planned || grid.rows < 0 || grid.columns < 0) {
            const uint64_t hits = b.cached != nullptr ? b.cached->hit_count : 0;
            tasks_.push_back({i, 0, grid.rows, hits + 1});
            continue;
        }
        const uint64_t per_row = uint64_t(grid.columns) + 1;
        const uint64_t rows_per_task = std::max<uint64_t>(1, sizes_.chunk_rays / per_row);
        for (int64_t first = 0; first <= grid.rows; first += int64_t(rows_per_task)) {
            const int64_t last = std::min<int64_t>(grid.rows, first + int64_t(rows_per_task) - 1);
            tasks_.push_back({i, int32_t(first), int32_t(last), uint64_t(last - first + 1) * per_row + 1});
        }
    }
}

// Rays to walk before the hits are taken: a wave's worth, or a few times what the strand limit
// leaves, so that a run near its limit walks little past it.
uint64_t ParallelScan::wave_budget() const {
    const uint64_t wanted = std::max<uint64_t>(4 * counter_.left(), sizes_.chunk_rays);
    return std::min(sizes_.wave_rays, wanted);
}

bool ParallelScan::run_wave(size_t first_task, size_t end_task) {
    // Pieces of work of about chunk_rays each, and of a few hundred tasks at most: triangles
    // whose hits come from the cache cost little each, but not nothing.
    std::vector<HitChunk> chunks;
    for (size_t t = first_task; t < end_task;) {
        HitChunk chunk;
        chunk.first_task = t;
        uint64_t cost = 0;
        while (t < end_task && cost < sizes_.chunk_rays && t - chunk.first_task < tasks_per_chunk)
            cost += tasks_[t++].cost;
        chunk.end_task = t;
        chunks.push_back(std::move(chunk));
    }

    find_hits(chunks);
    uint32_t hit_count = 0;
    const size_t numbered = table_ ? table_->size() : 0;
    for (HitChunk &chunk : chunks) {
        if (chunk.hits.size() > 0xFFFFFFFFu - numbered - hit_count) throw std::bad_alloc();
        chunk.first_number = uint32_t(numbered + hit_count);
        hit_count += uint32_t(chunk.hits.size());
    }
    candidates_.clear();
    if (table_) find_candidates(chunks, hit_count);
    take_hits(chunks);
    grow();
    if (cache_ != nullptr) record_in_cache(chunks);
    return !stopped();
}

// Every task's hits, in walk order.
void ParallelScan::find_hits(std::vector<HitChunk> &chunks) {
    parallel_for(chunks.size(), 1, threads_, [&](size_t begin, size_t end) {
        GridWindows windows;
        for (size_t k = begin; k < end; ++k) {
            HitChunk &chunk = chunks[k];
            chunk.task_end.reserve(chunk.end_task - chunk.first_task);
            for (size_t t = chunk.first_task; t < chunk.end_task; ++t) {
                const WalkTask &task = tasks_[t];
                const BlockTriangle &b = block_[task.triangle];
                if (b.cached != nullptr) {
                    const CachedHit *cached = cache_->hits_of(*b.cached);
                    if (b.cached->planned)
                        for (uint32_t i = 0; i < b.cached->hit_count; ++i)
                            chunk.hits.push_back(
                                {cached[i].hit, cached[i].row, cached[i].column, task.triangle});
                } else if (b.planned) {
                    const TriangleGrid &grid = b.grid;
                    const TriangleRays &rays = b.rays;
                    cast_triangle_rays_windowed_rows(
                        grid, rays, windows, task.first_row, task.last_row, PreparedCast{rays},
                        [&](const Vector3 &origin, const Vector3 &hit) {
                            chunk.hits.push_back({hit, axis_component(origin, grid.row_axis),
                                                  axis_component(origin, grid.column_axis),
                                                  task.triangle});
                            return true;
                        });
                }
                chunk.task_end.push_back(uint32_t(chunk.hits.size()));
            }
        }
    });
}

// Every hit filed by its root, with the candidate duplicates that it meets; then the wave's
// candidates by hit number.
void ParallelScan::find_candidates(std::vector<HitChunk> &chunks, uint32_t hit_count) {
    RootTable &table = *table_;
    table.start_batch(hit_count, threads_);
    parallel_for(chunks.size(), 1, threads_, [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) {
            HitChunk &chunk = chunks[k];
            const auto pair = [&](uint32_t later, uint32_t earlier) {
                chunk.pairs.emplace_back(later, earlier);
            };
            for (size_t i = 0; i < chunk.hits.size(); ++i) {
                const FoundHit &h = chunk.hits[i];
                chunk.searched_all &= table.file(chunk.first_number + uint32_t(i), h.hit,
                                                 block_[h.triangle].triangle.surface, pair);
            }
        }
    });
    // A hit whose search must look at every hit: all of them are searched again, now that
    // every one is filed.
    const bool again = std::any_of(chunks.begin(), chunks.end(),
                                   [](const HitChunk &chunk) { return !chunk.searched_all; });
    if (again) {
        parallel_for(chunks.size(), 1, threads_, [&](size_t begin, size_t end) {
            for (size_t k = begin; k < end; ++k) {
                HitChunk &chunk = chunks[k];
                chunk.pairs.clear();
                for (uint32_t i = 0; i < chunk.hits.size(); ++i) {
                    const uint32_t number = chunk.first_number + i;
                    table.candidates(number, [&](uint32_t c) { chunk.pairs.emplace_back(number, c); });
                }
            }
        });
    }
    candidates_.clear();
    for (HitChunk &chunk : chunks) {
        candidates_.insert(candidates_.end(), chunk.pairs.begin(), chunk.pairs.end());
        std::vector<CandidatePair>().swap(chunk.pairs);
    }
    std::sort(candidates_.begin(), candidates_.end());
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
}

// The hits in creation order: duplicates, the strand counter and its limit, and memory for each
// strand. Main thread.
void ParallelScan::take_hits(std::vector<HitChunk> &chunks) {
    accepted_.clear();
    records_.clear();
    size_t hit_count = 0;
    for (const HitChunk &chunk : chunks) hit_count += chunk.hits.size();
    reserve_resident(accepted_, hit_count, threads_);
    reserve_resident(records_, hit_count, threads_);
    stop_chunk_ = chunks.size();
    stop_hit_ = 0;

    // Duplicates and the limit.
    size_t next_candidate = 0;
    std::vector<uint32_t> candidates;
    for (size_t k = 0; k < chunks.size() && !counter_.passed(); ++k) {
        const HitChunk &chunk = chunks[k];
        for (size_t i = 0; i < chunk.hits.size(); ++i) {
            const FoundHit &h = chunk.hits[i];
            const uint32_t number = chunk.first_number + uint32_t(i);
            // Only a hit with candidate strands can be a duplicate.
            const HitVerdict verdict = decide_hit(table_ != nullptr, counter_, [&] {
                if (next_candidate == candidates_.size() ||
                    candidates_[next_candidate].first != number)
                    return false;
                candidates.clear();
                for (; next_candidate < candidates_.size() &&
                       candidates_[next_candidate].first == number;
                     ++next_candidate)
                    candidates.push_back(candidates_[next_candidate].second);
                const ScanTriangle &t = block_[h.triangle].triangle;
                return is_duplicate(*table_, candidates.data(), candidates.size(), t.vertex[0],
                                    t.vertex[1], t.vertex[2]);
            });
            if (verdict == HitVerdict::duplicate) continue;
            if (verdict == HitVerdict::limit_passed) {
                stop_chunk_ = k;
                stop_hit_ = i;
                break;
            }
            if (table_) table_->accept(number);
            accepted_.push_back(&h);
        }
    }

    // The memory of every accepted strand, in creation order. Where it runs out, the scan
    // ends at that strand, as it would have before any later hit was looked at.
    store_blocks_ = settings_.strand_list.store.block_count();
    records_.resize(accepted_.size());  // within the capacity: no fresh memory
    const size_t taken = settings_.strand_list.take_records(
        static_cast<uint16_t>(settings_.segments), accepted_.size(), records_.data());
    if (taken < accepted_.size()) {
        const FoundHit *missing = accepted_[taken];
        out_of_memory_ = true;
        for (size_t k = 0; k < chunks.size(); ++k) {
            const FoundHit *first = chunks[k].hits.data();
            if (missing >= first && missing < first + chunks[k].hits.size()) {
                stop_chunk_ = k;
                stop_hit_ = size_t(missing - first);
            }
        }
        accepted_.resize(taken);
        records_.resize(taken);
    }
}

// The accepted strands made, placed and grown, each run of them from the generator jumped ahead
// to its first draw, and appended to the list; the run's generator then stands past their draws.
void ParallelScan::grow() {
    const std::vector<const FoundHit *> &accepted = accepted_;
    if (accepted.empty()) return;
    const size_t per_chunk = sizes_.strands_per_chunk;
    const size_t chunk_total = chunk_count(accepted.size(), per_chunk);
    // Where the draws of each run of strands begin.
    std::vector<Random> starts;
    starts.reserve(chunk_total);
    if (draws_.fixed()) {
        for (size_t c = 0; c < chunk_total; ++c) {
            Random start = random_;
            start.skip(uint64_t(c) * per_chunk * draws_.per_root());
            starts.push_back(start);
        }
        random_.skip(uint64_t(accepted.size()) * draws_.per_root());
    } else {
        for (size_t j = 0; j < accepted.size(); ++j) {
            if (j % per_chunk == 0) starts.push_back(random_);
            draws_.skip(random_);
        }
    }

    // The store's new big blocks resident, a block per thread.
    const StrandStore &store = settings_.strand_list.store;
    std::vector<std::pair<void *, void *>> fresh;
    for (size_t i = store_blocks_; i < store.block_count(); ++i)
        if (void *block = store.big_block(i))
            fresh.emplace_back(block, static_cast<std::byte *>(block) + big_block_size);
    make_resident(fresh, threads_);

    const uint16_t segments = static_cast<uint16_t>(settings_.segments);
    const HairSettings &settings = settings_;
    parallel_for(accepted.size(), per_chunk, threads_, [&](size_t begin, size_t end) {
        Random random = starts[begin / per_chunk];
        for (size_t j = begin; j < end; ++j) {
            const FoundHit &h = *accepted[j];
            const BlockTriangle &b = block_[h.triangle];
            const TriangleGrid &grid = b.walk_grid();
            const TriangleRays &rays = b.walk_rays();
            Strand *strand = StrandList::make_in(records_[j], segments);
            const PreparedCast cast{rays};
            place_and_grow_strand(settings, b.triangle, grid, cast,
                                  ray_origin(grid, h.row, h.column), h.hit, *strand, random);
            strand->next = j + 1 < accepted.size() ? static_cast<Strand *>(records_[j + 1]) : nullptr;
        }
    });
    settings_.strand_list.append_linked(records_.data(), records_.size());
}

// The wave's triangles into the cache, as the windowed scan keeps them: a cached one kept, a
// walked one recorded once all its hits are known, and the one the scan stopped in dropped.
void ParallelScan::record_in_cache(const std::vector<HitChunk> &chunks) {
    for (size_t k = 0; k < chunks.size() && k <= stop_chunk_; ++k) {
        const HitChunk &chunk = chunks[k];
        uint32_t hit = 0;
        for (size_t t = chunk.first_task; t < chunk.end_task; ++t) {
            const WalkTask &task = tasks_[t];
            const BlockTriangle &b = block_[task.triangle];
            const uint32_t task_end = chunk.task_end[t - chunk.first_task];
            const bool first_band = task.first_row == 0;
            const bool last_band = task.last_row >= b.walk_grid().rows;
            const bool stops_here = k == stop_chunk_ && stop_hit_ < task_end;
            if (b.cached != nullptr) {
                if (first_band) cache_->keep(*b.cached);
            } else {
                if (first_band) cache_->begin(b.key);
                const uint32_t end = stops_here ? uint32_t(stop_hit_) : task_end;
                for (; hit < end; ++hit)
                    cache_->add(chunk.hits[hit].hit, chunk.hits[hit].row, chunk.hits[hit].column);
                if (stops_here)
                    cache_->drop();
                else if (last_band)
                    cache_->commit(b.planned, b.grid, b.rays);
            }
            hit = task_end;
            if (stops_here) return;
        }
    }
}

}  // namespace

ScanOutcome scan_surfaces_parallel(HairSettings &settings, HostList *surfaces, Random &random,
                                   int threads, HitCache *hits, const ParallelScanSizes &sizes,
                                   RootTable *roots) {
    const auto windowed = [&] {
        if (!settings.remove_duplicates) {
            DuplicateSearch duplicates(settings);
            return scan_surfaces_windowed(settings, surfaces, random, duplicates, hits);
        }
        DuplicateSearchIndexed duplicates(settings);
        return scan_surfaces_windowed(settings, surfaces, random, duplicates, hits);
    };
    if (settings.verbosity != 0) return windowed();

    const Random seeded = random;
    try {
        if (hits != nullptr) hits->start_run();
        return ParallelScan(settings, random, threads, hits, sizes, roots).run(surfaces);
    } catch (const std::bad_alloc &) {
    }
    // What the stages made goes, and the windowed scan starts again from the seeded generator.
    settings.strand_list.free_all();
    random = seeded;
    if (hits != nullptr) hits->clear();
    return windowed();
}

}  // namespace zel
