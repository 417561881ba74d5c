#include "backups.h"
#include "catalogue.h"
#include "loan_journal.h"
#include "safe_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace skelvora {

namespace fs = std::filesystem;

namespace {

// "films.fmd" is "films"; a name without the extension stays as it is.
std::string Stem(const std::string& cataloguePath)
{
    std::string name = FileNamePart(cataloguePath);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".fmd") == 0)
        name.resize(name.size() - 4);
    return name;
}

std::string MomentText(const Moment& m)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d.%02d.%02d", m.Year, m.Month, m.Day, m.Hour, m.Minute, m.Second);
    return buf;
}

// The moment in a backup's name: "<stem> YYYY-MM-DD HH.MM.SS[-n].fmd".
bool ParseBackupName(const std::string& name, const std::string& stem, Moment& m)
{
    if (name.size() < stem.size() + 24 || name.compare(0, stem.size() + 1, stem + " ") != 0 ||
        name.compare(name.size() - 4, 4, ".fmd") != 0)
        return false;
    int y, mo, d, h, mi, s;
    if (std::sscanf(name.c_str() + stem.size() + 1, "%4d-%2d-%2d %2d.%2d.%2d", &y, &mo, &d, &h, &mi, &s) != 6)
        return false;
    m = Moment{y, mo, d, h, mi, s};
    return IsValidMoment(m);
}

long long Seconds(const Moment& m)
{
    return (long long)DayNumber(m) * 86400 + m.Hour * 3600 + m.Minute * 60 + m.Second;
}

void Fail(const std::string& what, const std::error_code& ec)
{
    throw FileError("Cannot keep a backup " + what + ": " + ec.message());
}

// A link where the file system allows one, else a copy.
void Keep(const std::string& from, const std::string& to)
{
    // The file a symbolic link names is kept, not the link.
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return;
    std::error_code ec;
    fs::copy_file(from, to, ec);
    if (ec)
        Fail("of " + from + " in " + to, ec);
}

// The newest backup is this very file (a save that failed after it was
// kept), or holds the same bytes.
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino)
        return true;
    if (sa.st_size != sb.st_size)
        return false;
    try {
        return ReadWholeFile(a) == ReadWholeFile(b);
    } catch (const FileError&) {
        return false;
    }
}

}  // namespace

std::string BackupFolderFor(const std::string& cataloguePath)
{
    return cataloguePath + ".backups";
}

std::vector<Backup> ListBackups(const std::string& cataloguePath)
{
    std::vector<Backup> out;
    const std::string stem = Stem(cataloguePath);
    std::error_code ec;
    for (fs::directory_iterator it(BackupFolderFor(cataloguePath), ec), end; !ec && it != end; it.increment(ec)) {
        Moment m;
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && ParseBackupName(name, stem, m))
            out.push_back({it->path().string(), m});
    }
    std::sort(out.begin(), out.end(), [](const Backup& a, const Backup& b) { return a.Path < b.Path; });
    return out;
}

std::string MakeBackup(const std::string& cataloguePath, const Moment& now, int keep, BackupReason reason,
                       const std::string& inUse)
{
    std::error_code ec;
    if (keep <= 0 || !fs::is_regular_file(cataloguePath, ec))
        return {};
    const auto existing = ListBackups(cataloguePath);
    if (!existing.empty() && SameFile(existing.back().Path, cataloguePath))
        return {};
    if (reason == BackupReason::Autosave && !existing.empty() && Seconds(now) - Seconds(existing.back().When) < 3600)
        return {};
    const std::string folder = BackupFolderFor(cataloguePath);
    fs::create_directories(folder, ec);
    if (ec)
        Fail("in " + folder, ec);
    // The moment of the save names it; two saves in one second get a number.
    const std::string base = folder + "/" + Stem(cataloguePath) + " " + MomentText(now);
    std::string path = base + ".fmd";
    for (int n = 2; fs::exists(path, ec); ++n)
        path = base + "-" + std::to_string(n) + ".fmd";
    Keep(cataloguePath, path);
    // The journal goes along, with the rollback journal SQLite may have left.
    const std::string journal = LoanJournal::PathFor(cataloguePath);
    for (const char* suffix : {"", "-journal"})
        if (fs::is_regular_file(journal + suffix, ec)) {
            fs::copy_file(journal + suffix, LoanJournal::PathFor(path) + suffix, ec);
            if (ec)
                Fail("of " + journal + suffix, ec);
        }
    // The oldest beyond keep go, each with its journal.
    auto all = ListBackups(cataloguePath);
    for (size_t i = 0; i + size_t(keep) < all.size(); ++i) {
        if (!inUse.empty() && LoanJournal::PathFor(all[i].Path) == inUse)
            continue;
        for (const char* suffix : {"", ".loans", ".loans-journal"})
            fs::remove(all[i].Path + suffix, ec);
    }
    return path;
}

}  // namespace skelvora
