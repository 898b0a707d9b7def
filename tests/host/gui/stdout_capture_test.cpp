// What the plug-in prints during a preview run: kept for the window and still written out.
#include "gui/stdout_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace zel::gui {
namespace {

TEST(StdoutCapture, keeps_what_was_printed_and_still_writes_it_to_standard_output) {
    // Standard output into a file for the length of the test.
    std::fflush(stdout);
    // mkstemp fills in the X's in place, so the name has to be a writable array; the filled name
    // later opens and removes the file.
    char name[] = "/tmp/zel-stdout-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    const int real = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);

    // Printed before any capture exists, so it belongs in the file but not in `kept`.
    std::printf("before\n");
    std::string kept;
    {
        StdoutCapture capture;
        std::printf("zel : strands per unit is too close to (or less than) zero\n");
        // finish() ends the capture while the object is still alive, so the next print reaches the
        // file alone.
        kept = capture.finish();
        std::printf("not kept\n");
    }
    std::string big;
    {
        StdoutCapture capture;
        // About 18,900 bytes in all, well past the 4096 that the kept text may hold.
        for (int i = 0; i < 2000; ++i) std::printf("line %d\n", i);
        big = capture.finish();
    }

    // Flush before descriptor 1 is put back, or text still in stdio's buffer would miss the file.
    std::fflush(stdout);
    dup2(real, STDOUT_FILENO);
    close(real);
    close(fd);
    std::ifstream in(name);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(name);

    EXPECT_EQ(kept, "zel : strands per unit is too close to (or less than) zero\n");
    EXPECT_EQ(written.substr(0, 81),
              "before\nzel : strands per unit is too close to (or less than) zero\nnot kept\nline 0");
    EXPECT_NE(written.find("line 1999\n"), std::string::npos);
    EXPECT_LE(big.size(), 4096u);
    // With the size bounded, the end of the output is what has to survive.
    EXPECT_EQ(last_line(big), "line 1999");
}

TEST(StdoutCapture, the_last_line_that_is_not_blank) {
    const std::pair<const char *, const char *> rows[] = {
        {"", ""}, {"\n\n", ""}, {"one", "one"}, {"one\n", "one"}, {"one\ntwo\n\n  \n", "two"},
        {"a\r\n", "a"}, {"  indented  \n", "  indented"},
    };
    for (const auto &[text, line] : rows) EXPECT_EQ(last_line(text), line) << text;
}

}  // namespace
}  // namespace zel::gui
