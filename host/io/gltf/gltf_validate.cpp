/*
 * Refuses a parsed glTF model at the first broken link, bad number or excess of size that it
 * meets. validate_gltf runs its passes in a fixed order: node links, the choice of root nodes, the
 * shape of the tree, the materials, and last the meshes that the tree places. Later passes lean on
 * earlier ones, since the walks over the tree use child numbers as subscripts once check_node has
 * accepted them. A failure leaves its message in `diag` and travels back up as false, while the
 * root nodes gathered on the way are handed over in `plan`.
 */
#include "io/gltf/gltf_validate.h"

#include "io/gltf/gltf_accessors.h"
#include "io/model/plain_model.h"

#include <cmath>
#include <string>
#include <tuple>

namespace zel::host::io {
namespace {

std::string at(const char *array, size_t i) { return std::string(array) + "[" + std::to_string(i) + "]"; }

bool fail(Diagnostics &diag, const std::string &where, const std::string &text) {
    return diag.fail_file(where + ": " + text);
}

// A true result is what lets a caller cast `index` to size_t and use it. The value -1, which marks
// an absent reference, fails here like other negative numbers, so callers with an optional
// reference test for -1 first.
bool index_in(int index, size_t size, const std::string &where, const char *what, const char *plural,
              Diagnostics &diag) {
    if (index >= 0 && size_t(index) < size) return true;
    return fail(diag, where, std::string(what) + " " + std::to_string(index) + " does not exist: the file has " +
                                 std::to_string(size) + " " + plural);
}

// An empty array stands for a property that the file left out, and passes. One that is present
// needs exactly `length` finite numbers, so a matrix of 12 numbers fails.
bool finite_numbers(const std::vector<double> &values, size_t length, const std::string &where, Diagnostics &diag) {
    if (values.empty()) return true;
    if (values.size() != length)
        return fail(diag, where, "expected " + std::to_string(length) + " numbers, found " + std::to_string(values.size()));
    for (double v : values)
        if (!std::isfinite(v)) return fail(diag, where, "every number must be finite");
    return true;
}

// Has to pass for all nodes before the tree is looked at, because check_tree and the search for
// roots use child numbers as subscripts without testing them again.
bool check_node(const tinygltf::Model &model, size_t n, Diagnostics &diag) {
    const tinygltf::Node &node = model.nodes[n];
    std::string where = at("nodes", n);
    if (node.mesh != -1 && !index_in(node.mesh, model.meshes.size(), where + ".mesh", "mesh", "meshes", diag))
        return false;
    for (size_t k = 0; k < node.children.size(); ++k)
        if (!index_in(node.children[k], model.nodes.size(), where + ".children", "node", "nodes", diag)) return false;
    return finite_numbers(node.matrix, 16, where + ".matrix", diag) &&
           finite_numbers(node.rotation, 4, where + ".rotation", diag) &&
           finite_numbers(node.scale, 3, where + ".scale", diag) &&
           finite_numbers(node.translation, 3, where + ".translation", diag);
}

// Every node has at most one parent, a scene's roots have none, and no branch is deeper than
// the host's objects may nest.
bool check_tree(const tinygltf::Model &model, const std::vector<int> &roots, const std::string &roots_where,
                Diagnostics &diag) {
    // parent[c] holds the node that lists c as a child, or -1 while none is known. The whole node
    // array is covered, so a node with two parents is refused even when the chosen scene does not
    // reach it.
    std::vector<int> parent(model.nodes.size(), -1);
    for (size_t n = 0; n < model.nodes.size(); ++n)
        for (int child : model.nodes[n].children) {
            if (parent[size_t(child)] != -1)
                return fail(diag, at("nodes", size_t(child)),
                            "is a child of both nodes[" + std::to_string(parent[size_t(child)]) + "] and nodes[" +
                                std::to_string(n) + "]: a node has one parent");
            parent[size_t(child)] = int(n);
        }
    // Catches a root that the scene lists twice, which the parent table cannot show because a root
    // has no parent.
    std::vector<bool> seen(model.nodes.size(), false);
    for (int root : roots) {
        if (parent[size_t(root)] != -1)
            return fail(diag, roots_where, "nodes[" + std::to_string(root) + "] is a child of nodes[" +
                                               std::to_string(parent[size_t(root)]) + "], not a root node");
        if (seen[size_t(root)]) return fail(diag, roots_where, "nodes[" + std::to_string(root) + "] is named twice");
        seen[size_t(root)] = true;
        // Depth first without recursion; a node has one parent and a root none, so no cycle
        // can be reached from a root.
        std::vector<std::pair<int, int>> stack{{root, 1}};
        while (!stack.empty()) {
            auto [node, depth] = stack.back();
            stack.pop_back();
            // A root is level 1, so a chain of exactly max_object_depth nodes passes and one node
            // more fails.
            if (depth > max_object_depth)
                return fail(diag, at("nodes", size_t(node)),
                            "the node tree is deeper than " + std::to_string(max_object_depth) + " levels");
            for (int child : model.nodes[size_t(node)].children) stack.push_back({child, depth + 1});
        }
    }
    return true;
}

// Follows the links from a material to its image. A material without a texture passes, and so does
// a texture without a source.
bool check_texture(const tinygltf::Model &model, const tinygltf::TextureInfo &info, const std::string &where,
                   Diagnostics &diag) {
    if (info.index == -1) return true;
    if (!index_in(info.index, model.textures.size(), where + ".index", "texture", "textures", diag)) return false;
    const tinygltf::Texture &t = model.textures[size_t(info.index)];
    std::string here = at("textures", size_t(info.index));
    if (t.source != -1 && !index_in(t.source, model.images.size(), here + ".source", "image", "images", diag))
        return false;
    return true;
}

bool check_material(const tinygltf::Model &model, size_t m, Diagnostics &diag) {
    const tinygltf::Material &material = model.materials[m];
    std::string where = at("materials", m);
    const auto &base = material.pbrMetallicRoughness.baseColorFactor;
    // An empty array is refused here, unlike in finite_numbers.
    if (base.size() != 4) return fail(diag, where + ".pbrMetallicRoughness.baseColorFactor", "expected 4 numbers");
    for (double v : base)
        if (!std::isfinite(v))
            return fail(diag, where + ".pbrMetallicRoughness.baseColorFactor", "every number must be finite");
    if (!material.emissiveFactor.empty() && !finite_numbers(material.emissiveFactor, 3, where + ".emissiveFactor", diag))
        return false;
    if (!std::isfinite(material.pbrMetallicRoughness.roughnessFactor))
        return fail(diag, where + ".pbrMetallicRoughness.roughnessFactor", "must be finite");
    return check_texture(model, material.pbrMetallicRoughness.baseColorTexture,
                         where + ".pbrMetallicRoughness.baseColorTexture", diag);
}

// An attribute accessor: present in range, of the expected type, and with finite values.
bool check_attribute(const tinygltf::Model &model, int index, int type, const std::string &where, bool values,
                     Diagnostics &diag) {
    // Comes first because the lines below use `index` as a subscript and read the accessor's data.
    if (!check_accessor(model, index, where, diag)) return false;
    const tinygltf::Accessor &a = model.accessors[size_t(index)];
    if (a.type != type)
        return fail(diag, where, "accessors[" + std::to_string(index) + "] must be of type " +
                                     (type == TINYGLTF_TYPE_VEC3 ? "VEC3" : "VEC2"));
    if (values)
        for (float v : accessor_floats(model, a))
            if (!std::isfinite(v)) return fail(diag, where, "accessors[" + std::to_string(index) + "]: every value must be finite");
    return true;
}

// Adds the primitive's vertices and corners to `elements`, which the caller carries over the
// primitives of one mesh. A primitive that is not read has its mode and material checked and adds
// nothing.
bool check_primitive(const tinygltf::Model &model, const tinygltf::Primitive &p, const std::string &where,
                     uint64_t &elements, Diagnostics &diag) {
    if (p.mode < TINYGLTF_MODE_POINTS || p.mode > TINYGLTF_MODE_TRIANGLE_FAN)
        return fail(diag, where + ".mode", "mode " + std::to_string(p.mode) + " is not one of glTF 2.0 (0 to 6)");
    if (p.material != -1 && !index_in(p.material, model.materials.size(), where + ".material", "material", "materials", diag))
        return false;
    if (!primitive_is_read(p)) return true;
    auto attribute = [&](const char *name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    const int position = attribute("POSITION"), normal = attribute("NORMAL"), texcoord = attribute("TEXCOORD_0");
    // primitive_is_read has made sure that POSITION is there. Its count becomes the vertex count
    // that the other attributes and the indices are held to.
    if (!check_attribute(model, position, TINYGLTF_TYPE_VEC3, where + ".attributes.POSITION", true, diag)) return false;
    const size_t vertices = model.accessors[size_t(position)].count;
    // An attribute that is present needs as many elements as POSITION, since one vertex number
    // looks up all of them. `index == texcoord` asks for the test of values in the TEXCOORD_0
    // turn; a NORMAL accessor of its own is checked for type and count without a look at its
    // numbers.
    for (auto [index, name, type] : {std::tuple{normal, "NORMAL", TINYGLTF_TYPE_VEC3},
                                     std::tuple{texcoord, "TEXCOORD_0", TINYGLTF_TYPE_VEC2}}) {
        if (index == -1) continue;
        std::string here = where + ".attributes." + name;
        if (!check_attribute(model, index, type, here, index == texcoord, diag)) return false;
        if (model.accessors[size_t(index)].count != vertices)
            return fail(diag, here, "accessors[" + std::to_string(index) + "] has " +
                                        std::to_string(model.accessors[size_t(index)].count) +
                                        " elements, POSITION has " + std::to_string(vertices));
    }
    elements += vertices;
    // Without indices the vertices serve as corners in their order, so they count a second time:
    // 300 vertices add 600, the same as 300 vertices with 300 indices.
    if (p.indices == -1) {
        elements += vertices;
        return true;
    }
    std::string here = where + ".indices";
    if (!check_accessor(model, p.indices, here, diag)) return false;
    const tinygltf::Accessor &a = model.accessors[size_t(p.indices)];
    // The type is settled before accessor_indices reads the elements as whole numbers.
    if (a.type != TINYGLTF_TYPE_SCALAR || a.normalized ||
        (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
         a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
         a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
        return fail(diag, here, "accessors[" + std::to_string(p.indices) +
                                    "] must hold scalars of an unsigned integer type, not normalised");
    std::vector<uint32_t> indices = accessor_indices(model, a);
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertices)
            return fail(diag, here, "index " + std::to_string(indices[i]) + " (element " + std::to_string(i) +
                                        ") is out of range: the primitive has " + std::to_string(vertices) + " vertices");
    elements += indices.size();
    return true;
}

}  // namespace

bool primitive_is_read(const tinygltf::Primitive &primitive) {
    return primitive.attributes.count("POSITION") != 0 &&
           primitive.extensions.count("KHR_draco_mesh_compression") == 0;
}

// A false result can leave `plan` untouched, partly filled, or filled with roots that a later
// check refused, so its content means something only after true.
bool validate_gltf(const tinygltf::Model &model, uint64_t input_bytes, GltfScenePlan &plan, Diagnostics &diag) {
    for (size_t n = 0; n < model.nodes.size(); ++n)
        if (!check_node(model, n, diag)) return false;

    // The scene.
    plan.roots.clear();
    std::string roots_where;
    // Without a default scene the first one is taken. A default scene number in a file that has no
    // scenes also comes this way, so that index_in refuses it.
    if (model.defaultScene != -1 || !model.scenes.empty()) {
        int scene = model.defaultScene == -1 ? 0 : model.defaultScene;
        if (!index_in(scene, model.scenes.size(), "scene", "scene", "scenes", diag)) return false;
        roots_where = at("scenes", size_t(scene)) + ".nodes";
        for (int root : model.scenes[size_t(scene)].nodes) {
            if (!index_in(root, model.nodes.size(), roots_where, "node", "nodes", diag)) return false;
            plan.roots.push_back(root);
        }
    } else if (!model.nodes.empty()) {
        diag.warn_file("the file has no scene: every node that is no other node's child is read");
        // Marks the nodes that some node lists as a child; the rest become roots in file order.
        // Nodes that form a closed ring are all marked, so they yield no root and are not reached.
        std::vector<bool> child(model.nodes.size(), false);
        for (const tinygltf::Node &node : model.nodes)
            for (int c : node.children) child[size_t(c)] = true;
        for (size_t n = 0; n < model.nodes.size(); ++n)
            if (!child[n]) plan.roots.push_back(int(n));
        roots_where = "nodes";
    }
    if (!check_tree(model, plan.roots, roots_where, diag)) return false;

    for (size_t m = 0; m < model.materials.size(); ++m)
        if (!check_material(model, m, diag)) return false;

    // The meshes, each checked once; its elements count once for every node that places it.
    std::vector<int64_t> mesh_elements(model.meshes.size(), -1);
    uint64_t total = 0;
    // Filling the stack from the back makes roots and children come off in file order, so the
    // first faulty mesh along the tree is the one reported. The walk ends because check_tree has
    // shown that no cycle hangs below a root.
    std::vector<int> stack(plan.roots.rbegin(), plan.roots.rend());
    while (!stack.empty()) {
        const tinygltf::Node &node = model.nodes[size_t(stack.back())];
        stack.pop_back();
        for (auto c = node.children.rbegin(); c != node.children.rend(); ++c) stack.push_back(*c);
        if (node.mesh == -1) continue;
        // -1 marks a mesh that has not been checked yet; after the first visit its sum is stored
        // and used again for other nodes that place it. A mesh that no visited node places stays
        // unchecked.
        int64_t &elements = mesh_elements[size_t(node.mesh)];
        if (elements == -1) {
            uint64_t count = 0;
            const tinygltf::Mesh &mesh = model.meshes[size_t(node.mesh)];
            for (size_t p = 0; p < mesh.primitives.size(); ++p)
                if (!check_primitive(model, mesh.primitives[p],
                                     at("meshes", size_t(node.mesh)) + "." + at("primitives", p), count, diag))
                    return false;
            elements = int64_t(count);
        }
        total += uint64_t(elements);
    }
    // The floor is 2^24 = 16777216 elements, and above 256 KiB of input the 64 per byte is the
    // larger figure. A mesh of 1000 vertices and 3000 indices placed 5000 times counts 20000000,
    // which is refused for 100 KiB of input.
    const uint64_t limit = std::max<uint64_t>(uint64_t(1) << 24, 64 * input_bytes);
    if (total > limit)
        return diag.fail_file("the scene's nodes place their meshes so often that they make " + std::to_string(total) +
                              " vertices and corners from " + std::to_string(input_bytes) +
                              " bytes of file; more than " + std::to_string(limit) + " are refused");
    return true;
}

}  // namespace zel::host::io
