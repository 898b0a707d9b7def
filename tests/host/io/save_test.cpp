// Saving never destroys the previous file: every failure leaves it as it was and says why, and
// no temporary file is left behind.
#include "io_test_files.h"

#include "io/model_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::host {
namespace {

using test::files_in;
using test::read_file;
using test::TempDir;
using test::write_file;

// The AC3Db header makes this look like a real model, so tests that overwrite it look for
// "AC3Db\nMATERIAL": the header alone would also match a file that was never replaced.
const char *const previous_text = "AC3Db\nprevious contents\n";

// Returns void because ASSERT_TRUE needs that, and a failed assertion leaves only this helper, not
// the calling test. The single vertex 1 2 3, with no surface, is what the OBJ check below looks
// for as "v 1 2 3".
void small_scene(Scene &scene) {
    ASSERT_TRUE(load_model_text("AC3Db\nOBJECT world\nkids 1\nOBJECT poly\nname \"x\"\nnumvert 1\n1 2 3\nkids 0\n",
                                "s.ac", scene)
                    .ok);
}

TEST(SaveModel, replaces_the_file_and_keeps_its_permissions) {
    TempDir dir;
    std::string path = dir.file("model.ac");
    write_file(path, previous_text);
    // Under the common umask 022 a newly made file would get 0644, so 0640 shows that the mode was
    // carried over and did not come from the defaults.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    Scene scene;
    small_scene(scene);
    SaveResult r = save_model(path, scene);
    ASSERT_TRUE(r.ok) << r.error;
    // rfind with position 0 can match only at the start of the text, so 0 means "starts with" and
    // anything else gives npos.
    EXPECT_EQ(read_file(path).rfind("AC3Db\nMATERIAL", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"model.ac"});  // no temporary left
}

TEST(SaveModel, picks_the_format_by_extension_in_any_case) {
    TempDir dir;
    Scene scene;
    small_scene(scene);
    ASSERT_TRUE(save_model(dir.file("a.AC"), scene).ok);
    ASSERT_TRUE(save_model(dir.file("b.Obj"), scene).ok);
    ASSERT_TRUE(save_model(dir.file("d.GLB"), scene).ok);
    ASSERT_TRUE(save_model(dir.file("e.glTF"), scene).ok);
    EXPECT_EQ(read_file(dir.file("a.AC")).rfind("AC3Db\n", 0), 0u);
    // The line feeds on both sides make this match a whole line, not part of a longer one.
    EXPECT_NE(read_file(dir.file("b.Obj")).find("\nv 1 2 3\n"), std::string::npos);
    // A binary glTF file opens with the magic bytes "glTF", while the text form is a JSON object
    // and so opens with a brace.
    EXPECT_EQ(read_file(dir.file("d.GLB")).rfind("glTF", 0), 0u);
    EXPECT_EQ(read_file(dir.file("e.glTF")).rfind("{", 0), 0u);

    // The refused name must be missing from the listing below as well, so an unknown extension may
    // not leave even an empty file.
    SaveResult r = save_model(dir.file("c.stl"), scene);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("c.stl: unknown model format"), std::string::npos) << r.error;
    // The OBJ's material library is beside it.
    EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"a.AC", "b.Obj", "b.mtl", "d.GLB", "e.glTF"}));
}

TEST(SaveModel, saves_under_the_longest_file_name) {
    TempDir dir;
    std::string path = dir.file(std::string(251, 'n') + ".ac");  // 255 bytes, the usual limit
    Scene scene;
    small_scene(scene);
    SaveResult r = save_model(path, scene);
    ASSERT_TRUE(r.ok) << r.error;
    // The one entry is the model itself; a temporary file left beside it would make two.
    EXPECT_EQ(files_in(dir.path()).size(), 1u);
}

TEST(LoadModel, refuses_what_is_not_a_model_file) {
    TempDir dir;
    std::string zero = dir.file("zero.ac");
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    struct Case {
        std::string path;
        const char *part;
    } cases[] = {
        {zero, "is not a regular file"},  // would be read forever
        {dir.path() + "/", "unknown model format"},
        {dir.file("missing.ac"), "cannot open: No such file or directory"},
        {dir.file("model.stl"), "unknown model format"},
    };
    // Neither missing.ac nor model.stl exists, yet they must give different messages: the
    // extension is judged before the file is opened.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        Scene scene;
        LoadResult r = load_model(c.path, scene);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.rfind(c.path + ": ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.part), std::string::npos) << r.error;
    }
    // The .ac ending gets this folder past the choice of format, so that the folder check itself
    // answers. The folder path in the table has no such ending and is refused for its format.
    std::string folder = dir.file("folder.ac");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    Scene scene;
    EXPECT_NE(load_model(folder, scene).error.find("is a folder"), std::string::npos);
}

