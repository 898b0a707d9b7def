// A small streaming JSON writer for the --json outputs: it places the commas,
// escapes every text, and prints every float as the shortest text that reads back to the same
// float. A float that is not finite has no JSON form and is written as null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel::host::io {

// Shortest text that reads back to exactly `value`, as std::to_chars writes it; "nan", "inf"
// or "-inf" for the values that are not finite.
std::string shortest_float(float value);

class JsonWriter {
public:
    // Nested containers up to `indent_depth` deep are broken over lines and indented; deeper
    // ones stay on one line, so a triangle's corner reads as one line.
    explicit JsonWriter(int indent_depth = 2) : indent_depth_(indent_depth) {}

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    void key(std::string_view name);  // inside an object, before each value

    void string(std::string_view text);
    void number(float value);
    void integer(int64_t value);
    void boolean(bool value);
    void null();
    void float3(const float *xyz);  // [x, y, z]

    const std::string &text() const { return out_; }

private:
    void before_value();
    void open(char c);
    void close(char c);
    void newline(size_t depth);

    struct Level {
        bool first = true;
        bool broken = false;  // broken over lines
    };
    std::string out_;
    std::vector<Level> stack_;
    bool after_key_ = false;
    int indent_depth_;
};

// `text` as a JSON string literal with its quotes.
std::string json_quote(std::string_view text);

}  // namespace zel::host::io
