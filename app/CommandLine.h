#pragma once
// The program's command line: no argument, one file to open, or one of the two answers that need
// no window. Reading it touches nothing; the application object acts on the result.

#include <string>
#include <vector>

struct CommandLine {
    enum class Action {
        Run,      // show the dialog, and open `file` once it is shown when it is not empty
        Help,     // print the help and end with status 0
        Version,  // print the version and end with status 0
        Misuse,   // print `problem` and the usage line to stderr and end with status 2
    };
    Action action = Action::Run;
    std::string file;
    std::string problem;
};

// `args` without the program's name. Options are read in order and the first that decides wins,
// as in most command-line programs ("--help --bogus" prints the help). "--" ends the options, so
// a file whose name begins with "-" can be given after it.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The line that says how the program is called.
inline constexpr const char* kUsage = "usage: morvane [--help | --version | FILE]";

// `path` made absolute against the current folder, with "." steps left out; symbolic links are kept
// as given, since the extension of the name given decides how the file is opened.
std::string AbsolutePathOf(const std::string& path);
