/*
 * Turns draw data into GL buffers, textures and draw calls that can be issued again every frame.
 * An upload drops the old pieces, plans the triangles into index ranges that fit a buffer, then
 * fills line pieces strip by strip; both ways end in add_piece, whose result a call keeps as its
 * piece number. Pieces, vertex arrays and calls share that numbering, so they are rebuilt
 * together. Errors are not checked on the way: GL remembers them and upload reads them at the end.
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

// Each part becomes a signed 10-bit number, masked to its two's complement bits: 1.0 gives 511,
// and -1.0 gives -511, kept as 0x201. x takes the lowest bits, as GL_INT_2_10_10_10_REV reads
// them, and the top two bits stay 0. Without the clamp a part past 1 could reach 512, which reads
// back as negative.
uint32_t pack_unit(double x, double y, double z) {
    const auto part = [](double v) {
        const long q = std::lround(std::clamp(v, -1.0, 1.0) * 511.0);
        return uint32_t(q) & 0x3FFu;
    };
    return part(x) | part(y) << 10 | part(z) << 20;
}

// The direction at point k of a strip: towards the next point at the start, from the previous
// at the end, across both neighbours between (a closed strip's neighbours go round).
uint32_t tangent_at(const LineStrip &s, const std::vector<Vec3f> &points, uint32_t k, bool closed) {
    // In an open strip of 4 points, point 0 uses 0 and 1, point 2 uses 1 and 3, point 3 uses 2 and
    // 3. Closed, point 0 uses 3 and 1. upload_lines has already checked that the strip lies within
    // `points`.
    const uint32_t prev = k > 0 ? k - 1 : (closed ? s.count - 1 : 0);
    const uint32_t next = k + 1 < s.count ? k + 1 : (closed ? 0 : k);
    const Vec3f &a = points[s.first + prev], &b = points[s.first + next];
    double d[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Neighbours at the same place, or coordinates that are not finite, give no direction: the
    // tangent is then packed as a zero vector.
    return len > 0 && std::isfinite(len) ? pack_unit(d[0] / len, d[1] / len, d[2] / len) : 0;
}

// True for any GL error, not just for want of memory. Reads until none is left, so that a leftover
// is not blamed on later calls, and reports the first.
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

// Walks the triangles once and grows the last piece while its vertex span and index count stay
// within the limits. With 100 vertices a piece, (0,1,2) and (50,51,99) share one, spanning 0 to
// 99; (98,99,100) would make the span 101 and so starts the next, from 98. The pieces come out in
// index order without gaps, which upload_triangles relies on when it cuts batches. One or two
// indices left over at the end are ignored.
std::vector<IndexPiece> plan_triangle_pieces(const uint32_t *indices, size_t count, const PieceLimits &limits) {
    std::vector<IndexPiece> pieces;
    bool open = false;  // whether pieces.back() still takes triangles
    // Gathered triangles bring one vertex for each index, so both limits bound the same number.
    // Rounded down to whole triangles, limits of 10 indices and 8 vertices give 6.
    const size_t most_gathered = std::min(limits.indices, limits.vertices) / 3 * 3;
    for (size_t i = 0; i + 3 <= count; i += 3) {
        const uint32_t lo = std::min({indices[i], indices[i + 1], indices[i + 2]});
        const uint32_t hi = std::max({indices[i], indices[i + 1], indices[i + 2]});
        // Counted in 64 bits: a span from 0 to 0xFFFFFFFF plus one would wrap to 0 in 32 bits and
        // pass as small.
        if (uint64_t(hi) - lo + 1 > limits.vertices) {
            // Its corners are copied into a piece of such triangles.
            if (!pieces.empty() && pieces.back().gathered && pieces.back().end == i &&
                pieces.back().end - pieces.back().first < most_gathered) {
                pieces.back().end = i + 3;
            } else {
                pieces.push_back({i, i + 3, 0, 0, true});
            }
            // The next triangle of ordinary span must not extend a gathered piece, whose low and
            // high are only placeholders.
            open = false;
            continue;
        }
        if (open) {
            IndexPiece &p = pieces.back();
            const uint32_t low = std::min(p.low, lo), high = std::max(p.high, hi);
            if (p.end == i && uint64_t(high) - low + 1 <= limits.vertices && i + 3 - p.first <= limits.indices) {
                p.end = i + 3;
                p.low = low;
                p.high = high;
                continue;
            }
        }
        pieces.push_back({i, i + 3, lo, hi, false});
        open = true;
    }
    return pieces;
}

namespace {

// Ties the buffer bound to GL_ARRAY_BUFFER at this moment to the bound vertex array, so both must
// be bound before the call. `offset` counts bytes into that buffer, though GL takes it as a
// pointer.
void attribute(GLuint place, GLint size, GLenum type, GLboolean normalised, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(place);
    glVertexAttribPointer(place, size, type, normalised, stride, reinterpret_cast<void *>(offset));
}

}  // namespace

GlScene::GlScene(size_t buffer_bytes) : buffer_bytes_(buffer_bytes) {}

// Needs the context that made arrays_ to be current, which GlRenderer's destructor sees to before
// it lets the scene go.
GlScene::~GlScene() {
    for (auto &[image, t] : textures_) glDeleteTextures(1, &t.id);
    release_pieces();
}

void GlScene::release_pieces() {
    if (!arrays_.empty()) glDeleteVertexArrays(GLsizei(arrays_.size()), arrays_.data());
    arrays_.clear();
    for (const Piece &p : pieces_) {
        const GLuint buffers[] = {p.vertices, p.indices};
        glDeleteBuffers(2, buffers);
    }
    pieces_.clear();
}

std::vector<GLuint> GlScene::make_arrays() const {
    std::vector<GLuint> out(pieces_.size());
    if (out.empty()) return out;
    glGenVertexArrays(GLsizei(out.size()), out.data());
    for (size_t i = 0; i < pieces_.size(); ++i) {
        glBindVertexArray(out[i]);
        glBindBuffer(GL_ARRAY_BUFFER, pieces_[i].vertices);
        // This binding is part of the vertex array itself, so it has to come after
        // glBindVertexArray.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pieces_[i].indices);
        if (pieces_[i].lines) {
            const GLsizei stride = sizeof(LineVertex);
            attribute(attribute_position, 3, GL_FLOAT, GL_FALSE, stride, offsetof(LineVertex, p));
            attribute(attribute_normal, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, offsetof(LineVertex, tangent));
            attribute(attribute_colour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offsetof(LineVertex, colour));
        } else {
            const GLsizei stride = sizeof(DrawVertex);
            attribute(attribute_position, 3, GL_FLOAT, GL_FALSE, stride, offsetof(DrawVertex, p));
            attribute(attribute_normal, 3, GL_FLOAT, GL_FALSE, stride, offsetof(DrawVertex, n));
            attribute(attribute_uv, 2, GL_FLOAT, GL_FALSE, stride, offsetof(DrawVertex, u));
            attribute(attribute_colour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offsetof(DrawVertex, colour));
        }
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return out;
}

// Buffers are made by binding them to the target they serve, never by glCreateBuffers: Mesa
// places a buffer by the target it is first bound to, and an index buffer placed otherwise is
// copied at every draw (two and a half times the frame time of a million quads).
size_t GlScene::add_piece(bool lines, const void *vertex_data, size_t vertex_bytes, const uint32_t *index_data,
                          size_t index_count) {
    Piece p;
    p.lines = lines;
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    p.vertices = buffers[0], p.indices = buffers[1];
    glBindBuffer(GL_ARRAY_BUFFER, p.vertices);
    // glBufferData copies, so callers may refill their vectors once add_piece returns.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertex_bytes), vertex_data, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // An element buffer binds through a vertex array; this one is only for the upload.
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(index_count * sizeof(uint32_t)), index_data, GL_STATIC_DRAW);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    pieces_.push_back(p);
    return pieces_.size() - 1;
}

// Keyed by the image's address: batches with the same image share one texture, and an image kept
// from the last scene is not sent again. Marking it used saves it from the sweep in upload. 0
// stands for no texture, also for an image without pixels.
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
    // The minifying filter below reads the smaller levels; without them the texture would be
    // incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t.id;
}

// Triangles: the draw data's vertices in ranges that fit a buffer, their indices counted from
// each range's first vertex; one call per run of a batch within a piece.
void GlScene::upload_triangles(const DrawData &data) {
    const PieceLimits limits = piece_limits(buffer_bytes_, sizeof(DrawVertex));
    const std::vector<IndexPiece> plan = plan_triangle_pieces(data.indices.data(), data.indices.size(), limits);
    std::vector<size_t> piece_of(plan.size());
    std::vector<uint32_t> local;
    std::vector<DrawVertex> gathered;
    for (size_t k = 0; k < plan.size(); ++k) {
        const IndexPiece &p = plan[k];
        local.assign(data.indices.begin() + ptrdiff_t(p.first), data.indices.begin() + ptrdiff_t(p.end));
        bool valid = true;
        if (p.gathered) {
            // Every index gets a vertex of its own, so the indices become 0, 1, 2 and on. One
            // index past the vertices drops the whole piece; the blank vertices pushed from there
            // on are not uploaded.
            gathered.clear();
            for (uint32_t &i : local) {
                valid = valid && i < data.vertices.size();
                gathered.push_back(valid ? data.vertices[i] : DrawVertex{});
                i = uint32_t(gathered.size() - 1);
            }
            piece_of[k] = valid ? add_piece(false, gathered.data(), gathered.size() * sizeof(DrawVertex), local.data(),
                                            local.size())
                                : SIZE_MAX;
        } else {
            // The highest index bounds the others, so one test covers the piece. With low 98 and
            // high 197, 100 vertices go up as one slice and index 100 becomes 2.
            valid = p.high < data.vertices.size();
            for (uint32_t &i : local) i -= p.low;
            piece_of[k] = valid ? add_piece(false, data.vertices.data() + p.low,
                                            (size_t(p.high) - p.low + 1) * sizeof(DrawVertex), local.data(),
                                            local.size())
                                : SIZE_MAX;  // indices past the vertices: drawn by no one
        }
    }
    // Each batch cut where the pieces are.
    size_t k = 0;
    // k only moves forward, past pieces that end before the batch, so batches have to come in
    // ascending order of their first index.
    for (const TriangleBatch &b : data.batches) {
        const size_t begin = b.first, end = size_t(b.first) + b.count;
        if (b.count == 0 || end > data.indices.size()) continue;
        const GLuint texture = b.texture >= 0 && size_t(b.texture) < data.textures.size()
                                   ? texture_for(data.textures[size_t(b.texture)])
                                   : 0;
        while (k < plan.size() && plan[k].end <= begin) ++k;
        // j runs ahead while k stays, since the last piece of this batch may also hold the start
        // of the next.
        for (size_t j = k; j < plan.size() && plan[j].first < end; ++j) {
            if (piece_of[j] == SIZE_MAX) continue;
            // With pieces [0, 300) and [300, 600), a batch [240, 360) gives two calls: 60 indices
            // from 240 in the first piece, and 60 from 0 in the second.
            const size_t from = std::max(begin, plan[j].first), to = std::min(end, plan[j].end);
            if (to <= from) continue;
            const size_t first = from - plan[j].first;
            const DrawCall call{false, texture, piece_of[j], first, GLsizei(to - from), b.one_sided};
            // A run that carries straight on from the last call, with the same piece, texture and
            // sidedness, lengthens it and saves a draw call.
            if (!calls_.empty()) {
                DrawCall &last = calls_.back();
                if (!last.lines && last.piece == call.piece && last.texture == texture &&
                    last.one_sided == b.one_sided && last.first + size_t(last.count) == first) {
                    last.count += call.count;
                    continue;
                }
            }
            calls_.push_back(call);
        }
    }
}

// Lines: each point with the strand's direction there, two indices a segment, strips gathered
// into pieces; a strip too long for one is cut into parts that share their end points.
void GlScene::upload_lines(const DrawData &data) {
    const PieceLimits limits = piece_limits(buffer_bytes_, sizeof(LineVertex));
    // A strip needs at most two indices a point, so half the index limit also bounds the points.
    // At least 2, or the loop that cuts long strips would not advance.
    const size_t most_points = std::max<size_t>(2, std::min(limits.vertices, limits.indices / 2));
    std::vector<LineVertex> vertices;
    std::vector<uint32_t> indices;
    const auto flush = [&] {
        if (indices.empty()) return;
        const size_t piece = add_piece(true, vertices.data(), vertices.size() * sizeof(LineVertex), indices.data(),
                                       indices.size());
        calls_.push_back({true, 0, piece, 0, GLsizei(indices.size())});
        vertices.clear();
        indices.clear();
    };
    for (const LineStrip &s : data.strips) {
        if (s.count < 2 || size_t(s.first) + s.count > data.line_points.size()) continue;
        const Rgba8 colour = to_rgba8(s.colour);
        // Two points closed would draw the same segment twice.
        const bool closed = s.closed && s.count > 2;
        // The strip's points in drawing order; a closed strip comes back to its first.
        const size_t total = size_t(s.count) + (closed ? 1 : 0);
        // Slightly generous, as an open strip takes two indices fewer than 2 * total. A strip
        // longer than a piece always gets here with a flush, so its parts below start from empty
        // vectors and may count from 0.
        if (vertices.size() + total > most_points || indices.size() + 2 * total > limits.indices) flush();
        if (total <= most_points) {
            const uint32_t base = uint32_t(vertices.size());
            for (uint32_t k = 0; k < s.count; ++k)
                vertices.push_back({data.line_points[s.first + k], tangent_at(s, data.line_points, k, closed), colour});
            for (uint32_t k = 0; k + 1 < s.count; ++k) indices.insert(indices.end(), {base + k, base + k + 1});
            if (closed) indices.insert(indices.end(), {base + s.count - 1, base});
            continue;
        }
        // Steps by one less than a piece holds, so each part begins with the point the last one
        // ended on. With 4 points a piece and a total of 10, the parts are [0, 4), [3, 7) and [6,
        // 10): all 9 segments, none twice.
        for (size_t from = 0; from + 1 < total; from += most_points - 1) {
            const size_t to = std::min(total, from + most_points);
            for (size_t j = from; j < to; ++j) {
                // Brings the extra last point of a closed strip back to point 0.
                const uint32_t k = uint32_t(j % s.count);
                vertices.push_back({data.line_points[s.first + k], tangent_at(s, data.line_points, k, closed), colour});
            }
            for (uint32_t j = 0; j + 1 < uint32_t(to - from); ++j) indices.insert(indices.end(), {j, j + 1});
            flush();
        }
    }
    flush();
}

// The old scene is gone before the new one is built, so a failure leaves an empty scene, not the
// former one.
bool GlScene::upload(const DrawData &data, std::string &error) {
    glGetError();  // start from a clean slate
    release_pieces();
    calls_.clear();
    for (auto &[image, t] : textures_) t.used = false;
    upload_triangles(data);
    upload_lines(data);
    // Sweeps only after both uploads have marked what they use. Erasing the entry also lets go of
    // the image.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.used) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
    }
    arrays_ = make_arrays();
    // Counted before the error check: the old buffers are deleted even when the upload fails, so
    // other contexts' arrays are stale either way.
    ++generation_;
    glFinish();  // other contexts draw from these buffers next

    if (out_of_memory(error)) {
        calls_.clear();
        release_pieces();
        return false;
    }
    return true;
}

}  // namespace zel::render
