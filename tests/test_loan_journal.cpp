// The loan journal without any window: loans follow the catalogue's rents and
// returns, reach the file only with a save, and the catalogue file is the truth.
#include "catalogue.h"
#include "catalogue_file.h"
#include "lending_figures.h"
#include "loan_journal.h"
#include "loan_pages.h"
#include "sqlite_db.h"
#include "test_support.h"

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

using namespace skelvora;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace {

// Two fixed moments, Monday 7 and Friday 11 December 2026. kFriday is also each Shelf's starting
// clock, which is why moments the journal notices on its own read 18:30.
const Moment kMonday{2026, 12, 7, 10, 0, 0};
const Moment kFriday{2026, 12, 11, 18, 30, 0};

// Builds a record. A nonempty occupier also fills the last occupier and sets one rent, so the
// record looks as a lent item does when read from a catalogue file.
TCD Rec(int id, const std::string& primary, const std::string& occupier = "", int32_t rentTime = 0)
{
    TCD r;
    r.ID = id;
    r.PrimaryName = primary;
    r.Occupier = r.LastOccupier = occupier;
    r.RentTime = rentTime;
    r.RentCount = occupier.empty() ? 0 : 1;
    return r;
}

// A catalogue with its journal listening, as the program has them.
struct Shelf {
    // The journal's clock reads this field, so a test moves the journal's time by setting now.
    Moment now = kFriday;
    Catalogue cat;
    LoanJournal journal{[this] { return now; }};
    std::string path;

    Shelf(const std::string& cataloguePath, const std::vector<TCD>& records) : path(cataloguePath)
    {
        RecordTable table;
        // Row 1 is cleared even when no records are given, so a Shelf over an empty list still has
        // a blank row 1.
        table.reset(1).ClearAll();
        for (size_t i = 0; i < records.size(); ++i)
            table.reset(int(i) + 1) = records[i];
        // The row count is one more than the records, and at least 2.
        cat.Load({.RowCount = int(std::max<size_t>(records.size(), 1)) + 1, .LastID = int(records.size())},
                 std::move(table));
        cat.SetOpen(true);
        cat.CountLent();
        // Registered last, the journal hears only the lends, returns and removals a test makes,
        // and nothing of the loading above.
        cat.AddObserver(&journal);
    }
    // The observer is removed in the body because the journal member is destroyed before cat,
    // which would otherwise keep pointing to it.
    ~Shelf() { cat.RemoveObserver(&journal); }
    // What the program does after reading the catalogue.
    void open()
    {
        // The journal reads its side file first. Reconcile then compares it with the catalogue,
        // adding loans the records show and ending those they no longer show.
        journal.Open(path);
        journal.Reconcile(cat);
    }
    const TCD& row(int k) { return *cat.Table().at(k); }
};

// Gives one line per loan: record ID, occupier as stored, ISO rent time, how the loan started and
// how it ended. The occupier is not trimmed, so "Eva " gives two blanks before the time.
std::vector<std::string> Describe(const std::vector<Loan>& loans)
{
    std::vector<std::string> out;
    for (const Loan& l : loans) {
        std::string d = std::to_string(l.RecordId) + " " + l.Occupier + " " + IsoMoment(l.RentTime);
        d += l.Start == LoanStart::Found ? " found" : " rent";
        switch (l.End) {
        case LoanEnd::Out: d += " out"; break;
        case LoanEnd::Returned: d += " returned " + IsoMoment(l.ReturnTime); break;
        case LoanEnd::Unknown: d += " back, noticed " + IsoMoment(l.ReturnTime); break;
        case LoanEnd::Removed: d += " removed " + IsoMoment(l.ReturnTime); break;
        }
        out.push_back(d);
    }
    return out;
}

}  // namespace

TEST(LoanJournal, LendReturnAndLendAgainAcrossSaves)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    {
        Shelf s(path, {Rec(1, "Alien"), Rec(2, "Brazil")});
        s.open();
        // A commit with no loan at all writes no side file.
        s.journal.Commit(path);
        EXPECT_FALSE(std::filesystem::exists(path + ".loans"));  // nothing lent: no side file

        s.now = kMonday;
        s.cat.Lend(s.row(1), "Eva", s.now);
        // Lending changes only memory; the side file appears with the next commit.
        EXPECT_FALSE(std::filesystem::exists(path + ".loans"));  // written with the catalogue only
        s.journal.Commit(path);
        ASSERT_TRUE(std::filesystem::exists(path + ".loans"));
        EXPECT_FALSE(s.journal.HasPending());
    }
    {
        // Another run: the catalogue file says Alien is out to Eva.
        Shelf s(path, {Rec(1, "Alien ", "Eva ", PackMoment(kMonday)), Rec(2, "Brazil ")});
        // Names and occupier now carry the trailing blank a catalogue file gives back, and
        // Reconcile still matches Eva's saved loan.
        s.open();
        EXPECT_FALSE(s.journal.HasPending());  // the journal agrees with the file
        s.cat.EndLoan(s.row(1), kFriday);
        // A return and a new loan at the same moment on one record make two loans, the first
        // ending when the second begins.
        s.cat.Lend(s.row(1), "Bob", kFriday);
        s.journal.Commit(path);
        EXPECT_EQ(Describe(s.journal.LoansOf(1)),
                  (std::vector<std::string>{"1 Eva 2026-12-07T10:00:00 rent returned 2026-12-11T18:30:00",
                                            "1 Bob 2026-12-11T18:30:00 rent out"}));
        EXPECT_TRUE(s.journal.LoansOf(2).empty());
        EXPECT_EQ(s.journal.AllLoans().size(), 2u);
    }
}

