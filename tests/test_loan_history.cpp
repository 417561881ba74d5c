// The loan journal as a user meets it: lending over several runs of the
// program, the History tab, the loan history window and the lending figures.
#include "app_fixture.h"
#include "backups.h"
#include "catalogue_file.h"
#include "lending_figures.h"
#include "loan_history.h"
#include "main_window.h"
#include "properties_window.h"
#include "record_info_window.h"
#include "rent_dialog.h"
#include "return_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace skelvora;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Each test starts from the same folder: an occupier list, a catalogue of three films and settings
// that name it as the last one used, so start() comes up with films.fmd and its journal. Grid rows
// 1 to 3 hold IDs 1 to 3, and the helpers' row arguments rely on that.
class LoanHistory : public AppFixture {
protected:
    void SetUp() override
    {
        WriteBytes(file("database.ocp"), "Bob\r\nEva\r\n");
        writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien", .SecondaryName = "Vetrelec"},
                                     TCD{.ID = 2, .PrimaryName = "Brazil"}, TCD{.ID = 3, .PrimaryName = "Casablanca"}});
        Settings s;
        s.AutoOpen = true;
        s.LastUsed = file("films.fmd");
        writeSettings(s);
    }
    // Ends this run of the program, as Exit does, and starts the next one.
    void restart()
    {
        main().close();
        // The application object is destroyed, not only hidden, so the next start() reads the
        // catalogue and its journal from disk as a new run would.
        app.reset();
        QApplication::processEvents();
        start();
    }
    // Lends the record in the given grid row to the occupier through the rent dialog, at whatever
    // clock.moment holds at the call.
    void rent(int row, const QString& occupier)
    {
        activateMain();
        select(row);
        main().Rent1->trigger();
        // The name is typed into the combo box's edit text, so occupiers outside the list, such as
        // Ann or bob, are lent to as well.
        app->Form3->ComboBox1->setEditText(occupier);
        app->Form3->btnOKf3->click();
    }
    void giveBack(int row)
    {
        activateMain();
        select(row);
        // The Yes is queued before the trigger because the return asks its question during the
        // trigger call, and the dialogs helper answers from this queue.
        dialogs.answers.push_back(MsgAnswer::Yes);
        main().Revert1->trigger();
    }
    void save() { main().Save1->trigger(); }
    // Reads the four cells of a History tab row: occupier, lent, returned and the days counted, in
    // the order the first test expects them.
    QStringList historyRow(int row) const
    {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << app->Form11->HistoryGrid->item(row, c)->text();
        return cells;
    }
};

TEST_F(LoanHistory, LendReturnAndLendAgainOverSeveralRuns)
{
    start();
    clock.moment = {2026, 11, 2, 9, 0, 0};
    rent(1, "Eva");
    save();
    restart();
    clock.moment = {2026, 11, 20, 17, 45, 10};
    giveBack(1);
    save();
    restart();
    clock.moment = {2026, 12, 1, 10, 0, 0};
    rent(1, "Bob");
    save();
    restart();
    clock.moment = {2026, 12, 11, 14, 5, 6};

    activateMain();
    select(1);
    main().Recordinformation1->trigger();
    TForm11& w = *app->Form11;
    ASSERT_EQ(w.PageControl1->count(), 2);
    EXPECT_EQ(w.PageControl1->tabText(0), "General");
    EXPECT_EQ(w.PageControl1->tabText(1), "History");
    ASSERT_EQ(w.HistoryGrid->rowCount(), 2);
    // Days are whole days: Eva from 2 to 20 November gives 18. Bob's open loan counts to the
    // clock, 11 December 14:05:06, so 1 to 11 December gives 10.
    EXPECT_EQ(historyRow(0), QStringList({"Eva", "2. November 2026, 9:00:00", "20. November 2026, 17:45:10", "18"}));
    EXPECT_EQ(historyRow(1), QStringList({"Bob", "1. December 2026, 10:00:00", "still out", "10"}));
    EXPECT_EQ(w.Label15->text(), "Bob ");  // the General tab is as it was

    activateMain();
    main().LoanHistory1->trigger();
    LoanHistoryWindow& h = *app->LoanHistory;
    ASSERT_TRUE(h.isVisible());
    EXPECT_EQ(h.windowTitle(), "Loan history");
    // Eva's loan, the earlier one, is row 0 of the loan history window.
    ASSERT_EQ(h.ShownRows(), 2);
    EXPECT_EQ(h.LoanAt(0)->Occupier, "Eva");
    EXPECT_EQ(h.CountLabel->text(), "2 loans");
}

