// The duplicate index: the duplicate search of the plain walk, answered from a hash of root
// cells instead of a walk over every strand made so far.
#pragma once

#include "generate/duplicates.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zel {

struct HairSettings;

// Answers exactly what find_duplicate_strand answers, for every input. Roots are filed by the
// cube of side cell_width that holds them; a search probes the cubes that a box twice the
// tolerance around the point touches, keeps the candidates that the walk's own tests accept,
// and returns the oldest. The neighbour list comes from the host through the same calls, in
// the same order, as the walk makes them, but only when a matching root needs it.
//
// Where cells cannot be computed the walk itself answers: for a point within reach of a
// coordinate beyond indexable_limit, and for the rest of the run once memory for the index
// has run out or the scan is done. Strands must be added in list order, each once.
class DuplicateIndex final : public DuplicateSearch {
public:
    // Thirty-two tolerances wide: a search reaches into a second cell on an axis one time in
    // sixteen, and a cell holds a few roots at a million strands per square unit.
    static constexpr double cell_width = 32.0 * double(near_zero);
    // Coordinates up to this size (in both signs) have cells; cell numbers then fit 42 bits.
    static constexpr double indexable_limit = 1099511627776.0 * cell_width;  // 2^40 cells

    explicit DuplicateIndex(const HairSettings &settings);
    ~DuplicateIndex() override;
    DuplicateIndex(const DuplicateIndex &) = delete;
    DuplicateIndex &operator=(const DuplicateIndex &) = delete;

    Strand *find(HostVertex *vertex1, HostVertex *vertex2, HostVertex *vertex3,
                 const Vector3 &point) override;
    void added(Strand *strand) override;
    // Lets go of the cells; later searches are answered by the walk.
    void scan_done() override { give_up(); }

    // For tests: whether searches still use the cells, and how many strands are filed in them.
    bool indexing() const { return !exhausted_; }
    size_t filed_count() const { return filed_; }

private:
    struct Entry;
    struct Slot;
    struct Cell {
        int64_t x, y, z;
        bool operator==(const Cell &) const = default;
    };

    Entry &entry(uint32_t index);
    bool file(Strand *strand);
    uint32_t *chain_head(const Cell &cell, bool insert);
    void grow_slots();
    void give_up();

    const HairSettings &settings_;
    std::vector<std::unique_ptr<Entry[]>> chunks_;  // entries in list order, never moved
    uint32_t entry_count_ = 0;
    std::vector<Slot> slots_;  // open addressing, a power of two long
    size_t used_slots_ = 0;
    size_t filed_ = 0;
    bool exhausted_ = false;
};

}  // namespace zel