TEST(LoanJournal, TheCatalogueFileIsTheTruth)
{
    // t1 is the rent moment of the first lends and t2 that of later ones, both packed as the
    // catalogue stores them.
    const int32_t t1 = PackMoment({2026, 11, 2, 9, 0, 0});
    const int32_t t2 = PackMoment({2026, 11, 20, 17, 45, 10});
    struct Case {
        const char* what;
        std::vector<TCD> before;  // what the journal learnt, saved
        std::vector<TCD> file;    // what the catalogue file says now
        std::vector<std::string> loans;
    } cases[] = {
        {"lent in the file but not in the journal",
         {Rec(1, "A"), Rec(2, "B")},
         {Rec(1, "A"), Rec(2, "B", "Eva ", t1)},
         {"2 Eva  2026-11-02T09:00:00 found out"}},
        {"open in the journal, returned in the file",
         {Rec(1, "A", "Eva", t1)},
         {Rec(1, "A")},
         {"1 Eva 2026-11-02T09:00:00 found back, noticed 2026-12-11T18:30:00"}},
        {"open in the journal, its record gone",
         {Rec(1, "A"), Rec(2, "B", "Eva", t1)},
         {Rec(1, "A")},
         {"2 Eva 2026-11-02T09:00:00 found back, noticed 2026-12-11T18:30:00"}},
        {"lent again elsewhere: the old loan ends, the new one is found",
         {Rec(1, "A", "Eva", t1)},
         {Rec(1, "A", "Bob ", t2)},
         {"1 Eva 2026-11-02T09:00:00 found back, noticed 2026-12-11T18:30:00", "1 Bob  2026-11-20T17:45:10 found out"}},
        {"duplicate IDs told apart by rent time and occupier",
         {Rec(7, "A", "Eva", t1), Rec(7, "B", "Bob", t2)},
         {Rec(7, "A"), Rec(7, "B", "Bob ", t2)},
         {"7 Eva 2026-11-02T09:00:00 found back, noticed 2026-12-11T18:30:00", "7 Bob 2026-11-20T17:45:10 found out"}},
        {"a record renamed while out keeps its loan",
         {Rec(1, "A", "Eva", t1)},
         {Rec(1, "A new name ", "Eva ", t1)},
         {"1 Eva 2026-11-02T09:00:00 found out"}},
        {"a name read back with its trailing blank is the same occupier",
         {Rec(1, "A", "Eva", t1)},
         {Rec(1, "A ", "Eva ", t1)},
         {"1 Eva 2026-11-02T09:00:00 found out"}},
    };
    // Every case gets its own folder, so no case reads a journal that another case left.
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.file("films.fmd");
        {
            // This shelf never lends through the catalogue, so its loans are the ones Reconcile
            // finds in the records and saves as found.
            Shelf s(path, c.before);
            s.open();
            s.journal.Commit(path);
        }
        // The second shelf reads that journal against the later file. Each case's loans show what
        // Reconcile made of the difference, with noticed moments set by the shelf's clock,
        // kFriday.
        Shelf s(path, c.file);
        s.open();
        s.journal.Commit(path);
        EXPECT_EQ(Describe(s.journal.AllLoans()), c.loans) << c.what;
        // And it stays so: the next reading finds nothing to mend.
        Shelf again(path, c.file);
        again.open();
        EXPECT_FALSE(again.journal.HasPending()) << c.what;
    }
}

// The names of the open loans, in the journal's order.
std::vector<std::string> OpenNames(const LoanJournal& journal)
{
    // Names go through NormaliseText, which the expectations show turning "Twin B" into "Twin B ",
    // so names given with and without the trailing blank compare equal.
    std::vector<std::string> out;
    for (const Loan& l : journal.OpenLoans())
        out.push_back(NormaliseText(l.PrimaryName));
    return out;
}

