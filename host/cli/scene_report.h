// What the command line reports about a scene: plain functions on the host's Scene, with no
// Tcl. The subcommands are adapters over these.
#pragma once

#include "scene/scene.h"

#include <string>
#include <vector>

namespace zel::cli {

// `zel info` as text and as JSON. `format` is the reader's ("ac", "obj", "gltf", "glb"),
// `warnings` are its warnings, printed with the report.
std::string info_text(host::Scene &scene, const std::string &file);
std::string info_json(host::Scene &scene, const std::string &file, const std::string &format,
                      const std::vector<std::string> &warnings);

// The selected surfaces as the plug-in sees them, through the C functions of the host
// interface: per surface its object, shading flag and triangles, and per vertex the surfaces
// that use it, after the file's name and format. The current host must be installed.
std::string triangles_json(host::Scene &scene, const std::string &file, const std::string &format);

}  // namespace zel::cli
