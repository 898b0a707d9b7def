// An environment variable set (or unset) for one scope, then put back: a test's run thread count
// (ZEL_THREADS), or a switch to a plain path.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace zel::test {

class EnvironmentVariable {
public:
    EnvironmentVariable(const char *name, const char *value) : name_(name) {
        if (const char *old = getenv(name)) saved_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvironmentVariable() {
        if (saved_) {
            setenv(name_.c_str(), saved_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    EnvironmentVariable(const EnvironmentVariable &) = delete;
    EnvironmentVariable &operator=(const EnvironmentVariable &) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

class ThreadsVariable : public EnvironmentVariable {
public:
    explicit ThreadsVariable(const char *value) : EnvironmentVariable("ZEL_THREADS", value) {}
};

}  // namespace zel::test