TEST(LoanJournal, RecordsOfOneIdLentTogetherKeepTheirOwnLoans)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    // Both records have ID 7; only their names tell them apart.
    const std::vector<std::string> both{"Twin A ", "Twin B "}, onlyB{"Twin B "};
    {
        Shelf s(path, {Rec(7, "Twin A"), Rec(7, "Twin B")});
        s.open();
        // One rent of ID 7 lends both, to one occupier at one moment.
        s.cat.Lend(s.row(1), "Eva", kMonday);
        // Both lends have the same moment and occupier, so the two loans differ only in the record
        // name.
        s.cat.Lend(s.row(2), "Eva", kMonday);
        s.journal.Commit(path);
        // TakeEdits empties the edit list, so the next call returns only the return of Twin A.
        s.journal.TakeEdits();

        s.cat.EndLoan(s.row(1), kFriday);
        EXPECT_EQ(OpenNames(s.journal), onlyB);
        // Undone and done again, before and after a save.
        const auto edits = s.journal.TakeEdits();
        // Edits are reverted newest first and reapplied oldest first, as undo and redo would run
        // them.
        for (auto it = edits.rbegin(); it != edits.rend(); ++it)
            s.journal.Revert(*it);
        EXPECT_EQ(OpenNames(s.journal), both);
        for (const auto& e : edits)
            s.journal.Reapply(e);
        // A redo followed by a commit ends Twin A's loan again. The undo after that save, with its
        // commit, brings it back, so both directions reach the file.
        s.journal.Commit(path);
        EXPECT_EQ(OpenNames(s.journal), onlyB);
        for (auto it = edits.rbegin(); it != edits.rend(); ++it)
            s.journal.Revert(*it);
        s.journal.Commit(path);
        EXPECT_EQ(OpenNames(s.journal), both);
        for (const auto& e : edits)
            s.journal.Reapply(e);
        s.journal.Commit(path);
    }
    // Read again, the file agrees: Twin A is back, Twin B is out.
    Shelf s(path, {Rec(7, "Twin A "), Rec(7, "Twin B ", "Eva ", PackMoment(kMonday))});
    // The file read here has Twin A back and Twin B out, and finds nothing to change.
    s.open();
    EXPECT_FALSE(s.journal.HasPending());
    EXPECT_EQ(OpenNames(s.journal), onlyB);
    std::vector<std::string> returned;
    // Only ended loans of ID 7 are gathered; Twin A's must be the one returned.
    for (const Loan& l : s.journal.LoansOf(7))
        if (!l.IsOut())
            returned.push_back(NormaliseText(l.PrimaryName));
    EXPECT_EQ(returned, std::vector<std::string>{"Twin A "});
}

TEST(LoanJournal, ATwinReturnedByAnotherProgramEndsItsOwnLoan)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    const int32_t t = PackMoment(kMonday);
    {
        // Both twins are saved as found loans with one ID, one occupier and one moment.
        Shelf s(path, {Rec(7, "Twin A", "Eva", t), Rec(7, "Twin B", "Eva", t)});
        s.open();
        s.journal.Commit(path);
    }
    // The file now shows only Twin B out. The journal ends Twin A's loan and keeps Twin B's,
    // though only the names separate them.
    Shelf s(path, {Rec(7, "Twin A "), Rec(7, "Twin B ", "Eva ", t)});
    s.open();
    EXPECT_EQ(OpenNames(s.journal), std::vector<std::string>{"Twin B "});
}

TEST(LoanJournal, AJournalDeletedOrReplacedWhileOpenIsWrittenWholeAgain)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    // PathFor names the side file of a catalogue; the other tests spell it as the catalogue path
    // with ".loans" appended.
    const std::string journal = LoanJournal::PathFor(path);
    Shelf s(path, {Rec(1, "A"), Rec(2, "B"), Rec(3, "C"), Rec(4, "D")});
    s.open();
    s.cat.Lend(s.row(1), "Eva", kMonday);
    s.cat.Lend(s.row(2), "Bob", kMonday);
    s.journal.Commit(path);
    const std::string firstSave = ReadBytes(journal);

    // With the side file deleted, the next commit writes every open loan, as the reader below
    // checks.
    std::filesystem::remove(journal);
    s.cat.Lend(s.row(3), "Ann", kFriday);
    s.journal.Commit(path);
    // Every open loan is in the new file, not only the new one.
    {
        // A shelf of no records only opens the file, without Reconcile, so it sees exactly what
        // was written.
        Shelf reader(path, {});
        reader.journal.Open(path);
        EXPECT_EQ(reader.journal.OpenLoans().size(), 3u);
    }
    // A later change of a loan overwrites no other loan's row.
    s.cat.EndLoan(s.row(1), kFriday);
    // Eva's return and a new loan in one commit must each land on their own row.
    s.cat.Lend(s.row(4), "Eva", kFriday);
    s.journal.Commit(path);
    const std::vector<std::string> expected{"1 Eva 2026-12-07T10:00:00 rent returned 2026-12-11T18:30:00",
                                            "2 Bob 2026-12-07T10:00:00 rent out", "3 Ann 2026-12-11T18:30:00 rent out",
                                            "4 Eva 2026-12-11T18:30:00 rent out"};
    EXPECT_EQ(Describe(s.journal.AllLoans()), expected);

    // Replaced by an older copy (another program put it back): written again too.
    const std::string aside = dir.file("aside");
    // The older copy is written aside and then renamed over the journal, so the file is replaced
    // in one step.
    WriteBytes(aside, firstSave);
    std::filesystem::rename(aside, journal);
    s.cat.EndLoan(s.row(2), kFriday);
    s.journal.Commit(path);
    Shelf reader(path, {});
    reader.journal.Open(path);
    std::vector<std::string> now = expected;
    now[1] = "2 Bob 2026-12-07T10:00:00 rent returned 2026-12-11T18:30:00";
    // The older copy did not know loan 1 ended: it is still out there, as that file says.
    now[0] = "1 Eva 2026-12-07T10:00:00 rent out";
    EXPECT_EQ(Describe(reader.journal.AllLoans()), now);
}

