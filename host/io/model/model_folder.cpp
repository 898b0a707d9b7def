/*
 * Turns a name written in a model into a path that may be opened, and reads the file behind it. A
 * name is first checked as text, then looked up on disk, then resolved through its links and
 * compared with the resolved folder. Reading opens the resolved path, not the name. Failures come
 * back as an empty string or false, with the message left in problem_.
 */
#include "io/model/model_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::host::io {
namespace {

// "a/b.gltf" gives "a", "/b.gltf" gives "/" and "b.gltf" gives ".", so the result is never empty
// and prefix() may look at its last character.
std::string folder_of(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string real_path(const std::string &path) {
    // realpath allocates its result with malloc, hence the free; a path that cannot be resolved
    // becomes an empty string.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

// The name as written may not leave the folder by itself: no absolute path, no scheme, no
// ".." part (a backslash counts as a separator too, as Windows writers mean it).
bool stays_inside(const std::string &name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    size_t first_separator = name.find_first_of("/\\");
    size_t colon = name.find(':');
    // A colon before any separator marks a scheme or a drive, so "file:x" is refused while "a/b:c"
    // passes.
    if (colon != std::string::npos && (first_separator == std::string::npos || colon < first_separator)) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        std::string_view part(name.data() + start, (end == std::string::npos ? name.size() : end) - start);
        // Only a whole part counts: "a/../b" is refused, "a..b" is not.
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

}  // namespace

ModelFolder::ModelFolder(const std::string &model_path, bool allow_files)
    : folder_(folder_of(model_path)), allow_files_(allow_files) {}

std::string ModelFolder::prefix() const { return folder_.back() == '/' ? folder_ : folder_ + "/"; }

std::string ModelFolder::admitted(const std::string &name) {
    if (!allow_files_) {
        problem_ = "'" + name + "' is a separate file, and this model is read from memory only";
        return {};
    }
    if (!stays_inside(name)) {
        problem_ = "'" + name + "' is not a file in the model's folder: refused";
        return {};
    }
    const std::string path = prefix() + name;
    struct stat st;
    // stat follows links, so a link to a regular file passes here and its target is judged below.
    if (stat(path.c_str(), &st) != 0) {
        problem_ = "'" + name + "' cannot be opened: " + std::strerror(errno);
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        problem_ = "'" + name + "' is not a regular file";
        return {};
    }
    std::string real = real_path(path), real_folder = real_path(folder_);
    if (real.empty() || real_folder.empty()) {
        problem_ = "'" + name + "' cannot be opened: " + std::strerror(errno);
        return {};
    }
    // The closing '/' keeps "/m/ab/x" from passing as inside "/m/a".
    std::string real_prefix = real_folder.back() == '/' ? real_folder : real_folder + "/";
    if (real.compare(0, real_prefix.size(), real_prefix) != 0) {
        problem_ = "'" + name + "' leads out of the model's folder through a link: refused";
        return {};
    }
    return real;
}

std::string ModelFolder::named_file_problem(const std::string &name) {
    if (!stays_inside(name)) return "'" + name + "' is not a file in the model's folder: refused";
    struct stat st;
    // lstat does not follow links, so a dangling link counts as present and admitted() reports it.
    if (!allow_files_ || lstat((prefix() + name).c_str(), &st) != 0) return {};
    // admitted() writes problem_, which must still tell of the last read, so it is put back.
    const std::string saved = problem_;
    std::string problem = admitted(name).empty() ? problem_ : std::string();
    problem_ = saved;
    return problem;
}

bool ModelFolder::read(const std::string &name, std::string &bytes) {
    std::string real = admitted(name);
    if (real.empty()) return false;
    int fd = open(real.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem_ = "'" + name + "' cannot be read: " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    // The size is fixed here: a file that has since shrunk ends the loop early and fails below.
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        // A signal may interrupt the call before any data arrives; it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (got != bytes.size()) {
        problem_ = "'" + name + "' changed or failed while it was read";
        return false;
    }
    // Only files read whole are counted.
    bytes_read_ += got;
    problem_.clear();
    return true;
}

}  // namespace zel::host::io
