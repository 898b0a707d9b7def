/*
 * Finds textures by name and keeps the outcome, good or bad, for later requests. A new name is
 * looked up among the images the model carries, then as a file.
 */
#include "render/textures/texture_set.h"

#include "render/textures/texture_file.h"

#include <utility>

namespace zel::render {

TextureSet::TextureSet(const std::string &model_path) {
    const size_t slash = model_path.find_last_of('/');
    // The slash is kept so that a name can simply be appended: "models/a.obj" gives "models/".
    // Without a slash the folder stays empty, meaning the current one.
    if (slash != std::string::npos) folder_ = model_path.substr(0, slash + 1);
}

std::string TextureSet::path_of(const std::string &name) const {
    if (!name.empty() && name[0] == '/') return name;
    return folder_ + name;
}

std::shared_ptr<const TextureImage> TextureSet::find(const std::string &name,
                                                     const std::map<std::string, std::string> *images) {
    // A null entry is a hit too, so a failed texture is neither read nor warned about again. The
    // name alone is the key: `images` counts only the first time.
    if (auto it = found_.find(name); it != found_.end()) return it->second;
    std::shared_ptr<const TextureImage> image;
    std::string error;
    // Without `images` this is a placeholder iterator; the null test below comes first, so it is
    // never compared.
    const auto carried = images != nullptr ? images->find(name) : std::map<std::string, std::string>::const_iterator();
    if (name.empty()) {
        error = "an object names an empty texture path";
    } else if (images != nullptr && carried != images->end()) {
        auto decoded = std::make_shared<TextureImage>();
        const auto *bytes = reinterpret_cast<const uint8_t *>(carried->second.data());
        if (decode_texture(bytes, carried->second.size(), *decoded, error))
            image = std::move(decoded);
        else
            error = "the image '" + name + "' that the model carries: " + error;
    } else {
        auto decoded = std::make_shared<TextureImage>();
        if (read_texture_file(path_of(name), *decoded, error)) image = std::move(decoded);
    }
    if (!image) warnings_.push_back("warning: " + error + "; drawn without it");
    // Stored even when null, which is how a failure is remembered.
    found_.emplace(name, image);
    return image;
}

std::vector<std::string> TextureSet::take_warnings() { return std::exchange(warnings_, {}); }

}  // namespace zel::render
