#include "io/text/file_text.h"

#include "memory/big_blocks.h"
#include "threads/parallel_for.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::host::io {

namespace {

std::string reason() { return std::strerror(errno); }

// From the current offset to the end of the file, in one go.
bool read_to_end(int fd, std::string &text, size_t expected, const std::string &path, std::string &error) {
    text.clear();
    text.reserve(expected);
    char chunk[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = path + ": cannot read: " + reason();
            return false;
        }
        if (n == 0) return true;
        text.append(chunk, static_cast<size_t>(n));
    }
}

// Reads [offset, offset + n) with pread; false when the file ends first or a read fails.
bool read_part(int fd, char *to, size_t offset, size_t n) {
    while (n > 0) {
        ssize_t got = ::pread(fd, to, n, off_t(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return false;
        to += got;
        offset += size_t(got);
        n -= size_t(got);
    }
    return true;
}

}  // namespace

FileText::~FileText() { release(); }

void FileText::release() {
    give_back_big_blocks(blocks_, capacity_);
    blocks_ = nullptr;
    capacity_ = size_ = 0;
    small_.clear();
}

bool FileText::read(const std::string &path, std::string &error, int threads) {
    release();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot open: " + reason();
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        error = path + ": cannot read: " + reason();
        close(fd);
        return false;
    }
    // A device such as /dev/zero would be read forever; a pipe ends when its writer does.
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
        close(fd);
        error = path + (S_ISDIR(st.st_mode) ? ": is a folder, not a model file" : ": is not a regular file");
        return false;
    }
    const size_t size = S_ISREG(st.st_mode) ? size_t(st.st_size) : 0;
    if (threads > 1 && size >= parts_from) {
        blocks_ = static_cast<char *>(take_big_blocks(size));
        if (blocks_ != nullptr) {
            capacity_ = size;
            constexpr size_t part = size_t(4) << 20;
            std::atomic<bool> whole{true};
            parallel_for(size, part, threads, [&](size_t begin, size_t end) {
                if (!read_part(fd, blocks_ + begin, begin, end - begin)) whole = false;
            });
            struct stat after;
            // A file that ends early, grows or fails part way is read again from the start.
            char extra;
            if (whole && fstat(fd, &after) == 0 && size_t(after.st_size) == size &&
                ::pread(fd, &extra, 1, off_t(size)) == 0) {
                size_ = size;
                close(fd);
                return true;
            }
            release();
        }
        if (lseek(fd, 0, SEEK_SET) != 0) {
            error = path + ": cannot read: " + reason();
            close(fd);
            return false;
        }
    }
    const bool ok = read_to_end(fd, small_, size, path, error);
    close(fd);
    return ok;
}

}  // namespace zel::host::io
