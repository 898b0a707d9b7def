// The readers' round trip under the fuzzer.
#include "model_round_trip.h"

#include "io/ac/ac_writer.h"
#include "io/gltf/gltf_writer.h"
#include "io/model_file.h"
#include "io/obj/obj_writer.h"
#include "io/text/output_buffer.h"
#include "scene/scene.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace zel::fuzz {

namespace {

// The texts are views with no promised terminator, so each is printed with its length as the
// precision; printing still stops early at a zero byte in the input.
[[noreturn]] void fault(const std::string &what, std::string_view input, std::string_view written) {
    std::fprintf(stderr, "model fuzzer: %s\n--- input ---\n%.*s\n--- written ---\n%.*s\n",
                 what.c_str(), int(input.size()), input.data(), int(written.size()),
                 written.data());
    std::abort();
}

bool ends_with(const std::string &file_name, const char *extension) {
    const size_t n = std::strlen(extension);
    // The length test comes first because the subtraction would wrap for a name shorter than the
    // extension. For "fuzz.glb" and ".glb" the comparison starts at 8 - 4 = 4.
    return file_name.size() >= n && file_name.compare(file_name.size() - n, n, extension) == 0;
}

}  // namespace

void check_model_text(const uint8_t *data, size_t size, const std::string &file_name) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    host::Scene scene;
    const host::LoadResult loaded = host::load_model_text(input, file_name, scene);
    if (!loaded.ok) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. A refusal that passes it is a normal outcome.
        if (loaded.error.rfind(file_name, 0) != 0)
            fault("refusal does not name the file: " + loaded.error, input, {});
        return;
    }

    // Write the scene back in the same format and read it again.
    std::string written;
    std::vector<std::string> warnings;
    {
        host::io::OutputBuffer out(written);
        // The writer must match the reader that the extension picks, since the text is read back
        // under the same name.
        if (ends_with(file_name, ".obj"))
            host::io::write_obj(scene, out, host::io::ObjLineForm::segments, warnings);
        else if (ends_with(file_name, ".gltf"))
            host::io::write_gltf(scene, out, host::io::GltfForm::json, warnings);
        else if (ends_with(file_name, ".glb"))
            host::io::write_gltf(scene, out, host::io::GltfForm::binary, warnings);
        else
            host::io::write_ac(scene, out, warnings);
        if (!out.flush()) fault("writing to memory failed", input, written);
    }
    // A second, empty scene keeps the reload independent of the first. Only its success is
    // checked; the two scenes are not compared.
    host::Scene again;
    const host::LoadResult reloaded = host::load_model_text(written, file_name, again);
    if (!reloaded.ok) fault("written text does not load: " + reloaded.error, input, written);
}

}  // namespace zel::fuzz
