// The scene on the GL side: the draw data's triangles and lines in large vertex and index
// buffers, and its textures, built once per change of the scene and drawn every frame.
#pragma once

#include "render/draw_data.h"
#include "render/gl/gl_api.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zel::render {

class GlScene {
public:
    GlScene();
    ~GlScene();
    GlScene(const GlScene &) = delete;
    GlScene &operator=(const GlScene &) = delete;

    // Replaces everything with `data`; false with the reason (the GL ran out of memory).
    // Textures already on the GL are kept when the new data has them too.
    bool upload(const DrawData &data, std::string &error);

    // One run of triangles with one texture (0 for none).
    struct Run {
        GLuint texture = 0;
        size_t first = 0;  // index into the index buffer
        GLsizei count = 0;
    };
    GLuint triangle_array() const { return triangle_vao_; }
    const std::vector<Run> &runs() const { return runs_; }
    GLuint line_array() const { return line_vao_; }
    GLsizei line_indices() const { return line_indices_; }

private:
    GLuint texture_for(const std::shared_ptr<const TextureImage> &image);

    GLuint triangle_vao_ = 0, triangle_vertices_ = 0, triangle_indices_ = 0;
    GLuint line_vao_ = 0, line_vertices_ = 0, line_index_buffer_ = 0;
    std::vector<Run> runs_;
    GLsizei line_indices_ = 0;
    // Textures by image; the image is held so that its address is not reused while it is here.
    struct Texture {
        std::shared_ptr<const TextureImage> image;
        GLuint id = 0;
        bool used = false;
    };
    std::map<const TextureImage *, Texture> textures_;
};

}  // namespace zel::render
