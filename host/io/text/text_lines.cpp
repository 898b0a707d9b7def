/*
 * Cuts a text into lines, lines into fields and fields into numbers. Lines and fields are views
 * into the caller's text, which must outlive them. LineCursor keeps the byte position and the line
 * numbers in step, so whatever moves pos_ past a line feed must also count it. Fields eats its
 * line from the front, and even rest() and empty() drop leading blanks. The parsers report through
 * NumberStatus, which describe turns into the end of a message.
 */
#include "io/text/text_lines.h"

#include "io/text/short_decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace zel::host::io {

LineCursor::LineCursor(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

bool LineCursor::next_line(std::string_view &line) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    // A last line without a line feed is still returned, while a text that ends in one gives no
    // extra empty line: "a\n" is one line, "a\n\nb" three.
    if (end == std::string_view::npos) end = text_.size();
    size_t stop = end;
    while (stop > pos_ && is_blank(text_[stop - 1])) --stop;
    line = text_.substr(pos_, stop - pos_);
    line_ = next_line_;
    if (end < text_.size()) {
        pos_ = end + 1;
        ++next_line_;
    } else {
        pos_ = end;
    }
    return true;
}

// With "ab\ncd", pos 1 and pos 3 both give 3, and pos 4 gives 5, the end. Neighbouring pieces cut
// at the same pos therefore meet without gap or overlap.
size_t line_start_at_or_after(std::string_view text, size_t pos) {
    if (pos == 0 || pos >= text.size()) return std::min(pos, text.size());
    if (text[pos - 1] == '\n') return pos;
    const void *nl = std::memchr(text.data() + pos, '\n', text.size() - pos);
    return nl != nullptr ? size_t(static_cast<const char *>(nl) - text.data()) + 1 : text.size();
}

void LineCursor::skip_to(size_t end, uint32_t newlines) {
    // The last line passed is the one before `end`: on the line feed count's last line when
    // the text ends without one.
    const bool fed = end > 0 && text_[end - 1] == '\n';
    line_ = next_line_ + newlines - (fed ? 1 : 0);
    next_line_ += newlines;
    pos_ = end;
}

std::string_view LineCursor::take_bytes(size_t n) {
    if (n > remaining()) n = remaining();
    std::string_view bytes = text_.substr(pos_, n);
    for (char c : bytes)
        if (c == '\n') ++next_line_;
    line_ = next_line_;
    pos_ += n;
    return bytes;
}

void LineCursor::skip_rest_of_line() {
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) {
        pos_ = text_.size();
    } else {
        pos_ = end + 1;
        ++next_line_;
    }
}

void Fields::skip_space() {
    size_t i = 0;
    while (i < rest_.size() && is_blank(rest_[i])) ++i;
    rest_.remove_prefix(i);
}

bool Fields::next_string(std::string_view &field, bool &quoted, bool &closed) {
    skip_space();
    if (rest_.empty()) return false;
    // Only a quote at the start of a field counts: ab"c is one plain field. A quoted "" gives an
    // empty field and true, so an empty field does not mean the end of the line.
    quoted = rest_.front() == '"';
    closed = true;
    if (quoted) {
        size_t close = rest_.find('"', 1);
        if (close == std::string_view::npos) {
            closed = false;
            field = rest_.substr(1);
            rest_ = {};
        } else {
            field = rest_.substr(1, close - 1);
            rest_.remove_prefix(close + 1);
        }
        return true;
    }
    size_t i = 0;
    while (i < rest_.size() && !is_blank(rest_[i])) ++i;
    field = rest_.substr(0, i);
    rest_.remove_prefix(i);
    return true;
}

bool Fields::next(std::string_view &field) {
    bool quoted = false, closed = false;
    return next_string(field, quoted, closed);
}

std::string_view Fields::rest() {
    skip_space();
    return rest_;
}

bool Fields::empty() {
    skip_space();
    return rest_.empty();
}

