// Part of DuplicateSearchIndexed, which must equal find_duplicate_strand: the cells of the index,
// each with the head of its chain of entries, kept brick by brick: a brick is a cube of
// brick_side^3 cells with a small open-addressing table of its own. A scan walks the surface a
// triangle at a time, so the cells that consecutive searches ask for share a brick and a few warm
// cache lines, where one table over all cells would put each of them at a random address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel {

class CellMap {
public:
    struct Cell {
        int64_t x, y, z;
    };
    static constexpr int brick_bits = 4;
    static constexpr int64_t brick_side = int64_t(1) << brick_bits;

    CellMap() = default;
    ~CellMap();
    CellMap(const CellMap &) = delete;
    CellMap &operator=(const CellMap &) = delete;

    // The head of the cell's chain, or nullptr when the map does not hold the cell. Valid until
    // the next insert.
    uint32_t *find(const Cell &cell);
    // The head of the cell's chain, 0 for a cell that this adds. Throws std::bad_alloc when
    // memory runs out; the map can then only be cleared.
    uint32_t *insert(const Cell &cell);
    // Gives back all memory; the map is empty.
    void clear();
    // Empty, keeping the first `blocks` blocks of slots (resident) and a small table of bricks,
    // so that the next map of a few thousand cells takes no fresh pages.
    void empty_keeping(size_t blocks);

    size_t cell_count() const { return cell_count_; }
    size_t brick_count() const { return bricks_.size(); }

private:
    struct Slot {
        uint32_t head;
        uint32_t key;  // the cell's place in its brick plus one; 0: a free slot
    };
    struct Brick {
        int64_t x, y, z;
        Slot *slots;     // 2^bits of them, in the slot pool
        uint32_t bits;
        uint32_t used;
    };
    struct BrickSlot {
        uint32_t brick;  // index in bricks_ plus one; 0: a free slot
        uint32_t hash;
    };
    static constexpr uint32_t no_brick = ~uint32_t(0);

    static uint32_t probe(const Brick &brick, uint32_t key);
    uint32_t find_brick(int64_t x, int64_t y, int64_t z);
    uint32_t add_brick(int64_t x, int64_t y, int64_t z);
    void grow_brick_table();
    void grow_cells(Brick &brick);
    Slot *take_slots(uint32_t bits);
    void give_back_slots(Slot *slots, uint32_t bits);
    void forget_cells();  // the counts, cursors and lists of a map without cells

    std::vector<Brick> bricks_;
    std::vector<BrickSlot> brick_table_;  // a power of two long, at most half full
    size_t cell_count_ = 0;

    // The brick of the last lookup, or no_brick when it had none: consecutive searches mostly
    // stay in one brick.
    int64_t last_x_ = 0, last_y_ = 0, last_z_ = 0;
    uint32_t last_brick_ = no_brick;
    bool last_known_ = false;

    // Where the last find's probe ended, for an insert of the same cell that follows it: a
    // scan files a point right after the search for it found no duplicate.
    struct Probe {
        Cell cell;
        uint32_t brick;
        uint32_t slot;
    };
    Probe probe_ = {};
    bool probe_known_ = false;

    // Brick tables are cut from big blocks; a table that grows leaves its old slots on the free
    // list of their size.
    // Blocks past blocks_in_use_ are kept ones, taken again before any new one.
    std::vector<void *> blocks_;
    size_t blocks_in_use_ = 0;
    Slot *pool_cursor_ = nullptr;
    size_t pool_left_ = 0;  // slots
    static constexpr uint32_t most_bits = 3 * brick_bits + 1;
    Slot *free_[most_bits + 1] = {};
};

}  // namespace zel
