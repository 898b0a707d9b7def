/*
 * Builds JSON text in one growing string, with a stack holding one entry per open container.
 * Values, keys and opening brackets first pass through before_value, which uses the top entry to
 * place the comma and line break. A key sets after_key_, so the value after it goes on the same
 * line without a comma. Closing the outermost container ends the text with a newline. Calls must
 * nest properly, since nothing here checks them.
 */
#include "io/text/json_writer.h"

#include "io/text/float_text.h"

#include <cmath>
#include <cstdio>

namespace zel::host::io {

std::string shortest_float(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[float_text_room];
    // The end pointer that write_float returns bounds the string; no terminating zero is needed.
    return std::string(buffer, write_float(buffer, value));
}

// Length of the well-formed UTF-8 sequence that starts text[i], or 0 when it is not one.
static size_t utf8_sequence_length(std::string_view text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    unsigned char c1 = byte(i + 1);
    if (c == 0xE0 && c1 < 0xA0) return 0;   // overlong
    if (c == 0xED && c1 >= 0xA0) return 0;  // surrogate
    if (c == 0xF0 && c1 < 0x90) return 0;   // overlong
    if (c == 0xF4 && c1 >= 0x90) return 0;  // past U+10FFFF
    return n;
}

std::string json_quote(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
        }
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else if (size_t n = c >= 0x80 ? utf8_sequence_length(text, i) : 0; n > 0) {
            out.append(text.substr(i, n));
            // The loop's own ++i steps over the last byte of the sequence.
            i += n - 1;
        } else {
            // A control byte, or a byte that is not UTF-8 (old files carry Latin-1 names): the
            // byte is written as the code point of the same number, so the JSON stays valid.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", unsigned(c));
            out += buffer;
        }
    }
    out += '"';
    return out;
}

void JsonWriter::newline(size_t depth) {
    out_ += '\n';
    out_.append(depth * 2, ' ');
}

void JsonWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (stack_.empty()) return;
    Level &level = stack_.back();
    if (!level.first) out_ += level.broken ? "," : ", ";
    level.first = false;
    if (level.broken) newline(stack_.size());
}

void JsonWriter::open(char c) {
    before_value();
    out_ += c;
    Level level;
    // Taken before the push, so an indent depth of 2 breaks the outermost container and those
    // directly inside it, and a third level stays on one line.
    level.broken = int(stack_.size()) < indent_depth_;
    stack_.push_back(level);
}

// Needs an open container, as back() on an empty stack is undefined. The level is popped first so
// that the bracket lines up with the line that opened it; an empty container stays "[]" or "{}".
void JsonWriter::close(char c) {
    Level level = stack_.back();
    stack_.pop_back();
    if (level.broken && !level.first) newline(stack_.size());
    out_ += c;
    if (stack_.empty()) out_ += '\n';
}

void JsonWriter::begin_object() { open('{'); }
void JsonWriter::end_object() { close('}'); }
void JsonWriter::begin_array() { open('['); }
void JsonWriter::end_array() { close(']'); }

void JsonWriter::key(std::string_view name) {
    before_value();
    out_ += json_quote(name);
    out_ += ": ";
    after_key_ = true;
}

void JsonWriter::string(std::string_view text) {
    before_value();
    out_ += json_quote(text);
}

void JsonWriter::number(float value) {
    before_value();
    out_ += std::isfinite(value) ? shortest_float(value) : "null";
}

void JsonWriter::integer(int64_t value) {
    before_value();
    out_ += std::to_string(value);
}

void JsonWriter::boolean(bool value) {
    before_value();
    out_ += value ? "true" : "false";
}

void JsonWriter::null() {
    before_value();
    out_ += "null";
}

void JsonWriter::float3(const float *xyz) {
    begin_array();
    for (int i = 0; i < 3; ++i) number(xyz[i]);
    end_array();
}

}  // namespace zel::host::io
