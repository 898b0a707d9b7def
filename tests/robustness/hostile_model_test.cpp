// Models that are not what they claim, through the real `zel info` and `zel grow`: each is
// refused (or read with a warning, where the formats say so) with a message that names the file
// and the line, a non-zero exit from grow, no crash, and no allocation for counts that the data
// does not back. The release build runs zel under a 192 MB address-space limit, so a reservation
// for 10^7 declared vertices fails the run; the sanitizer build, whose shadow memory needs far
// more address space, compares peak resident memory with that of a valid small model instead.
#include "support/zel_run.h"

#include <gtest/gtest.h>

#include <string>

namespace zel::test {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool address_limit_usable = false;
#else
constexpr bool address_limit_usable = true;
#endif
constexpr rlim_t address_limit = rlim_t(192) << 20;
constexpr long resident_allowance_kb = 64 * 1024;

#define AC_HEAD "AC3Db\nOBJECT world\nkids 1\nOBJECT poly\n"
#define AC_TRIANGLE "numsurf 1\nSURF 0\nrefs 3\n0 0 0\n1 0 0\n2 0 0\nkids 0\n"

struct HostileModel {
    const char *file;
    const char *text;
    const char *message;  // must appear on standard error; begins with "FILE:LINE: "
    bool refused;         // false: read with a warning (the message), and grow finds no surface
};

const HostileModel models[] = {
    // Truncated and wrong counts.
    {"truncated.ac", AC_HEAD "numvert 3\n0 0 0\n1 0", "truncated.ac:7: expected vertex 2 of 3", true},
    {"cut_in_header.ac", "AC3", "cut_in_header.ac:1: ", true},
    {"fewer_vertices.ac", AC_HEAD "numvert 3\n0 0 0\n1 0 0\n" AC_TRIANGLE,
     "fewer_vertices.ac:8: expected vertex 3 of 3", true},
    {"fewer_refs.ac", AC_HEAD "numvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 1\nSURF 0\nrefs 3\n0 0 0\n1 0 0\nkids 0\n",
     "fewer_refs.ac:", true},
    {"data_past_end.ac", AC_HEAD "data 10000000\nabc\n", "data_past_end.ac:5: ", true},
    {"more_kids.ac", "AC3Db\nOBJECT world\nkids 10000000\nOBJECT poly\nkids 0\n", "more_kids.ac:3: ", false},
    // Indices out of range.
    {"index_past_end.ac", AC_HEAD "numvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 1\nSURF 0\nrefs 3\n0 0 0\n1 0 0\n7 0 0\nkids 0\n",
     "index_past_end.ac:14: vertex index 7 is out of range", true},
    {"negative_index.ac", AC_HEAD "numvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 1\nSURF 0\nrefs 3\n0 0 0\n1 0 0\n-1 0 0\nkids 0\n",
     "negative_index.ac:14: ", true},
    {"material_past_end.ac", AC_HEAD "numvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 1\nSURF 0\nmat 5\nrefs 3\n0 0 0\n1 0 0\n2 0 0\nkids 0\n",
     "material_past_end.ac:", true},
    {"index_past_end.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "index_past_end.obj:4: vertex index 4 is out of range", true},
    {"index_zero.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "index_zero.obj:4: ", true},
    {"index_before_first.obj", "v 0 0 0\nv 1 0 0\nf -1 -2 -3\n", "index_before_first.obj:3: ", true},
    // NaN and huge coordinates.
    {"nan.ac", AC_HEAD "numvert 3\nnan 0 0\n1 0 0\n0 1 0\n" AC_TRIANGLE, "nan.ac:6: ", true},
    {"infinite.ac", AC_HEAD "numvert 3\n0 -inf 0\n1 0 0\n0 1 0\n" AC_TRIANGLE, "infinite.ac:6: ", true},
    {"beyond_float.ac", AC_HEAD "numvert 3\n1e39 0 0\n1 0 0\n0 1 0\n" AC_TRIANGLE, "beyond_float.ac:6: ", true},
    {"nan.obj", "v nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "nan.obj:1: ", true},
    {"beyond_float.obj", "v 0 0 0\nv 1 0 1e400\nv 0 1 0\nf 1 2 3\n", "beyond_float.obj:2: ", true},
    // A surface with one corner is left out with a warning; nothing is left to grow on.
    {"one_corner.ac", AC_HEAD "numvert 1\n0 0 0\nnumsurf 1\nSURF 0\nrefs 1\n0 0 0\nkids 0\n", "one_corner.ac:8: ", false},
    {"one_corner.obj", "v 0 0 0\nf 1\n", "one_corner.obj:2: ", false},
    // Counts that the bytes do not back: 10^7 and 4 x 10^9 claimed in a hundred bytes.
    {"ten_million_vertices.ac", AC_HEAD "numvert 10000000\n0 0 0\n1 0 0\n0 1 0\nnumsurf 1\n",
     "ten_million_vertices.ac:9: expected vertex 4 of 10000000", true},
    {"billions_of_surfaces.ac", AC_HEAD "numvert 1\n0 0 0\nnumsurf 4000000000\nSURF 0\n", "billions_of_surfaces.ac:", true},
    {"billions_of_refs.ac", AC_HEAD "numvert 1\n0 0 0\nnumsurf 1\nSURF 0\nrefs 4000000000\n0 0 0\n",
     "billions_of_refs.ac:", true},
};

RunOptions limits() {
    RunOptions l;
    if (address_limit_usable) l.address_space = address_limit;
    return l;
}

TEST(HostileModels, each_is_refused_or_warned_about_with_its_file_and_line_and_nothing_huge_is_allocated) {
    TempFolder folder;
    write_file(folder / "valid.ac", AC_HEAD "numvert 3\n0 0 0\n1 0 0\n0 1 0\n" AC_TRIANGLE);
    const ZelRun valid = run_zel({"info", "valid.ac"}, folder.path(), limits());
    ASSERT_EQ(valid.status, 0) << describe(valid);

    for (const HostileModel &m : models) {
        SCOPED_TRACE(m.file);
        write_file(folder / m.file, m.text);

        const ZelRun info = run_zel({"info", m.file}, folder.path(), limits());
        EXPECT_EQ(info.status, m.refused ? 1 : 0) << describe(info);
        EXPECT_NE(info.err.find(m.message), std::string::npos) << describe(info);
        if (!m.refused) {
            EXPECT_NE(info.err.find("warning: "), std::string::npos) << describe(info);
        }
        EXPECT_LT(info.peak_rss_kb, valid.peak_rss_kb + resident_allowance_kb);

        const std::string out = std::string("grown_") + m.file;
        const ZelRun grow = run_zel({"grow", m.file, "-o", out}, folder.path(), limits());
        EXPECT_EQ(grow.status, 1) << describe(grow);
        EXPECT_NE(grow.err.find(m.refused ? m.message : "zel : no whole surfaces were selected."),
                  std::string::npos)
            << describe(grow);
        EXPECT_FALSE(std::filesystem::exists(folder / out));
        EXPECT_LT(grow.peak_rss_kb, valid.peak_rss_kb + resident_allowance_kb);
    }
}

}  // namespace
}  // namespace zel::test
