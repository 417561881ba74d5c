#include "command_line.h"

namespace skelvora {

namespace {

std::string Usage(const ProgramInfo& p)
{
    std::string out = "Usage: " + p.Name + " [OPTION]" + (p.TakesFile ? " [FILE]" : "") + "\n" + p.Purpose + "\n\n";
    if (p.TakesFile)
        out += "  FILE           the catalogue (.fmd) to open instead of the last one used\n";
    out += "  -h, --help     show this help and end\n"
           "  -v, --version  show the version and end\n";
    return out;
}

}  // namespace

CommandLine ReadCommandLine(const ProgramInfo& program, const std::vector<std::string>& arguments)
{
    CommandLine out;
    // --help and --version are answered wherever they stand.
    for (const std::string& a : arguments) {
        if (a == "--")
            break;
        if (a == "--help" || a == "-h") {
            out.What = CommandLine::Action::Help;
            out.Message = Usage(program);
            return out;
        }
        if (a == "--version" || a == "-v") {
            out.What = CommandLine::Action::Version;
            out.Message = program.Name + " " + program.Version + " (Skelvora)\n" + program.Purpose + "\n";
            return out;
        }
    }
    auto wrong = [&](const std::string& what) {
        CommandLine refused;
        refused.What = CommandLine::Action::Wrong;
        refused.Message = program.Name + ": " + what + "\n" + Usage(program);
        return refused;
    };
    bool options = true;
    for (const std::string& a : arguments) {
        if (options && a == "--")
            options = false;
        else if (options && a.size() > 1 && a[0] == '-')
            return wrong("unknown option " + a);
        else if (!program.TakesFile)
            return wrong("takes no file: " + a);
        else if (!out.File.empty())
            return wrong("one file at a time: " + a);
        else if (a.empty())
            return wrong("an empty file name");
        else
            out.File = a;
    }
    return out;
}

std::vector<std::string> ArgumentsOf(int argc, char** argv)
{
    std::vector<std::string> out;
    for (int i = 1; i < argc; ++i)
        out.emplace_back(argv[i]);
    return out;
}

bool AsksOnlyForHelpOrVersion(const std::vector<std::string>& arguments)
{
    for (const std::string& a : arguments) {
        if (a == "--")
            return false;
        if (a == "--help" || a == "-h" || a == "--version" || a == "-v")
            return true;
    }
    return false;
}

}  // namespace skelvora
