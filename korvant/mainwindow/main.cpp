#include "command_line.h"
#include "korvant_application.h"
#include "korvant_main.h"

#include <cstdio>
#include <filesystem>

#ifndef SKELVORA_VERSION
#define SKELVORA_VERSION "0.0.0"
#endif

namespace {

const skelvora::ProgramInfo kKorvant{"Korvant", SKELVORA_VERSION,
                                     "The catalogue of a media collection, and of what is lent to whom.", true};

int Answer(const skelvora::CommandLine& line)
{
    std::fputs(line.Message.c_str(), line.ExitCode() ? stderr : stdout);
    return line.ExitCode();
}

}  // namespace

int main(int argc, char** argv)
{
    if (skelvora::AsksOnlyForHelpOrVersion(skelvora::ArgumentsOf(argc, argv)))
        return Answer(skelvora::ReadCommandLine(kKorvant, skelvora::ArgumentsOf(argc, argv)));
    skelvora::KorvantApplication application(argc, argv);
    // What is left once Qt took its own options (-platform, -style, ...).
    const skelvora::CommandLine line = skelvora::ReadCommandLine(kKorvant, skelvora::ArgumentsOf(argc, argv));
    if (line.What != skelvora::CommandLine::Action::Run)
        return Answer(line);
    // Kept as LastUsed, the path must still name the file from another folder.
    const std::string file =
        line.File.empty() ? std::string() : std::filesystem::absolute(line.File).lexically_normal().string();
    return skelvora::KorvantMain(application, {}, file);
}