// Renaming a finished temporary file onto the link's own path would put a regular file where the
// link was and leave the target old. Both halves are checked: the link is still a link, and the
// target has the new contents.
TEST(SaveModel, writes_through_a_symbolic_link_and_keeps_the_link) {
    TempDir dir;
    std::string real = dir.file("real.ac"), link = dir.file("link.ac");
    write_file(real, previous_text);
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    Scene scene;
    small_scene(scene);
    ASSERT_TRUE(save_model(link, scene).ok);
    struct stat st;
    // lstat describes the link itself. stat would follow it to real.ac, and S_ISLNK could not be
    // true.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_file(real).rfind("AC3Db\nMATERIAL", 0), 0u);
}

struct FailureCase {
    // Labels the case in the output of a failed check.
    const char *what;
    std::string path;         // where the save goes
    std::string previous;     // a file that must be left untouched ("" for none)
    const char *reason_part;  // what the message must say
};

// Set up the folder completely before calling this, since its listing on entry is what must be
// found again afterwards. dir is the folder to list, which need not be the one c.path lies in.
void expect_failure_leaves_previous(const FailureCase &c, const std::string &dir) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> before = files_in(dir);
    Scene scene;
    small_scene(scene);
    SaveResult r = save_model(c.path, scene);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind(c.path + ": ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.reason_part), std::string::npos) << r.error;
    // The listing compares names only, so a file that was emptied or half written would pass it;
    // its contents are compared here.
    if (!c.previous.empty()) {
        EXPECT_EQ(read_file(c.previous), previous_text);
    }
    EXPECT_EQ(files_in(dir), before);  // nothing added, nothing left over
}

TEST(SaveModel, failures_leave_the_previous_file_and_say_why) {
    TempDir dir;
    // A full disk: a model path that points at /dev/full, which accepts no byte.
    std::string full = dir.file("full.ac");
    // Through the link the device gets a name ending in .ac, so a format is found and the save
    // gets as far as writing.
    ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
    std::string folder = dir.file("folder.ac");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const FailureCase cases[] = {
        {"full disk", full, "", "No space left on device"},
        {"missing folder", dir.file("missing/model.ac"), "", "No such file or directory"},
        {"a folder in the way", folder, "", "is a folder"},
    };
    // The cases share one folder, so the link and the folder made above are in each listing and
    // must survive each failure.
    for (const FailureCase &c : cases) expect_failure_leaves_previous(c, dir.path());
    struct stat st;
    ASSERT_EQ(lstat(full.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));  // the link still points at the device
}

// A write that fails part way into the temporary file, as on a disk that fills up: here the
// process's limit on a file's size, which fails write() with EFBIG past its 16th byte.
TEST(SaveModel, a_write_failing_part_way_leaves_the_previous_file) {
    TempDir dir;
    std::string path = dir.file("model.ac");
    write_file(path, previous_text);
    struct sigaction ignore = {}, old_action = {};
    ignore.sa_handler = SIG_IGN;  // the signal that comes with EFBIG
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &old_action), 0);
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    struct rlimit small = old_limit;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    expect_failure_leaves_previous({"past the file size limit", path, path, "File too large"}, dir.path());
    setrlimit(RLIMIT_FSIZE, &old_limit);
    sigaction(SIGXFSZ, &old_action, nullptr);
}

// The failure comes from the folder, not the file: model.ac keeps its own permissions, but nothing
// can be created or renamed beside it.
TEST(SaveModel, read_only_folder_leaves_the_previous_file) {
    // root writes into read-only folders anyway, so there is nothing to refuse.
    if (geteuid() == 0) GTEST_SKIP() << "running as root: a read-only folder is still writable";
    TempDir dir;
    std::string locked = dir.file("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    std::string path = locked + "/model.ac";
    // Must come before the chmod below, as creating a file needs write permission on its folder.
    write_file(path, previous_text);
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    // path is both the target of the save and the file to compare afterwards, and the listing is
    // taken of the locked folder, not of its parent.
    expect_failure_leaves_previous({"read-only folder", path, path, "Permission denied"}, locked);
    // Without write permission on the folder, an ordinary user could not remove the file inside
    // it. The helper's failed checks do not end this test, so this line is still reached.
    chmod(locked.c_str(), 0755);
}

}  // namespace
}  // namespace zel::host
