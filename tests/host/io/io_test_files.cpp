/*
 * Supplies the tests with scratch folders, whole-file reads and writes, the list of corpus models
 * and the counts that the assimp command line tool reports. Corpus paths come from a sorted folder
 * listing, so runs visit the models in the same order. A folder that cannot be opened yields an
 * empty list, while an assimp run that fails yields no counts.
 */
#include "io_test_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace zel::host::test {

TempDir::TempDir() {
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zel-io-test-XXXXXX";
    // mkdtemp replaces the six X characters inside the string itself, so the path is stored only
    // after it succeeds.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // Write permission is restored first because entries cannot be removed from a folder that a
    // test made read-only.
    std::string command = "chmod -R u+w '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'";
    if (std::system(command.c_str()) != 0) {
        // Leaving a temporary folder behind is not worth failing a test for.
    }
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::vector<std::string> files_in(const std::string &folder) {
    std::vector<std::string> names;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> corpus_files() {
    std::vector<std::string> out;
    // The size test keeps out a file called just ".ac".
    for (const std::string &n : files_in(ZEL_MODELS_DIR))
        if (n.size() > 3 && n.compare(n.size() - 3, 3, ".ac") == 0) out.push_back(std::string(ZEL_MODELS_DIR) + "/" + n);
    return out;
}

bool have_assimp() { return std::system("command -v assimp >/dev/null 2>&1") == 0; }

std::optional<AssimpCounts> assimp_counts(const std::string &path) {
    std::string command = "assimp info '" + path + "' -r 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    AssimpCounts counts;
    char line[4096];
    while (fgets(line, sizeof line, pipe) != nullptr) {
        long n = 0;
        if (std::sscanf(line, "Vertices: %ld", &n) == 1) counts.vertices = n;
        if (std::sscanf(line, "Faces: %ld", &n) == 1) counts.faces = n;
    }
    // Counts start at -1, so a missing "Vertices:" or "Faces:" line is told apart from a count of
    // zero.
    if (pclose(pipe) != 0 || counts.vertices < 0 || counts.faces < 0) return std::nullopt;
    return counts;
}

}  // namespace zel::host::test
