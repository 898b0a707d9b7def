// A test-only hook: the plug-in allocates every array of a run with `new (std::nothrow)`, and
// this test executable replaces those two operators so that, while armed, the Nth such
// allocation returns null. Only executables that link failing_nothrow_new.cpp have the hook; the
// product and zel.p do not.
#pragma once

#include <cstddef>

namespace zel::test {

// Arms the hook: allocation number `fail_at` (counting from 0) of those that follow fails, and
// every other succeeds. Disarm before anything else runs.
void arm_nothrow_failure(size_t fail_at);
// Disarms it; returns how many nothrow allocations were seen while armed.
size_t disarm_nothrow_failure();
// Whether the armed failure has happened.
bool nothrow_failure_happened();

}  // namespace zel::test
