// Textures go with a model written to another folder: .ac and .obj name each image by its path
// from the written file's folder, .gltf and .glb carry their images (SGI ones as PNG), images
// carried by a glTF input are kept and written out again, and a mesh with several textures keeps
// each surface's own. Checked by content: the names resolve to the same bytes, the glTF files
// pass the validator, zel render finds every texture, and the triangles are where they were.
#include "support/gltf_checks.h"
#include "support/zel_run.h"
#include "textures/texture_fixtures.h"

#include <nlohmann/json.hpp>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include <sys/stat.h>

namespace zel::test {
namespace {

using nlohmann::json;
namespace fixtures = zel::render::testing;

std::string bytes_of(const fixtures::Bytes &b) { return std::string(b.begin(), b.end()); }

std::vector<uint8_t> quarters(int channels) {
    std::vector<uint8_t> px;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < channels; ++c) px.push_back(uint8_t((x < 8 ? 40 : 200) + (y < 8 ? 0 : 30) + 10 * c));
    return px;
}

// Three panels, one texture each: SGI beside the model, PNG in a sub-folder, JPEG in a folder
// beside the model's (a climbing name, as real models use).
const char *const panel_textures[3] = {"quads.rgb", "sub/quads.png", "../shared_textures/quads.jpg"};

std::string panel_model() {
    std::string text = "AC3Db\nMATERIAL \"white\" rgb 1 1 1  amb 0.2 0.2 0.2  emis 0 0 0  spec 0 0 0  shi 1  trans 0\n"
                       "OBJECT world\nkids 3\n";
    for (int i = 0; i < 3; ++i) {
        const std::string x = std::to_string(2 * i);
        text += "OBJECT poly\nname \"panel" + std::to_string(i) + "\"\ntexture \"" + panel_textures[i] +
                "\"\nnumvert 4\n" + x + " 0 0\n" + x + ".5 0 0\n" + x + ".5 1 0\n" + x + " 1 0\n" +
                "numsurf 1\nSURF 0x00\nmat 0\nrefs 4\n0 0 0\n1 1 0\n2 1 1\n3 0 1\nkids 0\n";
    }
    return text;
}

// One mesh of two triangles, each with a material of its own texture (files beside it).
std::string two_texture_gltf() {
    const float data[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 2, 0, 0, 3, 0, 0, 3, 1, 0,  // positions
                          0, 0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 1};                 // texture coordinates
    std::string bin(reinterpret_cast<const char *>(data), sizeof data);
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string b64;  // 120 bytes: whole groups of three, no padding
    for (size_t i = 0; i < bin.size(); i += 3) {
        const uint32_t n = uint32_t(uint8_t(bin[i])) << 16 | uint32_t(uint8_t(bin[i + 1])) << 8 | uint8_t(bin[i + 2]);
        for (int k = 0; k < 4; ++k) b64 += digits[(n >> (18 - 6 * k)) & 63];
    }
    json doc = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", {{{"name", "m"}, {"mesh", 0}}}},
        {"buffers", {{{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + b64}}}},
        {"bufferViews", {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 72}}, {{"buffer", 0}, {"byteOffset", 72}, {"byteLength", 48}}}},
        {"accessors",
         {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}, {"min", {0, 0, 0}}, {"max", {1, 1, 0}}},
          {{"bufferView", 0}, {"byteOffset", 36}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}, {"min", {2, 0, 0}}, {"max", {3, 1, 0}}},
          {{"bufferView", 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC2"}},
          {{"bufferView", 1}, {"byteOffset", 24}, {"componentType", 5126}, {"count", 3}, {"type", "VEC2"}}}},
        {"images", {{{"uri", "a.png"}}, {{"uri", "b.png"}}}},
        {"textures", {{{"source", 0}}, {{"source", 1}}}},
        {"materials",
         {{{"name", "ma"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}},
          {{"name", "mb"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 1}}}}}}}},
        {"meshes",
         {{{"primitives",
            {{{"attributes", {{"POSITION", 0}, {"TEXCOORD_0", 2}}}, {"material", 0}},
             {{"attributes", {{"POSITION", 1}, {"TEXCOORD_0", 3}}}, {"material", 1}}}}}}},
    };
    return doc.dump();
}

// A glTF file's JSON: the whole .gltf, or the first chunk of a .glb.
json gltf_json(const std::string &bytes) {
    if (bytes.rfind("glTF", 0) != 0) return json::parse(bytes);
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 12, 4);
    return json::parse(bytes.substr(20, length));
}

// The texture names that a written .ac or .obj (through its .mtl) gives.
std::vector<std::string> named_textures(const fs::path &file) {
    const bool obj = file.extension() == ".obj";
    std::istringstream in(read_file(obj ? fs::path(file).replace_extension(".mtl") : file));
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (obj && line.rfind("map_Kd ", 0) == 0) names.push_back(line.substr(7));
        if (!obj && line.rfind("texture \"", 0) == 0) names.push_back(line.substr(9, line.size() - 10));
    }
    return names;
}

