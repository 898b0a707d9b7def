// The thread count of a run: the CPU affinity mask by default, ZEL_THREADS when it reads as a
// count, and nothing else.
#include "threads/thread_count.h"

#include "support/threads_variable.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zel {
namespace {

// The CPUs of the calling thread's mask, in order.
std::vector<int> cpus_of_mask() {
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) cpus.push_back(c);
    return cpus;
}

using test::ThreadsVariable;

TEST(parse_thread_count, reads_whole_numbers_of_one_or_more) {
    const struct {
        const char *text;
        int count;
    } rows[] = {
        {"1", 1}, {"2", 2}, {"8", 8}, {"16", 16}, {"007", 7}, {"1024", 1024},
        {"1025", max_threads}, {"99999999999999999999999", max_threads},
        // not a count: the default applies
        {nullptr, 0}, {"", 0}, {"0", 0}, {"000", 0}, {"-1", 0}, {"+2", 0}, {" 2", 0}, {"2 ", 0},
        {"3x", 0}, {"x3", 0}, {"2.5", 0}, {"1e3", 0}, {"0x10", 0}, {"four", 0}, {"\t", 0},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(parse_thread_count(row.text), row.count) << (row.text ? row.text : "(none)");
    }
}

TEST(affinity_core_count, counts_the_cores_of_the_mask) {
    const std::vector<int> cpus = cpus_of_mask();
    ASSERT_FALSE(cpus.empty());
    EXPECT_EQ(affinity_core_count(), std::min(int(cpus.size()), max_threads));

    // A thread of its own narrows its mask to one core, then to two where there are two.
    std::thread narrow([&] {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpus[0], &set);
        ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
        EXPECT_EQ(affinity_core_count(), 1);
        {
            ThreadsVariable unset(nullptr);
            EXPECT_EQ(run_thread_count(), 1) << "the default follows the mask";
        }
        if (cpus.size() >= 2) {
            CPU_SET(cpus[1], &set);
            ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
            EXPECT_EQ(affinity_core_count(), 2);
        }
    });
    narrow.join();
    EXPECT_EQ(affinity_core_count(), std::min(int(cpus.size()), max_threads)) << "this thread keeps its mask";
}

TEST(run_thread_count, takes_zel_threads_when_it_is_a_count) {
    const int cores = affinity_core_count();
    const struct {
        const char *value;
        int count;
    } rows[] = {
        {nullptr, cores}, {"1", 1}, {"3", 3}, {"64", 64}, {"5000", max_threads},
        {"", cores},      {"0", cores}, {"-4", cores}, {"lots", cores}, {"4 threads", cores},
    };
    for (const auto &row : rows) {
        ThreadsVariable variable(row.value);
        EXPECT_EQ(run_thread_count(), row.count) << (row.value ? row.value : "(unset)");
    }
}

}  // namespace
}  // namespace zel
