/*
 * Turns scenes into plain records that can be compared exactly, and gives tests the writers'
 * output as strings along with file and assimp helpers. snapshot() walks the object tree through
 * snap(), and first_difference() then checks two such records step by step and words the first
 * mismatch it meets. Floats are compared by bit pattern, so nearly equal values count as
 * different. Taking a snapshot also renumbers the vertices of the objects it visits, which is why
 * it needs a scene it may change.
 */
#include "io_test_support.h"

#include "io/ac/ac_writer.h"
#include "io/obj/obj_writer.h"
#include "io/text/output_buffer.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace zel::host::test {

// Comparing bits separates 0.0 from -0.0 and lets a NaN equal another with the same pattern,
// neither of which float comparison does.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

namespace {

const char *kind_name(ObjectKind k) {
    switch (k) {
    case ObjectKind::world: return "world";
    case ObjectKind::poly: return "poly";
    case ObjectKind::group: return "group";
    case ObjectKind::light: return "light";
    }
    // Reached only when k holds none of the four values handled above.
    return "?";
}

// What a texture name stands for: the image the scene carries, or the file it resolves to from
// its object's folder, so that a scene written elsewhere compares equal when its textures do.
std::optional<std::string> texture_meant(const Scene &scene, const Object &o) {
    if (!o.texture) return std::nullopt;
    // A carried image is looked up before any path is built, and is described by size and hash so
    // that a mismatch message or record does not hold the whole image.
    if (auto image = scene.images.find(*o.texture); image != scene.images.end())
        return "carried image of " + std::to_string(image->second.size()) + " bytes, hash " +
               std::to_string(std::hash<std::string>()(image->second));
    // An empty or absolute name does not depend on the object's folder, so it is kept as written.
    if (o.texture->empty() || (*o.texture)[0] == '/') return o.texture;
    std::error_code ec;
    const std::filesystem::path folder = o.texture_folder.empty() ? "." : o.texture_folder;
    // weakly_canonical accepts a path whose last parts do not exist, so a missing texture still
    // gets a comparable name. Without links, folder "/a/b" and texture "../t.png" give "/a/t.png".
    const std::filesystem::path file = std::filesystem::weakly_canonical(std::filesystem::absolute(folder / *o.texture), ec);
    return ec ? *o.texture : file.string();
}

// Appends the object and then its subtree, parent before children. Depth and child count, together
// with this order, are enough to tell two tree shapes apart.
void snap(const Scene &scene, Object &o, int depth, SceneSnapshot &out) {
    ObjectSnapshot s;
    s.depth = depth;
    s.kind = kind_name(o.kind);
    s.name = o.name;
    s.data = o.data;
    s.texture = texture_meant(scene, o);
    s.url = o.url;
    for (int i = 0; i < 2; ++i) {
        s.texrep[i] = bits(o.texrep[i]);
        s.texoff[i] = bits(o.texoff[i]);
    }
    if (o.crease) s.crease = bits(*o.crease);
    s.subdiv = o.subdiv;
    s.hidden = o.hidden;
    s.locked = o.locked;
    s.folded = o.folded;
    s.kids = o.children.size();
    uint32_t index = 0;
    for (Vertex *v : o.vertices) {
        // The index must be set before the surfaces are read below, because corners are recorded
        // by their vertex's place in this object's list and not by pointer, which would differ
        // between scenes.
        v->index = index++;
        s.positions.push_back(bits(v->rec.position.x));
        s.positions.push_back(bits(v->rec.position.y));
        s.positions.push_back(bits(v->rec.position.z));
    }
    for (Surface *surface : o.surfaces) {
        SurfaceSnapshot ss;
        ss.flags = surface->flags;
        ss.material = surface->material;
        for (HostList *cell = surface->rec.corners; cell != nullptr; cell = cell->next) {
            HostCorner *c = static_cast<HostCorner *>(cell->data);
            // Each corner adds three numbers: vertex index, then the bits of u and v. A triangle
            // therefore gives nine entries, in the order of the corner list.
            ss.refs.push_back(vertex_of(c->vertex)->index);
            ss.refs.push_back(bits(c->u));
            ss.refs.push_back(bits(c->v));
        }
        s.surfaces.push_back(std::move(ss));
    }
    out.objects.push_back(std::move(s));
    for (Object *c : o.children) snap(scene, *c, depth + 1, out);
}

bool same_material(const Material &a, const Material &b) {
    // memcmp over three floats applies the same bitwise rule as bits() does for the single values.
    auto same3 = [](const float *x, const float *y) { return std::memcmp(x, y, 3 * sizeof(float)) == 0; };
    return a.name == b.name && same3(a.rgb, b.rgb) && same3(a.amb, b.amb) && same3(a.emis, b.emis) &&
           same3(a.spec, b.spec) && bits(a.shi) == bits(b.shi) && bits(a.trans) == bits(b.trans);
}

}  // namespace

// The world object itself is not recorded; its direct children start at depth 0. Differences in
// the world's own fields therefore do not show up in a comparison.
SceneSnapshot snapshot(Scene &scene) {
    SceneSnapshot out;
    out.materials = scene.materials;
    for (Object *c : scene.world()->children) snap(scene, *c, 0, out);
    return out;
}

