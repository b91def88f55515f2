/*
 * Collects file names in one pass over the arguments, judging them only after the loop, so an
 * option that decides wins over a surplus or empty name before it.
 */
#include "app/CommandLine.h"

#include <filesystem>

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--help") {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (!optionsEnded && arg == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            line.action = CommandLine::Action::Misuse;
            line.problem = "unknown option '" + arg + "'";
            return line;
        } else {
            // Also takes a lone "-", an empty argument and, once the options have ended, a second
            // "--".
            files.push_back(arg);
        }
    }
    // Empty names count too: "a" and "" give "one file at a time, 2 given".
    if (files.size() > 1) {
        line.action = CommandLine::Action::Misuse;
        line.problem = "one file at a time, " + std::to_string(files.size()) + " given";
    } else if (files.size() == 1 && files[0].empty()) {
        line.action = CommandLine::Action::Misuse;
        line.problem = "empty file name";
    } else if (files.size() == 1) {
        line.file = files[0];
    }
    return line;
}

std::string AbsolutePathOf(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path absolute = fs::absolute(fs::path(path), error);
    if (error) return path;
    fs::path cleaned;
    for (const fs::path& step : absolute) {
        // A trailing slash yields an empty step, so "/a/./b/" becomes "/a/b". ".." stays, because
        // after a symbolic link it may not lead back to the folder written before it.
        if (step != "." && !step.empty()) cleaned /= step;
    }
    return cleaned.string();
}
