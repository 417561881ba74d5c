// Undo and redo of the commands, and backups restored, through the real windows.
#include "app_fixture.h"
#include "backups.h"
#include "catalogue_file.h"
#include "import_window.h"
#include "loan_journal.h"
#include "main_window.h"
#include "record_dialog.h"
#include "rent_dialog.h"
#include "restore_window.h"
#include "safe_file.h"
#include "settings_dialog.h"
#include "sqlite_db.h"
#include "string_grid.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>

using namespace skelvora;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {
const int kLoan = 779046191;  // 15 March 2003, 9:41:30
}  // namespace

class UndoRedo : public AppFixture {
protected:
    void SetUp() override
    {
        WriteBytes(file("database.ocp"), "Ann\r\nBob\r\n");
        writeCatalogue("films.fmd",
                       {TCD{.ID = 1,
                            .PrimaryName = "Casablanca",
                            .Occupier = "Eva ",
                            .RentTime = kLoan,
                            .LastOccupier = "Eva ",
                            .MediaType = 2,
                            .RentCount = 1},
                        TCD{.ID = 2, .PrimaryName = "Alien", .SecondaryName = "Vetrelec"},
                        TCD{.ID = 3, .PrimaryName = "Brazil", .LastOccupier = "Bob ", .MediaType = 3, .RentCount = 2}},
                       "Film", "Original");
        start();
        openCatalogue("films.fmd");
        activateMain();
    }
    // What a save would write, without saving.
    std::string bytes()
    {
        return EncodeCatalogue(app->cat.Header(), main().StringGrid1->Cell(1, 0), main().StringGrid1->Cell(2, 0),
                               app->cat.Table());
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (int k = 1; k < app->cat.Header().RowCount; ++k)
            out.push_back(app->cat.Table().at(k)->PrimaryName);
        return out;
    }
    void key(int k, Qt::KeyboardModifiers modifiers) { QTest::keyClick(main().StringGrid1, Qt::Key(k), modifiers); }
};

TEST_F(UndoRedo, ARemovalByMistakeIsUndoneAndRedoneWithTheKeys)
{
    EXPECT_FALSE(main().Undo1->isEnabled());
    EXPECT_EQ(main().Undo1->text(), "&Undo");
    select(1);
    dialogs.answers.push_back(MsgAnswer::Yes);
    main().RemoveRecord1->trigger();
    ASSERT_EQ(names(), (std::vector<std::string>{"Alien ", "Brazil "}));
    EXPECT_TRUE(app->journal.OpenLoans().empty()) << "the lent item's loan ended with it";
    EXPECT_EQ(main().Undo1->text(), "&Undo Remove Record");
    EXPECT_TRUE(main().Undo1->isEnabled());

    main().Save1->trigger();
    ASSERT_FALSE(app->cat.Modified());
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(names(), (std::vector<std::string>{"Casablanca ", "Alien ", "Brazil "}));
    EXPECT_EQ(cell(1, 1), "Casablanca ");
    EXPECT_EQ(app->cat.LentCount(), 1);
    EXPECT_EQ(app->journal.OpenLoans().size(), 1u);
    EXPECT_TRUE(app->cat.Modified());
    EXPECT_EQ(main().Redo1->text(), "Re&do Remove Record");
    EXPECT_FALSE(main().Undo1->isEnabled());

    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(names(), (std::vector<std::string>{"Alien ", "Brazil "}));
    EXPECT_TRUE(app->journal.OpenLoans().empty());
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(names(), (std::vector<std::string>{"Alien ", "Brazil "}));
}

