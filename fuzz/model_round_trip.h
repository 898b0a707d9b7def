// What both reader fuzzers check: a text that loads must write out and load back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zel::fuzz {

// Loads the bytes as a model named `file_name` (its extension picks the reader). When the load
// succeeds, the scene is written in the same format to memory and that text must load again with
// no error; otherwise the process aborts with both texts on standard error.
// A refused load must name the file in its message.
void check_model_text(const uint8_t *data, size_t size, const std::string &file_name);

}  // namespace zel::fuzz
