// The textures of a model being written. Each object's texture is found from the folder of the
// file it came from (or among the images its file carried) and, for the time of one save, named
// as the written file must name it so that it resolves from the written file's own folder; or,
// for glTF, carried inside the written file.
#pragma once

#include "scene/scene.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zel::host::io {

// Turns the bytes of an image that glTF cannot carry (an SGI image) into PNG; false with the
// reason. The host's texture decoder provides it; without one such images are only named.
using ImageToPng = std::function<bool(std::string_view bytes, std::string &png, std::string &error)>;

// An image that a written glTF file carries, by the texture name its objects have for the save.
struct CarriedImage {
    std::string mime_type;  // image/png or image/jpeg
    std::string bytes;
};
using CarriedImages = std::map<std::string, CarriedImage>;

class OutputTextures {
public:
    // named: the written file names image files (.ac, .obj and its .mtl), each by its path
    // relative to the output's folder (as it stood when that is the folder it came from); the
    // images that the scene carries become files beside the output.
    // carried: the written file carries every image it can read (glTF), PNG and JPEG as they
    // are and other kinds through `to_png`; one it cannot is named by its relative path.
    enum class Form { named, carried };

    OutputTextures(Scene &scene, const std::string &output_path, Form form, const ImageToPng &to_png = {});
    ~OutputTextures();  // every object's texture name as it was before
    OutputTextures(const OutputTextures &) = delete;
    OutputTextures &operator=(const OutputTextures &) = delete;

    // The named form's image files beside the output, each written whole or not at all. A file
    // of the chosen name that is there already is kept unless it holds the same bytes: the image
    // then took another name. False with the reason.
    bool write_image_files(std::vector<std::string> &warnings, std::string &error);

    const CarriedImages &carried() const { return carried_; }
    std::vector<std::string> take_warnings() { return std::move(warnings_); }

private:
    std::string relative_name(const Object &o) const;
    std::string file_beside(const std::string &image_name, const std::string &bytes);
    void carry(Object &o, const ImageToPng &to_png);
    void visit(Object &o, Form form, const ImageToPng &to_png);

    Scene &scene_;
    std::string out_folder_;            // the output's folder, resolved
    std::vector<std::pair<Object *, std::string>> saved_;  // each renamed object's own name
    std::map<std::string, std::string> beside_;             // a carried image's name -> its file's
    std::vector<std::pair<std::string, const std::string *>> files_;  // file paths and bytes to write
    CarriedImages carried_;
    std::map<std::string, std::string> carried_key_;        // source -> texture name in the output
    std::vector<std::string> warnings_;
};

}  // namespace zel::host::io
