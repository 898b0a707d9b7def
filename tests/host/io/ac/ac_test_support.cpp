/*
 * Runs the .ac parser through the general model loader and the .ac writer into a string, so tests
 * can go from text to scene and back without files on disk. Warnings from writing are dropped
 * here.
 */
#include "ac_test_support.h"

#include "io/ac/ac_reader.h"
#include "io/ac/ac_writer.h"
#include "io/text/output_buffer.h"

namespace zel::host::test {

LoadResult load_ac_text(std::string_view text, const std::string &file_name, Scene &scene) {
    LoadResult result;
    io::load_parsed([&](io::PlainModel &model, io::Diagnostics &diag,
                        const io::ParallelPlan &plan) { return io::parse_ac(text, model, diag, plan); },
                    io::ObjectPlace::line, file_name, false, scene, nullptr, result);
    return result;
}

std::string ac_text(Scene &scene) {
    std::string text;
    std::vector<std::string> warnings;
    {
        // The buffer writes into `text`, so it is flushed and gone before the string is returned.
        io::OutputBuffer out(text);
        io::write_ac(scene, out, warnings);
        out.flush();
    }
    return text;
}

}  // namespace zel::host::test
