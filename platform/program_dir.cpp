#include "program_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdlib>
#include <filesystem>

namespace skelvora {

namespace {
std::string WithSeparator(std::string dir)
{
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string ExecutableFolder()
{
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}
}  // namespace

std::string ProgramDirectory()
{
    const std::string home = Env("SKELVORA_HOME");
    return WithSeparator(home.empty() ? ExecutableFolder() : home);
}

ProgramFolders FindProgramFolders(const std::string& programDir, const std::string& homeOverride,
                                  const std::string& dataHome, const std::string& userHome)
{
    namespace fs = std::filesystem;
    ProgramFolders f;
    f.Program = WithSeparator(homeOverride.empty() ? programDir : homeOverride);
    f.Data = f.User = f.Program;
    if (!homeOverride.empty())
        return f;
    std::error_code ec;
    // Pictures beside the program: a build folder or a portable copy.
    if (fs::is_directory(f.Program + "icons", ec))
        return f;
    const fs::path shared = fs::path(f.Program) / ".." / "share" / "skelvora";
    if (!fs::is_directory(shared / "icons", ec))
        return f;
    f.Installed = true;
    f.Data = WithSeparator(fs::weakly_canonical(shared, ec).string());
    const std::string base = !dataHome.empty() ? dataHome : (userHome.empty() ? "." : userHome) + "/.local/share";
    f.User = WithSeparator(base + "/Skelvora");
    return f;
}

ProgramFolders ThisProgramFolders()
{
    return FindProgramFolders(ExecutableFolder(), Env("SKELVORA_HOME"), Env("XDG_DATA_HOME"), Env("HOME"));
}

}  // namespace skelvora
