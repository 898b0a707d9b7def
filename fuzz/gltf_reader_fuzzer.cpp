// The glTF reader (tinygltf, the container check, validation and building) on arbitrary bytes,
// with a write-and-read-back of every model that loads. Bytes that begin as a binary glTF file
// does are read as .glb, the rest as .gltf. Read from memory, the model can name no other file.
#include "model_round_trip.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    zel::fuzz::check_model_text(data, size, binary ? "fuzz.glb" : "fuzz.gltf");
    return 0;
}
