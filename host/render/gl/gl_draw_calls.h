// The draw calls of one frame and how a context issues them: what the scene holds, and a thin
// spread of it for frames while the view moves.
#pragma once

#include "render/camera.h"
#include "render/gl/gl_api.h"
#include "render/gl/gl_programs.h"
#include "render/render_options.h"

#include <cstddef>
#include <vector>

namespace zel::render {

struct DrawCall {
    bool lines = false;
    GLuint texture = 0;  // triangles only; 0 for none
    size_t piece = 0;    // the scene's piece of buffers it draws from
    size_t first = 0;    // index into the piece's index buffer
    GLsizei count = 0;   // indices: three a triangle, two a segment
    bool one_sided = false;  // triangles whose back faces may be skipped
};

// What every call of a frame shares: the camera as a matrix, the light, the shading.
struct FrameUniforms {
    float clip_from_world[16];
    float light[3];
    float ambient;
    float line_depth_bias;
};
FrameUniforms frame_uniforms(const Camera &camera, const RenderOptions &options);

// Issues the calls into the bound framebuffer with depth testing, in the current context,
// each from the vertex array of its piece in `arrays`.
void issue_calls(const std::vector<DrawCall> &calls, const GlPrograms &programs, const FrameUniforms &frame,
                 const std::vector<GLuint> &arrays);

// About `budget` of the calls' primitives, spread over all of them: every n-th run of a few
// hundred, so that whole strands (mostly) stay and every part of the scene keeps some.
std::vector<DrawCall> thin_calls(const std::vector<DrawCall> &calls, size_t budget);

// The primitives (triangles and segments) of the calls.
size_t primitive_count(const std::vector<DrawCall> &calls);

}  // namespace zel::render
