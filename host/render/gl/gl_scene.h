// The scene on the GL side: the draw data's triangles and lines in large vertex and index
// buffers, and its textures, built once per change of the scene and drawn every frame.
#pragma once

#include "render/draw_data.h"
#include "render/gl/gl_api.h"
#include "render/gl/gl_draw_calls.h"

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

    // Every call that draws the scene: one per run of triangles with one texture, then the lines.
    const std::vector<DrawCall> &calls() const { return calls_; }
    // Vertex arrays over the scene's buffers, made in the current context (arrays are not
    // shared between contexts; the buffers are). The caller deletes them.
    GLuint make_triangle_array() const;
    GLuint make_line_array() const;
    GLuint triangle_array() const { return triangle_vao_; }
    GLuint line_array() const { return line_vao_; }
    // Counts the uploads, so that other contexts know when their arrays are stale.
    unsigned generation() const { return generation_; }

private:
    static void fill(GLuint vao, GLuint vertices, const void *vertex_data, size_t vertex_bytes, GLuint indices,
                     const void *index_data, size_t index_bytes);
    GLuint texture_for(const std::shared_ptr<const TextureImage> &image);

    GLuint triangle_vao_ = 0, triangle_vertices_ = 0, triangle_indices_ = 0;
    GLuint line_vao_ = 0, line_vertices_ = 0, line_index_buffer_ = 0;
    std::vector<DrawCall> calls_;
    unsigned generation_ = 0;
    // Textures by image; the image is held so that its address is not reused while it is here.
    struct Texture {
        std::shared_ptr<const TextureImage> image;
        GLuint id = 0;
        bool used = false;
    };
    std::map<const TextureImage *, Texture> textures_;
};

}  // namespace zel::render