TEST(LoanJournal, WhatAKilledSaveLeftIsTakenOutAtTheNextOpen)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    {
        Shelf s(path, {Rec(1, "A")});
        s.open();
        s.cat.Lend(s.row(1), "Eva", kMonday);
        s.journal.Commit(path);
    }
    // A leftover file stands at the name of SQLite's rollback journal, as a killed save could
    // leave.
    WriteBytes(path + ".loans-journal", std::string(512, '\0'));
    // Three temporary files. old and other are dated an hour back below, fresh keeps the current
    // time, and other's name lacks the form of the two before it.
    const std::string old = dir.file(".films.fmd.loans.0123456789ab.tmp");
    const std::string fresh = dir.file(".films.fmd.loans.00000000000f.tmp");  // a save running now
    const std::string other = dir.file(".films.fmd.loans.notours.tmp");
    for (const auto& f : {old, fresh, other})
        WriteBytes(f, "x");
    // The first entry leaves the access time alone through UTIME_OMIT; the second sets the
    // modification time an hour back.
    const struct timespec hourAgo[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, old.c_str(), hourAgo, 0);
    ::utimensat(AT_FDCWD, other.c_str(), hourAgo, 0);
    Shelf s(path, {Rec(1, "A ", "Eva ", PackMoment(kMonday))});
    // Opening still reads Eva's loan. Afterwards the leftover rollback file and the old temporary
    // one are gone, while the recent one and the one of another name stay.
    s.open();
    EXPECT_EQ(s.journal.OpenLoans().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(path + ".loans-journal"));
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_TRUE(std::filesystem::exists(fresh));
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST(LoanJournal, RemovingALentRecordEndsItsLoan)
{
    TempDir dir;
    Shelf s(dir.file("films.fmd"), {Rec(1, "A"), Rec(2, "B")});
    s.open();
    // The journal takes its moments from the clock, so now is set before each step.
    s.now = kMonday;
    s.cat.Lend(s.row(2), "Eva", kMonday);
    s.now = kFriday;
    s.cat.RemoveRow(2);
    EXPECT_EQ(Describe(s.journal.AllLoans()),
              std::vector<std::string>{"2 Eva 2026-12-07T10:00:00 rent removed 2026-12-11T18:30:00"});
}

TEST(LoanJournal, CloseWithoutSavingLeavesNoTrace)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    Shelf s(path, {Rec(1, "A"), Rec(2, "B", "Eva", PackMoment(kMonday))});
    s.open();
    s.journal.Commit(path);
    const std::string saved = ReadBytes(path + ".loans");
    s.cat.Lend(s.row(1), "Bob", kFriday);
    s.cat.EndLoan(s.row(2), kFriday);
    // Closing drops the pending lend and return without writing them.
    s.journal.Close();
    EXPECT_EQ(ReadBytes(path + ".loans"), saved);
    Shelf again(path, {Rec(1, "A"), Rec(2, "B", "Eva", PackMoment(kMonday))});
    again.open();
    // A new reading finds only Eva's loan, still out; Bob's lend never reached the file.
    EXPECT_EQ(Describe(again.journal.AllLoans()), std::vector<std::string>{"2 Eva 2026-12-07T10:00:00 found out"});
}

