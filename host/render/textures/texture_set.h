// The textures of one model: found beside the model as its file names them (relative to the
// model's folder, or absolute), decoded once and kept while the model is open. A texture that
// cannot be had gives one warning, the first time it is asked for, and is then left out.
#pragma once

#include "render/textures/texture_image.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zel::render {

class TextureSet {
public:
    // `model_path`: the model file whose folder relative names start from; empty for the
    // current folder.
    explicit TextureSet(const std::string &model_path = {});

    // The decoded texture, or null when it cannot be read. A name that `images` (the images the
    // model file carried, Scene::images) holds is decoded from there instead of a file.
    std::shared_ptr<const TextureImage> find(const std::string &name,
                                             const std::map<std::string, std::string> *images = nullptr);

    // The warnings since the last call, one per texture that could not be read.
    std::vector<std::string> take_warnings();

    // Where the file of a texture name is looked for.
    std::string path_of(const std::string &name) const;

private:
    std::string folder_;
    std::map<std::string, std::shared_ptr<const TextureImage>> found_;  // null: failed
    std::vector<std::string> warnings_;
};

}  // namespace zel::render