// Returns an empty string when the records match. Sizes are compared before the elements of each
// list, so the loops can index both sides with one counter.
std::string first_difference(const SceneSnapshot &a, const SceneSnapshot &b) {
    if (a.materials.size() != b.materials.size())
        return "material count " + std::to_string(a.materials.size()) + " vs " + std::to_string(b.materials.size());
    for (size_t i = 0; i < a.materials.size(); ++i)
        if (!same_material(a.materials[i], b.materials[i])) return "material " + std::to_string(i) + " differs";
    if (a.objects.size() != b.objects.size())
        return "object count " + std::to_string(a.objects.size()) + " vs " + std::to_string(b.objects.size());
    for (size_t i = 0; i < a.objects.size(); ++i) {
        const ObjectSnapshot &x = a.objects[i], &y = b.objects[i];
        std::string where = "object " + std::to_string(i) + " '" + x.name + "': ";
        if (x.name != y.name) return where + "name vs '" + y.name + "'";
        if (x.kind != y.kind) return where + "kind " + x.kind + " vs " + y.kind;
        if (x.depth != y.depth || x.kids != y.kids) return where + "place in the tree";
        if (x.data != y.data) return where + "data";
        if (x.texture != y.texture || x.url != y.url) return where + "texture or url";
        // These arrays already hold bit patterns, so comparing their bytes is an exact comparison
        // of the floats.
        if (std::memcmp(x.texrep, y.texrep, sizeof x.texrep) || std::memcmp(x.texoff, y.texoff, sizeof x.texoff))
            return where + "texrep or texoff";
        if (x.crease != y.crease || x.subdiv != y.subdiv) return where + "crease or subdiv";
        if (x.hidden != y.hidden || x.locked != y.locked || x.folded != y.folded) return where + "hidden/locked/folded";
        if (x.positions.size() != y.positions.size())
            return where + "vertex count " + std::to_string(x.positions.size() / 3) + " vs " +
                   std::to_string(y.positions.size() / 3);
        for (size_t k = 0; k < x.positions.size(); ++k)
            if (x.positions[k] != y.positions[k]) return where + "position of vertex " + std::to_string(k / 3);
        if (x.surfaces.size() != y.surfaces.size())
            return where + "surface count " + std::to_string(x.surfaces.size()) + " vs " +
                   std::to_string(y.surfaces.size());
        for (size_t k = 0; k < x.surfaces.size(); ++k)
            if (!(x.surfaces[k] == y.surfaces[k])) return where + "surface " + std::to_string(k);
    }
    return "";
}

std::string ac_text(Scene &scene) {
    std::string text;
    std::vector<std::string> warnings;
    {
        // The buffer refers to text, so it is flushed and then destroyed at the end of this block
        // before text is returned. The writer's warnings are dropped.
        io::OutputBuffer out(text);
        io::write_ac(scene, out, warnings);
        out.flush();
    }
    return text;
}

std::string obj_text(Scene &scene, io::ObjLineForm lines) {
    std::string text;
    std::vector<std::string> warnings;
    {
        io::OutputBuffer out(text);
        io::write_obj(scene, out, lines, warnings);
        out.flush();
    }
    return text;
}

TempDir::TempDir() {
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zel-io-test-XXXXXX";
    // The template is edited in place, so pattern holds the real folder name only after this call.
    // A failure throws, and the destructor then does not run for the unfinished object.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The chmod comes first so that folders a test made read-only can be emptied; its own errors
    // are hidden and do not stop the removal after the semicolon.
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
            // The name is copied because the entry readdir returns may be overwritten by the next
            // call.
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    // readdir promises no order, so sorting is what makes the listing repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> corpus_files() {
    std::vector<std::string> out;
    // Only names longer than the suffix count: "a.ac" has four characters and matches from
    // position 1, while ".ac" alone is left out.
    for (const std::string &n : files_in(ZEL_MODELS_DIR))
        if (n.size() > 3 && n.compare(n.size() - 3, 3, ".ac") == 0) out.push_back(std::string(ZEL_MODELS_DIR) + "/" + n);
    return out;
}

// The shell's command -v exits with 0 only if it finds the name, so nothing of assimp itself is
// run here.
bool have_assimp() { return std::system("command -v assimp >/dev/null 2>&1") == 0; }

std::optional<AssimpCounts> assimp_counts(const std::string &path) {
    std::string command = "assimp info '" + path + "' -r 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    AssimpCounts counts;
    char line[4096];
    while (fgets(line, sizeof line, pipe) != nullptr) {
        long n = 0;
        // sscanf returns 1 only if the label and a number both match, so other lines leave the
        // counts alone; if a label appears again, the later number wins.
        if (std::sscanf(line, "Vertices: %ld", &n) == 1) counts.vertices = n;
        if (std::sscanf(line, "Faces: %ld", &n) == 1) counts.faces = n;
    }
    // pclose stands first in the condition so that the pipe is closed whatever the counts are. A
    // non-zero exit status discards counts that were already read.
    if (pclose(pipe) != 0 || counts.vertices < 0 || counts.faces < 0) return std::nullopt;
    return counts;
}

}  // namespace zel::host::test
