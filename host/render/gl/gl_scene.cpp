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
    if (s.count < 2 || size_t(s.first) + s.count > points.size()) return;
    const uint32_t base = uint32_t(vertices.size());
    const Rgba8 colour = to_rgba8(s.colour);
    const bool closed = s.closed && s.count > 2;
    for (uint32_t k = 0; k < s.count; ++k) {
        const uint32_t prev = k > 0 ? k - 1 : (closed ? s.count - 1 : 0);
        const uint32_t next = k + 1 < s.count ? k + 1 : (closed ? 0 : k);
        const Vec3f &a = points[s.first + prev], &b = points[s.first + next];
        double d[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const uint32_t t = len > 0 && std::isfinite(len) ? pack_unit(d[0] / len, d[1] / len, d[2] / len) : 0;
        vertices.push_back({points[s.first + k], t, colour});
    }
    for (uint32_t k = 0; k + 1 < s.count; ++k) indices.insert(indices.end(), {base + k, base + k + 1});
    if (closed) indices.insert(indices.end(), {base + s.count - 1, base});
}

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

GlScene::GlScene() {
    glGenVertexArrays(1, &triangle_vao_);
    glGenBuffers(1, &triangle_vertices_);
    glGenBuffers(1, &triangle_indices_);
    glBindVertexArray(triangle_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, triangle_vertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, triangle_indices_);
    const GLsizei stride = sizeof(DrawVertex);
    glEnableVertexAttribArray(attribute_position);
    glVertexAttribPointer(attribute_position, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>(offsetof(DrawVertex, p)));
    glEnableVertexAttribArray(attribute_normal);
    glVertexAttribPointer(attribute_normal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>(offsetof(DrawVertex, n)));
    glEnableVertexAttribArray(attribute_uv);
    glVertexAttribPointer(attribute_uv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>(offsetof(DrawVertex, u)));
    glEnableVertexAttribArray(attribute_colour);
    glVertexAttribPointer(attribute_colour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void *>(offsetof(DrawVertex, colour)));

    glGenVertexArrays(1, &line_vao_);
    glGenBuffers(1, &line_vertices_);
    glGenBuffers(1, &line_index_buffer_);
    glBindVertexArray(line_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, line_vertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, line_index_buffer_);
    const GLsizei line_stride = sizeof(LineVertex);
    glEnableVertexAttribArray(attribute_position);
    glVertexAttribPointer(attribute_position, 3, GL_FLOAT, GL_FALSE, line_stride,
                          reinterpret_cast<void *>(offsetof(LineVertex, p)));
    glEnableVertexAttribArray(attribute_normal);
    glVertexAttribPointer(attribute_normal, 4, GL_INT_2_10_10_10_REV, GL_TRUE, line_stride,
                          reinterpret_cast<void *>(offsetof(LineVertex, tangent)));
    glEnableVertexAttribArray(attribute_colour);
    glVertexAttribPointer(attribute_colour, 4, GL_UNSIGNED_BYTE, GL_TRUE, line_stride,
                          reinterpret_cast<void *>(offsetof(LineVertex, colour)));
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
    glNamedBufferData(triangle_vertices_, GLsizeiptr(data.vertices.size() * sizeof(DrawVertex)), data.vertices.data(),
                      GL_STATIC_DRAW);
    glNamedBufferData(triangle_indices_, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                      GL_STATIC_DRAW);
    for (auto &[image, t] : textures_) t.used = false;
    runs_.clear();
    for (const TriangleBatch &b : data.batches) {
        if (b.count == 0 || size_t(b.first) + b.count > data.indices.size()) continue;
        const GLuint texture = b.texture >= 0 && size_t(b.texture) < data.textures.size()
                                   ? texture_for(data.textures[size_t(b.texture)])
                                   : 0;
        if (!runs_.empty() && runs_.back().texture == texture && runs_.back().first + size_t(runs_.back().count) == b.first)
            runs_.back().count += GLsizei(b.count);
        else
            runs_.push_back({texture, b.first, GLsizei(b.count)});
    }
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
    glNamedBufferData(line_vertices_, GLsizeiptr(vertices.size() * sizeof(LineVertex)), vertices.data(), GL_STATIC_DRAW);
    glNamedBufferData(line_index_buffer_, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    line_indices_ = GLsizei(indices.size());

    if (out_of_memory(error)) {
        runs_.clear();
        line_indices_ = 0;
        return false;
    }
    return true;
}

}  // namespace zel::render
