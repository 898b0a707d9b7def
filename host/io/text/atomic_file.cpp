#include "io/text/atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <thread>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::host::io {
namespace {

std::string reason(int error_number) { return std::strerror(error_number); }

// Runs the caller's writer; running out of memory part way is a failure like any other.
bool run_writer(const std::function<bool(OutputBuffer &, std::string &)> &write, OutputBuffer &out,
                std::string &why) {
    try {
        return write(out, why);
    } catch (const std::bad_alloc &) {
        why = "out of memory while writing";
        return false;
    }
}

std::string folder_of(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_of(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileWriteResult failure(const std::string &path, const std::string &what) {
    FileWriteResult r;
    r.error = path + ": " + what;
    return r;
}

// The file the caller means: through a symbolic link to what it points at.
std::string resolve(const std::string &path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char *real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;  // a dangling link is replaced by the new file
    std::string out = real;
    std::free(real);
    return out;
}

mode_t mode_for_new_file() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The file being replaced, held open across the rename: the rename then does not wait while
// the old file's pages and blocks are freed (tens of milliseconds for a large model), and a
// thread of its own lets go of it afterwards.
class PreviousFile {
public:
    explicit PreviousFile(const std::string &path) : fd_(open(path.c_str(), O_PATH | O_CLOEXEC)) {}
    ~PreviousFile() {
        if (fd_ >= 0) close(fd_);
    }
    PreviousFile(const PreviousFile &) = delete;
    PreviousFile &operator=(const PreviousFile &) = delete;

    void let_go_in_background() {
        if (fd_ < 0) return;
        const int fd = std::exchange(fd_, -1);
        try {
            std::thread([fd] { close(fd); }).detach();
        } catch (const std::exception &) {
            close(fd);  // no thread to be had: here, then
        }
    }

private:
    int fd_;
};

FileWriteResult write_directly(const std::string &path, const std::string &target,
                               const std::function<bool(OutputBuffer &, std::string &)> &write) {
    int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return failure(path, "cannot open for writing: " + reason(errno));
    OutputBuffer out(fd);
    std::string why;
    FileWriteResult r;
    if (!run_writer(write, out, why)) {
        r = failure(path, why);
    } else if (!out.flush()) {
        r = failure(path, "writing failed: " + reason(out.error_number()));
    } else {
        r.ok = true;
    }
    if (close(fd) != 0 && r.ok) r = failure(path, "writing failed: " + reason(errno));
    return r;
}

}  // namespace

FileWriteResult write_file_atomically(const std::string &path,
                                      const std::function<bool(OutputBuffer &, std::string &)> &write) {
    if (path.empty()) return failure(path, "no file name given");
    std::string target = resolve(path);

    struct stat st;
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) return failure(path, "is a folder, not a file");
        if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return write_directly(path, target, write);
        if (!S_ISREG(st.st_mode)) return failure(path, "is not a regular file; not replaced");
    }

    std::string folder = folder_of(target);
    // Short enough for any file system's name limit, whatever the target's name.
    std::string temp = folder + "/." + base_of(target).substr(0, 100) + ".tmp-XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        std::string error = "cannot create a temporary file in " + folder + ": " + reason(errno);
        return failure(path, exists ? error + "; the previous file is unchanged" : error);
    }

    FileWriteResult r;
    // mkostemp makes the file private; give it the mode the old file had, or the usual one.
    if (fchmod(fd, exists ? (st.st_mode & 07777) : mode_for_new_file()) != 0)
        r.warnings.push_back(path + ": could not set the file's permissions: " + reason(errno));

    std::string error;
    {
        OutputBuffer out(fd);
        out.write_large_file_directly();  // it is synced before the rename
        std::string why;
        if (!run_writer(write, out, why)) error = why;
        else if (!out.flush()) error = "writing failed: " + reason(out.error_number());
    }  // gone, with its requests to the disk, before the file is synced and closed
    if (error.empty() && fsync(fd) != 0) error = "writing to disk failed: " + reason(errno);
    if (close(fd) != 0 && error.empty()) error = "writing failed: " + reason(errno);
    std::optional<PreviousFile> previous;
    if (exists) previous.emplace(target);
    if (error.empty() && rename(temp.c_str(), target.c_str()) != 0)
        error = "cannot replace the file: " + reason(errno);
    if (error.empty() && previous) previous->let_go_in_background();
    if (!error.empty()) {
        unlink(temp.c_str());
        return failure(path, exists ? error + "; the previous file is unchanged" : error);
    }

    // Make the rename itself durable; the new file is complete either way.
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    r.ok = true;
    return r;
}

}  // namespace zel::host::io
