// Reading a model text held in memory: lines, white-space separated fields and numbers.
//
// Numbers are read as std::from_chars reads them, in the C locale and never with streams; plain
// decimals take a quicker exact path (short_decimal.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zel::host::io {

// Walks a text line by line. A UTF-8 byte-order mark at the start is skipped; a line ends at a
// line feed, and a carriage return before it and trailing spaces and tabs are not part of it.
class LineCursor {
public:
    explicit LineCursor(std::string_view text);
    // The lines of `text` from `start`, a line start, numbered from 1 there: a piece of a text
    // read on its own. No byte-order mark is looked for there.
    LineCursor(std::string_view text, size_t start) : text_(text), pos_(start) {}

    // The next line, or false at the end of the text.
    bool next_line(std::string_view &line);
    // Number of the line last returned by next_line (1 is the first line); after take_bytes,
    // the line that the payload ends in.
    uint32_t line_number() const { return line_; }
    size_t remaining() const { return text_.size() - pos_; }

    // Where the next line starts, and its number.
    size_t position() const { return pos_; }
    uint32_t next_line_number() const { return next_line_; }
    std::string_view text() const { return text_; }
    // Moves on to `end`, a line start or the text's end after the current position, past
    // `newlines` line feeds, as next_line would have moved line by line (end > position()).
    void skip_to(size_t end, uint32_t newlines);

    // Raw bytes for a data payload: the next n bytes (n <= remaining()), line feeds counted.
    std::string_view take_bytes(size_t n);
    // After a payload: consume the rest of the current line up to and including its line feed.
    void skip_rest_of_line();

private:
    std::string_view text_;
    size_t pos_ = 0;
    uint32_t line_ = 0;       // the line last returned
    uint32_t next_line_ = 1;  // the line that the current position stands in
};

// The first line start at or after `pos`: where a piece of a text read on its own begins.
size_t line_start_at_or_after(std::string_view text, size_t pos);

// Splits a line into fields separated by runs of spaces or tabs. A field that begins with a
// double quote runs to the next double quote (there is no escape), so quoted names keep their
// spaces.
class Fields {
public:
    explicit Fields(std::string_view line) : rest_(line) {}

    // The next field; quoted fields come back without their quotes. False when none is left.
    bool next(std::string_view &field);
    // Like next, and tells whether the field was quoted and whether its closing quote was there.
    bool next_string(std::string_view &field, bool &quoted, bool &closed);
    // What is left of the line, without leading white space.
    std::string_view rest();
    bool empty();

private:
    void skip_space();
    std::string_view rest_;
};

inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

enum class NumberStatus { ok, not_a_number, out_of_range, not_finite };

// The whole field must be the number. A leading '+' is accepted. Values too small for the type
// read as (signed) zero, as C's strtof does; values too large are out_of_range; "nan" and "inf"
// are not_finite.
NumberStatus parse_float(std::string_view field, float &out);
NumberStatus parse_double(std::string_view field, double &out);
// Unsigned decimal integer.
NumberStatus parse_uint(std::string_view field, uint32_t &out);
// Signed decimal integer.
NumberStatus parse_int(std::string_view field, int64_t &out);
// Flags: hexadecimal after "0x" or "0X", anything else decimal.
NumberStatus parse_flags(std::string_view field, uint32_t &out);

// "must be a number", "is out of range", "must be finite": the end of a message about a field.
const char *describe(NumberStatus status);

// A field or line as shown in a message: in single quotes, cut after 40 bytes.
std::string shown(std::string_view text);

}  // namespace zel::host::io