TEST(LoanJournal, DamagedOrForeignJournalIsReportedAndNeverWritten)
{
    TempDir dir;
    {
        // A database with a loans table but a foreign application id.
        SqliteDatabase other(dir.file("foreign"), SqliteDatabase::Mode::Create);
        other.exec("CREATE TABLE loans (x); PRAGMA application_id = 42;");
    }
    {
        // A database whose application id and user version the journal treats as belonging to
        // another version, as the reason below expects.
        SqliteDatabase newer(dir.file("newer"), SqliteDatabase::Mode::Create);
        newer.exec("PRAGMA application_id = 1399540842; PRAGMA user_version = 9; CREATE TABLE loans (x);");
    }
    std::string valid;
    {
        Shelf s(dir.file("valid.fmd"), {Rec(1, "A", "Eva", PackMoment(kMonday))});
        s.open();
        s.journal.Commit(dir.file("valid.fmd"));
        valid = ReadBytes(dir.file("valid.fmd.loans"));
    }
    // Half of a valid journal.
    std::string truncated = valid.substr(0, valid.size() / 2);
    std::string scribbled = valid;
    // Every seventh byte from offset 100 on is flipped. This leaves SQLite's 100-byte header
    // intact, so the damage shows only in the pages.
    for (size_t i = 100; i < scribbled.size(); i += 7)
        scribbled[i] = char(scribbled[i] ^ 0x5A);
    // An empty reason accepts any message, since finding an empty string always succeeds at
    // position 0.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"not a database", "these are not the loans you are looking for", "file is not a database"},
        {"a foreign database", ReadBytes(dir.file("foreign")), "it is not a loan journal of Skelvora"},
        {"a newer version's", ReadBytes(dir.file("newer")), "another version of Skelvora"},
        {"cut in half", truncated, ""},
        {"scribbled over", scribbled, ""},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("films.fmd");
        WriteBytes(path + ".loans", c.bytes);
        Shelf s(path, {Rec(1, "A"), Rec(2, "B", "Eva", PackMoment(kMonday))});
        try {
            // Opening or reading all loans must throw. A run that does not is a failure, reported
            // apart when the journal even calls itself Ready.
            s.open();
            // A damaged page may only show once it is read: reading all must fail then.
            s.journal.AllLoans();
            if (std::string(c.reason).empty() && s.journal.status() == LoanJournal::Status::Ready) {
                ADD_FAILURE() << c.what << ": read without a word";
                continue;
            }
            ADD_FAILURE() << c.what;
        } catch (const JournalError& e) {
            // The message names the side file and, where the case gives one, the reason.
            EXPECT_NE(std::string(e.what()).find(path + ".loans"), std::string::npos) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
        }
        // Commit runs outside the try, so with the journal unusable it must neither throw nor
        // touch the file.
        s.cat.Lend(s.row(1), "Bob", kFriday);
        s.journal.Commit(path);
        EXPECT_EQ(ReadBytes(path + ".loans"), c.bytes) << c.what;
    }
    // Not a file at all: refused before SQLite would wait on it.
    const std::string path = dir.file("pipe.fmd");
    // A named pipe stands at the side file's name.
    ASSERT_EQ(mkfifo((path + ".loans").c_str(), 0600), 0);
    Shelf s(path, {Rec(1, "A")});
    EXPECT_THROW(s.open(), JournalError);
    EXPECT_EQ(s.journal.status(), LoanJournal::Status::Off);
}

TEST(LoanJournal, AFailedWriteKeepsWhatWasToBeWritten)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    Shelf s(path, {Rec(1, "A"), Rec(2, "B")});
    s.open();
    s.cat.Lend(s.row(1), "Eva", kMonday);
    s.journal.Commit(path);
    s.cat.Lend(s.row(2), "Bob", kFriday);
    // The pending changes are copied before the failing commit, to compare after it.
    const auto pending = s.journal.Pending();
    // SQLite cannot make its rollback journal where a folder stands.
    std::filesystem::create_directory(path + ".loans-journal");
    // The throwing commit must leave the pending changes as they were, so a later save still has
    // them.
    EXPECT_THROW(s.journal.Commit(path), JournalError);
    EXPECT_EQ(s.journal.Pending(), pending);
    std::filesystem::remove(path + ".loans-journal");
    s.journal.Commit(path);
    EXPECT_FALSE(s.journal.HasPending());
    EXPECT_EQ(s.journal.AllLoans().size(), 2u);

    // A new journal written whole that cannot take its place (a folder
    // stands there) leaves the return pending too, for the next save.
    s.cat.EndLoan(s.row(1), kFriday);
    const auto ended = s.journal.Pending();
    const std::string copy = dir.file("copy.fmd");
    // A non-empty folder at the copy's side file name means the newly written journal cannot be
    // moved there.
    std::filesystem::create_directories(copy + ".loans/in the way");
    EXPECT_THROW(s.journal.Commit(copy), JournalError);
    EXPECT_EQ(s.journal.Pending(), ended);
    std::filesystem::remove_all(copy + ".loans");
    // Once the folder is cleared, committing to the copy writes the whole journal there, Eva's
    // return included.
    s.journal.Commit(copy);
    EXPECT_FALSE(s.journal.HasPending());
    // A fresh journal opened on the copy sees two loans, only Bob's still out.
    LoanJournal reread([] { return kFriday; });
    reread.Open(copy);
    EXPECT_EQ(reread.AllLoans().size(), 2u);
    ASSERT_EQ(reread.OpenLoans().size(), 1u);
    EXPECT_EQ(reread.OpenLoans()[0].Occupier, "Bob");
}

