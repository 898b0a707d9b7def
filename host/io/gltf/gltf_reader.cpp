/*
 * Turns the bytes of a glTF file into a plain model, or refuses them with a message. The JSON is
 * cut out of the binary container where there is one, and its nesting is measured by a plain scan
 * before the library parses it. Loading goes through callbacks tied to a ModelFolder, whose
 * problem text and byte count are used afterwards. Version checks and validate_gltf must come
 * before the builder, which follows the file's indices without testing their range. The caller's
 * model is first written to by the builder, so a refused file leaves it as it came.
 */
#include "io/gltf/gltf_reader.h"

#include "io/gltf/glb_container.h"
#include "io/gltf/gltf_accessors.h"
#include "io/gltf/gltf_files.h"
#include "io/gltf/gltf_library.h"
#include "io/gltf/gltf_to_plain.h"
#include "io/gltf/gltf_validate.h"
#include "io/model/model_validate.h"

#include <cstdint>
#include <exception>
#include <new>

namespace zel::host::io {
namespace {

// The line of the first place where arrays and objects nest deeper than `limit`, or 0.
uint32_t too_deep_at(std::string_view json, int limit) {
    // One pass with a counter instead of recursion, so the scan needs no more stack however deep
    // the text nests. With a limit of 2, "[[[" gives the line of the third bracket. A stray
    // closing bracket just lowers the count; balance is left to the parser.
    int depth = 0;
    uint32_t line = 1;
    bool in_string = false;
    for (size_t i = 0; i < json.size(); ++i) {
        char c = json[i];
        if (c == '\n') ++line;
        if (in_string) {
            // An escape takes the next character with it, so that an escaped quote does not end
            // the string and expose the brackets after it.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return line;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return 0;
}

// tinygltf's first line of text, cut to a readable length.
std::string first_line(const std::string &text) {
    // Text of nothing but blanks and newlines gives an empty string, for which the failure path of
    // parse_gltf has a general message.
    size_t start = text.find_first_not_of(" \n");
    if (start == std::string::npos) return {};
    std::string line = text.substr(start, text.find('\n', start) - start);
    if (line.size() > 200) line = line.substr(0, 200) + "...";
    return line;
}

// A JSON syntax error as nlohmann reports it: "[json.exception.parse_error.101] parse error at
// line 3, column 5: syntax error while parsing ...".
bool json_error(const std::string &text, GltfForm form, Diagnostics &diag) {
    size_t at = text.find("parse error at line ");
    if (at == std::string::npos) return false;
    // 20 is the length of the text searched for, so the conversion starts at the first digit.
    unsigned long line = std::strtoul(text.c_str() + at + 20, nullptr, 10);
    size_t column = text.find("column ", at);
    std::string what = column == std::string::npos ? text.substr(at) : text.substr(column);
    if (form == GltfForm::binary) return diag.fail_file("the JSON chunk is not valid JSON: line " + std::to_string(line) + ", " + what);
    return diag.fail(uint32_t(std::min<unsigned long>(line, UINT32_MAX)), "not valid JSON: " + what);
}

// tinygltf checks the primitives' index accessors itself once the meshes are parsed; say which.
bool index_accessor_error(const tinygltf::Model &gltf, Diagnostics &diag) {
    for (size_t m = 0; m < gltf.meshes.size(); ++m)
        for (size_t p = 0; p < gltf.meshes[m].primitives.size(); ++p) {
            int indices = gltf.meshes[m].primitives[p].indices;
            if (indices == -1) continue;
            std::string where = "meshes[" + std::to_string(m) + "].primitives[" + std::to_string(p) + "].indices";
            if (!check_accessor(gltf, indices, where, diag)) return true;
            // check_accessor lets an accessor without a buffer view pass, so for indices that case
            // is tested here.
            if (gltf.accessors[size_t(indices)].bufferView < 0)
                return diag.fail_file(where + ": accessors[" + std::to_string(indices) + "] has no buffer view"), true;
        }
    return false;
}

// An image that the file carries (a buffer view or a data URI) is kept as its encoded bytes in
// Image::image, undecoded (width and height stay unset): it is written out again as it came.
bool keep_image_bytes(tinygltf::Image *image, const int, std::string *, std::string *, int, int,
                      const unsigned char *bytes, int size, void *) {
    image->image.assign(bytes, bytes + size);
    return true;
}

}  // namespace

bool parse_gltf(std::string_view bytes, GltfForm form, const std::string &model_path, bool allow_files,
                PlainModel &model, Diagnostics &diag) {
    // Sizes go to tinygltf as unsigned int and lines are counted in 32 bits; this bound keeps both
    // from wrapping.
    if (bytes.size() >= UINT32_MAX) return diag.fail_file("a glTF file of 4 GiB or more is not read");
    std::string_view json = bytes;
    if (form == GltfForm::binary) {
        GlbChunks chunks;
        if (!split_glb(bytes, chunks, diag)) return false;
        json = chunks.json;
        // The JSON is a view into bytes, so the pointer difference is its offset. Whatever follows
        // the last chunk used is cut off: JSON of 100 bytes at offset 20 and a buffer of 40 keep
        // 20 + 100 + 8 + 40 = 168 bytes, 8 being the buffer's chunk header.
        bytes = bytes.substr(0, size_t(chunks.json.data() - bytes.data()) + chunks.json.size() +
                                    (chunks.bin.empty() ? 0 : 8 + chunks.bin.size()));
    }
    if (uint32_t line = too_deep_at(json, max_json_depth); line != 0) {
        std::string text = "arrays and objects nest deeper than " + std::to_string(max_json_depth) + " levels";
        // In a .glb the line counts from the start of the chunk, not of the file, so it goes into
        // the text.
        return form == GltfForm::binary ? diag.fail_file("the JSON chunk's " + text + ", at its line " + std::to_string(line))
                                        : diag.fail(line, text);
    }

    ModelFolder folder(model_path, allow_files);
    tinygltf::Model gltf;
    std::string err, warn;
    bool loaded = false;
    try {
        tinygltf::TinyGLTF loader;
        loader.SetFsCallbacks(gltf_file_callbacks(folder));
        loader.SetImageLoader(&keep_image_bytes, nullptr);
        loaded = form == GltfForm::binary
                     ? loader.LoadBinaryFromMemory(&gltf, &err, &warn, reinterpret_cast<const unsigned char *>(bytes.data()),
                                                   unsigned(bytes.size()), folder.folder(), tinygltf::REQUIRE_VERSION)
                     : loader.LoadASCIIFromString(&gltf, &err, &warn, json.data(), unsigned(json.size()), folder.folder(),
                                                  tinygltf::REQUIRE_VERSION);
    } catch (const std::bad_alloc &) {
        // bad_alloc is a std::exception too: without this handler ahead of the general one,
        // running out of memory would be reported as a fault of the file.
        throw;
    } catch (const std::exception &e) {
        err = e.what();
        loaded = false;
    }
    if (!loaded) {
        // Buffers are parsed first and in order: a failing file is the next one.
        std::string buffer = "buffers[" + std::to_string(gltf.buffers.size()) + "]: ";
        if (!folder.problem().empty()) return diag.fail_file(buffer + folder.problem());
        if (json_error(err, form, diag)) return false;
        if (err.find("primitive indices accessor") != std::string::npos || err.find("invalid bufferView") != std::string::npos)
            if (index_accessor_error(gltf, diag)) return false;
        std::string text = first_line(err);
        if (text.find("File ") == 0 || text.find("Buffer") != std::string::npos || text.find("'uri'") != std::string::npos ||
            text.find("byteLength") != std::string::npos)
            return diag.fail_file(buffer + text);
        return diag.fail_file(text.empty() ? "not a glTF file that can be read" : text);
    }
    if (!warn.empty()) diag.warn_file(first_line(warn));

    // Only the prefix is tested: "2.0" and "2.1" pass, "1.0" and "20" do not. minVersion, when
    // given, must be exactly "2.0".
    if (gltf.asset.version.rfind("2.", 0) != 0)
        return diag.fail_file("asset.version is '" + gltf.asset.version.substr(0, 20) + "': only glTF 2.0 is read");
    if (!gltf.asset.minVersion.empty() && gltf.asset.minVersion != "2.0")
        return diag.fail_file("asset.minVersion is '" + gltf.asset.minVersion.substr(0, 20) + "': only glTF 2.0 is read");

    GltfScenePlan plan;
    // Taken after the load, because external buffers are read during it.
    uint64_t input_bytes = bytes.size() + folder.bytes_read();
    if (!validate_gltf(gltf, input_bytes, plan, diag)) return false;
    build_plain_model(gltf, plan, folder, model, diag);
    add_default_material_if_needed(model);
    return true;
}

}  // namespace zel::host::io
