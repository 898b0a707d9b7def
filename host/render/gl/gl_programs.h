// The two shader programs of the OpenGL path: lit triangles (with or without a texture) and
// lit lines. Their shading is the software rasteriser's: two-sided Lambert from a light fixed
// to the camera for triangles, a strand's direction against the light for lines.
#pragma once

#include "render/gl/gl_api.h"

#include <string>

namespace zel::render {

struct GlProgram {
    GLuint id = 0;
    GLint clip_from_world = -1, light = -1, ambient = -1, textured = -1, picture = -1, depth_bias = -1;
};

struct GlPrograms {
    GlProgram triangles;
    GlProgram lines;
};

// Compiles and links both; false with the compiler's log in `error`.
bool make_programs(GlPrograms &out, std::string &error);
void delete_programs(GlPrograms &programs);

// Attribute places shared by the programs and the vertex arrays.
enum : GLuint { attribute_position = 0, attribute_normal = 1, attribute_uv = 2, attribute_colour = 3 };

}  // namespace zel::render
