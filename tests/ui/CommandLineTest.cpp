// The program's command line: what each form asks for, and how a given path is made absolute.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using Action = CommandLine::Action;

// One row of the table: the arguments without the program's name, and the whole result expected
// for them. An empty file or problem is compared too, so a form must not leave stray text in
// either.
struct Case {
    std::vector<std::string> args;
    Action action;
    std::string file;
    std::string problem;
};

TEST(CommandLineParse, EveryForm)
{
    // The rows fix the order of reading, left to right: "--help" before "--bogus" gives Help,
    // while "--bogus" first gives Misuse. A file named before "--version" is dropped from the
    // result, and "--" turns what follows into a file name, even "--help".
    const Case cases[] = {
        {{}, Action::Run, "", ""},
        {{"photo.bmp"}, Action::Run, "photo.bmp", ""},
        {{"--help"}, Action::Help, "", ""},
        {{"--version"}, Action::Version, "", ""},
        {{"--help", "--bogus"}, Action::Help, "", ""},
        {{"a.bmp", "--version"}, Action::Version, "", ""},
        {{"--bogus", "--help"}, Action::Misuse, "", "unknown option '--bogus'"},
        {{"-h"}, Action::Misuse, "", "unknown option '-h'"},
        {{"a.bmp", "b.bmp"}, Action::Misuse, "", "one file at a time, 2 given"},
        {{"--", "-odd name.bmp"}, Action::Run, "-odd name.bmp", ""},
        {{"--", "--help"}, Action::Run, "--help", ""},
        {{"-"}, Action::Run, "-", ""},
        {{""}, Action::Misuse, "", "empty file name"},
        {{"--"}, Action::Run, "", ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        // The brackets make an empty argument visible in a failure: it shows as [], while no
        // arguments show as nothing.
        for (const std::string& arg : c.args) shown += "[" + arg + "]";
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.file, c.file) << shown;
        EXPECT_EQ(line.problem, c.problem) << shown;
    }
}

TEST(CommandLineParse, PathsBecomeAbsoluteWithoutDotStepsAndKeepTheirBytes)
{
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(AbsolutePathOf("photo.bmp"), here + "/photo.bmp");
    EXPECT_EQ(AbsolutePathOf("./a/./città.AVI"), here + "/a/città.AVI");
    EXPECT_EQ(AbsolutePathOf("/tmp/x/../y.avi"), "/tmp/x/../y.avi");  // ".." may cross a link
    EXPECT_EQ(AbsolutePathOf("/srv//clip.avi"), "/srv/clip.avi");
}

}  // namespace
