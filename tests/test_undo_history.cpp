// Undo and redo without any window: every operation of the catalogue and the
// loan journal's edits go back exactly, byte for byte, and come again.
#include "catalogue.h"
#include "catalogue_file.h"
#include "loan_journal.h"
#include "test_support.h"
#include "undo_history.h"

#include <gtest/gtest.h>
#include <random>

using namespace skelvora;
using testsupport::TempDir;

namespace {

// A catalogue of a few records, two of them lent, with its journal saved
// once and the history listening, as the program has them.
struct Desk {
    Moment now{2026, 12, 1, 9, 0, 0};
    Catalogue cat;
    LoanJournal journal{[this] { return now; }};
    CoverStore covers;
    UndoHistory history{cat, journal, covers};
    std::string path;

    explicit Desk(const std::string& cataloguePath) : path(cataloguePath)
    {
        cat.AddObserver(&journal);
        const char* names[] = {"Blue Harbour", "Night Train", "Ashes", "Zebra Crossing", "Marble"};
        RecordTable table;
        table.reset(0).PrimaryName = "Primary name ";
        for (int k = 1; k <= 5; ++k) {
            TCD& r = table.reset(k);
            r.ID = k;
            r.PrimaryName = names[k - 1];
            r.SecondaryName = k % 2 ? "Original" : "";
            r.MediaType = k % 4;
        }
        cat.Load({.RowCount = 6, .LastID = 5}, std::move(table));
        cat.SetOpen(true);
        cat.SetDatabasePath(path);
        journal.StartNew(path);
        journal.Reconcile(cat);
        cat.Lend(*cat.Table().at(2), "Ann", now);
        cat.Lend(*cat.Table().at(4), "Bob", now);
        journal.Commit(path);
        journal.TakeEdits();
    }
    ~Desk() { cat.RemoveObserver(&journal); }

    // The file's bytes and the journal's memory: what undo must give back.
    struct State {
        std::string bytes;
        int lentCount;
        std::vector<LoanJournal::Entry> entries;
        bool operator==(const State&) const = default;
    };
    State state()
    {
        return {EncodeCatalogue(cat.Header(), "Primary name ", "Secondary name ", cat.Table()), cat.LentCount(),
                journal.Entries()};
    }

