// The scan computes some things in two ways with the same result: fast, or plainly as the
// algorithm states them. The plain way is the reference for tests and benchmarks.
#pragma once

namespace zel {

enum class ScanPath { fast, plain };

}  // namespace zel