class TexturesTravel : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        for (const char *folder : {"models/sub", "shared_textures", "elsewhere", "out"}) fs::create_directories(path(folder));
        write("models/panels.ac", panel_model());
        write("models/noop.tcl", "");
        fixtures::Planes planes{16, 16, 3, {}};
        const std::vector<uint8_t> plane = quarters(1);
        for (int c = 0; c < 3; ++c) planes.data.insert(planes.data.end(), plane.begin(), plane.end());
        originals = {bytes_of(fixtures::encode_sgi(planes, true)),
                     bytes_of(fixtures::encode_png(16, 16, PNG_FORMAT_RGB, quarters(3))),
                     bytes_of(fixtures::encode_jpeg(16, 16, 3, quarters(3)))};
        for (int i = 0; i < 3; ++i) write(std::string("models/") + panel_textures[i], originals[size_t(i)]);
    }

    // zel from a folder of its own, so that nothing resolves from the current folder by chance.
    ZelRun zel_elsewhere(const std::vector<std::string> &args) { return run_zel(args, path("elsewhere")); }

    void save(const std::string &model, const std::string &out) {
        ZelRun r = zel_elsewhere({"run", path(model).string(), path("models/noop.tcl").string(), "-o", path(out).string()});
        ASSERT_EQ(r.status, 0) << describe(r);
        EXPECT_TRUE(r.err.empty()) << r.err;
    }

    // Every triangle corner's position, sorted: the same geometry whatever the format.
    std::vector<std::vector<double>> corners(const std::string &model) {
        ZelRun r = zel_elsewhere({"triangles", path(model).string(), "--json"});
        EXPECT_EQ(r.status, 0) << describe(r);
        std::vector<std::vector<double>> out;
        const json doc = json::parse(r.out);
        for (const json &s : doc["surfaces"])
            for (const json &t : s["triangles"])
                for (const json &c : t["corners"]) out.push_back(c["position"].get<std::vector<double>>());
        std::sort(out.begin(), out.end());
        return out;
    }

    // zel render finds every texture of the model (it warns for any it cannot read).
    void expect_rendered_with_textures(const std::string &model) {
        ZelRun r = zel_elsewhere({"render", path(model).string(), "-o", path("elsewhere/p.png").string(), "--size", "64x48"});
        EXPECT_EQ(r.status, 0) << describe(r);
        EXPECT_EQ(r.err.find("texture"), std::string::npos) << model << ": " << r.err;
    }

    // The images that a written glTF file carries, each in a buffer view as PNG or JPEG.
    std::vector<std::string> carried_mime_types(const std::string &model) {
        std::vector<std::string> types;
        const json doc = gltf_json(read(model));
        for (const json &image : doc["images"]) {
            EXPECT_FALSE(image.contains("uri")) << image;
            EXPECT_TRUE(image.contains("bufferView")) << image;
            types.push_back(image.value("mimeType", ""));
        }
        return types;
    }

    std::vector<std::string> originals;  // the SGI, PNG and JPEG files' bytes
};

TEST_F(TexturesTravel, written_elsewhere_every_texture_resolves_or_is_carried) {
    const auto geometry = corners("models/panels.ac");
    ASSERT_EQ(geometry.size(), 18u);
    struct Case {
        const char *out;
        bool carried;
    };
    for (const Case &c : {Case{"out/p.ac", false}, Case{"out/p.obj", false}, Case{"out/p.gltf", true}, Case{"out/p.glb", true}}) {
        SCOPED_TRACE(c.out);
        save("models/panels.ac", c.out);
        if (c.carried) {
            // SGI became PNG; PNG and JPEG went as they were.
            EXPECT_EQ(carried_mime_types(c.out), (std::vector<std::string>{"image/png", "image/png", "image/jpeg"}));
            std::optional<std::string> problems = gltf_validator_problems({path(c.out).string()});
            ZEL_REQUIRE_GLTF_VALIDATOR(problems);
            EXPECT_EQ(*problems, "");
        } else {
            const std::vector<std::string> names = named_textures(path(c.out));
            ASSERT_EQ(names.size(), 3u);
            for (size_t i = 0; i < 3; ++i) EXPECT_EQ(read_file(path("out") / names[i]), originals[i]) << names[i];
        }
        expect_rendered_with_textures(c.out);
        EXPECT_EQ(corners(c.out), geometry);
    }
}

