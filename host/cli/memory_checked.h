// Whether this process is watched for leaks: a sanitizer build, or a run under valgrind. Such
// a process frees all it took before it ends, so that what it did not free shows. Any other
// may leave the memory that it holds until its end to the system, which takes it back whole.
#pragma once

namespace zel::cli {

bool memory_checked();

}  // namespace zel::cli
