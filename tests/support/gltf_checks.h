// Independent checks of the glTF files that the tests write: the Khronos validator (the npm
// package gltf-validator, which scripts/install-deps.sh installs into build/tools, run with
// node through tests/support/gltf_validate.js).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zel::test {

// "" when every file passes with no error and no warning, else the validator's report. No
// value when the validator cannot be run (not installed).
std::optional<std::string> gltf_validator_problems(const std::vector<std::string> &files);

// For tests: skip where the validator is missing, but fail under CI, which installs it.
#define ZEL_REQUIRE_GLTF_VALIDATOR(problems)                                                  \
    do {                                                                                      \
        if (!(problems)) {                                                                    \
            if (std::getenv("CI") != nullptr) FAIL() << "the glTF validator is not installed"; \
            GTEST_SKIP() << "the glTF validator is not installed (scripts/install-deps.sh)";  \
        }                                                                                     \
    } while (0)

}  // namespace zel::test