TEST_F(LoanHistory, TheHistoryWindowFiltersSortsAndFindsTheRecord)
{
    start();
    clock.moment = {2026, 10, 1, 8, 0, 0};
    rent(1, "Eva");
    rent(2, "bob");
    giveBack(1);
    clock.moment = {2026, 10, 5, 8, 0, 0};
    // The journal now holds Eva (Alien, returned), bob (Brazil), Bob (Alien) and Ann (Casablanca),
    // the last three still out.
    rent(1, "Bob");
    rent(3, "Ann");

    activateMain();
    main().LoanHistory1->trigger();
    LoanHistoryWindow& h = *app->LoanHistory;
    EXPECT_EQ(h.ShownRows(), 4);  // not saved yet, shown all the same
    // Occupier or title, without regard to case.
    h.FilterEdit->setText("BOB");
    // "BOB" matches both bob and Bob, and the label counts the shown loans against all of them.
    EXPECT_EQ(h.ShownRows(), 2);
    EXPECT_EQ(h.CountLabel->text(), "2 of 4 loans");
    h.FilterEdit->setText("casa");
    // "casa" matches no occupier, only the title Casablanca, which is lent to Ann.
    ASSERT_EQ(h.ShownRows(), 1);
    EXPECT_EQ(h.LoanAt(0)->Occupier, "Ann");
    h.FilterEdit->clear();
    h.StateBox->setCurrentIndex(2);  // returned
    // Index 2 of the state box keeps only returned loans, index 1 only those out, and index 0 all
    // of them.
    ASSERT_EQ(h.ShownRows(), 1);
    EXPECT_EQ(h.LoanAt(0)->Occupier, "Eva");
    h.StateBox->setCurrentIndex(1);  // still out
    EXPECT_EQ(h.ShownRows(), 3);
    h.StateBox->setCurrentIndex(0);

    // A click on a header sorts by that column.
    h.Table->sortByColumn(2, Qt::AscendingOrder);  // occupier
    QStringList occupiers;
    for (int r = 0; r < h.ShownRows(); ++r)
        occupiers << QString::fromStdString(h.LoanAt(r)->Occupier);
    // bob and Bob are equal when case is ignored; the expectation puts bob, whose loan came first,
    // before Bob.
    EXPECT_EQ(occupiers, QStringList({"Ann", "bob", "Bob", "Eva"}));

    // A double-click selects that record in the main grid.
    h.OpenRow(0);  // Ann has Casablanca, row 3
    // After the sort, row 0 is Ann's loan, so the main grid moves to Casablanca and the status
    // panel shows that position.
    EXPECT_EQ(app->CurrentRow, 3);
    EXPECT_EQ(main().panel(1), "Current Position 3/3");

    // Minimized and back, it still shows them.
    h.showMinimized();
    QApplication::processEvents();
    h.showNormal();
    QApplication::processEvents();
    EXPECT_EQ(h.ShownRows(), 4);

    // Closed, it holds no loans; opened again, it shows them as before.
    const int rowHeight = h.Table->rowHeight(0);
    // The row height is taken first, so that the reopened window can be checked to lay out its
    // rows as before.
    h.Close();
    EXPECT_EQ(h.ShownRows(), 0);
    EXPECT_EQ(h.Table->verticalHeader()->count(), 0);
    activateMain();
    main().LoanHistory1->trigger();
    EXPECT_EQ(h.ShownRows(), 4);
    EXPECT_TRUE(h.Table->verticalHeader()->isHidden());
    EXPECT_EQ(h.Table->rowHeight(0), rowHeight);
}