// A glTF file's own images (here in buffer views of a .glb that zel wrote) come out again: as
// files beside an .ac or .obj, and byte for byte inside a .glb or .gltf.
TEST_F(TexturesTravel, carried_images_are_kept_and_written_out_again) {
    save("models/panels.ac", "out/p.glb");
    const json input = gltf_json(read("out/p.glb"));
    fs::create_directories(path("again"));
    for (const char *out : {"again/q.ac", "again/q.obj", "again/q.glb", "again/q.gltf"}) {
        SCOPED_TRACE(out);
        save("out/p.glb", out);
        const fs::path file = path(out);
        if (file.extension() == ".ac" || file.extension() == ".obj") {
            const std::vector<std::string> names = named_textures(file);
            ASSERT_EQ(names.size(), 3u);
            for (const std::string &name : names) {
                EXPECT_EQ(name.find('/'), std::string::npos) << name;  // beside the model
                EXPECT_TRUE(fs::is_regular_file(path("again") / name)) << name;
            }
            EXPECT_EQ(read_file(path("again") / names[2]), originals[2]);  // the JPEG as it was
        } else {
            EXPECT_EQ(carried_mime_types(out), (std::vector<std::string>{"image/png", "image/png", "image/jpeg"}));
            EXPECT_EQ(gltf_json(read(out))["images"].size(), input["images"].size());
        }
        expect_rendered_with_textures(out);
    }
    // Writing the .ac again finds its image files there with the same bytes: no second copy.
    save("out/p.glb", "again/q.ac");
    EXPECT_EQ(std::count_if(fs::directory_iterator(path("again")), fs::directory_iterator(),
                            [](const fs::directory_entry &e) { return e.path().extension() == ".jpg"; }),
              1);
}

// Two textures on one mesh (a glTF mesh, an OBJ group whose library lies in a sub-folder):
// two objects, each with its own texture, the second a child named after the first.
TEST_F(TexturesTravel, a_mesh_with_two_textures_keeps_both) {
    const std::string other = bytes_of(fixtures::encode_png(8, 8, PNG_FORMAT_RGB, std::vector<uint8_t>(8 * 8 * 3, 90)));
    write("models/m.gltf", two_texture_gltf());
    write("models/a.png", originals[1]);
    write("models/b.png", other);
    fs::create_directories(path("models/mats/tex"));
    write("models/m.obj", "mtllib mats/m.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 2 0 0\nv 3 0 0\nv 3 1 0\n"
                          "vt 0 0\nvt 1 0\nvt 1 1\ng m\nusemtl ma\nf 1/1 2/2 3/3\nusemtl mb\nf 4/1 5/2 6/3\n");
    write("models/mats/m.mtl", "newmtl ma\nKd 1 1 1\nmap_Kd ../a.png\nnewmtl mb\nKd 1 1 1\nmap_Kd tex/b.png\n");
    write("models/mats/tex/b.png", other);
    struct Case {
        const char *model;
        std::vector<std::string> written;  // the texture names of the model written to out/ as .ac
    };
    for (const Case &c : {Case{"models/m.gltf", {"../models/a.png", "../models/b.png"}},
                          Case{"models/m.obj", {"../models/a.png", "../models/mats/tex/b.png"}}}) {
        SCOPED_TRACE(c.model);
        ZelRun info = zel_elsewhere({"info", path(c.model).string(), "--json"});
        ASSERT_EQ(info.status, 0) << describe(info);
        const json j = json::parse(info.out);
        EXPECT_EQ(j["warnings"], json::array());
        ASSERT_EQ(j["objects"].size(), 2u);
        EXPECT_EQ(j["objects"][0]["name"], "m");
        EXPECT_EQ(j["objects"][1]["name"], "m (b.png)");
        EXPECT_EQ(j["objects"][1]["depth"], 2);
        expect_rendered_with_textures(c.model);
        for (const char *out : {"out/m.ac", "out/m.glb"}) {
            SCOPED_TRACE(out);
            save(c.model, out);
            if (std::string(out).ends_with(".ac"))
                EXPECT_EQ(named_textures(path(out)), c.written);
            else
                EXPECT_EQ(carried_mime_types(out), (std::vector<std::string>{"image/png", "image/png"}));
            expect_rendered_with_textures(out);
            EXPECT_EQ(corners(out), corners(c.model));
        }
    }
}

// Carrying an image reads only regular files: a texture that names a device, a pipe or a folder
// is named instead, with a warning, and the save neither hangs nor fails.
TEST_F(TexturesTravel, only_regular_files_are_carried) {
    ASSERT_EQ(mkfifo(path("models/pipe.png").c_str(), 0600), 0);
    for (const std::string &texture : {std::string("/dev/zero"), std::string("pipe.png"), std::string("sub")}) {
        SCOPED_TRACE(texture);
        std::string model = panel_model();
        model.replace(model.find(panel_textures[0]), std::strlen(panel_textures[0]), texture);
        write("models/odd.ac", model);
        ZelRun r = zel_elsewhere({"run", path("models/odd.ac").string(), path("models/noop.tcl").string(), "-o",
                                  path("out/odd.glb").string()});
        ASSERT_EQ(r.status, 0) << describe(r);
        EXPECT_NE(r.err.find("texture '" + texture + "' cannot be read (not a regular file)"), std::string::npos) << r.err;
        const json images = gltf_json(read("out/odd.glb"))["images"];
        ASSERT_EQ(images.size(), 3u);
        EXPECT_TRUE(images[0].contains("uri") && !images[0].contains("bufferView")) << images[0];
        EXPECT_TRUE(images[1].contains("bufferView") && images[2].contains("bufferView")) << images;
    }
}

}  // namespace
}  // namespace zel::test
