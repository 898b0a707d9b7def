// The OpenGL 4.5 core functions, called directly: libOpenGL (glvnd) dispatches them to the
// context made current by EGL (Mesa).
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
