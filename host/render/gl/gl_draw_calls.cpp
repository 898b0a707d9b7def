#include "render/gl/gl_draw_calls.h"

#include <algorithm>
#include <cstdint>

namespace zel::render {

// The camera as one matrix (column major), for reversed depth: the picture's depth is
// near / distance, 1 at the near plane and falling towards 0 far away, so that a 32-bit float
// depth buffer keeps its precision at every distance. Rows come out top first, as pictures keep
// them, because y is turned over.
FrameUniforms frame_uniforms(const Camera &c, const RenderOptions &options) {
    FrameUniforms f{};
    const double w = c.width, h = c.height;
    double row[4][4];
    for (int i = 0; i < 3; ++i) {
        // Clip w is the distance along forward (row 3), so after the division x is 2 * focal *
        // side / (w * distance) plus the shift of the centre. With width 800, centre_x 400 and
        // focal 400, a point as far to the right as it is ahead lands on 1, the right edge.
        row[0][i] = 2 * c.focal / w * c.right[i] + (2 * c.centre_x / w - 1) * c.forward[i];
        row[1][i] = -(2 * c.focal / h * c.up[i] + (1 - 2 * c.centre_y / h) * c.forward[i]);
        row[2][i] = 0;
        row[3][i] = c.forward[i];
    }
    for (int r = 0; r < 4; ++r) row[r][3] = -(row[r][0] * c.eye[0] + row[r][1] * c.eye[1] + row[r][2] * c.eye[2]);
    // Set after the loop above, which would overwrite it with 0. With near 0.1, a point 10 away
    // gets depth 0.1 / 10 = 0.01.
    row[2][3] = c.near;
    for (int col = 0; col < 4; ++col)
        for (int r = 0; r < 4; ++r) f.clip_from_world[col * 4 + r] = float(row[r][col]);
    double l[3];
    light_direction(c.forward, c.up, c.right, l);
    for (int i = 0; i < 3; ++i) f.light[i] = float(l[i]);
    f.ambient = options.ambient;
    f.line_depth_bias = options.line_depth_bias;
    return f;
}

void issue_calls(const std::vector<DrawCall> &calls, const GlPrograms &programs, const FrameUniforms &frame,
                 const std::vector<GLuint> &arrays) {
    // Reversed depth (see frame_uniforms) in every context that draws: a context left with the
    // default depth range keeps half the precision and draws other pixels where depths are close.
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GREATER);
    // Surfaces show from both sides, except one-sided ones. The projection turns y over, so a
    // front face winds clockwise on the picture.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    bool culling = false;
    glActiveTexture(GL_TEXTURE0);
    const GlProgram *current = nullptr;
    constexpr GLuint none_yet = ~0u;
    GLuint bound_texture = none_yet;
    size_t bound_piece = SIZE_MAX;
    for (const DrawCall &call : calls) {
        if (call.piece >= arrays.size()) continue;
        const GlProgram &p = call.lines ? programs.lines : programs.triangles;
        if (&p != current) {
            current = &p;
            glUseProgram(p.id);
            glUniformMatrix4fv(p.clip_from_world, 1, GL_FALSE, frame.clip_from_world);
            glUniform3fv(p.light, 1, frame.light);
            glUniform1f(p.ambient, frame.ambient);
            if (call.lines)
                glUniform1f(p.depth_bias, frame.line_depth_bias);
            else
                glUniform1i(p.picture, 0);
            bound_texture = none_yet;
        }
        if (call.piece != bound_piece) {
            bound_piece = call.piece;
            glBindVertexArray(arrays[call.piece]);
        }
        const bool cull = !call.lines && call.one_sided;
        if (cull != culling) {
            culling = cull;
            (cull ? glEnable : glDisable)(GL_CULL_FACE);
        }
        if (!call.lines && call.texture != bound_texture) {
            bound_texture = call.texture;
            glUniform1i(p.textured, call.texture != 0);
            glBindTexture(GL_TEXTURE_2D, call.texture);
        }
        glDrawElements(call.lines ? GL_LINES : GL_TRIANGLES, call.count, GL_UNSIGNED_INT,
                       reinterpret_cast<const void *>(call.first * sizeof(uint32_t)));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_CULL_FACE);
}

size_t primitive_count(const std::vector<DrawCall> &calls) {
    size_t n = 0;
    for (const DrawCall &c : calls) n += size_t(c.count) / (c.lines ? 2 : 3);
    return n;
}

std::vector<DrawCall> thin_calls(const std::vector<DrawCall> &calls, size_t budget) {
    const size_t total = primitive_count(calls);
    if (budget == 0 || total <= budget) return calls;
    constexpr size_t run = 252;  // primitives a piece: a multiple of 3, 4, 6 and 7
    const size_t every = (total + budget - 1) / budget;
    std::vector<DrawCall> out;
    size_t runs = 0;
    for (const DrawCall &c : calls) {
        const size_t per = c.lines ? 2 : 3, n = size_t(c.count) / per;
        for (size_t at = 0; at < n; at += run, ++runs) {
            if (runs % every != 0) continue;
            DrawCall p = c;
            p.first = c.first + at * per;
            p.count = GLsizei(std::min(run, n - at) * per);
            out.push_back(p);
        }
    }
    return out;
}

}  // namespace zel::render
