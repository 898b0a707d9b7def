// ZEL_THREADS set (or unset) for one scope, then put back: a test's run thread count.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace zel::test {

class ThreadsVariable {
public:
    explicit ThreadsVariable(const char *value) {
        if (const char *old = getenv("ZEL_THREADS")) saved_ = old;
        if (value) {
            setenv("ZEL_THREADS", value, 1);
        } else {
            unsetenv("ZEL_THREADS");
        }
    }
    ~ThreadsVariable() {
        if (saved_) {
            setenv("ZEL_THREADS", saved_->c_str(), 1);
        } else {
            unsetenv("ZEL_THREADS");
        }
    }
    ThreadsVariable(const ThreadsVariable &) = delete;
    ThreadsVariable &operator=(const ThreadsVariable &) = delete;

private:
    std::optional<std::string> saved_;
};

}  // namespace zel::test
