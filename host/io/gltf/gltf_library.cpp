// The library's code, compiled once, with the configuration of gltf_library.h. Its writer
// functions want <fstream> even when the library has no file access of its own.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#include "io/gltf/gltf_library.h"
