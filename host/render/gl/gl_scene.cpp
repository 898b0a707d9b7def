/*
 * Turns DrawData into GL buffers, vertex arrays and textures, and into the list of draw calls that
 * goes with them. The constructor makes the buffers and arrays once; upload then refills the same
 * buffers, so the arrays stay valid from scene to scene. Triangles go in unchanged, while line
 * strips are rebuilt as separate segments with a direction at each point. Textures are kept
 * between uploads and dropped when the new scene no longer uses them. The scene's context must be
 * current for all of this.
 */
#include "render/gl/gl_scene.h"

#include "render/gl/gl_programs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zel::render {

namespace {

// A line point: position, direction of the strand there (packed 10:10:10:2) and colour.
struct LineVertex {
    Vec3f p;
    uint32_t tangent;
    Rgba8 colour;
};
static_assert(sizeof(LineVertex) == 20);

// Scales each component to -511..511 and keeps its low 10 bits in two's complement: 1 becomes 511
// (0x1FF) and -1 becomes 513 (0x201), which GL reads back as -1.
uint32_t pack_unit(double x, double y, double z) {
    const auto part = [](double v) {
        const long q = std::lround(std::clamp(v, -1.0, 1.0) * 511.0);
        return uint32_t(q) & 0x3FFu;
    };
    return part(x) | part(y) << 10 | part(z) << 20;
}

// The direction at each point of a strip: towards the next point at the start, from the
// previous at the end, across both neighbours between.
void add_strip(const LineStrip &s, const std::vector<Vec3f> &points, std::vector<LineVertex> &vertices,
               std::vector<uint32_t> &indices) {
    // A strip too short for a segment, or one reaching past the points, is left out whole; size_t
    // keeps the sum from wrapping at 32 bits.
    if (s.count < 2 || size_t(s.first) + s.count > points.size()) return;
    const uint32_t base = uint32_t(vertices.size());
    const Rgba8 colour = to_rgba8(s.colour);
    // With two points the closing segment would only repeat the first one backwards.
    const bool closed = s.closed && s.count > 2;
    for (uint32_t k = 0; k < s.count; ++k) {
        // For 4 points, point 0 looks from itself to 1 in an open strip and from 3 to 1 in a
        // closed one; point 3 looks from 2 to itself or from 2 to 0.
        const uint32_t prev = k > 0 ? k - 1 : (closed ? s.count - 1 : 0);
        const uint32_t next = k + 1 < s.count ? k + 1 : (closed ? 0 : k);
        const Vec3f &a = points[s.first + prev], &b = points[s.first + next];
        double d[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // Neighbours that coincide or are not finite give 0, which line_vertex shades at full
        // brightness.
        const uint32_t t = len > 0 && std::isfinite(len) ? pack_unit(d[0] / len, d[1] / len, d[2] / len) : 0;
        vertices.push_back({points[s.first + k], t, colour});
    }
    // Four points give 0-1, 1-2, 2-3, and 3-0 when closed, all shifted by base since the strips
    // share one vertex buffer.
    for (uint32_t k = 0; k + 1 < s.count; ++k) indices.insert(indices.end(), {base + k, base + k + 1});
    if (closed) indices.insert(indices.end(), {base + s.count - 1, base});
}

// True for any GL error, not just lack of memory. The queue is emptied and the first error
// reported, as later ones may only follow from it.
bool out_of_memory(std::string &error) {
    GLenum e, first = GL_NO_ERROR;
    while ((e = glGetError()) != GL_NO_ERROR)
        if (first == GL_NO_ERROR) first = e;
    if (first == GL_NO_ERROR) return false;
    error = first == GL_OUT_OF_MEMORY ? "the OpenGL driver ran out of memory for the scene"
                                      : "the OpenGL driver refused the scene (GL error " + std::to_string(first) + ")";
    return true;
}

}  // namespace

// Buffers are made by binding them to the target they serve, never by glCreateBuffers: Mesa
// places a buffer by the target it is first bound to, and an index buffer placed otherwise is
// copied at every draw (two and a half times the frame time of a million quads).
GlScene::GlScene() {
    GLuint buffers[4];
    glGenBuffers(4, buffers);
    triangle_vertices_ = buffers[0], triangle_indices_ = buffers[1];
    line_vertices_ = buffers[2], line_index_buffer_ = buffers[3];
    triangle_vao_ = make_triangle_array();
    line_vao_ = make_line_array();
}

namespace {

// Ties the attribute to the buffer bound to GL_ARRAY_BUFFER at this moment and records it in the
// bound vertex array, so both must be bound before.
void attribute(GLuint place, GLint size, GLenum type, GLboolean normalised, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(place);
    glVertexAttribPointer(place, size, type, normalised, stride, reinterpret_cast<void *>(offset));
}

}  // namespace

GLuint GlScene::make_triangle_array() const {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, triangle_vertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, triangle_indices_);
    const GLsizei stride = sizeof(DrawVertex);
    attribute(attribute_position, 3, GL_FLOAT, GL_FALSE, stride, offsetof(DrawVertex, p));
    attribute(attribute_normal, 3, GL_FLOAT, GL_FALSE, stride, offsetof(DrawVertex, n));
    attribute(attribute_uv, 2, GL_FLOAT, GL_FALSE, stride, offsetof(DrawVertex, u));
    attribute(attribute_colour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offsetof(DrawVertex, colour));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return vao;
}

