/*
 * Passes the glTF parser to the general loading step as a callback; the parallel plan offered to
 * it is ignored, and the filled-in result is returned.
 */
#include "gltf_test_support.h"

#include "io/gltf/gltf_reader.h"

namespace zel::host::test {

LoadResult load_gltf_text(std::string_view bytes, io::GltfForm form, const std::string &file_name, Scene &scene) {
    LoadResult result;
    io::load_parsed([&](io::PlainModel &model, io::Diagnostics &diag,
                        const io::ParallelPlan &) { return io::parse_gltf(bytes, form, file_name, false, model, diag); },
                    io::ObjectPlace::node, file_name, false, scene, nullptr, result);
    return result;
}

}  // namespace zel::host::test
