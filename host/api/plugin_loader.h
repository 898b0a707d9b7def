// Loading a plug-in file (zel.p or any other AC3D-style plug-in) into the running host.
#pragma once

#include "zel_host.h"

#include <string>
#include <vector>

namespace zel::host {

struct LoadedPlugin {
    void *module = nullptr;     // the dlopen handle; the module stays loaded (see load_plugin)
    std::string path;           // the file as given
    std::string directory;      // absolute folder of the file, as passed to the plug-in's init
    HostPluginInitFn init = nullptr;
    HostPluginExitFn exit = nullptr;
    HostPluginTextFn about = nullptr;
    HostPluginTextFn info = nullptr;
    int init_result = 0;
    std::string about_text;
    std::string info_text;
};

// Opens the file with dlopen(RTLD_NOW | RTLD_LOCAL), finds the four entry points, calls the
// plug-in's init with an init record naming the file's folder, and reads the About and Info
// texts. Install the current host first: init registers the plug-in's commands and menu items
// with it. On failure returns false with a one-line reason in `error` and loads nothing.
//
// The module is never unloaded: the interpreter's commands point into its code for the rest of
// the process.
bool load_plugin(const std::string &path, LoadedPlugin &plugin, std::string &error);

// Where zel looks for zel.p, in order: beside the running executable (the build's bin folder),
// then in ../lib/zel/ from it (where `cmake --install` puts the plug-in with its dialog).
std::vector<std::string> plugin_search_paths();

// The first of plugin_search_paths() that is there, else the first.
std::string default_plugin_path();

}  // namespace zel::host