TEST(LoanJournal, SaveAsCarriesTheJournalAndNewLeavesNoneOfAnotherCatalogue)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    Shelf s(path, {Rec(1, "A"), Rec(2, "B")});
    s.open();
    s.cat.Lend(s.row(1), "Eva", kMonday);
    s.journal.Commit(path);
    const std::string saved = ReadBytes(path + ".loans");
    s.cat.Lend(s.row(2), "Bob", kFriday);
    // Committing to another catalogue path writes the journal there and leaves the old side file
    // alone.
    s.journal.Commit(dir.file("copy.fmd"));
    EXPECT_EQ(ReadBytes(path + ".loans"), saved);  // the old catalogue's journal as it was
    LoanJournal copy([] { return kFriday; });
    copy.Open(dir.file("copy.fmd"));
    EXPECT_EQ(copy.OpenLoans().size(), 2u);
    // The journal now belongs to the copy.
    EXPECT_EQ(s.journal.path(), dir.file("copy.fmd.loans"));

    // New over a catalogue: its old journal goes with the first save.
    Shelf fresh(path, {});
    // StartNew points an empty journal at the catalogue's path. With no loans, the first commit
    // deletes the old side file.
    fresh.journal.StartNew(path);
    fresh.journal.Commit(path);
    EXPECT_FALSE(std::filesystem::exists(path + ".loans"));
}

// A save loop killed at random moments: the journal is always a whole one,
// the one before the last save or the one after it.
TEST(LoanJournal, KilledSavesLeaveTheOldOrTheNewJournal)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    // A fixed seed gives the same kill moments on every run.
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        // The side file is removed each round, so any file found afterwards was written by this
        // round's child.
        std::filesystem::remove(path + ".loans");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child saves forever and ends only by SIGKILL, so it never returns into the test
        // framework.
        if (child == 0) {
            // Every save adds one returned loan and one open one.
            Shelf s(path, {Rec(1, "A")});
            s.journal.StartNew(path);
            for (int i = 0;; ++i) {
                s.cat.Lend(s.row(1), "Occupier " + std::to_string(i), kMonday);
                s.journal.Commit(path);
                // Each return is saved by the next iteration's commit, together with the next
                // loan.
                s.cat.EndLoan(s.row(1), kFriday);
            }
        }
        // The parent waits 2 to 62 milliseconds before killing the child.
        usleep(2000 + rng() % 60000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (!std::filesystem::exists(path + ".loans"))
            continue;  // killed before the first save
        LoanJournal j([] { return kFriday; });
        ASSERT_NO_THROW(j.Open(path)) << "round " << round;
        const auto loans = j.AllLoans();
        ASSERT_FALSE(loans.empty());
        // Loans 0..n-2 returned, the last one out: no save was half done.
        for (size_t i = 0; i < loans.size(); ++i) {
            EXPECT_EQ(loans[i].Occupier, "Occupier " + std::to_string(i));
            EXPECT_EQ(loans[i].IsOut(), i + 1 == loans.size()) << "round " << round << " loan " << i;
        }
    }
}

TEST(LoanJournal, MomentsInTheFileAreIsoTexts)
{
    struct Case {
        int32_t packed;
        const char* moment;
        const char* date;
    } cases[] = {
        {PackMoment({2003, 3, 15, 9, 41, 30}), "2003-03-15T09:41:30", "2003-03-15"},
        {PackMoment({2044, 1, 1, 0, 0, 0}), "2044-01-01T00:00:00", "2044-01-01"},
        {0, "", ""},
        {1, "", ""},  // no valid moment
    };
    // Valid moments give their ISO text and date and parse back to the same packed value. The two
    // invalid ones give empty texts and are not parsed.
    for (const auto& c : cases) {
        EXPECT_EQ(IsoMoment(c.packed), c.moment);
        EXPECT_EQ(IsoDate(c.packed), c.date);
        if (*c.moment) {
            EXPECT_EQ(PackedFromIso(c.moment), c.packed);
        }
    }
    // A date alone parses to midnight of that day.
    EXPECT_EQ(PackedFromIso("2026-12-03"), PackMoment({2026, 12, 3, 0, 0, 0}));
    // Each bad text parses to 0: empty, month 13, 30 February, hour 25, a letter in the year, and
    // slashes as separators.
    for (const char* bad : {"", "2026-13-01", "2026-02-30", "2026-12-03T25:00:00", "x026-12-03", "2026/12/03"})
        EXPECT_EQ(PackedFromIso(bad), 0) << bad;
}

