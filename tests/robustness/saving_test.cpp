// Saving never destroys the user's model: through `zel grow -o`, `zel run -o` and the script's
// own `host::save`, a save that cannot be completed (a full device named by a link, a file-size limit that acts
// like a full disk, a missing folder, a folder that takes no new file, a read-only folder, a
// folder in the file's place) fails with the file and the reason, exit status 1, leaves the
// previous file byte for byte and no temporary file beside it; and an output that is the input
// under another name (a hard link) is written only with --force.
#include "support/zel_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zel::test {
namespace {

namespace fs = std::filesystem;

const char grow_script[] = "kzel_go 100 100 3 0.5 0 0.01 0 1 1 20 0 20 0 100000 0.01 0 0 1 1\n";
const char previous_text[] = "the user's previous file\n";

// One way of asking for a save to OUT.
struct SaveRoute {
    const char *name;
    std::function<std::vector<std::string>(const std::string &out, const TempFolder &)> args;
};

const SaveRoute routes[] = {
    {"zel grow -o", [](const std::string &out, const TempFolder &) {
         return std::vector<std::string>{"grow", "tile.ac", "-o", out, "--seed", "1", "--density", "100"};
     }},
    {"zel run -o", [](const std::string &out, const TempFolder &) {
         return std::vector<std::string>{"run", "tile.ac", "grow.tcl", "-o", out};
     }},
    {"host::save", [](const std::string &out, const TempFolder &folder) {
         write_file(folder / "save.tcl", std::string(grow_script) + "host::save {" + out + "}\n");
         return std::vector<std::string>{"run", "tile.ac", "save.tcl"};
     }},
};

// One place that cannot take the file.
struct SaveFailure {
    const char *name;
    std::string out;                             // as given on the command line
    std::function<bool(const TempFolder &)> prepare;  // false: cannot be set up here (skipped)
    RunOptions limits;
    std::vector<std::string> reason;             // each must be in the message
    bool has_previous;                           // OUT holds previous_text before the run
};

bool nothing(const TempFolder &) { return true; }

std::vector<SaveFailure> failures() {
    return {
        {"full device", "full.ac",
         [](const TempFolder &f) { fs::create_symlink("/dev/full", f / "full.ac"); return true; }, {},
         {"full.ac", "No space left on device"}, false},
        {"full disk over a previous file", "prev.ac",
         [](const TempFolder &f) { write_file(f / "prev.ac", previous_text); return true; },
         {.file_size = 2048}, {"prev.ac", "File too large", "the previous file is unchanged"}, true},
        {"missing folder", "missing/out.ac", nothing, {}, {"missing/out.ac", "No such file or directory"}, false},
        {"folder that takes no new file", "/sys/zel-robustness-out.ac",
         [](const TempFolder &) { return fs::is_directory("/sys"); }, {},
         {"/sys/zel-robustness-out.ac", "cannot create a temporary file in /sys"}, false},
        {"read-only folder", "locked/prev.ac",
         [](const TempFolder &f) {
             // root writes into read-only folders anyway: nothing to refuse there.
             if (geteuid() == 0) return false;
             fs::create_directory(f / "locked");
             write_file(f / "locked/prev.ac", previous_text);
             fs::permissions(f / "locked", fs::perms::owner_read | fs::perms::owner_exec);
             return true;
         },
         {}, {"locked/prev.ac", "Permission denied", "the previous file is unchanged"}, true},
        {"a folder in the file's place", "taken.ac",
         [](const TempFolder &f) { fs::create_directory(f / "taken.ac"); return true; }, {},
         {"taken.ac", "is a folder, not a file"}, false},
    };
}

std::vector<std::string> names_in(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &e : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(e.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

void write_fixtures(const TempFolder &folder) {
    fs::copy_file(fs::path(ZEL_SOURCE_DIR) / "examples/groundtile.ac", folder / "tile.ac");
    write_file(folder / "grow.tcl", grow_script);
}

TEST(Saving, a_save_that_cannot_complete_says_why_and_keeps_the_previous_file) {
    int skipped = 0;
    for (const SaveRoute &route : routes) {
        for (const SaveFailure &failure : failures()) {
            SCOPED_TRACE(std::string(route.name) + ", " + failure.name);
            TempFolder folder;
            write_fixtures(folder);
            if (!failure.prepare(folder)) {
                ++skipped;
                continue;
            }
            const std::vector<std::string> args = route.args(failure.out, folder);
            const std::vector<std::string> before = names_in(folder.path());
            const std::string tile = read_file(folder / "tile.ac");

            const ZelRun run = run_zel(args, folder.path(), failure.limits);
            EXPECT_EQ(run.status, 1) << describe(run);
            for (const std::string &part : failure.reason)
                EXPECT_NE(run.err.find(part), std::string::npos) << part << "\n" << describe(run);
            EXPECT_EQ(run.out.find("wrote"), std::string::npos) << describe(run);

            // Nothing new beside the files, and the files as they were.
            EXPECT_EQ(names_in(folder.path()), before);
            EXPECT_EQ(read_file(folder / "tile.ac"), tile);
            if (failure.has_previous) {
                EXPECT_EQ(read_file(folder / failure.out), previous_text);
            }
        }
    }
    EXPECT_FALSE(fs::exists("/sys/zel-robustness-out.ac"));
    if (skipped != 0) std::printf("skipped %d cases that cannot be set up as this user\n", skipped);
}

TEST(Saving, output_that_is_the_input_by_a_hard_link_needs_force) {
    for (const SaveRoute &route : routes) {
        SCOPED_TRACE(route.name);
        TempFolder folder;
        write_fixtures(folder);
        fs::create_hard_link(folder / "tile.ac", folder / "hard.ac");
        const std::string tile = read_file(folder / "tile.ac");

        const ZelRun refused = run_zel(route.args("hard.ac", folder), folder.path());
        EXPECT_EQ(refused.status, 1) << describe(refused);
        EXPECT_NE(refused.err.find("'hard.ac' is the input file; refusing to write over it (use --force)"),
                  std::string::npos)
            << describe(refused);
        EXPECT_EQ(read_file(folder / "tile.ac"), tile);

        std::vector<std::string> forced_args = route.args("hard.ac", folder);
        forced_args.push_back("--force");
        const ZelRun forced = run_zel(forced_args, folder.path());
        EXPECT_EQ(forced.status, 0) << describe(forced);
        EXPECT_NE(read_file(folder / "hard.ac"), tile);
    }
}

}  // namespace
}  // namespace zel::test