TEST_F(LoanHistory, LendingFiguresAndTheChart)
{
    // Alien carries three rents and a last occupier from before any journal. They count in the
    // total but add no borrower.
    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien", .LastOccupier = "Old", .RentCount = 3},
                                 TCD{.ID = 2, .PrimaryName = "Brazil"}, TCD{.ID = 3, .PrimaryName = "Casablanca"}});
    start();
    clock.moment = {2026, 10, 1, 8, 0, 0};
    rent(2, "Eva");
    clock.moment = {2026, 10, 11, 8, 0, 0};
    // Brazil comes back after ten days and is lent again at the same moment. The journal then has
    // one finished loan of 10 days and two open ones.
    giveBack(2);
    rent(2, "Eva");
    clock.moment = {2026, 12, 11, 14, 5, 6};
    rent(3, "Bob");

    activateMain();
    main().Properties1->trigger();
    TForm9& w = *app->Form9;
    ASSERT_EQ(w.PageControl1->count(), 3);
    EXPECT_EQ(w.PageControl1->tabText(2), "Lending");
    EXPECT_EQ(w.LoansLabel->text(), "6");  // 3 in the journal, 3 older ones of Alien
    EXPECT_EQ(w.OutLabel->text(), "2");
    // The average and the longest come only from finished loans. Here that is Brazil's single
    // loan, 1 to 11 October, which gives 10 days for both.
    EXPECT_EQ(w.AverageLabel->text(), "10.0 days");
    EXPECT_EQ(w.LongestLabel->text(), "10 days");
    // Items rank by loan count: Alien 3 from its older rents, Brazil 2, Casablanca 1.
    ASSERT_EQ(w.TopItems->rowCount(), 3);
    EXPECT_EQ(w.TopItems->item(0, 0)->text(), "Alien");
    EXPECT_EQ(w.TopItems->item(0, 1)->text(), "3");
    EXPECT_EQ(w.TopItems->item(1, 0)->text(), "Brazil");
    ASSERT_EQ(w.TopBorrowers->rowCount(), 2);
    // Eva has two loans and Bob one; Alien's old last occupier is not listed.
    EXPECT_EQ(w.TopBorrowers->item(0, 0)->text(), "Eva");
    EXPECT_EQ(w.TopBorrowers->item(0, 1)->text(), "2");
    const std::vector<int> bars = w.ChartBars();
    // The chart holds 24 months ending with the clock's month, December 2026. Index 23 is that
    // month and index 0 is January 2025, while Alien's older loans have no month and add to no
    // bar.
    ASSERT_EQ(bars.size(), 24u) << "the chart module was not loaded";
    EXPECT_EQ(bars[21], 2);  // October 2026
    EXPECT_EQ(bars[23], 1);  // December 2026
    EXPECT_EQ(bars[0], 0);
}

// The journal never changes the catalogue file: the same commands give the
// same bytes whether the journal is there or cannot be used at all.
TEST_F(LoanHistory, TheCatalogueFileIsTheSameWithAndWithoutTheJournal)
{
    // One whole run. The catalogue is rewritten and the side file removed first, so both runs
    // start from the same bytes and differ only in the journal.
    auto run = [&](bool journalUsable) {
        writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien", .SecondaryName = "Vetrelec"},
                                     TCD{.ID = 2, .PrimaryName = "Brazil"}, TCD{.ID = 3, .PrimaryName = "Casablanca"}});
        std::filesystem::remove(file("films.fmd.loans"));
        if (!journalUsable)
            WriteBytes(file("films.fmd.loans"), "not a journal");
        // Messages are cleared at the start of each run, so the count after the second run covers
        // that run alone.
        dialogs.clear();
        start();
        clock.moment = {2026, 11, 2, 9, 0, 0};
        rent(1, "Eva");
        rent(3, "Bob");
        save();
        giveBack(1);
        activateMain();
        main().ByOrigName1->trigger();
        rent(2, "Eva");
        save();
        const std::string bytes = ReadBytes(file("films.fmd"));
        main().close();
        app.reset();
        return bytes;
    };
    auto journalMessages = [&] { return dialogs.messages().filter("loan journal"); };
    const std::string with = run(true);
    EXPECT_TRUE(journalMessages().isEmpty());
    EXPECT_TRUE(std::filesystem::exists(file("films.fmd.loans")));
    const std::string without = run(false);
    // The unusable journal is reported once for the whole run, not at every save.
    ASSERT_EQ(journalMessages().size(), 1);
    EXPECT_EQ(journalMessages()[0], "Cannot use the loan journal " + qfile("films.fmd.loans") +
                                        ": file is not a database. The catalogue is open without its loan history, "
                                        "and the journal file is left as it is.");
    // Equal catalogue bytes show that the journal adds nothing to the catalogue file.
    EXPECT_EQ(with, without);
    EXPECT_EQ(ReadBytes(file("films.fmd.loans")), "not a journal");  // never overwritten
}

TEST_F(LoanHistory, AJournalThatCannotBeReadLeavesTheCatalogueUsable)
{
    // A file of 3000 equal bytes stands where the journal should be, so the journal cannot be read
    // when the program starts.
    WriteBytes(file("films.fmd.loans"), std::string(3000, '\x7F'));
    start();
    EXPECT_TRUE(app->cat.DatabaseOpen());
    // Start reports this once, naming the side file, and still opens the catalogue.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains(qfile("films.fmd.loans")));
    dialogs.clear();
    rent(1, "Eva");  // lending works as it always did
    EXPECT_EQ(app->cat.Table().at(1)->Occupier, "Eva");
    activateMain();
    main().LoanHistory1->trigger();
    // The loan history window reports the unreadable journal instead of opening.
    EXPECT_EQ(dialogs.messages(), QStringList({"The loan journal of this catalogue cannot be read."}));
    EXPECT_FALSE(app->LoanHistory->isVisible());
    select(1);
    main().Recordinformation1->trigger();
    // The History tab shows the same notice in its first cell in place of loans.
    EXPECT_EQ(app->Form11->HistoryGrid->item(0, 0)->text(), "The loan journal of this catalogue cannot be read.");
}

