// The files that a glTF model names (its buffers), read only from inside the model's folder.
#pragma once

#include "io/gltf_library.h"

#include <cstdint>
#include <string>

namespace zel::host::io {

// A URI that climbs out of the folder ("../x.bin"), an absolute path, another scheme
// ("file:", "http:") or a link that leads outside is refused and never opened; so is anything
// that is not a regular file. tinygltf looks for a file first in the model's folder and then
// in the current folder: only the first is ever answered.
class ModelFolder {
public:
    // `model_path` is the model file as named; its folder is where buffers are looked for.
    // Without `allow_files` no file is read at all (a model held only in memory).
    ModelFolder(const std::string &model_path, bool allow_files);

    // The folder in the form tinygltf joins file names to.
    const std::string &folder() const { return folder_; }
    // Callbacks for TinyGLTF::SetFsCallbacks; they refer to this object.
    tinygltf::FsCallbacks callbacks();

    // Why the last file refused or not read was refused, as the end of a message; empty if none.
    const std::string &problem() const { return problem_; }
    uint64_t bytes_read() const { return bytes_read_; }

private:
    static bool exists(const std::string &path, void *self);
    static std::string expand(const std::string &path, void *self);
    static bool read(std::vector<unsigned char> *out, std::string *err, const std::string &path, void *self);

    std::string prefix() const;  // the folder with one '/' after it
    // The real path of `path` when it is a regular file inside the folder, else "" and problem_.
    std::string admitted(const std::string &path);

    std::string folder_;
    bool allow_files_;
    std::string problem_;
    uint64_t bytes_read_ = 0;
};

}  // namespace zel::host::io