    // One random command, as the windows run it: one step each.
    void randomCommand(std::mt19937& rng)
    {
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        now.Minute = (now.Minute + 7) % 60;
        const int rows = cat.RecordCount();
        const TCD& any = *cat.Table().at(1 + pick(rows));
        switch (pick(8)) {
        case 0: {
            UndoHistory::Step step(history, "Add record");
            cat.AddRecord("New " + std::to_string(rng() % 100), "", pick(5));
            break;
        }
        case 1: {
            UndoHistory::Step step(history, "Edit record");
            cat.EditRecord(any, any.PrimaryName + "!", "Edited", pick(5));
            break;
        }
        case 2: {
            UndoHistory::Step step(history, "Remove record");
            cat.RemoveRow(1 + pick(rows));
            break;
        }
        case 3: {
            UndoHistory::Step step(history, "Sort");
            const SortKey keys[] = {SortKey::PrimaryName, SortKey::SecondaryName, SortKey::ID, SortKey::Occupier,
                                    SortKey::RentTime};
            cat.Sort(keys[pick(5)], pick(2) == 1);
            break;
        }
        case 4: {
            UndoHistory::Step step(history, "Rent");
            cat.Lend(any, pick(2) ? "Cecil" : "Dora", now, pick(2) ? PackMoment(Moment{2026, 12, 24, 0, 0, 0}) : 0);
            break;
        }
        case 5: {
            UndoHistory::Step step(history, "Return");
            cat.EndLoan(any, now);
            break;
        }
        case 6: {
            UndoHistory::Step step(history, "Colour change");
            cat.SetColors(int32_t(rng() & 0xFFFFFF), int32_t(rng() & 0xFFFFFF));
            break;
        }
        case 7: {
            UndoHistory::Step step(history, "Import");
            for (int i = 0, n = 1 + pick(3); i < n; ++i)
                cat.AddRecord("Imported " + std::to_string(i), "CSV", 2);
            break;
        }
        }
    }
};

TEST(UndoHistory, RandomCommandsUndoToTheStartAndRedoToTheEndByteForByte)
{
    for (unsigned seed : {1u, 2u, 3u, 17u, 99u, 2026u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir dir;
        Desk desk(dir.file("films.fmd"));
        std::mt19937 rng(seed);
        const Desk::State start = desk.state();
        for (int i = 0; i < 60; ++i)
            desk.randomCommand(rng);
        const Desk::State end = desk.state();
        ASSERT_NE(end, start);
        int undone = 0;
        while (desk.history.CanUndo()) {
            desk.cat.MarkSaved();
            desk.history.Undo();
            EXPECT_TRUE(desk.cat.Modified());
            ++undone;
        }
        EXPECT_GT(undone, 30);
        EXPECT_EQ(desk.state(), start);
        EXPECT_EQ(desk.cat.CountLentRecords(), desk.cat.LentCount());
        while (desk.history.CanRedo())
            desk.history.Redo();
        EXPECT_EQ(desk.state(), end);
    }
}

TEST(UndoHistory, NamesTheStepsAndForgetsRedoOnANewCommand)
{
    TempDir dir;
    Desk desk(dir.file("films.fmd"));
    EXPECT_FALSE(desk.history.CanUndo());
    {
        UndoHistory::Step step(desk.history, "Remove record");
        desk.cat.RemoveRow(3);
    }
    {
        // A sort that moves nothing is no step.
        UndoHistory::Step step(desk.history, "Sort by ID");
        desk.cat.Sort(SortKey::ID);
    }
    EXPECT_EQ(desk.history.UndoText(), "Remove record");
    desk.history.Undo();
    EXPECT_EQ(desk.cat.Table().at(3)->PrimaryName, "Ashes");
    EXPECT_EQ(desk.history.RedoText(), "Remove record");
    {
        UndoHistory::Step outer(desk.history, "Import");
        UndoHistory::Step inner(desk.history, "Add record");
        desk.cat.AddRecord("One", "", 0);
    }
    EXPECT_EQ(desk.history.UndoText(), "Import");
    EXPECT_FALSE(desk.history.CanRedo());
    desk.history.Clear();
    EXPECT_FALSE(desk.history.CanUndo());
}

TEST(UndoHistory, UndoingARentAcrossASaveTakesTheLoanOutOfTheFile)
{
    TempDir dir;
    Desk desk(dir.file("films.fmd"));
    {
        UndoHistory::Step step(desk.history, "Rent");
        desk.cat.Lend(*desk.cat.Table().at(1), "Cecil", desk.now);
    }
    desk.journal.Commit(desk.path);
    ASSERT_EQ(desk.journal.LoansOf(1).size(), 1u);
    desk.history.Undo();
    desk.journal.Commit(desk.path);
    EXPECT_TRUE(desk.journal.LoansOf(1).empty());
    EXPECT_FALSE(IsLent(*desk.cat.Table().at(1)));
    // Redone after that save, the loan is written again.
    desk.history.Redo();
    desk.journal.Commit(desk.path);
    LoanJournal reread([] { return Moment{}; });
    reread.Open(desk.path);
    ASSERT_EQ(reread.LoansOf(1).size(), 1u);
    EXPECT_EQ(reread.LoansOf(1)[0].Occupier, "Cecil");
}

TEST(UndoHistory, RedoingARemovalOfALentRecordEndsItsLoanOnlyOnce)
{
    TempDir dir;
    Desk desk(dir.file("films.fmd"));
    {
        UndoHistory::Step step(desk.history, "Remove record");
        desk.cat.RemoveRow(2);  // Ann's
    }
    const auto removed = desk.journal.Entries();
    desk.history.Undo();
    desk.history.Redo();
    EXPECT_EQ(desk.journal.Entries(), removed);
    desk.journal.Commit(desk.path);
    const auto loans = desk.journal.LoansOf(2);
    ASSERT_EQ(loans.size(), 1u);
    EXPECT_EQ(loans[0].End, LoanEnd::Removed);
}

TEST(UndoHistory, AChangeOutsideAnyCommandClearsTheHistory)
{
    TempDir dir;
    Desk desk(dir.file("films.fmd"));
    {
        UndoHistory::Step step(desk.history, "Edit record");
        desk.cat.EditRecord(*desk.cat.Table().at(1), "Changed", "", 0);
    }
    ASSERT_TRUE(desk.history.CanUndo());
    desk.cat.RemoveRow(1);
    EXPECT_FALSE(desk.history.CanUndo());
}

TEST(UndoHistory, KeepsTheNewestHundredSteps)
{
    TempDir dir;
    Desk desk(dir.file("films.fmd"));
    for (int i = 0; i < 130; ++i) {
        UndoHistory::Step step(desk.history, "Edit " + std::to_string(i));
        desk.cat.EditRecord(*desk.cat.Table().at(1), "Name " + std::to_string(i), "", 0);
    }
    int undone = 0;
    while (desk.history.CanUndo()) {
        desk.history.Undo();
        ++undone;
    }
    EXPECT_EQ(undone, int(UndoHistory::kLimit));
    EXPECT_EQ(desk.cat.Table().at(1)->PrimaryName, "Name 29");
}

TEST(UndoHistory, AReplacedCatalogueComesBackWithItsJournal)
{
    TempDir dir;
    Desk desk(dir.file("films.fmd"));
    const Desk::State before = desk.state();
    RecordTable other;
    other.reset(0).PrimaryName = "Primary name ";
    TCD& only = other.reset(1);
    only.ID = 9;
    only.PrimaryName = "Restored";
    only.Occupier = only.LastOccupier = "Eve";
    only.RentTime = PackMoment(desk.now);
    CatalogueHeader header = desk.cat.Header();
    header.RowCount = 2;
    header.LastID = 9;
    {
        UndoHistory::Step step(desk.history, "Restore");
        desk.history.ReplaceContents(header, std::move(other), [&] {
            desk.journal.ReadFrom(dir.file("none.loans"));
            desk.journal.Reconcile(desk.cat);
        });
    }
    EXPECT_EQ(desk.cat.RecordCount(), 1);
    EXPECT_EQ(desk.cat.LentCount(), 1);
    const Desk::State restored = desk.state();
    ASSERT_EQ(desk.journal.OpenLoans().size(), 1u);
    EXPECT_EQ(desk.journal.OpenLoans()[0].Occupier, "Eve");
    desk.history.Undo();
    EXPECT_EQ(desk.state(), before);
    EXPECT_EQ(desk.journal.OpenLoans().size(), 2u);
    desk.history.Redo();
    EXPECT_EQ(desk.state(), restored);
}

TEST(UndoHistory, ASaveEndsTheUndoOfARestoreAndOfWhatCameBefore)
{
    TempDir dir;
    Desk desk(dir.file("films.fmd"));
    auto edit = [&](const std::string& name) {
        UndoHistory::Step step(desk.history, "Edit Record");
        desk.cat.EditRecord(*desk.cat.Table().at(1), name, "", 0);
    };
    edit("Before");
    {
        UndoHistory::Step step(desk.history, "Restore from Backup");
        RecordTable table;
        table.reset(1).PrimaryName = "Restored";
        CatalogueHeader header = desk.cat.Header();
        header.RowCount = 2;
        desk.history.ReplaceContents(header, std::move(table), [] {});
    }
    edit("After");
    desk.history.Saved();
    EXPECT_EQ(desk.history.UndoText(), "Edit Record");
    desk.history.Undo();
    EXPECT_FALSE(desk.history.CanUndo());
    EXPECT_EQ(desk.cat.Table().at(1)->PrimaryName, "Restored");
    // Without a restore, a save keeps every step.
    edit("Again");
    desk.history.Saved();
    EXPECT_TRUE(desk.history.CanUndo());
    EXPECT_FALSE(desk.history.CanRedo());
}

}  // namespace
