#include "io/gltf/gltf_files.h"

namespace zel::host::io {
namespace {

// The name within the folder of a path that tinygltf made by joining it to the folder, or
// false for a path anywhere else (its second try, in the current folder).
bool name_in_folder(const ModelFolder &folder, const std::string &path, std::string &name) {
    const std::string prefix = folder.prefix();
    if (path.compare(0, prefix.size(), prefix) != 0) return false;
    name = path.substr(prefix.size());
    return true;
}

bool exists(const std::string &path, void *user) {
    ModelFolder &folder = *static_cast<ModelFolder *>(user);
    std::string name;
    return name_in_folder(folder, path, name) && !folder.admitted(name).empty();
}

std::string expand(const std::string &path, void *) { return path; }

bool read(std::vector<unsigned char> *out, std::string *err, const std::string &path, void *user) {
    ModelFolder &folder = *static_cast<ModelFolder *>(user);
    std::string name, bytes;
    if (!name_in_folder(folder, path, name) || !folder.read(name, bytes)) {
        if (err) *err = folder.problem();
        return false;
    }
    out->assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace

tinygltf::FsCallbacks gltf_file_callbacks(ModelFolder &folder) {
    tinygltf::FsCallbacks fs{};
    fs.FileExists = &exists;
    fs.ExpandFilePath = &expand;
    fs.ReadWholeFile = &read;
    fs.WriteWholeFile = nullptr;
    fs.user_data = &folder;
    return fs;
}

}  // namespace zel::host::io
