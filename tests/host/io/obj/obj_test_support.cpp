/*
 * Takes OBJ text into a scene and back to text in memory: load_parsed is handed the parser as a
 * callback and fills in the result, while the writer goes through a buffer over a string.
 */
#include "obj_test_support.h"

#include "io/model/model_folder.h"
#include "io/obj/obj_reader.h"
#include "io/text/output_buffer.h"

namespace zel::host::test {

LoadResult load_obj_text(std::string_view text, const std::string &file_name, Scene &scene) {
    LoadResult result;
    io::load_parsed(
        [&](io::PlainModel &model, io::Diagnostics &diag, const io::ParallelPlan &plan) {
            io::ModelFolder folder(file_name, false);
            return io::parse_obj(text, model, diag, &folder, plan);
        },
        io::ObjectPlace::line, file_name, false, scene, nullptr, result);
    return result;
}

std::string obj_text(Scene &scene, io::ObjLineForm lines) {
    std::string text;
    std::vector<std::string> warnings;
    {
        io::OutputBuffer out(text);
        io::write_obj(scene, out, lines, warnings);
        // Flushed while the buffer still exists, so that the string is complete before it is
        // returned.
        out.flush();
    }
    return text;
}

}  // namespace zel::host::test
