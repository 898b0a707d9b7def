// A model file's bytes in memory. A large regular file is read on the run's threads, each
// reading its own part straight into big blocks of memory (memory/big_blocks.h); a pipe,
// a small file, one thread, or a file that changes size while it is read are read from start
// to end in one go.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zel::host::io {

class FileText {
public:
    FileText() = default;
    ~FileText();
    FileText(const FileText &) = delete;
    FileText &operator=(const FileText &) = delete;

    // Reads the whole file; false with a message naming the file. std::bad_alloc goes up.
    bool read(const std::string &path, std::string &error, int threads);
    std::string_view text() const {
        return blocks_ != nullptr ? std::string_view(blocks_, size_) : std::string_view(small_);
    }

    // Files from this size are read in parts.
    static constexpr size_t parts_from = size_t(8) << 20;

private:
    void release();
    char *blocks_ = nullptr;
    size_t capacity_ = 0, size_ = 0;
    std::string small_;
};

}  // namespace zel::host::io
