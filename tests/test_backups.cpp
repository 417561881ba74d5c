// Backups beside the catalogue: kept before each save, linked rather than
// copied, pruned to the newest few, at most one an hour for autosave.
#include "backups.h"
#include "loan_journal.h"
#include "safe_file.h"
#include "test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace skelvora;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace {

Moment At(int day, int hour, int minute = 0, int second = 0)
{
    return Moment{2026, 12, day, hour, minute, second};
}

ino_t Inode(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

// What a save does: a backup, then the new bytes renamed over the old file.
std::string Save(const std::string& path, const std::string& bytes, const Moment& now, int keep,
                 BackupReason reason = BackupReason::Save)
{
    const std::string backup = MakeBackup(path, now, keep, reason);
    WriteFileAtomically(path, bytes);
    return backup;
}

TEST(Backups, FiveSavesKeepTheNewestThreeOfTheFilesReplaced)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    EXPECT_EQ(Save(path, "v1", At(1, 10), 3), "");  // nothing to keep yet
    for (int v = 2; v <= 6; ++v) {
        const ino_t old = Inode(path);
        const std::string backup = Save(path, "v" + std::to_string(v), At(v, 10), 3);
        ASSERT_FALSE(backup.empty());
        EXPECT_EQ(Inode(backup), old) << "a link to the old file, not a copy";
    }
    const auto backups = ListBackups(path);
    ASSERT_EQ(backups.size(), 3u);
    EXPECT_EQ(backups[0].Path, dir.file("films.fmd.backups/films 2026-12-04 10.00.00.fmd"));
    EXPECT_EQ(backups[0].When, At(4, 10));
    EXPECT_EQ(ReadBytes(backups[0].Path), "v3");
    EXPECT_EQ(ReadBytes(backups[2].Path), "v5");
    EXPECT_EQ(ReadBytes(path), "v6");
}

TEST(Backups, TheJournalGoesAlongAndGoesWithItsBackup)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    WriteBytes(path, "v1");
    WriteBytes(LoanJournal::PathFor(path), "journal 1");
    const std::string first = MakeBackup(path, At(1, 10), 1, BackupReason::Save);
    EXPECT_EQ(ReadBytes(LoanJournal::PathFor(first)), "journal 1");
    WriteFileAtomically(path, "v2");
    WriteBytes(LoanJournal::PathFor(path), "journal 2");
    const std::string second = MakeBackup(path, At(2, 10), 1, BackupReason::Save);
    EXPECT_EQ(ReadBytes(LoanJournal::PathFor(second)), "journal 2");
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(LoanJournal::PathFor(first)));
}

TEST(Backups, NoneWhenNoneAreWantedAndAutosaveAtMostHourly)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    WriteBytes(path, "v1");
    EXPECT_EQ(MakeBackup(path, At(1, 10), 0, BackupReason::Save), "");
    EXPECT_FALSE(std::filesystem::exists(BackupFolderFor(path)));

    EXPECT_NE(Save(path, "v2", At(1, 10), 5, BackupReason::Autosave), "");
    EXPECT_EQ(Save(path, "v3", At(1, 10, 10), 5, BackupReason::Autosave), "");
    EXPECT_EQ(Save(path, "v4", At(1, 10, 59, 59), 5, BackupReason::Autosave), "");
    EXPECT_NE(Save(path, "v5", At(1, 10, 20), 5, BackupReason::Save), "") << "a save is always kept";
    EXPECT_EQ(Save(path, "v6", At(1, 11, 15), 5, BackupReason::Autosave), "");
    EXPECT_NE(Save(path, "v7", At(1, 11, 20), 5, BackupReason::Autosave), "");
    EXPECT_EQ(ListBackups(path).size(), 3u);
}

TEST(Backups, AFileTheNewestBackupHoldsAlreadyIsNotKeptTwice)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    WriteBytes(path, "v1");
    EXPECT_NE(MakeBackup(path, At(1, 10), 5, BackupReason::Save), "");
    // The save failed: the next one finds the same file.
    EXPECT_EQ(MakeBackup(path, At(1, 11), 5, BackupReason::Save), "");
    // Copied elsewhere and back, the same bytes count as the same file.
    WriteFileAtomically(path, "v1");
    EXPECT_EQ(MakeBackup(path, At(1, 12), 5, BackupReason::Save), "");
    EXPECT_EQ(ListBackups(path).size(), 1u);
}

TEST(Backups, TwoSavesInOneSecondAreBothKept)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    WriteBytes(path, "v1");
    Save(path, "v2", At(1, 10), 5);
    const std::string second = Save(path, "v3", At(1, 10), 5);
    EXPECT_EQ(second, dir.file("films.fmd.backups/films 2026-12-01 10.00.00-2.fmd"));
    EXPECT_EQ(ReadBytes(second), "v2");
    EXPECT_EQ(ListBackups(path).size(), 2u);
}

TEST(Backups, ALinkedCatalogueKeepsTheFileItPointsTo)
{
    TempDir dir;
    WriteBytes(dir.file("real.fmd"), "old");
    std::filesystem::create_symlink("real.fmd", dir.file("films.fmd"));
    const std::string backup = Save(dir.file("films.fmd"), "new", At(1, 10), 5);
    EXPECT_EQ(ReadBytes(backup), "old");
    EXPECT_EQ(ReadBytes(dir.file("films.fmd")), "new");
}

TEST(Backups, AFailureThrowsAndLeavesTheCatalogueAlone)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    WriteBytes(path, "v1");
    WriteBytes(BackupFolderFor(path), "a file where the folder would be");
    EXPECT_THROW(MakeBackup(path, At(1, 10), 5, BackupReason::Save), FileError);
    EXPECT_EQ(ReadBytes(path), "v1");
}

TEST(Backups, OnlyBackupsOfThisCatalogueAreListed)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    std::filesystem::create_directory(BackupFolderFor(path));
    const char* names[] = {"films 2026-12-01 10.00.00.fmd", "films 2026-13-01 10.00.00.fmd",
                           "music 2026-12-01 10.00.00.fmd", "films 2026-12-01 10.00.00.fmd.loans", "notes.txt"};
    for (const char* name : names)
        WriteBytes(BackupFolderFor(path) + "/" + name, "x");
    const auto backups = ListBackups(path);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].When, At(1, 10));
}

}  // namespace
