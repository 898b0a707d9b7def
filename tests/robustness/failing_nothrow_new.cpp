// The replaced nothrow operators of failing_nothrow_new.h. They call the ordinary throwing
// operators, so that the sanitizers' own allocator records every block as new or new[] and
// matches it with the delete that frees it.
#include "failing_nothrow_new.h"

#include <new>

namespace {

bool armed = false;
size_t seen = 0;
size_t fail_at = 0;
bool failed = false;

bool this_one_fails() {
    if (!armed) return false;
    const bool fail = seen == fail_at;
    ++seen;
    if (fail) failed = true;
    return fail;
}

}  // namespace

void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    if (this_one_fails()) return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    if (this_one_fails()) return nullptr;
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

namespace zel::test {

void arm_nothrow_failure(size_t n) {
    seen = 0;
    fail_at = n;
    failed = false;
    armed = true;
}

size_t disarm_nothrow_failure() {
    armed = false;
    return seen;
}

bool nothrow_failure_happened() { return failed; }

}  // namespace zel::test