GLuint GlScene::make_line_array() const {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, line_vertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, line_index_buffer_);
    const GLsizei stride = sizeof(LineVertex);
    attribute(attribute_position, 3, GL_FLOAT, GL_FALSE, stride, offsetof(LineVertex, p));
    // The tangent takes the place of the normal, location 1, which line_vertex reads as a vec4;
    // the packed type demands 4 components.
    attribute(attribute_normal, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, offsetof(LineVertex, tangent));
    attribute(attribute_colour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offsetof(LineVertex, colour));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return vao;
}

// Uploads with each buffer bound to the target it serves (see the constructor).
void GlScene::fill(GLuint vao, GLuint vertices, const void *vertex_data, size_t vertex_bytes, GLuint indices,
                   const void *index_data, size_t index_bytes) {
    // Bound first because binding an index buffer changes whichever vertex array is bound.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertex_bytes), vertex_data, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(index_bytes), index_data, GL_STATIC_DRAW);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

GlScene::~GlScene() {
    for (auto &[image, t] : textures_) glDeleteTextures(1, &t.id);
    const GLuint buffers[] = {triangle_vertices_, triangle_indices_, line_vertices_, line_index_buffer_};
    glDeleteBuffers(4, buffers);
    const GLuint arrays[] = {triangle_vao_, line_vao_};
    glDeleteVertexArrays(2, arrays);
}

GLuint GlScene::texture_for(const std::shared_ptr<const TextureImage> &image) {
    if (!image || image->width <= 0 || image->height <= 0) return 0;
    // Keyed by address; the entry holds the shared pointer, so the address cannot pass to another
    // image while the entry exists. A known image is not uploaded again.
    Texture &t = textures_[image.get()];
    t.used = true;
    if (t.id) return t.id;
    t.image = image;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t.id;
}

bool GlScene::upload(const DrawData &data, std::string &error) {
    glGetError();  // start from a clean slate

    // Triangles: the draw data's vertices and indices as they are, one run per batch.
    fill(triangle_vao_, triangle_vertices_, data.vertices.data(), data.vertices.size() * sizeof(DrawVertex),
         triangle_indices_, data.indices.data(), data.indices.size() * sizeof(uint32_t));
    for (auto &[image, t] : textures_) t.used = false;
    calls_.clear();
    for (const TriangleBatch &b : data.batches) {
        if (b.count == 0 || size_t(b.first) + b.count > data.indices.size()) continue;
        const GLuint texture = b.texture >= 0 && size_t(b.texture) < data.textures.size()
                                   ? texture_for(data.textures[size_t(b.texture)])
                                   : 0;
        // Batches that follow on in the index buffer with the same state become one call: 0 to 300
        // and 300 to 360 give first 0, count 360. This can happen when two texture indices lead to
        // the same image.
        if (!calls_.empty() && calls_.back().texture == texture && calls_.back().one_sided == b.one_sided &&
            calls_.back().first + size_t(calls_.back().count) == b.first)
            calls_.back().count += GLsizei(b.count);
        else
            calls_.push_back({false, texture, b.first, GLsizei(b.count), b.one_sided});
    }
    // Only now are the flags final: a texture no batch asked for goes, together with its hold on
    // the image.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.used) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
    }

    // Lines: each point with the strand's direction there, two indices a segment.
    std::vector<LineVertex> vertices;
    std::vector<uint32_t> indices;
    vertices.reserve(data.line_points.size());
    indices.reserve(data.line_points.size() * 2);
    for (const LineStrip &s : data.strips) add_strip(s, data.line_points, vertices, indices);
    fill(line_vao_, line_vertices_, vertices.data(), vertices.size() * sizeof(LineVertex), line_index_buffer_,
         indices.data(), indices.size() * sizeof(uint32_t));
    // The strips make a single call, last in the list; its first counts in the line index buffer.
    if (!indices.empty()) calls_.push_back({true, 0, 0, GLsizei(indices.size())});
    ++generation_;
    glFinish();  // other contexts draw from these buffers next

    // Checked once for the whole upload. On failure the list is emptied, so nothing is drawn from
    // half-filled buffers; the generation has gone up all the same.
    if (out_of_memory(error)) {
        calls_.clear();
        return false;
    }
    return true;
}

}  // namespace zel::render
