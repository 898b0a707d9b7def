// Files for the model file tests: a temporary folder, whole files read and written, the corpus
// of real models, and what assimp counts in a file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zel::host::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &text);
std::vector<std::string> files_in(const std::string &folder);  // names, sorted

std::vector<std::string> corpus_files();  // every .ac under ZEL_MODELS_DIR, sorted; empty if none

struct AssimpCounts {
    long vertices = -1, faces = -1;
};
bool have_assimp();
// What `assimp info FILE -r` reports as the total vertex and face counts. The raw import (no
// post-processing) counts every surface as a face and every corner as a vertex; with
// post-processing, joining identical vertices would depend on the last bits of positions that
// assimp itself places differently (it drops some `loc` lines and turns `rot` around).
std::optional<AssimpCounts> assimp_counts(const std::string &path);

}  // namespace zel::host::test
