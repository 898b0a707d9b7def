#include "io/obj/object_materials.h"

#include "scene/item_range.h"
#include "threads/parallel_for.h"

#include <algorithm>
#include <utility>
#include <unordered_set>

namespace zel::host::io {
namespace {

// Materials met for the first time, in order. Most objects have one or a few: a short list is
// searched, a long one gets a set.
class FirstSeen {
public:
    void add(uint32_t material) {
        if (any_ && material == last_) return;  // runs of one material are the usual case
        any_ = true;
        last_ = material;
        if (contains(material)) return;
        order_.push_back(material);
        if (order_.size() <= 16) return;
        if (set_.empty())
            set_.insert(order_.begin(), order_.end());
        else
            set_.insert(material);
    }
    const std::vector<uint32_t> &order() const { return order_; }

private:
    bool contains(uint32_t material) const {
        return set_.empty() ? std::find(order_.begin(), order_.end(), material) != order_.end()
                            : set_.count(material) != 0;
    }

    std::vector<uint32_t> order_;
    std::unordered_set<uint32_t> set_;  // filled once the list is long
    uint32_t last_ = 0;
    bool any_ = false;
};

}  // namespace

std::vector<uint32_t> materials_in_use(const Object &o, int threads, size_t per_block) {
    if (per_block == 0) per_block = 1;
    std::vector<FirstSeen> blocks(chunk_count(o.surfaces.size(), per_block));
    parallel_for(o.surfaces.size(), per_block, threads, [&](size_t begin, size_t end) {
        FirstSeen block;  // its own, not a slot next to another thread's: no shared cache line
        for_each_in(o.surfaces, begin, end, [&](const Surface *s) {
            if (s->is_polygon() || s->is_line()) block.add(s->material);
        });
        blocks[begin / per_block] = std::move(block);
    });
    FirstSeen all;
    for (const FirstSeen &block : blocks)
        for (uint32_t m : block.order()) all.add(m);
    return all.order();
}

}  // namespace zel::host::io
