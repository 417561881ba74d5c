#include "backups.h"
#include "catalogue.h"
#include "catalogue_file.h"
#include "cover_store.h"
#include "errors.h"
#include "loan_journal.h"
#include "safe_file.h"
#include "sqlite_db.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <tuple>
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

// The moment and sequence in a backup's name: "<stem> YYYY-MM-DD HH.MM.SS[-n].fmd".
bool ParseBackupName(const std::string& name, const std::string& stem, Backup& b)
{
    if (name.size() < stem.size() + 24 || name.compare(0, stem.size() + 1, stem + " ") != 0 ||
        name.compare(name.size() - 4, 4, ".fmd") != 0)
        return false;
    int y, mo, d, h, mi, s, used = 0;
    const char* at = name.c_str() + stem.size() + 1;
    if (std::sscanf(at, "%4d-%2d-%2d %2d.%2d.%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6)
        return false;
    const std::string rest(at + used, name.c_str() + name.size() - 4);
    b.Sequence = 1;
    if (!rest.empty()) {
        if (rest.size() < 2 || rest.size() > 6 || rest[0] != '-' ||
            !std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        b.Sequence = std::stoi(rest.substr(1));
    }
    b.When = Moment{y, mo, d, h, mi, s};
    return IsValidMoment(b.When);
}

long long Seconds(const Moment& m)
{
    return (long long)DayNumber(m) * 86400 + m.Hour * 3600 + m.Minute * 60 + m.Second;
}

Moment LocalMoment(time_t t)
{
    struct tm tm {};
    localtime_r(&t, &tm);
    return Moment{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

[[noreturn]] void Fail(const std::string& what, const std::string& why)
{
    throw FileError("Cannot keep a backup " + what + ": " + why);
}

// The newest backup is this very file, or holds the same bytes.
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

// "device:inode" of a file: which journal file a backup's changes were taken from.
std::string Identity(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

// The rows of the journal that the save will change, as they are now, and
// the key of its last row: all it takes to go back from after the save.
void WriteChanges(const std::string& journal, const std::vector<int64_t>& keys, const std::string& to)
{
    const int err = MakeDatabaseInPlaceOf(to, [&](const std::string& temp) {
        SqliteDatabase db(temp, SqliteDatabase::Mode::Create, "the backup's loan changes");
        db.prepare("ATTACH ?1 AS live").bind(1, journal).run();
        db.exec("BEGIN");
        db.exec("CREATE TABLE loans AS SELECT * FROM live.loans WHERE 0;"
                "CREATE TABLE kept (journal TEXT NOT NULL, last_key INTEGER NOT NULL)");
        db.prepare("INSERT INTO kept SELECT ?1, coalesce(max(id), 0) FROM live.loans").bind(1, Identity(journal)).run();
        SqliteStatement row = db.prepare("INSERT INTO loans SELECT * FROM live.loans WHERE id = ?1");
        for (int64_t key : keys)
            row.bind(1, key).run();
        db.exec("COMMIT");
        db.exec("DETACH live");
    });
    if (err != 0)
        throw FileError(SystemReason(err));
}

// A save that makes no backup of its own (its catalogue file is the one the
// newest backup holds, or an autosave within the hour) still changes the
// journal: the newest backup keeps those rows too, where it has none of
// them yet, so that its changes still lead back from today's journal.
void AddChanges(const std::string& journal, const std::vector<int64_t>& keys, const std::string& changes)
{
    SqliteDatabase db(changes, SqliteDatabase::Mode::ReadWrite, "the backup's loan changes");
    db.prepare("ATTACH ?1 AS live").bind(1, journal).run();
    SqliteStatement kept = db.prepare("SELECT journal FROM kept");
    if (!kept.step() || kept.text(0) != Identity(journal))
        return;  // taken from another journal: a restore says so
    db.exec("BEGIN");
    // Rows added after the backup go at its restore anyway.
    SqliteStatement row = db.prepare("INSERT INTO loans SELECT * FROM live.loans WHERE id = ?1 "
                                     "AND id <= (SELECT last_key FROM kept) "
                                     "AND NOT EXISTS (SELECT 1 FROM loans WHERE id = ?1)");
    for (int64_t key : keys)
        row.bind(1, key).run();
    db.exec("COMMIT");
}

// The journal a backup's changes lead back from, and the changes to take
// back from it, newest first: the whole copy of the next backup that has
// one, or today's journal.
struct Chain {
    std::string base;
    std::vector<std::string> changes;
};
Chain ChainOf(const std::string& cataloguePath, const std::string& backupPath)
{
    const auto all = ListBackups(cataloguePath);
    size_t i = 0;
    while (i < all.size() && all[i].Path != backupPath)
        ++i;
    Chain chain;
    std::string identity;
    std::error_code ec;
    for (size_t j = i; j < all.size(); ++j) {
        if (j > i && fs::exists(LoanJournal::PathFor(all[j].Path), ec)) {
            chain.base = LoanJournal::PathFor(all[j].Path);
            std::reverse(chain.changes.begin(), chain.changes.end());
            return chain;
        }
        const std::string changes = BackupChangesPath(all[j].Path);
        if (!fs::exists(changes, ec))
            throw JournalError("The loan journal of the backup " + backupPath +
                               " cannot be rebuilt: a later backup keeps no loan journal");
        SqliteDatabase db(changes, SqliteDatabase::Mode::ReadOnly, "the backup's loan changes");
        SqliteStatement kept = db.prepare("SELECT journal FROM kept");
        const std::string from = kept.step() ? kept.text(0) : std::string();
        if (identity.empty())
            identity = from;
        if (from.empty() || from != identity)
            throw JournalError("The loan journal of the backup " + backupPath +
                               " cannot be rebuilt: the later backups were taken from another journal");
        chain.changes.push_back(changes);
    }
    chain.base = LoanJournal::PathFor(cataloguePath);
    if (Identity(chain.base) != identity)
        throw JournalError("The loan journal of the backup " + backupPath + " cannot be rebuilt: " + chain.base +
                           " was replaced since the backup was made");
    std::reverse(chain.changes.begin(), chain.changes.end());
    return chain;
}

// "films.fmd.backups/films ... .fmd" belongs to "films.fmd".
std::string CatalogueOfBackup(const std::string& backupPath)
{
    std::string folder = fs::path(backupPath).parent_path().string();
    const std::string suffix = ".backups";
    if (folder.size() > suffix.size() && folder.compare(folder.size() - suffix.size(), suffix.size(), suffix) == 0)
        folder.resize(folder.size() - suffix.size());
    return folder;
}

}  // namespace

std::string BackupChangesPath(const std::string& backupPath)
{
    return LoanJournal::PathFor(backupPath) + "-changes";
}

void BuildBackupJournal(const std::string& cataloguePath, const std::string& backupPath)
{
    std::error_code ec;
    if (!fs::exists(BackupChangesPath(backupPath), ec) || fs::exists(LoanJournal::PathFor(backupPath), ec))
        return;
    const Chain chain = ChainOf(cataloguePath, backupPath);
    const std::string target = LoanJournal::PathFor(backupPath);
    const int err = MakeDatabaseInPlaceOf(target, [&](const std::string& temp) {
        SqliteDatabase(chain.base, SqliteDatabase::Mode::ReadOnly).copyTo(temp);
        SqliteDatabase db(temp, SqliteDatabase::Mode::ReadWrite);
        // Newest first, each save taken back: its new rows out, its
        // changed rows as they were.
        for (const std::string& changes : chain.changes) {
            db.prepare("ATTACH ?1 AS saved").bind(1, changes).run();
            db.exec("BEGIN;"
                    "DELETE FROM loans WHERE id > (SELECT last_key FROM saved.kept);"
                    "INSERT OR REPLACE INTO loans SELECT * FROM saved.loans;"
                    "COMMIT");
            db.exec("DETACH saved");
        }
    });
    if (err != 0)
        throw JournalError("Cannot rebuild the loan journal " + target + ": " + SystemReason(err));
    fs::remove(BackupChangesPath(backupPath), ec);
}

void KeepWholeJournal(const std::string& cataloguePath, const std::string& backupPath)
{
    std::error_code ec;
    if (!fs::exists(BackupChangesPath(backupPath), ec))
        return;
    CopyFileAtomically(LoanJournal::PathFor(cataloguePath), LoanJournal::PathFor(backupPath));
    fs::remove(BackupChangesPath(backupPath), ec);
}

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
        Backup b;
        const std::string name = it->path().filename().string();
        struct stat st;
        if (!ParseBackupName(name, stem, b) || ::stat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        b.Path = it->path().string();
        b.Written = LocalMoment(st.st_mtim.tv_sec);
        out.push_back(std::move(b));
    }
    // By the moment of the save and the sequence within its second, not by
    // name: "-2" sorts before ".fmd".
    std::sort(out.begin(), out.end(), [](const Backup& a, const Backup& b) {
        return std::make_tuple(Seconds(a.When), a.Sequence, a.Path) <
               std::make_tuple(Seconds(b.When), b.Sequence, b.Path);
    });
    return out;
}

std::string MakeBackup(const std::string& cataloguePath, const Moment& now, int keep, BackupReason reason,
                       const LoanJournal::SavePlan& plan, bool coversChange)
{
    std::error_code ec;
    if (keep <= 0 || !fs::is_regular_file(cataloguePath, ec))
        return {};
    const auto existing = ListBackups(cataloguePath);
    if (!existing.empty() &&
        ((!coversChange && SameFile(existing.back().Path, cataloguePath)) ||
         (reason == BackupReason::Autosave && Seconds(now) - Seconds(existing.back().When) < 3600))) {
        const std::string journal = LoanJournal::PathFor(cataloguePath);
        const std::string changes = BackupChangesPath(existing.back().Path);
        if (plan.InPlace && fs::exists(changes, ec)) {
            try {
                AddChanges(journal, plan.Keys, changes);
            } catch (const JournalError& e) {
                // The newest backup can no longer be rebuilt from today's journal: it keeps it whole.
                try {
                    CopyFileAtomically(journal, LoanJournal::PathFor(existing.back().Path));
                    fs::remove(changes, ec);
                } catch (const FileError&) {
                    Fail("of " + journal, e.what());
                }
            }
        }
        return {};
    }
    const std::string folder = BackupFolderFor(cataloguePath);
    fs::create_directories(folder, ec);
    if (ec)
        Fail("in " + folder, ec.message());
    // The moment of the save names it; a later save in the same second gets
    // the next number, also when the earlier ones are pruned already.
    int sequence = 1;
    for (const Backup& b : existing)
        if (b.When == now)
            sequence = std::max(sequence, b.Sequence + 1);
    const std::string base = folder + "/" + Stem(cataloguePath) + " " + MomentText(now);
    std::string path;
    do {
        path = base + (sequence == 1 ? std::string() : "-" + std::to_string(sequence)) + ".fmd";
        ++sequence;
    } while (fs::exists(path, ec) || fs::exists(LoanJournal::PathFor(path), ec) ||
             fs::exists(BackupChangesPath(path), ec) || fs::exists(CoverStore::FolderFor(path), ec));
    // The journal first: a backup is listed by its catalogue file, so one
    // that fails half-way is never offered. SQLite's rollback file is never
    // kept: the journal is whole between saves.
    const std::string journal = LoanJournal::PathFor(cataloguePath);
    if (fs::is_regular_file(journal, ec)) {
        try {
            bool changesKept = false;
            if (plan.InPlace) {
                // A journal SQLite cannot read now is copied as it is.
                try {
                    WriteChanges(journal, plan.Keys, BackupChangesPath(path));
                    changesKept = true;
                } catch (const JournalError&) {
                }
            }
            if (!changesKept)
                CopyFileAtomically(journal, LoanJournal::PathFor(path));
        } catch (const std::exception& e) {
            fs::remove(folder, ec);
            Fail("of " + journal, e.what());
        }
    }
    // The covers as they are on disk: linked, as a save writes a changed
    // cover as a new file and never into the old one.
    const std::string covers = CoverStore::FolderFor(cataloguePath);
    if (fs::is_directory(covers, ec)) {
        try {
            fs::create_directory(CoverStore::FolderFor(path));
            for (const auto& e : fs::directory_iterator(covers))
                if (e.is_regular_file())
                    LinkOrCopyFile(e.path().string(), CoverStore::FolderFor(path) + "/" + e.path().filename().string());
        } catch (const std::exception& e) {
            DiscardBackup(path);
            Fail("of " + covers, e.what());
        }
    }
    // The file a symbolic link names is kept, not the link.
    try {
        LinkOrCopyFile(cataloguePath, path);
    } catch (const FileError& e) {
        DiscardBackup(path);
        Fail("of " + cataloguePath, e.what());
    }
    return path;
}

void DiscardBackup(const std::string& backupPath)
{
    std::error_code ec;
    fs::remove(backupPath, ec);
    fs::remove(LoanJournal::PathFor(backupPath), ec);
    fs::remove(BackupChangesPath(backupPath), ec);
    fs::remove_all(CoverStore::FolderFor(backupPath), ec);
    // The folder too, when this was all it held (remove takes only an empty one).
    fs::remove(fs::path(backupPath).parent_path(), ec);
}

void PruneBackups(const std::string& cataloguePath, int keep, const std::string& inUse)
{
    const auto all = ListBackups(cataloguePath);
    for (size_t i = 0; i + size_t(std::max(keep, 0)) < all.size(); ++i)
        if (inUse.empty() || LoanJournal::PathFor(all[i].Path) != inUse)
            DiscardBackup(all[i].Path);
}

BackupContents CheckBackup(const std::string& backupPath)
{
    BackupContents out;
    try {
        CatalogueImage img = ReadCatalogueFile(backupPath);
        if (!img.Complete)
            throw CatalogueError("Cannot read the catalogue " + backupPath + ": it ends before its last record");
        Catalogue probe;
        probe.Load(img.Header, std::move(img.Table));
        out.Items = probe.HoldsOnlyThePlaceholder() ? 0 : probe.RecordCount();
        out.Lent = probe.CountLentRecords();
    } catch (const std::exception& e) {
        out.Problem = e.what();
        return out;
    }
    try {
        std::error_code ec;
        if (!fs::exists(LoanJournal::PathFor(backupPath), ec) && fs::exists(BackupChangesPath(backupPath), ec))
            ChainOf(CatalogueOfBackup(backupPath), backupPath);
        else
            LoanJournal::Check(LoanJournal::PathFor(backupPath));
    } catch (const JournalError& e) {
        out.JournalProblem = e.what();
    }
    return out;
}

}  // namespace skelvora