TEST_F(UndoRedo, EveryCommandGoesBackByteForByteAndComesAgain)
{
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"Add Record",
         [&] {
             main().InsertItem1->trigger();
             app->Form2->Edit1->setText("Delicatessen");
             app->Form2->btnOKf2->click();
         }},
        {"Edit Record",
         [&] {
             select(2);
             main().EditRecond1->trigger();
             app->Form2->Edit2->setText("Aliens");
             app->Form2->btnOKf2->click();
         }},
        {"Sort by Primary Name", [&] { main().ByOrigName1->trigger(); }},
        {"Sort by Rent Time",
         [&] {
             main().StringGrid1->horizontalHeader()->sectionClicked(4);
             main().StringGrid1->horizontalHeader()->sectionClicked(4);
         }},
        {"Rent",
         [&] {
             select(2);
             main().Rent1->trigger();
             app->Form3->ComboBox1->setEditText("Ann");
             app->Form3->btnOKf3->click();
         }},
        {"Return",
         [&] {
             select(1);
             dialogs.answers.push_back(MsgAnswer::Yes);
             main().Revert1->trigger();
         }},
        {"Color Change",
         [&] {
             main().Settings1->trigger();
             dialogs.colors.push_back(QColor(0, 0, 255));
             app->Form6->btnChangef6->click();
             app->Form6->btnOKf6->click();
         }},
        {"Import",
         [&] {
             main().ImportRecords({{2, "Heat", "", 2}, {3, "Ronin", "", 2}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activateMain();
        const std::string before = bytes();
        const auto loansBefore = app->journal.Entries();
        c.run();
        activateMain();
        const std::string after = bytes();
        const auto loansAfter = app->journal.Entries();
        ASSERT_NE(after, before);
        EXPECT_EQ(main().Undo1->text(), QString("&Undo ") + c.name);
        main().Undo1->trigger();
        EXPECT_EQ(bytes(), before);
        EXPECT_EQ(app->journal.Entries(), loansBefore);
        main().Redo1->trigger();
        EXPECT_EQ(bytes(), after);
        EXPECT_EQ(app->journal.Entries(), loansAfter);
        EXPECT_EQ(app->cat.LentCount(), app->cat.CountLentRecords());
    }
    // The colours undone reach the grid too.
    main().Undo1->trigger();  // the import
    main().Undo1->trigger();  // the colour
    EXPECT_EQ(main().GridColor(), app->cat.Header().GridColor);
}

TEST_F(UndoRedo, GuardedLikeTheCommandsAndClearedByCloseAndOpen)
{
    main().ByOrigName1->trigger();
    ASSERT_TRUE(main().Undo1->isEnabled());
    const auto sorted = names();
    // Another window is active: the command does nothing.
    activate(app->Form6.get());
    main().Undo1->trigger();
    EXPECT_EQ(names(), sorted);
    activateMain();

    dialogs.answers.push_back(MsgAnswer::No);  // do not save
    main().Closedatabase1->trigger();
    EXPECT_FALSE(main().Undo1->isEnabled());
    openCatalogue("films.fmd");
    EXPECT_FALSE(app->history.CanUndo());
    EXPECT_FALSE(main().Undo1->isEnabled());
    EXPECT_EQ(main().Undo1->text(), "&Undo");
}

TEST_F(UndoRedo, OurMenuItemsTakeNoMnemonicOfAnotherItem)
{
    TForm1& m = main();
    const std::set<QAction*> ours{m.Import1,         m.Export1,       m.Printpreview1, m.RestoreBackup1, m.Find1,
                                  m.FindNext1,       m.FindPrevious1, m.Undo1,         m.Redo1,          m.LoanHistory1,
                                  m.ExportDueDates1, m.Overdueitems1, m.Overdueitems2, m.ChangeDueDate1, m.Borrowers1,
                                  m.LookUp1,         m.ExportWebPage1};
    auto mnemonic = [](QAction* a) {
        const QString text = a->text();
        const qsizetype amp = text.indexOf('&');
        return amp < 0 || amp + 1 >= text.size() ? QChar() : text[amp + 1].toLower();
    };
    std::vector<QMenu*> menus{m.PopupMenu1};
    for (QAction* a : m.menuBar()->actions())
        menus.push_back(a->menu());
    for (size_t i = 0; i < menus.size(); ++i)
        for (QAction* a : menus[i]->actions())
            if (a->menu())
                menus.push_back(a->menu());
    int checked = 0;
    for (QMenu* menu : menus)
        for (QAction* a : menu->actions()) {
            if (!ours.count(a))
                continue;
            ++checked;
            ASSERT_FALSE(mnemonic(a).isNull()) << a->text().toStdString();
            for (QAction* other : menu->actions())
                EXPECT_TRUE(other == a || other->isSeparator() || mnemonic(other) != mnemonic(a))
                    << a->text().toStdString() << " and " << other->text().toStdString();
        }
    EXPECT_EQ(checked, int(ours.size()));
}

class Backups : public UndoRedo {
protected:
    void advance(int minutes) { clock.moment.Minute += minutes; }
    // A save that makes the journal, then a loan not saved yet.
    void saveThenLendAlienToAnn()
    {
        advance(1);
        main().Save1->trigger();
        activateMain();
        select(2);
        main().Rent1->trigger();
        app->Form3->ComboBox1->setEditText("Ann");
        app->Form3->btnOKf3->click();
    }
    RestoreWindow& restore() { return *app->Restore; }
};

TEST_F(Backups, FiveSavesThenTheSecondBackupIsRestoredWithItsLoans)
{
    // Save 1 has Alien lent to Ann; saves 2 to 5 each rename Brazil.
    select(2);
    main().Rent1->trigger();
    app->Form3->ComboBox1->setEditText("Ann");
    app->Form3->btnOKf3->click();
    activateMain();
    main().Save1->trigger();
    const std::string firstSave = ReadBytes(file("films.fmd"));
    select(2);
    dialogs.answers.push_back(MsgAnswer::Yes);
    main().Revert1->trigger();
    for (int save = 2; save <= 5; ++save) {
        advance(1);
        select(3);
        main().EditRecond1->trigger();
        app->Form2->Edit1->setText(QString("Brazil %1").arg(save));
        app->Form2->btnOKf2->click();
        activateMain();
        main().Save1->trigger();
    }
    const auto kept = ListBackups(file("films.fmd"));
    ASSERT_EQ(kept.size(), 5u);  // the opened file and saves 1 to 4
    EXPECT_EQ(ReadBytes(kept[1].Path), firstSave);
    const std::string lastSave = ReadBytes(file("films.fmd"));

    main().RestoreBackup1->trigger();
    ASSERT_TRUE(restore().isVisible());
    ASSERT_EQ(restore().List->rowCount(), 5);
    // Newest first: the second backup is the fourth row.
    EXPECT_EQ(restore().List->item(3, 1)->text(), "3");
    EXPECT_EQ(restore().List->item(3, 2)->text(), "2");
    EXPECT_EQ(restore().List->item(4, 2)->text(), "1");
    restore().List->selectRow(3);
    restore().btnRestore->click();
    EXPECT_FALSE(restore().isVisible());
    EXPECT_EQ(cell(3, 2), "Ann ");
    EXPECT_EQ(cell(1, 3), "Brazil ");
    EXPECT_TRUE(app->cat.Modified());
    ASSERT_EQ(app->journal.OpenLoans().size(), 2u);
    EXPECT_EQ(main().Undo1->text(), "&Undo Restore from Backup");

    activateMain();
    main().Undo1->trigger();
    EXPECT_EQ(bytes(), lastSave);
    main().Redo1->trigger();
    main().Save1->trigger();
    // What opening the backup and saving it would write: the reader's
    // blanks after the words included.
    CatalogueImage img = ParseCatalogue(firstSave, "backup");
    const TCD head = img.Table.ensure(0);
    EXPECT_EQ(ReadBytes(file("films.fmd")),
              EncodeCatalogue(img.Header, head.PrimaryName, head.SecondaryName, img.Table));
    EXPECT_FALSE(app->history.CanUndo()) << "a saved restore is not taken back";
    // The journal saved is the backup's: Ann's loan is out.
    dialogs.answers.push_back(MsgAnswer::No);
    main().Closedatabase1->trigger();
    openCatalogue("films.fmd");
    ASSERT_EQ(app->journal.OpenLoans().size(), 2u);
    EXPECT_EQ(app->journal.LoansOf(2).size(), 1u);
}

TEST_F(Backups, NoBackupsYetIsSaid)
{
    main().RestoreBackup1->trigger();
    EXPECT_FALSE(restore().isVisible());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith("There are no backups of films.fmd yet."));
}

TEST_F(Backups, AFailedBackupIsSaidOnceAndTheSaveGoesOn)
{
    WriteBytes(BackupFolderFor(file("films.fmd")), "in the way");
    for (int save = 0; save < 2; ++save) {
        main().ByOrigName1->trigger();
        main().Save1->trigger();
        EXPECT_FALSE(app->cat.Modified());
    }
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith("Cannot keep a backup"));
    EXPECT_TRUE(dialogs.messages()[0].contains("saved all the same"));
    EXPECT_EQ(ReadBytes(file("films.fmd")), bytes());
}

