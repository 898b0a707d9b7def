/*
 * Settles the answer while compiling where it can: sanitizer and ZEL_POOL_DIRECT builds say true,
 * and a build that found valgrind's header asks at run time. Otherwise it is true, the choice that
 * frees everything.
 */
#include "cli/memory_checked.h"

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define ZEL_VALGRIND_VISIBLE 1
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZEL_SANITIZED 1
#endif
#endif
#if defined(ZEL_POOL_DIRECT) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZEL_SANITIZED 1
#endif

namespace zel::cli {

bool memory_checked() {
#if defined(ZEL_SANITIZED)
    return true;
#elif defined(ZEL_VALGRIND_VISIBLE)
    return RUNNING_ON_VALGRIND != 0;
#else
    return true;  // a run under valgrind could not be told apart
#endif
}

}  // namespace zel::cli
