#include "io/model/output_textures.h"

#include "io/text/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::host::io {
namespace {

namespace fs = std::filesystem;

// No texture file over this is carried: what a real texture needs, and no more memory than that.
constexpr off_t max_image_bytes = off_t(512) << 20;

std::string folder_of(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string resolved(const fs::path &path) {
    std::error_code ec;
    fs::path out = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? std::string() : out.string();
}

const char *mime_type_of(std::string_view bytes) {
    if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return "image/png";
    if (bytes.size() >= 3 && bytes.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3)) return "image/jpeg";
    return nullptr;
}

// A texture file's bytes, from a regular file only (no device, pipe or folder).
bool read_image_file(const std::string &path, std::string &bytes, std::string &error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode) || st.st_size > max_image_bytes) {
        error = S_ISREG(st.st_mode) ? "larger than 512 MiB" : "not a regular file";
        close(fd);
        return false;
    }
    bytes.resize(size_t(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    close(fd);
    if (got != bytes.size()) {
        error = "it changed while it was read";
        return false;
    }
    return true;
}

bool same_bytes_in_file(const std::string &path, const std::string &bytes) {
    std::string there, error;
    return read_image_file(path, there, error) && there == bytes;
}

}  // namespace

OutputTextures::OutputTextures(Scene &scene, const std::string &output_path, Form form, const ImageToPng &to_png)
    : scene_(scene), out_folder_(resolved(folder_of(output_path))) {
    visit(*scene.world(), form, to_png);
}

OutputTextures::~OutputTextures() {
    for (auto &[object, name] : saved_) object->texture = std::move(name);
}

void OutputTextures::visit(Object &o, Form form, const ImageToPng &to_png) {
    if (o.texture && !o.texture->empty()) {
        saved_.emplace_back(&o, *o.texture);
        if (form == Form::carried) {
            carry(o, to_png);
        } else if (auto image = scene_.images.find(*o.texture); image != scene_.images.end()) {
            o.texture = file_beside(image->first, image->second);
        } else {
            o.texture = relative_name(o);
        }
    }
    for (Object *c : o.children) visit(*c, form, to_png);
}

// The path from the output's folder to the texture's file; the name as it stands when the
// output goes to the folder it came from, and an absolute name as it is.
std::string OutputTextures::relative_name(const Object &o) const {
    const std::string &name = *o.texture;
    if (name[0] == '/' || out_folder_.empty()) return name;
    const fs::path folder = o.texture_folder.empty() ? fs::path(".") : fs::path(o.texture_folder);
    const std::string from = resolved(folder);
    if (from.empty() || from == out_folder_) return name;
    const std::string source = resolved(folder / name);
    if (source.empty()) return name;
    const fs::path relative = fs::path(source).lexically_relative(out_folder_);
    return relative.empty() ? source : relative.generic_string();
}

// A file name beside the output for a carried image: its own name, unless a file of that name
// with other bytes is there already or another image of this save took it.
std::string OutputTextures::file_beside(const std::string &image_name, const std::string &bytes) {
    if (auto it = beside_.find(image_name); it != beside_.end()) return it->second;
    const std::string base = image_name.substr(image_name.find_last_of('/') + 1);
    const size_t dot = base.rfind('.');
    const std::string stem = dot == std::string::npos ? base : base.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : base.substr(dot);
    std::string name = base;
    for (int n = 2;; ++n) {
        bool taken = false;
        for (const auto &[other, file] : beside_) taken |= file == name;
        const std::string path = out_folder_ + "/" + name;
        struct stat st;
        if (!taken && (lstat(path.c_str(), &st) != 0 || same_bytes_in_file(path, bytes))) break;
        name = stem + "-" + std::to_string(n) + extension;
    }
    beside_.emplace(image_name, name);
    files_.emplace_back(out_folder_ + "/" + name, &bytes);
    return name;
}

// The glTF form: the image's bytes under a texture name that is unique for its source.
void OutputTextures::carry(Object &o, const ImageToPng &to_png) {
    const std::string name = *o.texture;
    const auto image = scene_.images.find(name);
    const bool inside = image != scene_.images.end();
    const std::string relative = inside ? name : relative_name(o);
    // What the image is, for sharing it between objects: a carried image by its name (marked so
    // that no file path can equal it), a file by its path.
    const std::string source =
        inside ? "\x01" + name
               : (name[0] == '/' ? name : (o.texture_folder.empty() ? std::string(".") : o.texture_folder) + "/" + name);
    if (auto known = carried_key_.find(source); known != carried_key_.end()) {
        o.texture = known->second;
        return;
    }
    std::string key = relative;
    for (int n = 2;; ++n) {
        bool taken = false;
        for (const auto &[other, used] : carried_key_) taken |= used == key;
        if (!taken) break;
        key = relative + "#" + std::to_string(n);
    }
    const std::string relative_key = key;
    carried_key_.emplace(source, relative_key);
    o.texture = relative_key;

    std::string bytes, error;
    if (inside)
        bytes = image->second;
    else if (!read_image_file(source, bytes, error)) {
        warnings_.push_back("texture '" + name + "' cannot be read (" + error + "): the file names it instead of carrying it");
        return;
    }
    const char *mime = mime_type_of(bytes);
    if (mime == nullptr) {
        std::string png;
        if (!to_png) {
            warnings_.push_back("texture '" + name + "' is not PNG or JPEG: the file names it instead of carrying it");
            return;
        }
        if (!to_png(bytes, png, error)) {
            warnings_.push_back("texture '" + name + "' cannot be turned into PNG (" + error +
                                "): the file names it instead of carrying it");
            return;
        }
        bytes = std::move(png);
        mime = "image/png";
    }
    carried_.emplace(relative_key, CarriedImage{mime, std::move(bytes)});
}

bool OutputTextures::write_image_files(std::vector<std::string> &warnings, std::string &error) {
    for (const auto &file : files_) {
        const auto &path = file.first;
        const auto &bytes = file.second;  // a plain reference: clang 14 lambdas cannot capture bindings
        if (same_bytes_in_file(path, *bytes)) continue;
        // clang 14 cannot capture a structured binding in a lambda: the bytes by another name.
        FileWriteResult written = write_file_atomically(path, [&, &data = *bytes](OutputBuffer &out, std::string &) {
            out.put(data);
            return true;
        });
        for (std::string &w : written.warnings) warnings.push_back(std::move(w));
        if (!written.ok) {
            error = written.error;
            return false;
        }
    }
    return true;
}

}  // namespace zel::host::io
