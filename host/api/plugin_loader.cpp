// dlopen, the entry points and the init record.
#include "api/plugin_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace zel::host {

namespace {

// Cuts at the last slash: "/opt/zel/zel.p" gives "/opt/zel", "/zel.p" gives "/" and a bare "zel.p"
// gives ".", so the result is never empty.
std::string folder_of(const std::string &path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string absolute_path(const std::string &path) {
    // realpath allocates its result with malloc when given a null buffer, so the deleter has to be
    // free. If it cannot resolve the path, the path is returned as given.
    std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
    return resolved ? std::string(resolved.get()) : path;
}

template <class Fn> bool find_entry(void *module, const char *name, Fn &out, const std::string &path,
                                    std::string &error) {
    dlerror();
    void *symbol = dlsym(module, name);
    if (symbol == nullptr) {
        error = "plug-in " + path + " has no entry point " + name;
        return false;
    }
    out = reinterpret_cast<Fn>(symbol);
    return true;
}

}  // namespace

bool load_plugin(const std::string &path, LoadedPlugin &plugin, std::string &error) {
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0) {
        error = "plug-in not found: " + path;
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "plug-in is not a file: " + path;
        return false;
    }
    std::string absolute = absolute_path(path);
    // dlopen searches the library path for a name without '/'; the absolute path avoids that.
    void *module = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char *reason = dlerror();
        error = "cannot load plug-in " + path + ": " + (reason != nullptr ? reason : "unknown reason");
        return false;
    }
    // The fields are gathered in a local and moved into `plugin` only at the end, so a failed load
    // leaves the caller's object as it was.
    LoadedPlugin loaded;
    loaded.module = module;
    loaded.path = path;
    loaded.directory = folder_of(absolute);
    // Fn is deduced from each field's type. The chain stops at the first missing name, so `error`
    // names that one.
    if (!find_entry(module, HOST_PLUGIN_INIT_NAME, loaded.init, path, error) ||
        !find_entry(module, HOST_PLUGIN_EXIT_NAME, loaded.exit, path, error) ||
        !find_entry(module, HOST_PLUGIN_ABOUT_NAME, loaded.about, path, error) ||
        !find_entry(module, HOST_PLUGIN_INFO_NAME, loaded.info, path, error)) {
        dlclose(module);  // nothing of it has run, so nothing points into it yet
        return false;
    }
    HostInitRecord record{};
    record.plugin_directory = loaded.directory.c_str();
    // The result is stored and not judged here: load_plugin returns true whatever init answers,
    // and the caller can look at init_result.
    loaded.init_result = loaded.init(&record);
    const char *about = loaded.about();
    const char *text = loaded.info();
    // A std::string must not be built from a null pointer, so a null text becomes an empty one.
    loaded.about_text = about != nullptr ? about : "";
    loaded.info_text = text != nullptr ? text : "";
    plugin = std::move(loaded);
    return true;
}

std::vector<std::string> plugin_search_paths() {
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string below is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {"zel.p"};
    const std::string folder = folder_of(std::string(buffer, size_t(length)));
    // An executable at /opt/bin/zel gives /opt/bin/zel.p and then /opt/lib/zel/zel.p.
    return {folder + "/zel.p", folder_of(folder) + "/lib/zel/zel.p"};
}

std::string default_plugin_path() {
    const std::vector<std::string> paths = plugin_search_paths();
    for (const std::string &path : paths)
        if (access(path.c_str(), F_OK) == 0) return path;
    // The list has at least one entry on both paths through plugin_search_paths, so front() is
    // valid. A caller that loads this path gets a "not found" message naming it.
    return paths.front();
}

}  // namespace zel::host
