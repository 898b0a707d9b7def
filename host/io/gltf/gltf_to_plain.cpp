/*
 * Builds the plain model's object tree from a parsed glTF scene, walking down from the roots of
 * the plan. Each node becomes an object with its placement and, if it has a mesh, vertices,
 * surfaces and references into those vertices. An object holds one texture, so a mesh with several
 * is split: the first stays on the node's object and the others go to added children. Materials
 * are converted before any node is visited and keep their glTF indices. What cannot be carried
 * over is noted in flags during the walk and reported by finish(), which must therefore come last.
 */
#include "io/gltf/gltf_to_plain.h"

#include "io/gltf/gltf_accessors.h"
#include "io/gltf/material_pbr.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace zel::host::io {
namespace {

// Extensions whose absence changes nothing Zel reads: quantised attributes are read as the
// format says whatever the extension, and the rest only refine how materials look.
const std::set<std::string> honoured_extensions = {
    "KHR_mesh_quantization",  "KHR_materials_emissive_strength", "KHR_materials_ior",
    "KHR_materials_specular", "KHR_materials_unlit",             "KHR_lights_punctual",
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A URI reference as a file name: "%20" is a space.
std::string decoded_uri(const std::string &uri) {
    std::string out;
    for (size_t i = 0; i < uri.size(); ++i) {
        // A percent sign without two hex digits after it stays as it is, so "50%" comes out
        // unchanged. Decoded characters are not looked at again: "%2520" becomes "%20", not a
        // space.
        if (uri[i] == '%' && i + 2 < uri.size() && hex_digit(uri[i + 1]) >= 0 && hex_digit(uri[i + 2]) >= 0) {
            out += char(hex_digit(uri[i + 1]) * 16 + hex_digit(uri[i + 2]));
            i += 2;
        } else {
            out += uri[i];
        }
    }
    return out;
}

// Converts one material; index serves only to name a nameless one, such as "material 3". Base
// colour and emission are copied, and roughness becomes a shininess.
Material plain_material(const tinygltf::Material &m, size_t index) {
    Material out;
    out.name = m.name.empty() ? "material " + std::to_string(index) : m.name;
    const auto &pbr = m.pbrMetallicRoughness;
    for (int i = 0; i < 3; ++i) out.rgb[i] = float(pbr.baseColorFactor[size_t(i)]);
    // Transparency is the complement of alpha: 0.25 gives 0.75. The format ignores alpha in OPAQUE
    // mode, so there it is 0 whatever the factor; the clamp keeps the result within 0 to 1.
    out.trans = m.alphaMode == "OPAQUE" ? 0.0f : float(1.0 - std::clamp(pbr.baseColorFactor[3], 0.0, 1.0));
    if (m.emissiveFactor.size() == 3)
        for (int i = 0; i < 3; ++i) out.emis[i] = float(m.emissiveFactor[size_t(i)]);
    out.shi = float(shininess_from_roughness(pbr.roughnessFactor));
    return out;
}

// p_parent = rot * p + loc, rot column by column, from the node's matrix or its T * R * S.
void set_placement(const tinygltf::Node &node, PlainObject &o) {
    double rot[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double loc[3] = {0, 0, 0};
    // A full matrix wins over the separate parts. It is 4 x 4 and stored by columns, so column 1,
    // row 2 of the rotation comes from element 6 and goes to rot[5], and elements 12 to 14 are the
    // translation. The bottom row is not read.
    if (node.matrix.size() == 16) {
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row) rot[3 * col + row] = node.matrix[size_t(4 * col + row)];
        for (int row = 0; row < 3; ++row) loc[row] = node.matrix[size_t(12 + row)];
    } else {
        double x = 0, y = 0, z = 0, w = 1;
        if (node.rotation.size() == 4) {
            double length = std::sqrt(node.rotation[0] * node.rotation[0] + node.rotation[1] * node.rotation[1] +
                                      node.rotation[2] * node.rotation[2] + node.rotation[3] * node.rotation[3]);
            // The formula below holds only for a unit quaternion, hence the division. One of zero
            // length has no direction and leaves the identity set above.
            if (length > 0) {
                x = node.rotation[0] / length;
                y = node.rotation[1] / length;
                z = node.rotation[2] / length;
                w = node.rotation[3] / length;
            }
        }
        const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                                {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                                {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
        double s[3] = {1, 1, 1};
        if (node.scale.size() == 3)
            for (int i = 0; i < 3; ++i) s[i] = node.scale[size_t(i)];
        // Scaling each column applies the scale before the rotation, as T * R * S asks. A quarter
        // turn about z (z = w = 0.7071) with scale 2 in x makes the first column about (0, 2, 0):
        // the x axis ends up along y, twice as long.
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row) rot[3 * col + row] = r[row][col] * s[col];
        if (node.translation.size() == 3)
            for (int i = 0; i < 3; ++i) loc[i] = node.translation[size_t(i)];
    }
    static const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // An exact comparison: any scale or shear counts as a rotation here, and so does a rounding
    // error in the last digit.
    o.has_rot = !std::equal(rot, rot + 9, identity);
    o.has_loc = loc[0] != 0 || loc[1] != 0 || loc[2] != 0;
    std::copy(rot, rot + 9, o.rot);
    std::copy(loc, loc + 3, o.loc);
}

// Carries the state of one conversion: the material and image names already given out, and the
// flags for what was left out. Call node() for each root, then finish() once. It keeps references
// to all four constructor arguments, so they must outlive it.
class Builder {
public:
    Builder(const tinygltf::Model &model, ModelFolder &folder, PlainModel &plain, Diagnostics &diag)
        : model_(model), folder_(folder), plain_(plain), diag_(diag) {
        // A primitive's material index is used unchanged as the index in the plain model, so the
        // list must be empty when the builder starts.
        for (size_t m = 0; m < model.materials.size(); ++m) plain_.materials.push_back(plain_material(model.materials[m], m));
    }

    // Fills o from node index and then does the same for its children. The recursion expects the
    // children to form a tree, with every index in range.
    void node(int index, PlainObject &o) {
        const tinygltf::Node &n = model_.nodes[size_t(index)];
        // Objects built from glTF carry their node's index, from 0, in place of a text line;
        // children added for further textures repeat it.
        o.line = uint32_t(index);
        o.name = n.name;
        // A mesh decides the kind before a light does, so a node with both becomes a poly.
        o.kind = n.mesh != -1 ? ObjectKind::poly : n.extensions.count("KHR_lights_punctual") ? ObjectKind::light : ObjectKind::group;
        set_placement(n, o);
        if (n.extras.IsObject() && n.extras.Has("data") && n.extras.Get("data").IsString())
            o.data = n.extras.Get("data").Get<std::string>();
        if (n.camera != -1) cameras_ = true;
        if (n.skin != -1) skins_ = true;
        std::vector<std::string> textures;
        if (n.mesh != -1) {
            const tinygltf::Mesh &mesh = model_.meshes[size_t(n.mesh)];
            if (o.name.empty()) o.name = mesh.name;
            textures = mesh_textures(mesh);
            // The first object is built even when the mesh uses no texture: the empty name then
            // matches its untextured primitives.
            mesh_geometry(mesh, size_t(n.mesh), o, textures.empty() ? std::string() : textures[0], true);
        }
        // Sized once before the recursion, so that the reference passed for each child stays
        // valid. The emplace_back below can move the children, which is why the extra ones are
        // added only after the real ones are finished.
        o.kids.resize(n.children.size());
        for (size_t k = 0; k < n.children.size(); ++k) node(n.children[k], o.kids[k]);
        // Each further texture of the mesh: a child in the node's own frame with its surfaces.
        for (size_t t = 1; t < textures.size(); ++t) {
            PlainObject &kid = o.kids.emplace_back();
            kid.line = o.line;
            kid.kind = ObjectKind::poly;
            const std::string &texture = textures[t];
            // The last part of the texture's path tells the pieces apart: object "house" with
            // texture "tex/roof.png" gets a child "house (roof.png)".
            kid.name = (o.name.empty() ? "mesh" : o.name) + " (" + texture.substr(texture.find_last_of('/') + 1) + ")";
            mesh_geometry(model_.meshes[size_t(n.mesh)], size_t(n.mesh), kid, texture, false);
        }
    }

    // Each kind of loss gives one warning for the whole file, however many nodes or primitives it
    // touched. Apart from animations and required extensions, which are looked up in the file,
    // only what the walk reached is reported.
    void finish() {
        if (cameras_) diag_.warn_file("cameras are not read");
        if (skins_) diag_.warn_file("skins are not read: skinned meshes are read as they stand, unposed");
        if (targets_) diag_.warn_file("morph targets are not read: meshes are read without them");
        if (!model_.animations.empty()) diag_.warn_file("animations are not read");
        if (points_) diag_.warn_file("primitives of points are not read");
        if (compressed_) diag_.warn_file("primitives compressed with KHR_draco_mesh_compression are not read");
        if (no_positions_) diag_.warn_file("primitives without POSITION are not read");
        if (!dropped_attributes_.empty()) {
            std::string names;
            for (const std::string &a : dropped_attributes_) names += (names.empty() ? "" : ", ") + a;
            diag_.warn_file("vertex attributes that Zel does not keep are left out: " + names);
        }
        if (other_texcoords_) diag_.warn_file("textures that use a texture coordinate set other than TEXCOORD_0 are read with TEXCOORD_0");
        for (const std::string &e : model_.extensionsRequired)
            if (!honoured_extensions.count(e)) diag_.warn_file("the file requires the extension " + e + ", which Zel cannot honour: read without it");
    }

private:
    uint32_t default_material() {
        // UINT32_MAX means not made yet. The first primitive without a material appends the
        // default after the file's own materials, whose indices so stay valid, and later ones
        // share it.
        if (default_material_ == UINT32_MAX) {
            default_material_ = uint32_t(plain_.materials.size());
            plain_.materials.emplace_back();  // glTF's default material is white, as ours is
        }
        return default_material_;
    }

    // The base colour texture's name, or an empty string if the material has none or its image
    // cannot be used. Both mesh_textures and mesh_geometry ask for it, so the answer must be the
    // same each time.
    std::string texture_name(const tinygltf::Material &m) {
        const tinygltf::TextureInfo &info = m.pbrMetallicRoughness.baseColorTexture;
        if (info.index == -1) return {};
        if (info.texCoord != 0) other_texcoords_ = true;
        const tinygltf::Texture &t = model_.textures[size_t(info.index)];
        if (t.source == -1) return {};
        // Keyed by image, not by texture, so two textures of one image share a name. An empty
        // result is kept too: the warning in image_name appears once, and a carried image is
        // stored once and not again under a second name.
        auto [it, added] = image_names_.try_emplace(t.source);
        if (added) it->second = image_name(t.source);
        return it->second;
    }

    // The texture name of an image: the file it names, or a name of its own for one it carries.
    std::string image_name(int index) {
        const tinygltf::Image &image = model_.images[size_t(index)];
        const std::string where = "images[" + std::to_string(index) + "]";
        if (!image.uri.empty()) {
            const std::string name = decoded_uri(image.uri);
            // A file that the folder objects to costs only the texture, not the model: the
            // surfaces are kept and a warning says why.
            if (std::string problem = folder_.named_file_problem(name); !problem.empty()) {
                diag_.warn_file(where + ": " + problem + "; the surfaces that use it are drawn without a texture");
                return {};
            }
            return name;
        }
        if (image.image.empty()) {
            diag_.warn_file(where + " has no data; the surfaces that use it are drawn without a texture");
            return {};
        }
        std::string name = carried_image_name(image, index);
        // The bytes go in still encoded, under the same name that objects will have as their
        // texture.
        plain_.images.emplace(name, std::string(image.image.begin(), image.image.end()));
        return name;
    }

    // A file name for a carried image, unique in the model: its own name made safe as a file
    // name (else "image N"), with the extension that its bytes call for.
    std::string carried_image_name(const tinygltf::Image &image, int index) {
        // FF D8 opens every JPEG. The extension follows the bytes and not the declared name or
        // type; anything else is named .png.
        const bool jpeg = image.image.size() >= 2 && image.image[0] == 0xFF && image.image[1] == 0xD8;
        const std::string extension = jpeg ? ".jpg" : ".png";
        std::string stem;
        // Whatever is not a letter, digit, dash, underscore or dot becomes an underscore, path
        // separators included, so the name cannot point into another folder. Leading dots are then
        // dropped, which also rules out "..".
        for (char c : image.name) stem += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') ? c : '_';
        while (!stem.empty() && stem.front() == '.') stem.erase(0, 1);
        if (stem.empty()) stem = "image" + std::to_string(index);
        const size_t dot = stem.rfind('.');
        if (dot != std::string::npos) {
            std::string ext = stem.substr(dot);
            for (char &c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
            // Removes an extension that would be doubled: "wood.PNG" holding PNG data becomes
            // "wood.png". One that contradicts the data stays in the stem, so "wood.png" holding
            // JPEG data becomes "wood.png.jpg".
            if (ext == extension || (jpeg && ext == ".jpeg")) stem.erase(dot);
        }
        std::string name = stem + extension;
        // Names of files that other images refer to count as taken too; otherwise a carried image
        // and a file in the folder could answer to one name.
        auto taken = [&](const std::string &candidate) {
            if (plain_.images.count(candidate) != 0) return true;
            for (const tinygltf::Image &other : model_.images)
                if (!other.uri.empty() && decoded_uri(other.uri) == candidate) return true;
            return false;
        };
        // Numbering starts at 2: a second "wood.png" becomes "wood-2.png".
        for (int n = 2; taken(name); ++n) name = stem + "-" + std::to_string(n) + extension;
        return name;
    }

    void note_what_is_not_read(const tinygltf::Primitive &p) {
        if (!p.targets.empty()) targets_ = true;
        if (p.extensions.count("KHR_draco_mesh_compression")) compressed_ = true;
        if (p.attributes.count("POSITION") == 0) no_positions_ = true;
        for (const auto &[name, accessor] : p.attributes)
            if (name != "POSITION" && name != "NORMAL" && name != "TEXCOORD_0") dropped_attributes_.insert(name);
        // Points pass primitive_is_read but are skipped by mesh_textures and mesh_geometry, so
        // they get a warning of their own.
        if (primitive_is_read(p) && p.mode == TINYGLTF_MODE_POINTS) points_ = true;
    }

    std::string primitive_texture(const tinygltf::Primitive &p) {
        return p.material == -1 ? std::string() : texture_name(model_.materials[size_t(p.material)]);
    }

    // The textures that the mesh's primitives use, in the order of first use.
    std::vector<std::string> mesh_textures(const tinygltf::Mesh &mesh) {
        std::vector<std::string> out;
        for (const tinygltf::Primitive &p : mesh.primitives) {
            // Must skip the same primitives as mesh_geometry; a texture used only by skipped ones
            // would otherwise give an object without surfaces.
            if (!primitive_is_read(p) || p.mode == TINYGLTF_MODE_POINTS) continue;
            std::string texture = primitive_texture(p);
            if (!texture.empty() && std::find(out.begin(), out.end(), texture) == out.end()) out.push_back(std::move(texture));
        }
        return out;
    }

    // The primitives of the mesh that use `texture` as the object's vertices and surfaces. The
    // object of the mesh's first texture (or of a mesh without textures) takes the untextured
    // primitives too.
    void mesh_geometry(const tinygltf::Mesh &mesh, size_t mesh_index, PlainObject &o, const std::string &texture,
                       bool first_texture) {
        if (!texture.empty()) o.texture = texture;
        // Primitives that share a POSITION accessor share its vertices. If the first uses an
        // accessor of 100 positions, a second on the same one also gets base 0 and adds none,
        // while one on another accessor starts at 100. The map lives for one call, so each object
        // made from a split mesh has its own copy.
        std::map<int, uint32_t> first_vertex;  // POSITION accessor -> its first vertex in the object
        for (size_t pi = 0; pi < mesh.primitives.size(); ++pi) {
            const tinygltf::Primitive &p = mesh.primitives[pi];
            if (first_texture) note_what_is_not_read(p);  // once per mesh, by its first object
            if (!primitive_is_read(p) || p.mode == TINYGLTF_MODE_POINTS) continue;
            const std::string own = primitive_texture(p);
            if (own != texture && !(own.empty() && first_texture)) continue;
            const int position = p.attributes.at("POSITION");
            const tinygltf::Accessor &positions = model_.accessors[size_t(position)];
            auto [it, added] = first_vertex.try_emplace(position, uint32_t(o.vertices.size()));
            if (added) {
                std::vector<float> xyz = accessor_floats(model_, positions);
                o.vertices.reserve(o.vertices.size() + positions.count);
                for (size_t i = 0; i < positions.count; ++i) o.vertices.push_back({xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
            }
            const uint32_t base = it->second;

            std::vector<float> uv;
            if (auto t = p.attributes.find("TEXCOORD_0"); t != p.attributes.end())
                uv = accessor_floats(model_, model_.accessors[size_t(t->second)]);
            std::vector<uint32_t> indices;
            if (p.indices != -1) {
                indices = accessor_indices(model_, model_.accessors[size_t(p.indices)]);
            } else {
                // Without indices the vertices are taken in order, so numbering them 0, 1, 2 and
                // so on lets add_surfaces treat both cases alike.
                indices.resize(positions.count);
                for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint32_t(i);
            }

            uint32_t material = 0;
            uint32_t flags = 0;
            if (p.material != -1) {
                const tinygltf::Material &m = model_.materials[size_t(p.material)];
                material = uint32_t(p.material);
                if (m.doubleSided) flags |= surface_two_sided_flag;
            } else {
                material = default_material();
            }
            // Only the presence of normals matters: it marks the surfaces smooth, and their values
            // are not copied.
            if (p.attributes.count("NORMAL")) flags |= surface_smooth_flag;
            Surfaces out{o, base, uv, material, flags};
            add_surfaces(p.mode, indices, out,
                         "meshes[" + std::to_string(mesh_index) + "].primitives[" + std::to_string(pi) + "]");
        }
    }

    // Appends surfaces of one primitive to its object. It refers to the object and to the local uv
    // list of mesh_geometry, so it must not outlive that call.
    struct Surfaces {
        PlainObject &o;
        uint32_t base;
        const std::vector<float> &uv;
        uint32_t material;
        uint32_t flags;

        void add(uint32_t type, const uint32_t *refs, size_t count) {
            PlainSurface s;
            // The two-sided and smooth flags are for polygons; lines carry their type alone.
            s.flags = type == surface_polygon ? (flags | type) : type;
            s.material = material;
            s.first_ref = uint32_t(o.refs.size());
            s.ref_count = uint32_t(count);
            for (size_t i = 0; i < count; ++i) {
                PlainRef r;
                // Indices count from the primitive's first vertex, so base moves them to the
                // object's numbering. Texture coordinates are still looked up by the unshifted
                // index, since uv holds this primitive's values only.
                r.vertex = base + refs[i];
                if (!uv.empty()) {
                    r.u = uv[2 * refs[i]];
                    // glTF measures v from the top of the image; the plain model has it the other
                    // way up, so 0.25 becomes 0.75.
                    r.v = float(1.0 - double(uv[2 * refs[i] + 1]));
                }
                o.refs.push_back(r);
            }
            o.surfaces.push_back(s);
        }
    };

    // Splits the index list into surfaces as the primitive's mode says. Indices too few for a
    // whole shape are dropped with a warning, never padded.
    void add_surfaces(int mode, const std::vector<uint32_t> &ix, Surfaces &out, const std::string &where) {
        const size_t n = ix.size();
        auto left_over = [&](size_t count, const char *what) {
            if (count != 0)
                diag_.warn_file(where + ": " + std::to_string(count) + " of its indices make no whole " + what +
                                "; left out");
        };
        switch (mode) {
        case TINYGLTF_MODE_TRIANGLES:
            // Seven indices give two triangles and a warning about one index.
            for (size_t i = 0; i + 3 <= n; i += 3) out.add(surface_polygon, &ix[i], 3);
            left_over(n % 3, "triangle");
            break;
        case TINYGLTF_MODE_TRIANGLE_STRIP:
            for (size_t i = 0; i + 3 <= n; ++i) {
                // Every other triangle is turned so that all face the same way.
                uint32_t t[3] = {ix[i], ix[i + 1 + i % 2], ix[i + 2 - i % 2]};
                // Strips repeat indices to join separate runs, and the triangles without area that
                // this makes are left out. They still advance i, so the turning of later ones is
                // not upset. Indices 0 1 2 3 give (0, 1, 2) and (1, 3, 2).
                if (t[0] != t[1] && t[1] != t[2] && t[0] != t[2]) out.add(surface_polygon, t, 3);
            }
            if (n < 3) left_over(n, "triangle");
            break;
        case TINYGLTF_MODE_TRIANGLE_FAN:
            for (size_t i = 1; i + 2 <= n; ++i) {
                // Every triangle shares the first index, put last here: 0 1 2 3 gives (1, 2, 0)
                // and (2, 3, 0).
                uint32_t t[3] = {ix[i], ix[i + 1], ix[0]};
                out.add(surface_polygon, t, 3);
            }
            if (n < 3) left_over(n, "triangle");
            break;
        case TINYGLTF_MODE_LINE: {
            // Segments that continue one another make one line.
            std::vector<uint32_t> line;
            auto flush = [&] {
                // A closed line needs at least three different segments' worth of points: 0-1,
                // 1-2, 2-0 collects 0 1 2 0 and is stored as a closed line of three, the repeated
                // end dropped. There and back, 0 1 0, stays an open line.
                if (line.size() >= 4 && line.front() == line.back()) {
                    out.add(surface_closed_line, line.data(), line.size() - 1);
                } else if (line.size() >= 2) {
                    out.add(surface_line, line.data(), line.size());
                }
                line.clear();
            };
            for (size_t i = 0; i + 2 <= n; i += 2) {
                if (line.empty() || line.back() != ix[i]) {
                    flush();
                    line.push_back(ix[i]);
                }
                line.push_back(ix[i + 1]);
            }
            // The last line has no following segment to end it, so it is written out here.
            flush();
            left_over(n % 2, "segment");
            break;
        }
        case TINYGLTF_MODE_LINE_STRIP:
            if (n >= 2) out.add(surface_line, ix.data(), n);
            left_over(n == 1 ? 1 : 0, "line");
            break;
        case TINYGLTF_MODE_LINE_LOOP:
            if (n >= 2) out.add(surface_closed_line, ix.data(), n);
            left_over(n == 1 ? 1 : 0, "line");
            break;
        default: break;
        }
    }

    const tinygltf::Model &model_;
    ModelFolder &folder_;
    PlainModel &plain_;
    Diagnostics &diag_;
    uint32_t default_material_ = UINT32_MAX;
    bool cameras_ = false, skins_ = false, targets_ = false, points_ = false, compressed_ = false,
         no_positions_ = false, other_texcoords_ = false;
    std::set<std::string> dropped_attributes_;  // by name, each named once
    std::map<int, std::string> image_names_;    // the texture name given to each image used
};

}  // namespace

void build_plain_model(const tinygltf::Model &model, const GltfScenePlan &plan, ModelFolder &folder, PlainModel &plain,
                       Diagnostics &diag) {
    Builder builder(model, folder, plain, diag);
    // All roots are made before any is filled, so that no reference given to node() is invalidated
    // by growth of the list.
    plain.roots.resize(plan.roots.size());
    for (size_t r = 0; r < plan.roots.size(); ++r) builder.node(plan.roots[r], plain.roots[r]);
    builder.finish();
}

}  // namespace zel::host::io
