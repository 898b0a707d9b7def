// Counts in a file are claims, not data: a tiny file that declares huge counts must be refused
// without a huge allocation. Global operator new is replaced here to see the largest request.
#include "ac_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> largest_request{0};
std::atomic<bool> watching{false};
}  // namespace

// GCC takes free() in a replaced operator delete for a mismatch; here it is the pairing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void *operator new(size_t size) {
    if (watching.load(std::memory_order_relaxed) && size > largest_request.load(std::memory_order_relaxed))
        largest_request.store(size, std::memory_order_relaxed);
    if (void *p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The nothrow form too, so that whatever these operator deletes free came from malloc.
void *operator new(size_t size, const std::nothrow_t &) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }

namespace zel::host {
namespace {

TEST(AllocationBound, huge_declared_counts_allocate_only_for_the_data_present) {
    const char *cases[] = {
        "AC3Db\nOBJECT world\nkids 1\nOBJECT poly\nnumvert 4000000000\n0 0 0\n1 1 1\n",
        "AC3Db\nOBJECT world\nkids 1\nOBJECT poly\nnumvert 1\n0 0 0\nnumsurf 4000000000\nSURF 0\nrefs 1\n0 0 0\n",
        "AC3Db\nOBJECT world\nkids 1\nOBJECT poly\nnumvert 1\n0 0 0\nnumsurf 1\nSURF 0\nrefs 4000000000\n0 0 0\n",
        "AC3Db\nOBJECT world\nkids 4000000000\nOBJECT poly\nkids 0\n",
        "AC3Db\nOBJECT world\nkids 1\nOBJECT poly\ndata 4000000000\nabc\n",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        Scene scene;
        largest_request = 0;
        watching = true;
        LoadResult r = test::load_ac_text(text, "big.ac", scene);
        watching = false;
        EXPECT_LT(largest_request.load(), size_t(1) << 20);
        if (!r.ok) {
            EXPECT_EQ(r.error.rfind("big.ac:", 0), 0u) << r.error;
        }
    }
}

}  // namespace
}  // namespace zel::host
