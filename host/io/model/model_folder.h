// Files that a model file names (glTF buffers, OBJ material libraries), read only from inside
// the model's own folder.
#pragma once

#include <cstdint>
#include <string>

namespace zel::host::io {

// A name that climbs out of the folder ("../x.bin"), an absolute path, another scheme ("file:",
// "http:") or a link that leads outside is refused and never opened; so is anything that is not
// a regular file.
class ModelFolder {
public:
    // `model_path` is the model file as named; its folder is where named files are looked for.
    // Without `allow_files` no file is read at all (a model held only in memory).
    ModelFolder(const std::string &model_path, bool allow_files);

    const std::string &folder() const { return folder_; }  // "." for a bare file name
    std::string prefix() const;                            // the folder with one '/' after it
    bool allows_files() const { return allow_files_; }

    // Reads the file `name` (relative to the folder) whole. False with the reason, as the end of
    // a message ("'x.bin' cannot be opened: No such file or directory"), in problem().
    bool read(const std::string &name, std::string &bytes);
    // The real path of folder/`name` when it may be read, else "" with the reason in problem().
    std::string admitted(const std::string &name);

    // For a file that the model only names (a glTF image): "" when the name may be kept, else
    // why not. It must stay inside the folder, and where files may be read and it is there, it
    // must be a regular file that no link leads out of. A missing file is no reason: it is only
    // named, and whoever opens it later says that it is missing.
    std::string named_file_problem(const std::string &name);

    const std::string &problem() const { return problem_; }
    void clear_problem() { problem_.clear(); }
    uint64_t bytes_read() const { return bytes_read_; }

private:
    std::string folder_;
    bool allow_files_;
    std::string problem_;
    uint64_t bytes_read_ = 0;
};

}  // namespace zel::host::io