TEST_F(LoanHistory, AFailedJournalWriteKeepsTheCatalogueUnsavedUntilTheLoansAreWritten)
{
    start();
    rent(1, "Eva");
    save();
    rent(2, "Bob");
    // A folder at the name SQLite uses for its rollback journal makes the journal write fail,
    // while the catalogue file is still written.
    std::filesystem::create_directory(file("films.fmd.loans-journal"));
    dialogs.clear();
    const auto backupsBefore = ListBackups(file("films.fmd"));
    save();
    // The catalogue file has Bob's loan; the journal does not, so nothing counts as saved.
    EXPECT_EQ(ParseCatalogue(ReadBytes(file("films.fmd")), "films").Table.at(2)->Occupier, "Bob ");
    // The catalogue stays modified and Save stays enabled, so the unwritten loan is not forgotten.
    EXPECT_TRUE(app->cat.Modified());
    EXPECT_TRUE(main().Save1->isEnabled());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith("Cannot use the loan journal " + qfile("films.fmd.loans")));
    EXPECT_TRUE(dialogs.messages()[0].contains("The catalogue itself was saved, but its loan history was not"));
    EXPECT_TRUE(app->journal.HasPending());
    // Exit asks; a No would drop the loan, so Cancel keeps the program open.
    dialogs.answers.push_back(MsgAnswer::Cancel);
    // Cancel on the save question makes the close query refuse, so the program stays open with the
    // loan pending.
    EXPECT_FALSE(main().FormCloseQuery());
    EXPECT_TRUE(dialogs.lastMessage()->text.endsWith("was changed. Do you want save it?"));

    std::filesystem::remove(file("films.fmd.loans-journal"));
    save();
    // Once the folder is gone, the same Save writes the pending loan and clears the modified
    // state.
    EXPECT_FALSE(app->journal.HasPending());
    EXPECT_FALSE(app->cat.Modified());
    // The two saves, the failed one and its retry, together add one backup.
    EXPECT_EQ(ListBackups(file("films.fmd")).size(), backupsBefore.size() + 1)
        << "the retry keeps no second backup of the file it wrote itself";
    restart();
    ASSERT_EQ(app->journal.OpenLoans().size(), 2u);
    // Index 1 is Bob's loan, Eva's being the earlier one. Its Start shows that the retried write
    // kept it as a rent, so Reconcile did not have to find it at restart.
    EXPECT_EQ(app->journal.OpenLoans()[1].Start, LoanStart::Rent) << "Bob's loan is the rent, not found later";
}

TEST_F(LoanHistory, SaveAsCarriesTheJournalAndCloseWithoutSavingLeavesNoTrace)
{
    start();
    rent(1, "Eva");
    save();
    rent(2, "Bob");
    dialogs.files.push_back(qfile("copy.fmd"));
    main().SaveAs1->trigger();
    EXPECT_EQ(app->journal.path(), file("copy.fmd.loans"));
    const std::string copy = ReadBytes(file("copy.fmd.loans"));
    rent(3, "Ann");
    // No answers the save question, so Ann's loan is dropped with the close.
    dialogs.answers.push_back(MsgAnswer::No);  // the save question at Close
    main().Closedatabase1->trigger();
    EXPECT_EQ(ReadBytes(file("copy.fmd.loans")), copy);
    openCatalogue("copy.fmd");
    // The copy holds Eva's loan from the first save and Bob's from Save As, both open.
    EXPECT_EQ(app->journal.OpenLoans().size(), 2u);
    EXPECT_EQ(app->journal.AllLoans().size(), 2u);
    openCatalogue("films.fmd");
    // The journal of films.fmd has only Eva's loan, since Bob's was saved to the copy alone.
    EXPECT_EQ(app->journal.AllLoans().size(), 1u);
}

