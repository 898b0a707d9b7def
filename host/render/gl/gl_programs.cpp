/*
 * Holds the GLSL source of both programs and builds them: compile makes one shader, link joins two
 * into a program and looks up its uniforms, and make_programs does this for triangles and then for
 * lines. The vertex shaders work out the light, and the fragments get it interpolated. The
 * attribute locations written in the sources must match the enum in gl_programs.h, which the
 * vertex arrays use. A GL context must be current throughout.
 */
#include "render/gl/gl_programs.h"

#include <vector>

namespace zel::render {

namespace {

// Shading per corner, as the rasteriser shades: ambient plus the rest by |n . l|.
const char *const triangle_vertex = R"GLSL(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 colour;
uniform mat4 clip_from_world;
uniform vec3 light;
uniform float ambient;
out vec3 shade;
out vec2 texture_uv;
void main() {
    gl_Position = clip_from_world * vec4(position, 1.0);
    float len = length(normal);
    float d = len > 1e-12 ? abs(dot(normal, light)) / len : 0.0;
    shade = colour.rgb * (ambient + (1.0 - ambient) * d);
    texture_uv = uv;
}
)GLSL";

// A texture multiplies the shade; its transparent texels are cut out (no sorting is needed).
const char *const triangle_fragment = R"GLSL(#version 330 core
in vec3 shade;
in vec2 texture_uv;
uniform bool textured;
uniform sampler2D picture;
out vec4 colour;
void main() {
    vec3 c = shade;
    if (textured) {
        vec4 t = texture(picture, texture_uv);
        if (t.a < 0.5) discard;
        c *= t.rgb;
    }
    colour = vec4(c, 1.0);
}
)GLSL";

// A strand is lit most when it lies across the light: sqrt(1 - (t . l)^2). Lines are drawn
// nearer by a small fraction of their depth, so strands on a surface show at their roots.
const char *const line_vertex = R"GLSL(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 tangent;
layout(location = 3) in vec4 colour;
uniform mat4 clip_from_world;
uniform vec3 light;
uniform float ambient;
uniform float depth_bias;
out vec3 shade;
void main() {
    gl_Position = clip_from_world * vec4(position, 1.0);
    gl_Position.z *= 1.0 + depth_bias;
    float len = length(tangent.xyz);
    float tl = len > 1e-6 ? dot(tangent.xyz, light) / len : 0.0;
    float k = len > 1e-6 ? sqrt(max(0.0, 1.0 - tl * tl)) : 1.0;
    shade = colour.rgb * (ambient + (1.0 - ambient) * k);
}
)GLSL";

// Neither program reads the vertex colour's alpha; both write 1.
const char *const line_fragment = R"GLSL(#version 330 core
in vec3 shade;
out vec4 colour;
void main() { colour = vec4(shade, 1.0); }
)GLSL";

// Returns 0 on failure, with the driver's log in `error` and the shader already deleted, so the
// caller has nothing to release for it.
GLuint compile(GLenum kind, const char *source, const char *name, std::string &error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed character, so that log.data() is a terminated string even when the
    // driver has no log.
    std::vector<char> log(size_t(length > 0 ? length : 1), 0);
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    error = std::string("the ") + name + " shader does not compile: " + log.data();
    glDeleteShader(shader);
    return 0;
}

bool link(GlProgram &p, const char *vertex, const char *fragment, const char *name, std::string &error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, name, error);
    if (!vs) return false;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    // Stored before the link is checked: if linking fails, the id stays in p and make_programs
    // deletes it through delete_programs.
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // An attached shader is only marked here; it goes when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        error = std::string("the ") + name + " shaders do not link: " + log;
        return false;
    }
    // A name the program lacks gives -1, as depth_bias does for triangles and textured and picture
    // do for lines; glUniform calls ignore that location.
    p.clip_from_world = glGetUniformLocation(p.id, "clip_from_world");
    p.light = glGetUniformLocation(p.id, "light");
    p.ambient = glGetUniformLocation(p.id, "ambient");
    p.textured = glGetUniformLocation(p.id, "textured");
    p.picture = glGetUniformLocation(p.id, "picture");
    p.depth_bias = glGetUniformLocation(p.id, "depth_bias");
    return true;
}

}  // namespace

bool make_programs(GlPrograms &out, std::string &error) {
    if (link(out.triangles, triangle_vertex, triangle_fragment, "triangle", error) &&
        link(out.lines, line_vertex, line_fragment, "line", error))
        return true;
    // Also drops a triangle program that linked when the line program did not, so a failure leaves
    // both ids 0.
    delete_programs(out);
    return false;
}

// Resetting a deleted program to {} makes a second call do nothing.
void delete_programs(GlPrograms &programs) {
    for (GlProgram *p : {&programs.triangles, &programs.lines})
        if (p->id) {
            glDeleteProgram(p->id);
            *p = {};
        }
}

}  // namespace zel::render
