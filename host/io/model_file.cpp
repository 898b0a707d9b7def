/*
 * Reads and writes model files in the format that the file name's extension picks. Loading turns
 * that format into a parser closure and hands it to io::load_parsed, which fills the LoadResult; a
 * file on disk and a text in memory share this route and differ in whether other files may be
 * opened. Saving works in a fixed order: image files, then for OBJ the material library, then the
 * model itself, and a failure in one step returns before the next begins.
 */
#include "io/model_file.h"

#include "io/ac/ac_reader.h"
#include "io/ac/ac_writer.h"
#include "io/text/atomic_file.h"
#include "io/text/file_text.h"
#include "io/gltf/gltf_reader.h"
#include "io/gltf/gltf_writer.h"
#include "io/model/model_folder.h"
#include "io/obj/obj_reader.h"
#include "threads/thread_count.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::host {
namespace {

enum class Format { unknown, ac, obj, gltf, glb };

Format format_of(const std::string &path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A dot counts only after the last slash: "a.b/model" has no extension, while "dir/scene.OBJ"
    // gives "OBJ", which is lowered to "obj" below.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return Format::unknown;
    std::string ext = path.substr(dot + 1);
    for (char &c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (ext == "ac") return Format::ac;
    if (ext == "obj") return Format::obj;
    if (ext == "gltf") return Format::gltf;
    if (ext == "glb") return Format::glb;
    return Format::unknown;
}

const char *format_name(Format format) {
    switch (format) {
    case Format::ac: return "ac";
    case Format::obj: return "obj";
    case Format::gltf: return "gltf";
    case Format::glb: return "glb";
    case Format::unknown: break;
    }
    // Reached for unknown. The switch has no default case, so that a compiler can warn when a new
    // format is not listed.
    return "";
}

const char *unknown_format_text =
    "unknown model format: expected a file name ending in .ac, .obj, .gltf or .glb";

// The closure holds its own copy of file_name, but text is only a view: the characters must stay
// alive until the closure has run.
io::ModelParser parser(Format format, std::string_view text, const std::string &file_name, bool allow_files) {
    return [=](io::PlainModel &model, io::Diagnostics &diag, const io::ParallelPlan &plan) {
        switch (format) {
        case Format::ac: return io::parse_ac(text, model, diag, plan);
        case Format::obj: {
            // Made anew for each run of the closure and alive until parse_obj returns. With
            // allow_files false it is still passed, and parse_obj then reads no library.
            io::ModelFolder folder(file_name, allow_files);
            return io::parse_obj(text, model, diag, &folder, plan);
        }
        case Format::gltf: return io::parse_gltf(text, io::GltfForm::json, file_name, allow_files, model, diag);
        case Format::glb: return io::parse_gltf(text, io::GltfForm::binary, file_name, allow_files, model, diag);
        case Format::unknown: break;
        }
        return false;
    };
}

LoadResult load(std::string_view text, const std::string &file_name, bool allow_files, Scene &scene,
                io::WorkMeter *meter) {
    LoadResult result;
    Format format = format_of(file_name);
    result.format = format_name(format);
    // load_model has refused such a name already; this check serves load_model_text. The format
    // name in the result is "" then.
    if (format == Format::unknown) {
        result.error = file_name + ": " + unknown_format_text;
        return result;
    }
    const bool gltf = format == Format::gltf || format == Format::glb;
    io::load_parsed(parser(format, text, file_name, allow_files), gltf ? io::ObjectPlace::node : io::ObjectPlace::line,
                    file_name, allow_files, scene, meter, result);
    return result;
}

}  // namespace

std::string unknown_format_error(const std::string &path) {
    return format_of(path) == Format::unknown ? path + ": " + unknown_format_text : "";
}

LoadResult load_model_text(std::string_view text, const std::string &file_name, Scene &scene) {
    return load(text, file_name, false, scene, nullptr);
}

LoadResult load_model(const std::string &path, Scene &scene, io::WorkMeter *meter) {
    // Checked before the file is opened, so that a wrong name costs no reading.
    if (format_of(path) == Format::unknown) {
        LoadResult result;
        result.error = path + ": " + unknown_format_text;
        return result;
    }
    io::FileText file;
    std::string error;
    bool read = false;
    // Running out of memory here becomes an ordinary error result: read stays false, and the
    // branch below returns the message.
    try {
        read = file.read(path, error, run_thread_count());
    } catch (const std::bad_alloc &) {
        error = path + ": out of memory while reading";
    }
    if (!read) {
        LoadResult result;
        result.format = format_name(format_of(path));
        result.error = error;
        return result;
    }
    // The text is passed as a view into file, which therefore has to live until load returns.
    return load(file.text(), path, true, scene, meter);
}

namespace {

// The material library that goes beside an OBJ file ("scene.obj" -> "scene.mtl"), or "" where
// there is no beside: a device or a pipe that the OBJ goes to.
std::string library_path_for(const std::string &obj_path) {
    struct stat st;
    // Only a path that exists and is not a regular file gives "". For a file still to be created
    // stat fails, and the library path is made as usual.
    if (stat(obj_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return {};
    size_t dot = obj_path.rfind('.');
    // Needs a dot in the path, which Format::obj guarantees: "out/scene.OBJ" gives
    // "out/scene.mtl".
    return obj_path.substr(0, dot) + ".mtl";
}

}  // namespace

SaveResult save_model(const std::string &path, Scene &scene, const SaveOptions &options) {
    SaveResult result;
    Format format = format_of(path);
    if (format == Format::unknown) {
        result.error = path + ": " + unknown_format_text;
        return result;
    }
    // Holds warnings that get the path put in front at the end; those that go straight to
    // result.warnings are kept as they come.
    std::vector<std::string> warnings;

    // The textures, named for the written file while it is written; images beside it first.
    const bool gltf = format == Format::gltf || format == Format::glb;
    // Has to outlive the writing of the model, because the glTF writers get a reference to what it
    // carries.
    io::OutputTextures textures(scene, path, gltf ? io::OutputTextures::Form::carried : io::OutputTextures::Form::named,
                                options.image_to_png);
    for (std::string &w : textures.take_warnings()) warnings.push_back(std::move(w));
    if (!textures.write_image_files(result.warnings, result.error)) return result;

    // OBJ: the material library first, so that the OBJ never names one that is not there.
    io::ParallelPlan plan = io::ParallelPlan::for_run();
    plan.meter = options.meter;
    // Filled for OBJ only, under the same condition as the OBJ case below that dereferences it.
    // The library and the OBJ file take their entry names from this one object, so the names
    // agree.
    std::optional<io::ObjMaterials> materials;
    std::string library;
    if (format == Format::obj) {
        materials.emplace(scene, plan.threads);
        const std::string library_path = library_path_for(path);
        if (library_path.empty()) {
            warnings.push_back("no material library is written beside a device or a pipe");
        } else {
            io::FileWriteResult written = io::write_file_atomically(library_path, [&](io::OutputBuffer &out, std::string &) {
                materials->write_library(out);
                return true;
            });
            if (!written.ok) {
                result.error = written.error;
                return result;
            }
            for (std::string &w : written.warnings) result.warnings.push_back(std::move(w));
            // The OBJ gets the bare file name, as both files are in one folder: "out/scene.mtl"
            // gives "scene.mtl". Without a slash rfind returns npos, and npos + 1 wraps to 0,
            // which keeps the whole name.
            library = library_path.substr(library_path.rfind('/') + 1);
        }
    }

    io::FileWriteResult written = io::write_file_atomically(path, [&](io::OutputBuffer &out, std::string &) {
        switch (format) {
        case Format::ac: io::write_ac(scene, out, warnings, plan); break;
        case Format::obj: io::write_obj(scene, out, options.obj_lines, *materials, library, warnings, plan); break;
        case Format::gltf: io::write_gltf(scene, out, io::GltfForm::json, warnings, &textures.carried(), plan); break;
        case Format::glb: io::write_gltf(scene, out, io::GltfForm::binary, warnings, &textures.carried(), plan); break;
        case Format::unknown: break;
        }
        return true;
    });
    result.ok = written.ok;
    result.error = written.error;
    // Read only now, since the writers add to warnings while the callback above runs.
    for (std::string &w : warnings) result.warnings.push_back(path + ": " + w);
    for (std::string &w : written.warnings) result.warnings.push_back(std::move(w));
    return result;
}

}  // namespace zel::host
