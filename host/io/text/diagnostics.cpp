#include "io/text/diagnostics.h"

namespace zel::host::io {

std::string Diagnostics::located(uint32_t line, std::string_view text) const {
    std::string s = file_;
    s += ':';
    s += std::to_string(line);
    s += ": ";
    s += text;
    return s;
}

void Diagnostics::warn(uint32_t line, std::string_view text) {
    if (warnings_.size() < max_warnings)
        warnings_.push_back(located(line, text));
    else
        ++dropped_warnings_;
}

void Diagnostics::warn_file(std::string_view text) {
    if (warnings_.size() < max_warnings)
        warnings_.push_back(file_ + ": " + std::string(text));
    else
        ++dropped_warnings_;
}

bool Diagnostics::fail(uint32_t line, std::string_view text) {
    if (error_.empty()) error_ = located(line, text);
    return false;
}

bool Diagnostics::fail_file(std::string_view text) {
    if (error_.empty()) error_ = file_ + ": " + std::string(text);
    return false;
}

std::vector<std::string> Diagnostics::take_warnings() {
    std::vector<std::string> out = std::move(warnings_);
    if (dropped_warnings_ != 0)
        out.push_back(file_ + ": " + std::to_string(dropped_warnings_) + " more warnings not shown");
    warnings_.clear();
    dropped_warnings_ = 0;
    return out;
}

}  // namespace zel::host::io