TEST(LendingFigures, CountsFromTheJournalAndOlderLoans)
{
    RecordTable table;
    // Names are given with the trailing blank the catalogue file uses; the figures list them
    // without it.
    table.reset(1) = TCD{.ID = 1, .PrimaryName = "Alien ", .RentCount = 5};
    table.reset(2) = TCD{.ID = 2,
                         .PrimaryName = "Brazil ",
                         .Occupier = "Eva ",
                         .RentTime = PackMoment({2026, 12, 1, 9, 0, 0}),
                         .LastOccupier = "Eva ",
                         .RentCount = 1};
    table.reset(3) = TCD{.ID = 3, .PrimaryName = "Casablanca "};
    Catalogue cat;
    cat.Load({.RowCount = 4}, std::move(table));
    // A loan given no return moment keeps its default end, which counts as out.
    auto loan = [](int id, const char* title, const char* who, Moment from, std::optional<Moment> to) {
        Loan l;
        l.RecordId = id;
        l.PrimaryName = title;
        l.Occupier = who;
        l.RentTime = PackMoment(from);
        if (to) {
            l.End = LoanEnd::Returned;
            l.ReturnTime = PackMoment(*to);
        }
        return l;
    };
    const std::vector<Loan> loans = {
        loan(1, "Alien ", "Bob", {2025, 1, 10, 9, 0, 0}, Moment{2025, 1, 20, 9, 0, 0}),
        loan(1, "Alien ", "Bob ", {2026, 6, 1, 9, 0, 0}, Moment{2026, 6, 4, 18, 0, 0}),
        loan(2, "Brazil ", "Eva ", {2026, 12, 1, 9, 0, 0}, std::nullopt),
        loan(9, "Dune ", "Ann", {2026, 12, 2, 9, 0, 0}, Moment{2026, 12, 3, 9, 0, 0}),  // removed since
    };
    const LendingFigures f = FiguresOf(loans, cat, {2026, 12, 11, 12, 0, 0});
    // Alien's RentCount of 5 against its two journal loans gives 3 older ones.
    EXPECT_EQ(f.LoansSoFar, 7);  // 4 in the journal, 3 of Alien before it
    EXPECT_EQ(f.OutNow, 1);
    // Three loans ended: 10 days, 3 days (1 June 9:00 to 4 June 18:00, the part day dropped) and 1
    // day. Brazil is still out.
    EXPECT_EQ(f.Finished, 3);
    EXPECT_DOUBLE_EQ(f.AverageDays, (10 + 3 + 1) / 3.0);
    EXPECT_EQ(f.LongestDays, 10);
    // Items rank by all their loans, so Alien's 5 include the older ones. Dune is listed from the
    // journal although record 9 is no longer in the catalogue, and ties follow name order.
    EXPECT_EQ(f.MostLentItems, (std::vector<LendingFigures::Count>{{"Alien", 5}, {"Brazil", 1}, {"Dune", 1}}));
    // Bob and "Bob " count as one borrower with 2 loans; Ann and Eva tie at one each and follow
    // name order.
    EXPECT_EQ(f.MostFrequentBorrowers, (std::vector<LendingFigures::Count>{{"Bob", 2}, {"Ann", 1}, {"Eva", 1}}));
    // Months start at the earliest journal loan, January 2025. June 2026 is therefore index 17,
    // and December 2026, holding Brazil and Dune, is index 23.
    EXPECT_EQ(f.FirstYear, 2025);
    EXPECT_EQ(f.FirstMonth, 1);
    EXPECT_EQ(f.PerMonth[0], 1);   // January 2025
    EXPECT_EQ(f.PerMonth[17], 1);  // June 2026
    EXPECT_EQ(f.PerMonth[23], 2);  // December 2026
}

TEST_F(LoanHistory, EmptyTablesSayThereAreNoLoansYet)
{
    start();
    activateMain();
    select(2);
    main().Recordinformation1->trigger();
    // With no loans, the grid has one row holding the notice instead of being empty.
    ASSERT_EQ(app->Form11->HistoryGrid->rowCount(), 1);
    EXPECT_EQ(app->Form11->HistoryGrid->item(0, 0)->text(), "No loans yet");
    activateMain();
    main().LoanHistory1->trigger();
    EXPECT_EQ(app->LoanHistory->CountLabel->text(), "No loans yet");
    app->LoanHistory->Close();
    activateMain();
    main().Properties1->trigger();
    for (QTableWidget* t : {app->Form9->TopItems, app->Form9->TopBorrowers}) {
        ASSERT_EQ(t->rowCount(), 1);
        EXPECT_EQ(t->item(0, 0)->text(), "No loans yet");
        // Room for five rows without a scroll bar.
        EXPECT_GE(t->minimumHeight(),
                  t->horizontalHeader()->sizeHint().height() + 5 * t->verticalHeader()->defaultSectionSize());
    }
}