namespace {

// from_chars refuses a leading plus, so it is dropped here. "+-5" and "++5" stay whole and are
// refused; stripped, "+-5" would read as -5.
std::string_view without_plus(std::string_view field) {
    if (field.size() > 1 && field.front() == '+' && field[1] != '-' && field[1] != '+')
        field.remove_prefix(1);
    return field;
}

// from_chars reports underflow and overflow alike as out of range. A number that overflows has a
// large positive exponent; one that underflows has a negative one (or leading zeros, which
// the double retry below catches for floats).
bool exponent_is_negative(std::string_view field) {
    size_t e = field.find_first_of("eE");
    return e != std::string_view::npos && e + 1 < field.size() && field[e + 1] == '-';
}

template <class T> NumberStatus parse_real(std::string_view field, T &out) {
    if (field.size() == 1 && field[0] >= '0' && field[0] <= '9') {  // "0" and "1" fill most uv columns
        out = static_cast<T>(field[0] - '0');
        return NumberStatus::ok;
    }
    field = without_plus(field);
    if (field.empty()) return NumberStatus::not_a_number;
    if (read_short_decimal(field, out)) return NumberStatus::ok;  // nearly every number in a model
    const char *first = field.data(), *last = first + field.size();
    T value{};
    auto [ptr, ec] = std::from_chars(first, last, value);
    // On a range error ptr still stands just after the number, so testing it first makes "1e99x"
    // not_a_number.
    if (ec == std::errc::invalid_argument || ptr != last) return NumberStatus::not_a_number;
    if (ec == std::errc::result_out_of_range) {
        // For a float, 1e-50 fits a double and is below 1, so it reads as zero, while 1e50 is out
        // of range. 1e-400 fails as a double too, and the sign of its exponent decides.
        double wide = 0;
        auto retry = std::from_chars(first, last, wide);
        bool tiny = retry.ec == std::errc{} ? std::fabs(wide) < 1.0 : exponent_is_negative(field);
        if (!tiny) return NumberStatus::out_of_range;
        out = field.front() == '-' ? -T(0) : T(0);
        return NumberStatus::ok;
    }
    // from_chars takes "nan" and "inf" without an error, so they are caught here.
    if (!std::isfinite(value)) return NumberStatus::not_finite;
    out = value;
    return NumberStatus::ok;
}

}  // namespace

NumberStatus parse_float(std::string_view field, float &out) { return parse_real(field, out); }
NumberStatus parse_double(std::string_view field, double &out) { return parse_real(field, out); }

// `out` is written only on ok. A minus sign gives not_a_number, as from_chars takes none for
// unsigned types; 4294967296 is out_of_range.
NumberStatus parse_uint(std::string_view field, uint32_t &out) {
    field = without_plus(field);
    const char *last = field.data() + field.size();
    uint32_t value = 0;
    auto [ptr, ec] = std::from_chars(field.data(), last, value);
    if (ec == std::errc::result_out_of_range) return NumberStatus::out_of_range;
    if (ec != std::errc{} || ptr != last) return NumberStatus::not_a_number;
    out = value;
    return NumberStatus::ok;
}

NumberStatus parse_int(std::string_view field, int64_t &out) {
    field = without_plus(field);
    const char *last = field.data() + field.size();
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(field.data(), last, value);
    if (ec == std::errc::result_out_of_range) return NumberStatus::out_of_range;
    if (ec != std::errc{} || ptr != last) return NumberStatus::not_a_number;
    out = value;
    return NumberStatus::ok;
}

NumberStatus parse_flags(std::string_view field, uint32_t &out) {
    // A bare "0x" is too short for the hexadecimal path and fails in parse_uint, which stops at
    // the x.
    if (field.size() < 3 || field[0] != '0' || (field[1] != 'x' && field[1] != 'X')) return parse_uint(field, out);
    const char *first = field.data() + 2, *last = field.data() + field.size();
    uint32_t value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value, 16);
    if (ec == std::errc::result_out_of_range) return NumberStatus::out_of_range;
    if (ec != std::errc{} || ptr != last) return NumberStatus::not_a_number;
    out = value;
    return NumberStatus::ok;
}

const char *describe(NumberStatus status) {
    switch (status) {
    case NumberStatus::ok: return "is fine";
    case NumberStatus::not_a_number: return "must be a number";
    case NumberStatus::out_of_range: return "is out of range";
    case NumberStatus::not_finite: return "must be finite (NaN and infinity are refused)";
    }
    return "is not readable";
}

std::string shown(std::string_view text) {
    constexpr size_t most = 40;
    std::string q = "'";
    q += text.substr(0, most);
    if (text.size() > most) q += "...";
    return q + "'";
}

}  // namespace zel::host::io
