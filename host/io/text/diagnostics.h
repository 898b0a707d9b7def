// Warnings and the first error of one read or write, each located as "FILE:LINE: text".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel::host::io {

// The text with every control byte (below 0x20, and 0x7F) written as \xHH, so that bytes from a
// binary or hostile file cannot reach a terminal raw (a NUL, an escape sequence). Line breaks and
// tabs stay when `keep_layout` is set, for messages of several lines of our own.
std::string escape_control_bytes(std::string_view text, bool keep_layout = false);

// Every message is kept with its control bytes escaped: they quote the file.
class Diagnostics {
public:
    explicit Diagnostics(std::string_view file_name) : file_(file_name) {}

    // A file with a million short surfaces must not make a million messages: after this many
    // warnings the rest are only counted, and one closing line says how many were left out.
    static constexpr size_t max_warnings = 100;

    void warn(uint32_t line, std::string_view text);
    void warn_file(std::string_view text);  // a warning about the whole file, without a line
    // Warnings past the first max_warnings, counted only (a reader that kept their texts no
    // further, having passed on max_warnings of them before).
    void count_more_warnings(size_t n) { dropped_warnings_ += n; }
    // Records the error (the first one wins) and returns false, so callers can `return fail(..)`.
    bool fail(uint32_t line, std::string_view text);
    bool fail_file(std::string_view text);

    bool failed() const { return !error_.empty(); }
    const std::string &error() const { return error_; }
    const std::string &file_name() const { return file_; }
    // The warnings, with the closing "more warnings" line when some were left out.
    std::vector<std::string> take_warnings();

private:
    std::string located(uint32_t line, std::string_view text) const;

    std::string file_;
    std::string error_;
    std::vector<std::string> warnings_;
    size_t dropped_warnings_ = 0;
};

}  // namespace zel::host::io
