/*
 * Points the standard output descriptor at a temporary file, then puts it back and copies the file
 * out. A non-null kept_ marks a capture under way, so the destructor's finish does nothing after
 * an explicit one.
 */
#include "gui/stdout_capture.h"

#include <unistd.h>

namespace zel::gui {

StdoutCapture::StdoutCapture() {
    // Text still buffered from before would otherwise be flushed into the temporary file later.
    std::fflush(stdout);
    kept_ = std::tmpfile();
    if (kept_ == nullptr) return;
    saved_ = dup(STDOUT_FILENO);
    if (saved_ < 0 || dup2(fileno(kept_), STDOUT_FILENO) < 0) {
        if (saved_ >= 0) close(saved_);
        saved_ = -1;
        std::fclose(kept_);
        kept_ = nullptr;
    }
}

StdoutCapture::~StdoutCapture() { finish(); }

std::string StdoutCapture::finish() {
    if (kept_ == nullptr) return {};
    // This flush must come before the descriptor is put back, or the last buffered text would miss
    // the file and the returned tail.
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    saved_ = -1;
    std::string tail;
    std::rewind(kept_);
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, kept_)) > 0) {
        std::fwrite(buffer, 1, n, stdout);
        tail.append(buffer, n);
        if (tail.size() > 8192) tail.erase(0, tail.size() - 4096);
    }
    // The loop trims only above 8192 bytes, so a tail of, say, 6000 is cut to 4096 here.
    if (tail.size() > 4096) tail.erase(0, tail.size() - 4096);
    std::fflush(stdout);
    std::fclose(kept_);
    kept_ = nullptr;
    return tail;
}

std::string last_line(const std::string &text) {
    size_t end = text.size();
    while (end > 0) {
        const size_t start = text.find_last_of('\n', end - 1);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        std::string line = text.substr(from, end - from);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos) return line;
        if (start == std::string::npos) break;
        end = start;
    }
    return {};
}

}  // namespace zel::gui
