/*
 * Builds located messages and escapes their control bytes before storing them, file name included.
 * Warnings collect up to a cap, past which only a counter grows, and take_warnings() hands them
 * over and resets both. The error is held apart, and taking the warnings leaves it in place.
 */
#include "io/text/diagnostics.h"

namespace zel::host::io {

std::string escape_control_bytes(std::string_view text, bool keep_layout) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up would compare as negative and be escaped; the
        // cast lets UTF-8 text through unchanged.
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 0x20 && c != 0x7F) || (keep_layout && (c == '\n' || c == '\t'))) {
            out += ch;
            continue;
        }
        static const char hex[] = "0123456789ABCDEF";
        out += "\\x";
        // High half first: 0x1B gives 1, then 11, so \x1B.
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

std::string Diagnostics::located(uint32_t line, std::string_view text) const {
    std::string s = file_;
    s += ':';
    s += std::to_string(line);
    s += ": ";
    s += text;
    return escape_control_bytes(s);
}

void Diagnostics::warn(uint32_t line, std::string_view text) {
    if (warnings_.size() < max_warnings)
        warnings_.push_back(located(line, text));
    else
        ++dropped_warnings_;
}

void Diagnostics::warn_file(std::string_view text) {
    if (warnings_.size() < max_warnings)
        warnings_.push_back(escape_control_bytes(file_ + ": " + std::string(text)));
    else
        ++dropped_warnings_;
}

bool Diagnostics::fail(uint32_t line, std::string_view text) {
    // A located text holds at least the colons, so an empty error_ means no failure yet.
    if (error_.empty()) error_ = located(line, text);
    return false;
}

bool Diagnostics::fail_file(std::string_view text) {
    if (error_.empty()) error_ = escape_control_bytes(file_ + ": " + std::string(text));
    return false;
}

std::vector<std::string> Diagnostics::take_warnings() {
    std::vector<std::string> out = std::move(warnings_);
    if (dropped_warnings_ != 0)
        out.push_back(escape_control_bytes(file_) + ": " + std::to_string(dropped_warnings_) + " more warnings not shown");
    // A moved-from vector's contents are unspecified; clearing makes it reusable.
    warnings_.clear();
    dropped_warnings_ = 0;
    return out;
}

}  // namespace zel::host::io
