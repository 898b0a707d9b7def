// The command line's contract for every subcommand: --help, refusal of unknown options and
// arguments, and missing or unreadable model files: a clear message, a non-zero exit, nothing
// written.
#include "support/zel_run.h"
#include "fixtures.h"

#include <unistd.h>

#include <sstream>

namespace zel::test {
namespace {

// The subcommands as `zel --help` lists them: the first word of each line under "Commands:".
std::vector<std::string> listed_subcommands(const std::string &help) {
    // The 10 added to the found position is the length of "Commands:\n", so reading starts at the
    // first entry below that heading.
    std::vector<std::string> names;
    std::istringstream in(help.substr(help.find("Commands:\n") + 10));
    // The list ends at the first empty line or at the end of the text, so sections of the help
    // after a blank line add no names.
    for (std::string line; std::getline(in, line) && !line.empty();) {
        std::istringstream words(line);
        std::string name;
        // Extraction skips the indentation and stops at the next blank, so a line such as "  info
        // ..." gives "info" without its description.
        words >> name;
        names.push_back(name);
    }
    return names;
}

// The names checked here are a minimum: a listed subcommand that is not among them does not fail
// the test.
TEST_F(CliTest, program_help_lists_every_subcommand) {
    // Both spellings must give the same kind of answer. The first element spells out its type
    // because the element type of the braced list cannot be deduced from {"help"} alone.
    for (const std::vector<std::string> &args : {std::vector<std::string>{"--help"}, {"help"}}) {
        ZelRun r = zel(args);
        EXPECT_EQ(r.status, 0) << describe(r);
        // rfind with position 0 can match only at the start, so this asks whether the output
        // begins with the usage line.
        EXPECT_EQ(r.out.rfind("Usage: zel", 0), 0u) << describe(r);
        std::vector<std::string> listed = listed_subcommands(r.out);
        for (const char *c : {"info", "plugin", "triangles", "run", "grow"})
            EXPECT_NE(std::find(listed.begin(), listed.end(), c), listed.end()) << c << "\n" << r.out;
    }
}

// Every subcommand in the table, whatever it is: --help works and unknown options are refused
// before anything else is looked at.
TEST_F(CliTest, every_subcommand_has_help_and_refuses_unknown_options) {
    // The names come from the program's own help, so a subcommand added there is covered without a
    // change to this test.
    std::vector<std::string> listed = listed_subcommands(zel({"--help"}).out);
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(listed.empty());
    for (const std::string &c : listed) {
        for (const std::vector<std::string> &args : {std::vector<std::string>{c, "--help"}, {"help", c}}) {
            ZelRun r = zel(args);
            EXPECT_EQ(r.status, 0) << c << "\n" << describe(r);
            // The space after the name keeps a longer name with the same beginning from matching.
            EXPECT_EQ(r.out.rfind("Usage: zel " + c + " ", 0), 0u) << describe(r);
            EXPECT_NE(r.out.find("--plugin PATH"), std::string::npos) << c;
            EXPECT_NE(r.out.find("--threads N"), std::string::npos) << c;
            EXPECT_TRUE(r.err.empty()) << r.err;
        }
        // The required arguments are left out as well, so for a subcommand that needs some, the
        // exact message below also shows that the unknown option is reported ahead of them.
        ZelRun bogus = zel({c, "--bogus"});
        EXPECT_EQ(bogus.status, 2) << c << "\n" << describe(bogus);
        EXPECT_EQ(bogus.err, "zel " + c + ": unknown option '--bogus'\nTry 'zel " + c + " --help'.\n");
        EXPECT_TRUE(bogus.out.empty()) << bogus.out;
    }
    EXPECT_TRUE(files().empty()) << "nothing written";
}

// The same command line without --help lacks both the model and -o OUT, which would be refused
// with status 2.
TEST_F(CliTest, help_wins_over_missing_arguments) {
    ZelRun r = zel({"grow", "--help"});
    EXPECT_EQ(r.status, 0) << describe(r);
    // The hair options show the default the plug-in is given.
    EXPECT_NE(r.out.find("--density N"), std::string::npos);
    EXPECT_NE(r.out.find("(default 1600)"), std::string::npos);
}

TEST_F(CliTest, unusable_command_lines_are_refused) {
    // Both inputs exist and the model is a usable one, so rows naming them are refused for their
    // command line and not for a missing file.
    write("m.ac", three_objects_ac);
    write("s.tcl", "");
    // The message is a fragment searched for anywhere in standard error, which is why some rows
    // give only its end, such as "not 'many'".
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The start of a message tells how far parsing got: "zel:" when no subcommand is known, "zel
    // info:" once one is. A bad --threads value written before the subcommand is still reported
    // under it: "--threads 0 info m.ac" gives "zel info: ...".
    const Case cases[] = {
        {{"grow", "m.ac", "-o", "out.ac", "--bogus", "1"}, "zel grow: unknown option '--bogus'"},
        {{"grow", "m.ac", "-o", "out.ac", "--density=5", "--density", "6"}, "option '--density' given more than once"},
        {{"grow", "m.ac", "-o", "out.ac", "--save-settings=1"}, "option '--save-settings' takes no value"},
        {{"grow", "m.ac", "-o"}, "option '-o' needs a value (OUT)"},
        {{"grow", "m.ac"}, "zel grow: missing -o OUT"},
        {{"info"}, "zel info: missing arguments"},
        {{"info", "m.ac", "extra.ac"}, "zel info: unexpected argument 'extra.ac'"},
        {{"triangles", "m.ac"}, "give --json"},
        {{"--bogus", "info", "m.ac"}, "zel: unknown option '--bogus'"},
        {{"bogus"}, "zel: unknown command 'bogus'"},
        {{"help", "bogus"}, "zel: unknown command 'bogus'"},
        {{"--plugin"}, "zel: option '--plugin' needs a value (PATH)"},
        {{"--threads"}, "zel: option '--threads' needs a value (N)"},
        {{"--threads", "0", "info", "m.ac"}, "zel info: option '--threads' needs a whole number of 1 or more, not '0'"},
        {{"--threads=many", "info", "m.ac"}, "not 'many'"},
        {{"info", "m.ac", "--threads", "-2"}, "zel info: option '--threads' needs a whole number of 1 or more, not '-2'"},
        {{"run", "m.ac", "s.tcl", "--threads", "2x"}, "not '2x'"},
        {{}, "zel: no command given"},
        // An output name of no model format is refused before the model is read (nosuch.ac is
        // not there) or anything is grown.
        {{"grow", "nosuch.ac", "-o", "x.abc"}, "zel grow: x.abc: unknown model format: expected a file name ending in"},
        {{"grow", "m.ac", "-o", "out"}, "zel grow: out: unknown model format"},
        {{"run", "nosuch.ac", "s.tcl", "-o", "x.png"}, "zel run: x.png: unknown model format"},
        {{"grow", "nosuch.ac", "-o", "x.obj", "--obj-lines", "strips"}, "option '--obj-lines' takes polylines or segments, not 'strips'"},
        // A picture is PNG: a .jpg name would hold PNG bytes.
        {{"render", "nosuch.ac", "-o", "x.jpg"}, "zel render: x.jpg: pictures are written as PNG; give the file a .png name"},
        {{"grow", "nosuch.ac", "-o", "x.ac", "--render", "x.jpg"}, "zel grow: x.jpg: pictures are written as PNG"},
    };
    for (const Case &c : cases) {
        ZelRun r = zel(c.args);
        // Status 2 means the command line was refused, while a model that cannot be read gives 1.
        // A row with nosuch.ac therefore also proves the order of the checks: had the model been
        // read first, the status would be 1.
        EXPECT_EQ(r.status, 2) << c.message << "\n" << describe(r);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << describe(r);
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // All rows run in the same folder, so one comparison after the loop shows that none of them
    // left a file behind.
    EXPECT_EQ(files(), (std::vector<std::string>{"m.ac", "s.tcl"}));
}

// Every subcommand that reads a model, with every way the model can be unusable.
TEST_F(CliTest, missing_and_unreadable_models_fail_and_write_nothing) {
    write("junk.ac", "this is not a model\n");
    // The script prints a word that can be looked for, so its absence from the output shows that
    // the script never started.
    write("s.tcl", "puts hello\n");
    fs::create_directory(path("folder.ac"));
    // The three ways to fail: no such file, a file whose content is no model, and a folder with a
    // model's name.
    const std::vector<std::string> bad_models = {"nosuch.ac", "junk.ac", "folder.ac"};
    const std::vector<std::vector<std::string>> commands = {
        {"info", "MODEL"},
        {"info", "MODEL", "--json"},
        {"triangles", "MODEL", "--json"},
        {"run", "MODEL", "s.tcl", "-o", "out.ac"},
        {"grow", "MODEL", "-o", "out.ac"},
    };
    for (const std::string &model : bad_models) {
        // Each command is taken by value because the placeholder is replaced in it, and the table
        // must keep "MODEL" for the next bad model.
        for (std::vector<std::string> args : commands) {
            // Only elements equal to "MODEL" as a whole are replaced, so "out.ac" and the options
            // stay as they are.
            std::replace(args.begin(), args.end(), std::string("MODEL"), model);
            ZelRun r = zel(args);
            EXPECT_EQ(r.status, 1) << args[0] << " " << model << "\n" << describe(r);
            EXPECT_NE(r.err.find("zel " + args[0] + ": "), std::string::npos) << describe(r);
            EXPECT_NE(r.err.find(model), std::string::npos) << "the message names the file\n" << describe(r);
            EXPECT_EQ(r.out.find("hello"), std::string::npos) << "the script did not run";
            EXPECT_FALSE(exists("out.ac"));
        }
    }
}

TEST_F(CliTest, model_without_read_permission_fails) {
    // Permission bits do not stop root from reading, so the failure expected below would not
    // occur. The skip also leaves the test at once.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    write("locked.ac", three_objects_ac);
    fs::permissions(path("locked.ac"), fs::perms::none);
    ZelRun r = zel({"info", "locked.ac"});
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_NE(r.err.find("locked.ac"), std::string::npos) << describe(r);
}

TEST_F(CliTest, missing_script_fails_before_loading) {
    // The model is a good one, which leaves the script as the only reason to fail.
    write("m.ac", three_objects_ac);
    ZelRun r = zel({"run", "m.ac", "nosuch.tcl", "-o", "out.ac"});
    EXPECT_EQ(r.status, 1) << describe(r);
    EXPECT_NE(r.err.find("cannot read script 'nosuch.tcl'"), std::string::npos) << describe(r);
    EXPECT_FALSE(exists("out.ac"));
}

TEST_F(CliTest, plugin_that_cannot_be_loaded_fails) {
    write("m.ac", three_objects_ac);
    // This file exists but has no loadable content, so both a missing plug-in and an invalid one
    // are tried.
    write("fake.p", "not a shared object");
    for (const std::string plugin : {"nosuch.p", "fake.p"}) {
        // The option is given before the subcommand and after it, and then to a command that would
        // write a model if it went on.
        for (const std::vector<std::string> &args :
             {std::vector<std::string>{"--plugin", plugin, "plugin"}, {"plugin", "--plugin", plugin},
              {"grow", "m.ac", "-o", "out.ac", "--plugin", plugin}}) {
            ZelRun r = zel(args);
            EXPECT_EQ(r.status, 1) << describe(r);
            EXPECT_NE(r.err.find("cannot load the plug-in '" + plugin + "'"), std::string::npos) << describe(r);
            EXPECT_FALSE(exists("out.ac"));
        }
    }
}

}  // namespace
}  // namespace zel::test
