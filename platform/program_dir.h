#pragma once
#include <string>

namespace skelvora {

// The running program's own folder with its trailing separator;
// $SKELVORA_HOME overrides it (tests, portable use).
std::string ProgramDirectory();

// Where the catalogue program finds its pictures and keeps the occupier list,
// each with its trailing separator.
//  - Run from its build folder, or with $SKELVORA_HOME: both in the program
//    folder ("icons/" and "database.ocp" beside the program).
//  - Installed (the program in <prefix>/bin, its pictures in
//    <prefix>/share/skelvora/icons/): the pictures from there, and the
//    occupier list per user in $XDG_DATA_HOME/Skelvora/ (~/.local/share/...),
//    since the program's folder is not the user's to write.
struct ProgramFolders {
    std::string Program;
    std::string Data;  // holds "icons/"
    std::string User;  // holds "database.ocp"
    bool Installed = false;
};
// programDir: the executable's folder; homeOverride: $SKELVORA_HOME or empty;
// dataHome: $XDG_DATA_HOME or empty; userHome: $HOME.
ProgramFolders FindProgramFolders(const std::string& programDir, const std::string& homeOverride,
                                  const std::string& dataHome, const std::string& userHome);
// The same for the running program and its environment.
ProgramFolders ThisProgramFolders();

// The catalogue program's file name on this platform.
#ifdef _WIN32
constexpr const char* kKorvantExecutable = "Korvant.exe";
#else
constexpr const char* kKorvantExecutable = "Korvant";
#endif

}  // namespace skelvora
