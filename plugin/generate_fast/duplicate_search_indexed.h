// Must equal find_duplicate_strand (generate/duplicates.h): the duplicate search of the plain
// walk, answered from an index, a map of root cells, instead of a walk over every strand made
// so far.
#pragma once

#include "generate/duplicates.h"
#include "generate_fast/cell_map.h"
#include "generate_fast/root_cells.h"

#include <cstdint>
#include <vector>

namespace zel {

struct HairSettings;

// Answers exactly what find_duplicate_strand answers, for every input. Roots are filed by the
// cube of side cell_width() that holds them; a search probes the cubes that a box twice the
// tolerance around the point touches, keeps the candidates that the walk's own tests accept,
// and returns the oldest. The neighbour list comes from the host through the same calls, in
// the same order, as the walk makes them, but only when a matching root needs it.
//
// Where cells cannot be computed the walk itself answers: for a point within reach of a
// coordinate beyond indexable_limit, and for the rest of the run once memory for the index
// has run out or the scan is done. Strands must be added in list order, each once.
// The memory of an index kept from one run to the next, as realtime previews do: the first
// blocks of entries and of the cell map, resident, so that a run of small scans maps and faults
// in no fresh pages. One index at a time uses it.
class DuplicateIndexMemory {
public:
    DuplicateIndexMemory() = default;
    ~DuplicateIndexMemory() { release(); }
    DuplicateIndexMemory(const DuplicateIndexMemory &) = delete;
    DuplicateIndexMemory &operator=(const DuplicateIndexMemory &) = delete;

    // Gives all of it back.
    void release();

private:
    friend class DuplicateSearchIndexed;
    CellMap cells_;                    // empty between runs
    std::vector<void *> entry_blocks_;
};

class DuplicateSearchIndexed final : public DuplicateSearch {
public:
    static constexpr double smallest_cell_width = RootCells::smallest_width;
    static constexpr double indexable_limit = RootCells::indexable_limit;

    // Cells are about half the grid spacing of the settings wide (a power of two times the
    // smallest width), so that the roots of one triangle lie two cells apart and a brick of the
    // cell map holds a patch of a few dozen of them at any density.
    // With `kept`, the index works in that memory and leaves it there, emptied, when it lets go.
    explicit DuplicateSearchIndexed(const HairSettings &settings,
                                    DuplicateIndexMemory *kept = nullptr);
    ~DuplicateSearchIndexed() override;
    DuplicateSearchIndexed(const DuplicateSearchIndexed &) = delete;
    DuplicateSearchIndexed &operator=(const DuplicateSearchIndexed &) = delete;

    Strand *find(HostVertex *vertex1, HostVertex *vertex2, HostVertex *vertex3,
                 const Vector3 &point) override;
    void added(Strand *strand) override;
    // Lets go of the cells; later searches are answered by the walk.
    void scan_done() override { give_up(); }

    // For tests: whether searches still use the cells, how many strands are filed in them, and
    // the map that holds them.
    bool indexing() const { return !exhausted_; }
    double cell_width() const { return cells_of_roots_.width(); }
    size_t filed_count() const { return filed_; }
    const CellMap &cells() const { return cells_; }

private:
    struct Entry;

    Entry &entry(uint32_t index);
    bool file(Strand *strand);
    void give_up();

    RootCells cells_of_roots_;
    DuplicateIndexMemory *kept_;
    // Entries in list order, never moved, in big blocks; those past the entries made so far are
    // kept ones, taken first.
    std::vector<Entry *> chunks_;
    uint32_t entry_count_ = 0;
    CellMap own_cells_;
    CellMap &cells_;  // own_cells_, or the kept memory's
    // The point of the last search that used the cells, and its cell.
    Vector3 last_point_;
    CellMap::Cell last_cell_;
    bool last_known_ = false;
    size_t filed_ = 0;
    bool exhausted_ = false;
};

}  // namespace zel
