// Backups beside the catalogue: kept before each save, linked rather than
// copied, pruned to the newest few, at most one an hour for autosave.
#include "backups.h"
#include "catalogue_file.h"
#include "catalogue_save.h"
#include "loan_journal.h"
#include "safe_file.h"
#include "test_support.h"

#include <ctime>
#include <fcntl.h>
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

// What a save does: a backup, the new bytes renamed over the old file, and
// only then the oldest backups beyond keep taken out.
std::string Save(const std::string& path, const std::string& bytes, const Moment& now, int keep,
                 BackupReason reason = BackupReason::Save)
{
    const std::string backup = MakeBackup(path, now, keep, reason);
    WriteFileAtomically(path, bytes);
    PruneBackups(path, keep);
    return backup;
}

// A catalogue file of n records, as a save writes it.
std::string CatalogueBytes(int n)
{
    RecordTable t;
    for (int k = 1; k <= n; ++k) {
        TCD& r = t.reset(k);
        r.ID = k;
        r.PrimaryName = "Title number " + std::to_string(k);
    }
    CatalogueHeader h;
    h.RowCount = n + 1;
    h.LastID = n;
    return EncodeCatalogue(h, "Film", "Original", t);
}

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(it->path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

struct FaultGuard {
    ~FaultGuard() { SetWriteFaultsForTesting({}); }
};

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
    EXPECT_TRUE(std::filesystem::exists(first)) << "pruned only after the save";
    PruneBackups(path, 1);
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

TEST(Backups, SavesWithinOneSecondKeepTheirOrderInTheListAndInPruning)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    WriteBytes(path, "v1");
    Save(path, "v2", At(1, 10), 5);
    const std::string second = Save(path, "v3", At(1, 10), 5);
    EXPECT_EQ(second, dir.file("films.fmd.backups/films 2026-12-01 10.00.00-2.fmd"));
    EXPECT_EQ(ReadBytes(second), "v2");
    for (int v = 4; v <= 12; ++v)
        Save(path, "v" + std::to_string(v), At(1, 10), 5);
    // "-10" sorts before "-2" and "-2" before ".fmd" by name; by sequence they are in order.
    const auto backups = ListBackups(path);
    ASSERT_EQ(backups.size(), 5u);
    for (size_t i = 0; i < backups.size(); ++i)
        EXPECT_EQ(ReadBytes(backups[i].Path), "v" + std::to_string(i + 7)) << i;
    EXPECT_EQ(backups.back().Sequence, 11);
    PruneBackups(path, 1);
    ASSERT_EQ(ListBackups(path).size(), 1u);
    EXPECT_EQ(ReadBytes(ListBackups(path)[0].Path), "v11") << "the newest stays";
}

