/*
 * Loads a picture file in two steps: read_bytes brings the whole file into memory, then
 * decode_texture picks a reader by signature. A failure in either step reaches the caller of
 * read_texture_file as one message with the path in front.
 */
#include "render/textures/texture_file.h"

#include "render/textures/jpeg_texture.h"
#include "render/textures/png_texture.h"
#include "render/textures/sgi_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace zel::render {

namespace {

constexpr off_t max_file_bytes = off_t(512) << 20;

// The whole file, read through one descriptor so that what is checked is what is read.
bool read_bytes(const std::string &path, std::vector<uint8_t> &bytes, std::string &why) {
    // O_NONBLOCK keeps open() from waiting on a pipe that has no writer, so the file type can be
    // checked and refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok)
        why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file", ok = false;
    else if (st.st_size > max_file_bytes)
        why = "the file is larger than 512 MiB", ok = false;
    if (ok) {
        bytes.resize(size_t(st.st_size));
        size_t got = 0;
        // read() may return fewer bytes than asked, so the loop goes on from `got`; a zero before
        // the expected size means the file got shorter. An empty file skips the loop and is
        // refused later by decode_texture.
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                why = n < 0 ? std::strerror(errno) : "the file shrank while it was read";
                ok = false;
                break;
            }
            got += size_t(n);
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

// The first matching signature decides: if its reader then fails, the others are not tried.
bool decode_texture(const uint8_t *data, size_t size, TextureImage &out, std::string &error) {
    if (looks_like_png(data, size)) return read_png_texture(data, size, out, error);
    if (looks_like_jpeg(data, size)) return read_jpeg_texture(data, size, out, error);
    if (looks_like_sgi(data, size)) return read_sgi_image(data, size, out, error);
    error = size == 0 ? "the file is empty" : "not a PNG, JPEG or SGI picture";
    return false;
}

bool read_texture_file(const std::string &path, TextureImage &out, std::string &error) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!read_bytes(path, bytes, why) || !decode_texture(bytes.data(), bytes.size(), out, why)) {
        error = "cannot read the texture " + path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace zel::render
