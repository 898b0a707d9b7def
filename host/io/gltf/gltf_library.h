// tinygltf as the host uses it. Every file that names tinygltf includes this header, so that
// all of them see the one configuration that gltf_library.cpp compiles the library with:
// - no image decoding and no image writing: textures are kept by name, never decoded;
// - no external images read: an image's URI is only its name;
// - no file access of its own: every file goes through the reader's callbacks
//   (gltf_files.h), which refuse anything outside the model's folder.
#pragma once

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>
