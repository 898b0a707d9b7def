// Memory for the strands of one run: records and polylines are cut from large blocks instead of
// being allocated one by one, and all of it goes back at once with the list. A run of a million
// strands then costs a few hundred allocations, and the allocator is not left with millions of
// small freed pieces to merge at the next large request.
//
// With ZEL_POOL_DIRECT defined (the sanitizer build) every piece is its own allocation, so the
// sanitizers see each strand's life, as they see the host's pooled items.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace zel {

class StrandStore {
public:
    StrandStore() = default;
    StrandStore(const StrandStore &) = delete;
    StrandStore &operator=(const StrandStore &) = delete;

    // `size` bytes aligned for any strand member, or nullptr when memory runs out.
    void *take(size_t size);
    // Gives every block back. What was taken must no longer be used.
    void release_all();

private:
    static constexpr size_t block_size = size_t(1) << 20;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte *cursor_ = nullptr;
    size_t left_ = 0;
};

}  // namespace zel