TEST(Backups, ACopyCutShortLeavesNothingBehindAndSaysWhy)
{
    TempDir dir;
    FaultGuard guard;
    const std::string path = dir.file("films.fmd");
    WriteBytes(path, CatalogueBytes(40));
    WriteBytes(LoanJournal::PathFor(path), "journal");
    const std::string good = MakeBackup(path, At(1, 10), 5, BackupReason::Save);
    WriteFileAtomically(path, CatalogueBytes(41));
    const auto before = FolderNames(BackupFolderFor(path));
    // No hard links (a FAT stick) and the disk full half-way through the copy.
    SetWriteFaultsForTesting({.failAfterBytes = 500, .noLinks = true});
    try {
        MakeBackup(path, At(1, 11), 5, BackupReason::Save);
        FAIL() << "a backup cut short was taken for a good one";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
    }
    EXPECT_EQ(FolderNames(BackupFolderFor(path)), before);
    EXPECT_EQ(ListBackups(path).size(), 1u);
    // Without the fault the copy is whole and keeps the time its file was saved.
    // The file was saved on 30 November at 8:15; the save replacing it is on 1 December.
    struct tm saved {};
    saved.tm_year = 126, saved.tm_mon = 10, saved.tm_mday = 30, saved.tm_hour = 8, saved.tm_min = 15;
    saved.tm_isdst = -1;
    const struct timespec times[2] = {{0, UTIME_OMIT}, {std::mktime(&saved), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    SetWriteFaultsForTesting({.noLinks = true});
    const std::string copy = MakeBackup(path, At(1, 12), 5, BackupReason::Save);
    EXPECT_NE(Inode(copy), Inode(path));
    EXPECT_EQ(ReadBytes(copy), CatalogueBytes(41));
    EXPECT_EQ(CheckBackup(copy).Items, 41);
    const auto backups = ListBackups(path);
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_EQ(backups[0].Path, good);
    EXPECT_EQ(backups[1].When, At(1, 12));
    EXPECT_EQ(backups[1].Written, (Moment{2026, 11, 30, 8, 15, 0}));
}

TEST(Backups, WhatIsCutShortOrDamagedIsNoBackupToOffer)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    const std::string whole = CatalogueBytes(300);
    std::filesystem::create_directory(BackupFolderFor(path));
    const std::string folder = BackupFolderFor(path) + "/";
    // Cut anywhere, even right after a field's mark, a file reads with its
    // texts empty; as a backup it is refused.
    const size_t lastMark = whole.rfind('\xA4');
    for (size_t cut : {size_t(400), whole.size() / 2, whole.rfind('\xA4', lastMark - 1) + 1, lastMark - 1}) {
        WriteBytes(folder + "films 2026-12-01 10.00.00.fmd", whole.substr(0, cut));
        const BackupContents c = CheckBackup(folder + "films 2026-12-01 10.00.00.fmd");
        EXPECT_NE(c.Problem.find("it ends before its last record"), std::string::npos) << cut << ": " << c.Problem;
    }
    // Only the blank after the last mark missing: every record is there.
    WriteBytes(folder + "films 2026-12-01 10.00.00.fmd", whole.substr(0, lastMark + 1));
    EXPECT_EQ(CheckBackup(folder + "films 2026-12-01 10.00.00.fmd").Problem, "");
    WriteBytes(folder + "films 2026-12-01 10.00.00.fmd", whole);
    BackupContents c = CheckBackup(folder + "films 2026-12-01 10.00.00.fmd");
    EXPECT_EQ(c.Problem, "");
    EXPECT_EQ(c.Items, 300);
    EXPECT_EQ(c.JournalProblem, "") << "no journal is an empty one";
    // A catalogue that is whole with a journal that is not: said apart.
    WriteBytes(folder + "films 2026-12-01 10.00.00.fmd.loans", std::string(4096, '\x55'));
    c = CheckBackup(folder + "films 2026-12-01 10.00.00.fmd");
    EXPECT_EQ(c.Problem, "");
    EXPECT_NE(c.JournalProblem.find("films 2026-12-01 10.00.00.fmd.loans"), std::string::npos) << c.JournalProblem;
}

TEST(Backups, SQLitesRollbackFileIsNeverKept)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    WriteBytes(path, "v1");
    WriteBytes(LoanJournal::PathFor(path), "journal");
    WriteBytes(LoanJournal::PathFor(path) + "-journal", std::string(512, '\0'));
    const std::string backup = MakeBackup(path, At(1, 10), 5, BackupReason::Save);
    EXPECT_EQ(FolderNames(BackupFolderFor(path)),
              (std::vector<std::string>{"films 2026-12-01 10.00.00.fmd", "films 2026-12-01 10.00.00.fmd.loans"}));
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

// The whole save without a window: the catalogue file first, then the
// occupier file, the journal and the covers, each failing on its own. A
// journal that cannot be written keeps the catalogue modified, and the
// retry writes the journal alone, with no second backup of the same file.
TEST(CatalogueSave, EachPartFailsOnItsOwnAndTheRetryWritesWhatIsLeft)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    const std::string occupiers = dir.file("database.ocp");
    WriteBytes(path, CatalogueBytes(2));
    Catalogue cat;
    CatalogueImage img = ParseCatalogue(ReadBytes(path), path);
    cat.Load(img.Header, std::move(img.Table));
    cat.SetDatabasePath(path);
    cat.SetOpen(true);
    cat.RememberDisk(FileIdentity::Of(path), path);
    LoanJournal journal([] { return At(11, 14); });
    journal.Open(path);
    cat.AddObserver(&journal);
    CoverStore covers;
    covers.Open(path);
    OccupierList list;
    list.Add("Eva", [](const std::string& a, const std::string& b) { return a < b; });
    CatalogueSave save(cat, list, journal, covers);

    // The occupier file's place is taken: only it fails.
    std::filesystem::create_directory(occupiers);
    cat.Lend(*cat.Table().at(1), "Eva", At(11, 14));
    CatalogueSave::Outcome out = save.Run(occupiers, At(11, 14), 3, BackupReason::Save);
    EXPECT_TRUE(out.occupierFailure);
    EXPECT_FALSE(out.journalFailure);
    EXPECT_FALSE(cat.Modified());
    EXPECT_EQ(ParseCatalogue(ReadBytes(path), path).Table.at(1)->Occupier, "Eva ");
    EXPECT_FALSE(journal.HasPending());
    EXPECT_EQ(ListBackups(path).size(), 1u);
    std::filesystem::remove(occupiers);

    // The journal's rollback file is in the way: the catalogue is written,
    // the loan waits, and the catalogue stays modified.
    std::filesystem::create_directory(LoanJournal::PathFor(path) + "-journal");
    cat.Lend(*cat.Table().at(2), "Bob", At(11, 15));
    out = save.Run(occupiers, At(11, 15), 3, BackupReason::Save);
    ASSERT_TRUE(out.journalFailure);
    try {
        std::rethrow_exception(out.journalFailure);
    } catch (const JournalError& e) {
        EXPECT_NE(std::string(e.what()).find("the new loans are kept until a save succeeds"), std::string::npos);
    }
    EXPECT_FALSE(out.occupierFailure);
    EXPECT_EQ(ReadBytes(occupiers), "Eva\r\n");
    EXPECT_TRUE(cat.Modified());
    EXPECT_TRUE(journal.HasPending());
    EXPECT_EQ(ParseCatalogue(ReadBytes(path), path).Table.at(2)->Occupier, "Bob ");
    EXPECT_EQ(ListBackups(path).size(), 2u);

    std::filesystem::remove(LoanJournal::PathFor(path) + "-journal");
    out = save.Run(occupiers, At(11, 16), 3, BackupReason::Save);
    EXPECT_FALSE(out.journalFailure);
    EXPECT_FALSE(cat.Modified());
    EXPECT_FALSE(journal.HasPending());
    EXPECT_EQ(ListBackups(path).size(), 2u) << "the retry keeps no second backup of the file it wrote itself";
    cat.RemoveObserver(&journal);
}
