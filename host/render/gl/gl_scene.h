// The scene on the GL side: the draw data's triangles and lines in vertex and index buffers,
// and its textures, built once per change of the scene and drawn every frame. A large scene is
// held in pieces, each a pair of buffers no larger than the driver handles well (llvmpipe
// fetches vertices with 32-bit offsets, and a vertex buffer past 2 GiB ends the program), each
// with indices of its own counted from its first vertex.
#pragma once

#include "render/draw_data.h"
#include "render/draw_sizes.h"
#include "render/gl/gl_api.h"
#include "render/gl/gl_draw_calls.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zel::render {

class GlScene {
public:
    // `buffer_bytes`: the largest buffer a piece takes.
    explicit GlScene(size_t buffer_bytes);
    ~GlScene();
    GlScene(const GlScene &) = delete;
    GlScene &operator=(const GlScene &) = delete;

    // Replaces everything with `data`; false with the reason (the GL ran out of memory).
    // Textures already on the GL are kept when the new data has them too.
    bool upload(const DrawData &data, std::string &error);

    // Every call that draws the scene, in the draw data's order: the runs of triangles with
    // one texture, then the lines; each draws from one piece.
    const std::vector<DrawCall> &calls() const { return calls_; }
    // A vertex array for each piece over its buffers, made in the current context (arrays
    // are not shared between contexts; the buffers are). The caller deletes them.
    std::vector<GLuint> make_arrays() const;
    // The arrays of the context that made the scene.
    const std::vector<GLuint> &arrays() const { return arrays_; }
    // Counts the uploads, so that other contexts know when their arrays are stale.
    unsigned generation() const { return generation_; }
    size_t piece_count() const { return pieces_.size(); }

private:
    struct Piece {
        bool lines = false;
        GLuint vertices = 0, indices = 0;
    };
    void release_pieces();
    size_t add_piece(bool lines, const void *vertex_data, size_t vertex_bytes, const uint32_t *index_data,
                     size_t index_count);
    void upload_triangles(const DrawData &data);
    void upload_lines(const DrawData &data);
    GLuint texture_for(const std::shared_ptr<const TextureImage> &image);

    size_t buffer_bytes_;
    std::vector<Piece> pieces_;
    std::vector<GLuint> arrays_;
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

// The pieces of a run of triangles' indices: [first, end) of the indices (whole triangles),
// whose vertices lie from `low` to `high`, few enough for one buffer. A triangle that alone
// reaches over more vertices than that (a corner far back in a large object) gets a piece of
// its own whose vertices are gathered, `gathered`.
struct IndexPiece {
    size_t first = 0, end = 0;
    uint32_t low = 0, high = 0;
    bool gathered = false;
    friend bool operator==(const IndexPiece &, const IndexPiece &) = default;
};
std::vector<IndexPiece> plan_triangle_pieces(const uint32_t *indices, size_t count, const PieceLimits &limits);

}  // namespace zel::render