TEST(SqliteDatabase, AMovedDatabaseStillNamesItsFile)
{
    TempDir dir;
    const std::string path = dir.file("borrowers.db");
    std::optional<SqliteDatabase> held;
    {
        // The third argument is the name that error messages give the file, in place of the loan
        // journal.
        SqliteDatabase db(path, SqliteDatabase::Mode::Create, "the borrower details");
        // The database is moved into the optional and the original goes out of scope, so only the
        // moved-to object remains.
        held.emplace(std::move(db));
    }
    try {
        held->exec("SELECT * FROM no_such_table");
        ADD_FAILURE() << "a statement on no table ran";
    } catch (const JournalError& e) {
        // rfind at position 0 checks that the message starts with the name, the path and a colon.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot use the borrower details " + path + ": ", 0), 0u) << e.what();
    }
}

// The loan history's pages hold what the journal holds, saved or not, in
// the order and with the filter asked for, across page boundaries.
TEST(LoanPages, ReadWhatTheJournalHoldsAPageAtATime)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    std::vector<TCD> records;
    // Odd IDs get "title" and even ones "Title", so orders and filters meet names that differ in
    // case.
    for (int i = 1; i <= 350; ++i)
        records.push_back(Rec(i, (i % 2 ? "title " : "Title ") + std::to_string(i)));
    Shelf s(path, records);
    s.open();
    // 350 loans ended and 350 out, over many days, to seven borrowers.
    auto moment = [](int i) { return Moment{2020 + i / 300, 1 + i / 30 % 12, 1 + i % 28, i % 24, 0, 0}; };
    for (int round = 0; round < 2; ++round)
        for (int k = 1; k <= 350; ++k) {
            s.now = moment(round * 350 + k);
            // Occupiers run O0 to O6 by k mod 7, every third one with a trailing blank. Four
            // records in five get a due date in January 2027, and the rest none.
            s.cat.Lend(s.row(k), "O" + std::to_string(k % 7) + (k % 3 ? "" : " "), s.now,
                       k % 5 ? PackMoment({2027, 1, 1 + k % 28, 0, 0, 0}) : 0);
            // Only the first round's loans are returned, three steps after they began; the second
            // round's stay out.
            if (round == 0)
                s.cat.EndLoan(s.row(k), moment(round * 350 + k + 3));
        }
    s.journal.Commit(path);
    // Not saved yet: a loan ended, one new, and a saved one an undo takes out.
    s.journal.TakeEdits();
    // Before the commit below, record 10 goes back, and record 11 goes back and out again to
    // Newcomer.
    s.cat.EndLoan(s.row(10), moment(900));
    s.cat.EndLoan(s.row(11), moment(901));
    s.cat.Lend(s.row(11), "Newcomer", moment(902));
    s.cat.Lend(s.row(12), "X", moment(903));  // lent twice: refused, the record is out
    s.cat.EndLoan(s.row(13), moment(904));
    s.journal.Commit(path);
    s.journal.TakeEdits();
    s.cat.Lend(s.row(13), "Ann", moment(905));
    for (const auto& edit : s.journal.TakeEdits())
        s.journal.Revert(edit);  // Ann's loan, never saved, simply goes
    s.cat.EndLoan(s.row(13), moment(906));
    s.journal.TakeEdits();
    // Zed's loan is taken as its own edit list, committed, then reverted, so the reverted loan
    // already has a saved row.
    s.cat.Lend(s.row(13), "Zed", moment(906));
    const auto zed = s.journal.TakeEdits();
    s.journal.Commit(path);
    for (const auto& edit : zed)
        s.journal.Revert(edit);  // Zed's loan is saved: it is taken out with the next save
    // At least one entry must be marked deleted while holding a saved key. The page reads below
    // therefore have to leave out a saved row that the next commit removes.
    ASSERT_TRUE(std::any_of(s.journal.Entries().begin(), s.journal.Entries().end(),
                            [](const LoanJournal::Entry& e) { return e.deleted && e.loan.Key != 0; }));
    const std::vector<Loan> all = s.journal.AllLoans();
    // There are more loans than two pages hold, so every full read crosses page boundaries.
    ASSERT_GT(all.size(), size_t(2 * LoanPages::kPageRows));

    LoanPages pages(s.journal, {2027, 2, 1, 0, 0, 0});
    ASSERT_EQ(pages.Count(), int(all.size()));
    // The figures summed up by SQL are those of the loans in memory.
    for (const Moment today : {Moment{2027, 2, 1, 0, 0, 0}, Moment{2020, 9, 15, 0, 0, 0}}) {
        // Totals from the SQL side and TotalsOf over the loans in memory must agree. This is
        // checked for a today after every loan and for one in September 2020, amid them.
        const LoanTotals sql = LoanPages(s.journal, today).Totals(), memory = TotalsOf(all, today);
        EXPECT_EQ(sql.Loans, memory.Loans);
        EXPECT_EQ(sql.ByRecord, memory.ByRecord);
        EXPECT_EQ(sql.ByOccupier, memory.ByOccupier);
        EXPECT_EQ(sql.PerMonth, memory.PerMonth);
        EXPECT_EQ(std::tuple(sql.Finished, sql.FinishedDays, sql.LongestDays),
                  std::tuple(memory.Finished, memory.FinishedDays, memory.LongestDays));
        EXPECT_GT(memory.Finished, 0);
    }
    auto read = [&] {
        // Reads every row through At, in the current order and filter.
        std::vector<Loan> out;
        for (int r = 0; r < pages.Count(); ++r)
            out.push_back(*pages.At(r));
        // One past the end gives null, not a loan.
        EXPECT_EQ(pages.At(pages.Count()), nullptr);
        return out;
    };
    auto same = [](std::vector<Loan> a, std::vector<Loan> b) {
        // Loans are compared as multisets by record ID, rent time, occupier, end state and due
        // date, with both sides sorted first.
        auto key = [](const Loan& l) { return std::tuple(l.RecordId, l.RentTime, l.Occupier, l.End, l.DueDate); };
        auto less = [&](const Loan& x, const Loan& y) { return key(x) < key(y); };
        std::sort(a.begin(), a.end(), less);
        std::sort(b.begin(), b.end(), less);
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](auto& x, auto& y) { return key(x) == key(y); });
    };
    // Every order holds every loan once, in its order.
    using C = LoanPages::Column;
    // Each order comes with a key that must not decrease along the rows. Occupiers are lowered in
    // case, a missing due date becomes "9999" after all dates, and record IDs are zero-padded to
    // ten digits so text order is number order.
    const std::pair<C, std::function<std::string(const Loan&)>> orders[] = {
        {C::Lent, [](const Loan& l) { return IsoMoment(l.RentTime); }},
        {C::Occupier,
         [](const Loan& l) {
             std::string o = l.Occupier;
             std::transform(o.begin(), o.end(), o.begin(), ::tolower);
             return o;
         }},
        {C::DueBack, [](const Loan& l) { return l.DueDate ? IsoDate(l.DueDate) : std::string("9999"); }},
        {C::RecordId,
         [](const Loan& l) {
             char b[16];
             std::snprintf(b, sizeof b, "%010d", l.RecordId);
             return std::string(b);
         }},
    };
    for (const auto& [column, key] : orders)
        for (bool descending : {false, true}) {
            // Both directions of every order must show each loan exactly once with the key
            // monotone; equal keys may come in any order.
            pages.Order(column, descending);
            const std::vector<Loan> shown = read();
            EXPECT_TRUE(same(shown, all)) << int(column);
            for (size_t i = 1; i < shown.size(); ++i) {
                const bool ordered =
                    descending ? key(shown[i - 1]) >= key(shown[i]) : key(shown[i - 1]) <= key(shown[i]);
                ASSERT_TRUE(ordered) << int(column) << " at " << i;
            }
        }
    // Filters: a borrower (with or without the blank a file gives), the state, a test of the names.
    auto only = [&](auto keep) {
        std::vector<Loan> out;
        std::copy_if(all.begin(), all.end(), std::back_inserter(out), keep);
        return out;
    };
    pages.OnlyOccupier("O3");
    EXPECT_TRUE(same(read(), only([](const Loan& l) { return l.Occupier == "O3" || l.Occupier == "O3 "; })));
    // The occupier filter is cleared so the state filter below stands alone.
    pages.OnlyOccupier(std::nullopt);
    pages.Only(LoanPages::State::Out);
    EXPECT_TRUE(same(read(), only([](const Loan& l) { return l.IsOut(); })));
    pages.Only(LoanPages::State::Ended);
    // The byte test is combined with the Ended state still set, so only returned loans whose name
    // or occupier contains "33" remain.
    pages.Filter([](std::string_view bytes) { return bytes.find("33") != std::string_view::npos; });
    EXPECT_TRUE(same(read(), only([](const Loan& l) {
                         return !l.IsOut() && (l.PrimaryName.find("33") != std::string::npos ||
                                               l.Occupier.find("33") != std::string::npos);
                     })));
    // At least one loan passes, so the comparison above is not between two empty lists.
    EXPECT_GT(pages.Count(), 0);
}
