// Writing many items in blocks: each block of items is formatted into text on a worker thread,
// and the blocks go out in order on the calling thread as they are done, so the file gets the
// bytes that formatting every item in turn would give. A window of 2 blocks per thread bounds
// the memory held in formatted text.
#pragma once

#include "io/text/output_buffer.h"
#include "io/text/parallel_plan.h"
#include "io/text/text_block.h"
#include "threads/parallel_for.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zel::host::io {

// Calls format(block, begin, end) for the items [begin, end) of each block of `per_block`
// items, on up to `threads` threads, and puts the blocks into `out` in order; the meter moves on
// by a block's items as it goes out.
template <class Format> void write_in_blocks(OutputBuffer &out, size_t count, size_t per_block, int threads,
                                             WorkMeter *meter, Format &&format) {
    const size_t window = 2 * size_t(threads < 1 ? 1 : threads);
    std::vector<TextBlock> slots(window);
    const size_t size = per_block == 0 ? 1 : per_block;
    parallel_for_ordered(
        count, size, threads, window,
        [&](size_t begin, size_t end) {
            TextBlock &block = slots[(begin / size) % window];
            block.clear();
            format(block, begin, end);
        },
        [&](size_t chunk) {
            out.put_block(slots[chunk % window]);
            meter_add(meter, std::min(size, count - chunk * size));
        });
}

}  // namespace zel::host::io
