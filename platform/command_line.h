#pragma once
// What a program was asked on its command line: to run (with a file, for
// Korvant), to tell its usage or version, or something it does not know.
#include <string>
#include <vector>

namespace skelvora {

struct CommandLine {
    enum class Action { Run, Help, Version, Wrong };
    Action What = Action::Run;
    std::string File;     // the file to open; "" for none
    std::string Message;  // what to print: the usage, the version, or what is wrong and the usage
    int ExitCode() const { return What == Action::Wrong ? 2 : 0; }
};

struct ProgramInfo {
    std::string Name;     // "Korvant"
    std::string Version;  // "1.0.0"
    std::string Purpose;  // one line
    bool TakesFile = false;
};

// Reads the arguments after the program's name. Only --help (-h),
// --version (-v) and, where the program takes one, a single file are known;
// "--" ends the options.
CommandLine ReadCommandLine(const ProgramInfo& program, const std::vector<std::string>& arguments);

// The arguments of main after the program's name.
std::vector<std::string> ArgumentsOf(int argc, char** argv);

// Only --help or --version: answered before the toolkit starts, so that they
// need no display. The rest is read once the toolkit took its own options.
bool AsksOnlyForHelpOrVersion(const std::vector<std::string>& arguments);

}  // namespace skelvora