TEST_F(Backups, TheSettingsSayHowManyAndNoneMeansNone)
{
    main().Settings1->trigger();
    EXPECT_EQ(app->Form6->BackupsEdit->value(), 5);
    EXPECT_TRUE(app->Form6->findChildren<QLabel*>().end() !=
                std::find_if(app->Form6->findChildren<QLabel*>().begin(), app->Form6->findChildren<QLabel*>().end(),
                             [](QLabel* l) { return l->text() == "Autosave keeps at most one backup an hour."; }));
    app->Form6->BackupsEdit->setValue(0);
    app->Form6->btnOKf6->click();
    EXPECT_EQ(app->settings.BackupsToKeep, 0);
    activateMain();
    main().ByOrigName1->trigger();
    main().Save1->trigger();
    EXPECT_FALSE(std::filesystem::exists(BackupFolderFor(file("films.fmd"))));
}

namespace {

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

void SetSaved(const std::string& path, int year, int month, int day, int hour, int minute)
{
    struct tm t {};
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day, t.tm_hour = hour, t.tm_min = minute;
    t.tm_isdst = -1;
    const struct timespec times[2] = {{0, UTIME_OMIT}, {std::mktime(&t), 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace

TEST_F(Backups, RestoreOffersWholeBackupsOnlyAndShowsWhenEachWasSaved)
{
    const std::string folder = BackupFolderFor(file("films.fmd")) + "/";
    std::filesystem::create_directories(folder);
    const std::string whole = ReadBytes(file("films.fmd"));
    WriteBytes(folder + "films 2026-12-01 10.00.00.fmd", whole);
    SetSaved(folder + "films 2026-12-01 10.00.00.fmd", 2026, 11, 30, 8, 15);
    WriteBytes(folder + "films 2026-12-02 10.00.00.fmd", whole.substr(0, whole.size() - 20));  // cut short
    WriteBytes(folder + "films 2026-12-03 10.00.00.fmd", whole);
    WriteBytes(folder + "films 2026-12-03 10.00.00.fmd.loans", std::string(4096, 'U'));  // a damaged journal

    main().RestoreBackup1->trigger();
    ASSERT_EQ(restore().List->rowCount(), 3);
    // Newest first; the time is when the kept version was saved.
    EXPECT_EQ(restore().List->item(2, 0)->text(), "30. November 2026, 8:15:00");  // as every window writes dates
    EXPECT_EQ(restore().List->item(2, 1)->text(), "3");
    EXPECT_EQ(restore().List->item(1, 1)->text(), "cannot be read");
    EXPECT_TRUE(restore().List->item(1, 1)->toolTip().contains("it ends before its last record"));
    EXPECT_EQ(restore().List->item(1, 0)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(restore().List->item(0, 2)->text(), "1 (loan history damaged)");

    // Only its catalogue can come back; the user is asked first.
    restore().List->selectRow(0);
    dialogs.answers.push_back(MsgAnswer::No);
    restore().btnRestore->click();
    EXPECT_TRUE(restore().isVisible());
    EXPECT_FALSE(app->cat.Modified());
    EXPECT_TRUE(
        dialogs.lastMessage()->text.endsWith("Restore the catalogue of this backup and keep today's loan history?"));
    dialogs.answers.push_back(MsgAnswer::Yes);
    restore().btnRestore->click();
    EXPECT_FALSE(restore().isVisible());
    EXPECT_TRUE(app->cat.Modified());
    // Today's journal goes on: a loan made now is kept with the next save.
    EXPECT_EQ(app->journal.status(), LoanJournal::Status::Ready);
    activateMain();
    select(2);
    main().Rent1->trigger();
    app->Form3->ComboBox1->setEditText("Ann");
    app->Form3->btnOKf3->click();
    activateMain();
    main().Save1->trigger();
    EXPECT_EQ(app->journal.LoansOf(2).size(), 1u);
    EXPECT_EQ(ReadBytes(folder + "films 2026-12-03 10.00.00.fmd.loans"), std::string(4096, 'U'));
}

TEST_F(Backups, AFailedSaveLeavesTheBackupsAsTheyWereAndFewerToKeepPrunesAtOnce)
{
    for (int save = 1; save <= 5; ++save) {
        advance(1);
        select(3);
        main().EditRecond1->trigger();
        app->Form2->Edit1->setText(QString("Brazil %1").arg(save));
        app->Form2->btnOKf2->click();
        activateMain();
        main().Save1->trigger();
    }
    const std::string folder = BackupFolderFor(file("films.fmd"));
    const auto five = Names(folder);
    const auto listed = ListBackups(file("films.fmd"));
    ASSERT_EQ(listed.size(), 5u);

    // The disk is full: nothing is kept, nothing is pruned.
    advance(1);
    main().ByOrigName1->trigger();
    SetWriteFaultsForTesting({.failAfterBytes = 10});
    main().Save1->trigger();
    SetWriteFaultsForTesting({});
    EXPECT_TRUE(app->cat.Modified());
    EXPECT_EQ(Names(folder), five);

    main().Settings1->trigger();
    app->Form6->BackupsEdit->setValue(2);
    app->Form6->btnOKf6->click();
    const auto kept = ListBackups(file("films.fmd"));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], listed[3]);  // the newest two stay
    EXPECT_EQ(kept[1], listed[4]);
}

// A save that writes the journal in place keeps only the rows it changes;
// each backup's journal is rebuilt exactly as it was, new loans, returns,
// due dates and undone rents taken back.
TEST_F(Backups, KeepOnlyTheJournalRowsASaveChangesAndRebuildEachExactly)
{
    // Every loan row of a journal file, in key order.
    auto rows = [](const std::string& path) {
        SqliteDatabase db(path, SqliteDatabase::Mode::ReadOnly);
        SqliteStatement s = db.prepare("SELECT * FROM loans ORDER BY id");
        std::vector<std::string> out;
        while (s.step()) {
            std::string row;
            for (int c = 0; c < 11; ++c)
                row += (s.isNull(c) ? std::string("NULL") : s.text(c)) + "|";
            out.push_back(row);
        }
        return out;
    };
    auto rent = [&](int row, const char* who) {
        activateMain();
        select(row);
        main().Rent1->trigger();
        app->Form3->ComboBox1->setEditText(who);
        app->Form3->btnOKf3->click();
    };
    auto giveBack = [&](int row) {
        activateMain();
        select(row);
        dialogs.answers.push_back(MsgAnswer::Yes);
        main().Revert1->trigger();
    };
    const std::string journal = LoanJournal::PathFor(file("films.fmd"));
    std::map<int, std::vector<std::string>> before;  // the journal before the save of each minute
    auto save = [&] {
        advance(1);
        before[clock.moment.Minute] = std::filesystem::exists(journal) ? rows(journal) : std::vector<std::string>{};
        activateMain();
        main().Save1->trigger();
        ASSERT_FALSE(app->cat.Modified());
    };
    rent(2, "Ann");
    save();  // the journal is made
    rent(3, "Bob");
    save();  // a new row
    giveBack(2);
    save();  // a row changed
    rent(2, "Cy");
    save();
    main().Undo1->trigger();  // Cy's rent, saved, taken out again
    save();
    // A due date alone leaves the catalogue file as it was: this save makes
    // no backup of its own, and the newest one keeps its journal change.
    app->journal.SetDueDate(*app->journal.OpenLoanOf(*app->cat.Table().at(3)), PackMoment({2026, 12, 30, 0, 0, 0}));
    app->cat.MarkModified();
    save();

    const auto kept = ListBackups(file("films.fmd"));
    ASSERT_EQ(kept.size(), 5u);
    for (size_t i = 1; i < kept.size(); ++i) {
        EXPECT_FALSE(std::filesystem::exists(LoanJournal::PathFor(kept[i].Path))) << i;
        ASSERT_TRUE(std::filesystem::exists(BackupChangesPath(kept[i].Path))) << i;
        EXPECT_TRUE(CheckBackup(kept[i].Path).JournalProblem.empty()) << CheckBackup(kept[i].Path).JournalProblem;
    }
    // Newest first, each rebuilt from today's journal and the ones after it.
    for (size_t i = kept.size(); i-- > 1;) {
        BuildBackupJournal(file("films.fmd"), kept[i].Path);
        EXPECT_EQ(rows(LoanJournal::PathFor(kept[i].Path)), before.at(kept[i].When.Minute)) << "backup " << i;
        EXPECT_FALSE(std::filesystem::exists(BackupChangesPath(kept[i].Path)));
    }

    // Restored, the backup of the third save (Ann's return) brings back its
    // loans: Casablanca's, Ann's and Bob's out.
    const auto third = std::find_if(kept.begin(), kept.end(), [&](const Backup& b) {
        return b.When.Minute == std::next(before.begin(), 2)->first;
    });
    ASSERT_NE(third, kept.end());
    main().RestoreBackup(third->Path);
    ASSERT_EQ(app->journal.OpenLoans().size(), 3u);
    EXPECT_EQ(app->journal.OpenLoans()[1].Occupier, "Ann");
}

// A journal replaced behind the program's back no longer leads back to the
// backups' loans: they say so, and a restore keeps today's journal.
TEST_F(Backups, AReplacedJournalIsSaidAndTodaysLoansStay)
{
    saveThenLendAlienToAnn();
    advance(1);
    activateMain();
    main().Save1->trigger();
    const auto kept = ListBackups(file("films.fmd"));
    ASSERT_EQ(kept.size(), 2u);
    ASSERT_TRUE(std::filesystem::exists(BackupChangesPath(kept[1].Path)));
    // Another program writes a new file in its place.
    const std::string journal = LoanJournal::PathFor(file("films.fmd"));
    CopyFileAtomically(journal, journal + ".copy");
    std::filesystem::rename(journal + ".copy", journal);
    const std::string problem = CheckBackup(kept[1].Path).JournalProblem;
    EXPECT_NE(problem.find("was replaced since the backup was made"), std::string::npos) << problem;
    dialogs.clear();
    main().RestoreBackup(kept[1].Path);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains("keeps today's loan history")) << dialogs.messages()[0].toStdString();
    // The restored catalogue has Alien back home; Ann's loan stays in today's history, ended.
    EXPECT_EQ(app->journal.OpenLoans().size(), 1u);
    EXPECT_EQ(app->journal.LoansOf(2).size(), 1u);
}

// When the journal cannot be written, the backup made for that save keeps
// the journal whole, as it still is, since its changes never came.
TEST_F(Backups, ASaveWhoseJournalFailedKeepsItsBackupsJournalWhole)
{
    saveThenLendAlienToAnn();
    const std::string journal = LoanJournal::PathFor(file("films.fmd"));
    const std::string was = ReadBytes(journal);
    {
        // Another program holds the journal's write lock: reading goes on.
        SqliteDatabase other(journal, SqliteDatabase::Mode::ReadWrite);
        other.exec("BEGIN IMMEDIATE");
        advance(1);
        activateMain();
        main().Save1->trigger();
        other.exec("ROLLBACK");
    }
    EXPECT_TRUE(app->cat.Modified());
    const auto kept = ListBackups(file("films.fmd"));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(BackupChangesPath(kept[1].Path)));
    EXPECT_EQ(ReadBytes(LoanJournal::PathFor(kept[1].Path)), was);
}
