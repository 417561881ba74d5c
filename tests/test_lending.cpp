/*
 * Drives the renting, reverting and lent-list features end to end through the real dialogs and
 * main-window actions, against a five-record film catalogue and a three-name occupier file written
 * before each test. Each test checks the catalogue records, the main grid's occupier and rent-time
 * columns, the lent counter and the message boxes captured by the fixture's dialogs stub. Scripted
 * answers are pushed onto dialogs.answers before an action that asks a question. The main window
 * is activated before most actions, because Revert behaves differently when another window is
 * active.
 */
#include "app_fixture.h"
#include "catalogue.h"
#include "catalogue_file.h"
#include "lent_list_window.h"
#include "main_window.h"
#include "record_dialog.h"
#include "rent_dialog.h"
#include "return_dialog.h"
#include "string_grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace skelvora;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {
const int32_t kNow = PackMoment({2026, 12, 11, 14, 5, 7});
const int kLoan = 779046191;  // 15 March 2003, 9:41:30
}  // namespace

class Lending : public AppFixture {
protected:
    void SetUp() override
    {
        // The names are out of order and mixed in case, so the first test can check that the combo
        // box sorts them without regard to case.
        WriteBytes(file("database.ocp"), "Zoe\r\nadam\r\nBob\r\n");
        // ID 7 appears twice so that renting or reverting by ID meets one free and one lent
        // record. Brazil and Dune copy start lent, so LentCount begins at 2. Their occupiers carry
        // a trailing blank, and the list test relies on that.
        writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien", .SecondaryName = "Vetrelec"},
                                     TCD{.ID = 2,
                                         .PrimaryName = "Brazil",
                                         .Occupier = "Eva ",
                                         .RentTime = kLoan,
                                         .LastOccupier = "Eva ",
                                         .RentCount = 1},
                                     TCD{.ID = 3, .PrimaryName = "Casablanca"}, TCD{.ID = 7, .PrimaryName = "Dune"},
                                     TCD{.ID = 7, .PrimaryName = "Dune copy", .Occupier = "Bob ", .RentTime = kLoan}});
        start();
        openCatalogue("films.fmd");
    }
    TForm3& rent() { return *app->Form3; }
    TForm10& revert() { return *app->Form10; }
    TForm4& list() { return *app->Form4; }
    // Activating the main window first makes the Rent action act on the grid selection, and the
    // dialog takes the selected record as its target.
    void openRent(int row)
    {
        activateMain();
        select(row);
        main().Rent1->trigger();
    }
    // Row 1 is selected only to get the dialog open. The ID choice then decides which records are
    // rented.
    void rentById(const QString& id, const QString& occupier)
    {
        openRent(1);
        rent().RadioButton2->click();
        rent().Edit1->setText(id);
        rent().ComboBox1->setEditText(occupier);
        rent().btnOKf3->click();
    }
    // Rows count as in the grid, so rec(1) is Alien and rec(5) is Dune copy.
    const TCD& rec(int row) const { return *app->cat.Table().at(row); }
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < app->Form3->ComboBox1->count(); ++i)
            out << app->Form3->ComboBox1->itemText(i);
        return out;
    }
};

TEST_F(Lending, RentTheSelectedRecord)
{
    EXPECT_EQ(entries(), QStringList({"adam", "Bob", "Zoe"}));  // sorted without regard to case
    EXPECT_EQ(rent().ComboBox1->currentText(), "Enter occupier");
    app->cat.MarkSaved();
    openRent(1);
    EXPECT_TRUE(rent().isVisible());
    EXPECT_EQ(rent().windowTitle(), "Rent film");
    EXPECT_EQ(rent().RadioButton1->text(), "Rent film: Alien ");
    EXPECT_TRUE(rent().RadioButton1->isEnabled());
    EXPECT_TRUE(rent().RadioButton1->isChecked());
    EXPECT_FALSE(rent().Edit1->isEnabled());
    EXPECT_EQ(rent().Edit1->maxLength(), 4);
    // Only opening the dialog happened after MarkSaved, so opening it alone sets the modified
    // flag.
    EXPECT_TRUE(app->cat.Modified());

    // The target stays while the selection moves on.
    activateMain();
    // The target was fixed when the dialog opened. Return below rents row 1, and row 3 stays free.
    select(3);
    rent().ComboBox1->setEditText("Martin");
    QTest::keyClick(rent().ComboBox1, Qt::Key_Return);
    EXPECT_EQ(rec(1).Occupier, "Martin");
    EXPECT_EQ(rec(1).LastOccupier, "Martin");
    EXPECT_EQ(rec(1).RentTime, kNow);
    EXPECT_EQ(rec(1).RentCount, 1);
    EXPECT_EQ(rec(3).Occupier, "");
    // 2 lent records at the start plus Alien gives 3.
    EXPECT_EQ(app->cat.LentCount(), 3);
    EXPECT_FALSE(rent().isVisible());
    EXPECT_EQ(cell(3, 1), "Martin");
    // kNow was packed with 7 seconds, but the expected text shows 06, so the second is not kept
    // exactly through the packed moment.
    EXPECT_EQ(cell(4, 1), "Friday, 11. December 2026, 14:05:06");
    // The status panel changes only on a timer tick, not at the moment of renting.
    tick();
    EXPECT_EQ(main().panel(2), "Loan CD: 3");
    EXPECT_EQ(rent().ComboBox1->currentText(), "Martin");  // offered again next time
}

TEST_F(Lending, LentSelectionOpensWithTheIdChoice)
{
    // Row 2 is already lent, so renting that record is disabled and the dialog starts on the ID
    // choice.
    openRent(2);
    EXPECT_FALSE(rent().RadioButton1->isEnabled());
    EXPECT_TRUE(rent().RadioButton2->isChecked());
    EXPECT_TRUE(rent().Edit1->isEnabled());
    // The radio is forced on only to check that choosing it disables the ID field again.
    rent().RadioButton1->setEnabled(true);
    rent().RadioButton1->click();
    EXPECT_FALSE(rent().Edit1->isEnabled());
    rent().RadioButton2->click();
    EXPECT_TRUE(rent().Edit1->isEnabled());
    // Escape in the ID field closes the dialog.
    QTest::keyClick(rent().Edit1, Qt::Key_Escape);
    EXPECT_FALSE(rent().isVisible());
}

TEST_F(Lending, RentByIdWalksEveryRecordWithThatId)
{
    // Saving rewrites empty occupiers as one blank. The rent by ID below still treats rec(4) as
    // free.
    main().Save1->trigger();  // never-lent occupiers are now single blanks
    ASSERT_EQ(rec(4).Occupier, " ");
    dialogs.clear();
    // The leading blank is accepted. Record 4 is rented and record 5, lent to Bob, produces the
    // single message.
    rentById(" 7", "Ann");
    EXPECT_EQ(rec(4).Occupier, "Ann");
    EXPECT_EQ(rec(5).Occupier, "Bob ");  // already lent
    ASSERT_EQ(dialogs.messages(), QStringList({"CD is rent"}));
    EXPECT_EQ(dialogs.lastMessage()->caption, "Rent CD");
    EXPECT_EQ(dialogs.lastMessage()->icon, MsgIcon::Stop);
    EXPECT_FALSE(rent().isVisible());
    // The dialog closes and clears the ID field even when one of the matching records was refused.
    EXPECT_EQ(rent().Edit1->text(), "");
    EXPECT_EQ(app->cat.LentCount(), 3);

    struct Case {
        QString id;
        QString message;
    } cases[] = {{"", "Invalid format ID for CD"},
                 {"abc", "Invalid format ID for CD"},
                 {"7x", "Invalid format ID for CD"},
                 {"99", "No enter ID for CD or ID is not used"},
                 {"2", "CD is rent"}};
    for (const auto& c : cases) {
        dialogs.clear();
        rentById(c.id, "Ann");
        EXPECT_EQ(dialogs.messages(), QStringList({c.message})) << c.id.toStdString();
        EXPECT_EQ(dialogs.lastMessage()->caption, "Rent CD");
        EXPECT_FALSE(rent().isVisible());
    }
    // None of the refused IDs changed the count, which is still the 3 reached above.
    EXPECT_EQ(app->cat.LentCount(), 3);
    // A leading plus sign parses as ID 3.
    rentById("+3", "Ann");
    EXPECT_EQ(rec(3).Occupier, "Ann");
}

TEST_F(Lending, EmptyOrPlaceholderOccupierIsRefused)
{
    // The placeholder text, an empty name and a lone blank all count as no occupier.
    for (QString occupier : {QString("Enter occupier"), QString(""), QString(" ")}) {
        dialogs.clear();
        openRent(1);
        rent().ComboBox1->setEditText(occupier);
        rent().btnOKf3->click();
        ASSERT_EQ(dialogs.messages(), QStringList({"No occupier selected"})) << occupier.toStdString();
        EXPECT_EQ(dialogs.lastMessage()->caption, "Rent CD");
        EXPECT_EQ(dialogs.lastMessage()->icon, MsgIcon::Stop);
        // Unlike a refused ID, a refused occupier leaves the dialog open for another try.
        EXPECT_TRUE(rent().isVisible());
        EXPECT_EQ(rec(1).RentCount, 0);
        EXPECT_EQ(app->cat.LentCount(), 2);
    }
    dialogs.clear();
    rent().ComboBox1->setEditText(QString::fromUtf8("a \u00A4 b"));
    rent().btnOKf3->click();
    // Only the message count is checked: the rent is refused and RentCount stays 0.
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(rec(1).RentCount, 0);
    // Closed without renting: still marked modified.
    rent().hide();
    EXPECT_TRUE(app->cat.Modified());
}

TEST_F(Lending, TypedOccupierIsStoredAsTyped)
{
    openRent(1);
    rent().ComboBox1->lineEdit()->clear();
    // Typing is not completed to the matching list entry, so the lower-case name is what gets
    // stored.
    QTest::keyClicks(rent().ComboBox1->lineEdit(), "bob");  // the list holds "Bob"
    EXPECT_EQ(rent().ComboBox1->currentText(), "bob");
    QTest::keyClick(rent().ComboBox1->lineEdit(), Qt::Key_Return);
    // A typed name is stored with no trailing blank added.
    EXPECT_EQ(rec(1).Occupier, "bob");
}

TEST_F(Lending, AddAndRemoveOccupiers)
{
    rent().ComboBox1->setEditText("Enter occupier");
    // The placeholder is not saved as a name.
    rent().btnADDOCf3->click();
    EXPECT_EQ(dialogs.lastMessage()->text, "No occupier to save.");
    EXPECT_EQ(dialogs.lastMessage()->caption, "Enter occupier");
    EXPECT_EQ(dialogs.lastMessage()->icon, MsgIcon::Information);
    rent().btnREMOCCf3->click();
    EXPECT_EQ(dialogs.lastMessage()->text, "No occupier selected");
    EXPECT_EQ(dialogs.lastMessage()->caption, "Enter occupier");

    rent().ComboBox1->setEditText("Bob");
    rent().btnADDOCf3->click();
    // Adding does not remove duplicates: two more clicks give three Bobs in total.
    rent().btnADDOCf3->click();
    EXPECT_EQ(entries(), QStringList({"adam", "Bob", "Bob", "Bob", "Zoe"}));
    // Each add writes the whole sorted list to the file at once, with CRLF line ends.
    EXPECT_EQ(ReadBytes(file("database.ocp")), "adam\r\nBob\r\nBob\r\nBob\r\nZoe\r\n");

    // A typed name is not looked up: nothing was picked, nothing goes.
    rent().ComboBox1->setEditText("Zoe");
    rent().btnREMOCCf3->click();
    EXPECT_EQ(entries().size(), 5);
    // Remove acts on the index the user last activated, here 4, which is Zoe in the five-item
    // list.
    emit rent().ComboBox1->activated(4);  // the user picks "Zoe" from the list
    rent().btnREMOCCf3->click();
    EXPECT_EQ(entries(), QStringList({"adam", "Bob", "Bob", "Bob"}));
    // Removal only changes the combo box. The file is rewritten on Save.
    EXPECT_EQ(ReadBytes(file("database.ocp")), "adam\r\nBob\r\nBob\r\nBob\r\nZoe\r\n");  // not written yet
    main().Save1->trigger();
    EXPECT_EQ(ReadBytes(file("database.ocp")), "adam\r\nBob\r\nBob\r\nBob\r\n");
}

TEST_F(Lending, RevertTheSelectedRecord)
{
    activateMain();
    select(2);
    dialogs.answers.push_back(MsgAnswer::Yes);
    main().Revert1->trigger();
    // The title as read carries a trailing blank, hence the two spaces before "from".
    ASSERT_EQ(dialogs.messages(), QStringList({"Do you want revert CD: Brazil  from Eva "}));
    const auto* q = dialogs.lastMessage();
    EXPECT_EQ(q->caption, "Revert CD");
    EXPECT_EQ(q->buttons, MsgButtons::YesNo);
    // A Yes answer to the question reverts the selected record directly, and the revert dialog
    // never shows.
    EXPECT_EQ(q->defaultButton, MsgAnswer::Yes);
    EXPECT_EQ(q->icon, MsgIcon::Information);
    EXPECT_TRUE(IsEmptyText(rec(2).Occupier));
    EXPECT_EQ(rec(2).RentTime, 0);
    // Reverting clears only the current loan. LastOccupier and RentCount keep the loan's history.
    EXPECT_EQ(rec(2).LastOccupier, "Eva ");
    EXPECT_EQ(rec(2).RentCount, 1);
    EXPECT_EQ(app->cat.LentCount(), 1);
    EXPECT_EQ(cell(3, 2), "");
    EXPECT_EQ(cell(4, 2), "");
    EXPECT_FALSE(revert().isVisible());
}

TEST_F(Lending, RevertAnsweredNoThenById)
{
    activateMain();
    select(5);
    // Answering No opens the revert dialog so that an ID can be entered instead.
    dialogs.answers.push_back(MsgAnswer::No);
    main().Revert1->trigger();
    EXPECT_TRUE(revert().isVisible());
    EXPECT_EQ(revert().windowTitle(), "Revert CD");
    EXPECT_EQ(rec(5).Occupier, "Bob ");
    revert().Edit1->setText("7");
    QTest::keyClick(revert().Edit1, Qt::Key_Return);  // Enter anywhere is OK
    // Both records with ID 7 are visited: the lent copy is cleared, and the free one produces the
    // message.
    EXPECT_TRUE(IsEmptyText(rec(5).Occupier));
    // Record 4 has the same ID and is not lent.
    EXPECT_EQ(dialogs.messages().last(), "Film is no lent");
    EXPECT_EQ(dialogs.lastMessage()->caption, "Revert film");
    EXPECT_EQ(dialogs.lastMessage()->icon, MsgIcon::Information);
    EXPECT_FALSE(revert().isVisible());
    EXPECT_EQ(revert().Edit1->text(), "");
    EXPECT_EQ(app->cat.LentCount(), 1);

    struct Case {
        QString id, message, caption;
        MsgIcon icon;
    } cases[] = {{"", "Invalid format ID for CD", "Rent film", MsgIcon::Stop},
                 {"99", "No enter ID for CD or ID is not used", "Revert film", MsgIcon::Stop},
                 {"1", "Film is no lent", "Revert film", MsgIcon::Information}};
    for (const auto& c : cases) {
        dialogs.clear();
        activateMain();
        select(1);  // not lent: the dialog opens without a question
        main().Revert1->trigger();
        EXPECT_TRUE(revert().isVisible());
        revert().Edit1->setText(c.id);
        revert().btnOKf10->click();
        ASSERT_EQ(dialogs.messages(), QStringList({c.message})) << c.id.toStdString();
        EXPECT_EQ(dialogs.lastMessage()->caption, c.caption);
        EXPECT_EQ(dialogs.lastMessage()->icon, c.icon);
    }
}

TEST_F(Lending, RevertFromAnInactiveMainWindowOnlyRefreshesAndModifies)
{
    app->cat.MarkSaved();
    main().StringGrid1->SetCell(1, 1, "Not shown");
    activate(app->Form2.get());
    ASSERT_FALSE(app->MainWindowActive);
    // With another window active, Revert asks nothing and opens nothing. It still reloads the grid
    // from the catalogue, which overwrites the altered cell, and it sets the modified flag.
    main().Revert1Click();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_FALSE(revert().isVisible());
    EXPECT_TRUE(app->cat.Modified());
    EXPECT_EQ(cell(1, 1), rec(1).PrimaryName);

    // Revert, answer No, then Cancel: modified, nothing changed.
    app->cat.MarkSaved();
    activateMain();
    select(2);
    dialogs.answers.push_back(MsgAnswer::No);
    main().Revert1->trigger();
    revert().btnCANCELf10->click();
    // Cancel changes no record, but the dialog having opened is enough to mark the catalogue
    // modified.
    EXPECT_TRUE(app->cat.Modified());
    EXPECT_EQ(rec(2).Occupier, "Eva ");
}

TEST_F(Lending, AllLentItemsAndOneOccupiersItems)
{
    rentById("1", "Eva");  // after the read, so without the trailing blank
    activateMain();
    main().Alllent1->trigger();
    ASSERT_TRUE(list().isVisible());
    EXPECT_EQ(list().windowTitle(), "All lent CD");
    const StringGrid& t = *list().StringGrid1;
    // The header row plus three lent records: Alien, Brazil and Dune copy.
    ASSERT_EQ(t.RowCount(), 4);
    EXPECT_EQ(t.Cell(1, 0), "Title ");
    EXPECT_EQ(t.Cell(4, 0), "RentTime");
    EXPECT_EQ(t.Cell(1, 1), "Alien ");
    EXPECT_EQ(t.Cell(1, 2), "Brazil ");
    EXPECT_EQ(t.Cell(1, 3), "Dune copy ");
    EXPECT_EQ(t.Cell(4, 2), "Saturday, 15. March 2003, 9:41:30");
    // The first column is drawn as a fixed one, the others in the catalogue's colours.
    auto* m = t.gridModel();
    // The header column uses a different background from the data columns.
    EXPECT_NE(m->data(m->index(0, 0), Qt::BackgroundRole), m->data(m->index(0, 1), Qt::BackgroundRole));
    EXPECT_EQ(m->data(m->index(0, 1), Qt::BackgroundRole).value<QColor>(),
              ColorFromWindows(app->cat.Header().GridColor));
    activate(&list());
    EXPECT_TRUE(app->LentListActive);
    EXPECT_FALSE(app->MainWindowActive);
    // Activating the list window itself leaves its rows in place.
    EXPECT_EQ(t.RowCount(), 4);  // the list keeps its rows while it is active

    // Activating the main window hides and empties the list.
    activateMain();
    EXPECT_FALSE(list().isVisible());
    // Going back to the main window hides the list and empties its grid.
    EXPECT_TRUE(list().InRestState());
    EXPECT_FALSE(app->LentListActive);

    // Exact matching: "Eva " from the file and "Eva" typed since are two names.
    select(2);
    main().Occupierslist1->trigger();
    EXPECT_EQ(list().windowTitle(), "Occupier: Eva ");
    // Only Brazil matches "Eva ", so there is the header plus one row. Alien, lent to "Eva",
    // matches only when row 1 is selected below.
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.Cell(1, 1), "Brazil ");
    activateMain();
    select(1);
    main().Occupierslist1->trigger();
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.Cell(1, 1), "Alien ");
    list().btnClosef4->click();
    EXPECT_FALSE(list().isVisible());
    EXPECT_TRUE(list().InRestState());

    // F11 again rebuilds from the catalogue.
    activateMain();
    main().Alllent1->trigger();
    // Reopening rebuilds the list from the catalogue, not from the emptied grid.
    EXPECT_EQ(t.RowCount(), 4);
}

TEST_F(Lending, NothingToList)
{
    activateMain();
    select(1);
    main().Occupierslist1->trigger();
    // Alien is not lent, so there is no occupier to list for it.
    EXPECT_EQ(dialogs.lastMessage()->text, "No occupier selected");
    EXPECT_EQ(dialogs.lastMessage()->caption, "Skelvora");
    EXPECT_EQ(dialogs.lastMessage()->icon, MsgIcon::Information);
    EXPECT_FALSE(list().isVisible());

    // Rows 2 and 5 hold the two records that are still lent, and a Yes to each question reverts
    // both.
    for (int row : {2, 5}) {
        activateMain();
        select(row);
        dialogs.answers.push_back(MsgAnswer::Yes);
        main().Revert1->trigger();
    }
    ASSERT_EQ(app->cat.LentCount(), 0);
    dialogs.clear();
    activateMain();
    main().Alllent1->trigger();
    // With nothing lent, All lent only reports and keeps the list hidden.
    EXPECT_EQ(dialogs.messages(), QStringList({"No loan CD"}));
    EXPECT_EQ(dialogs.lastMessage()->caption, "Loan CD");
    EXPECT_FALSE(list().isVisible());
}

TEST_F(Lending, ClosingTheCatalogueHidesTheDialogs)
{
    openRent(1);
    activateMain();
    select(1);
    // Row 1 is not lent, so the revert dialog opens at once, while the rent dialog from above is
    // still open.
    main().Revert1->trigger();
    ASSERT_TRUE(revert().isVisible());
    main().Closedatabase1->trigger();
    EXPECT_FALSE(rent().isVisible());
    EXPECT_FALSE(revert().isVisible());
    // Closing also drops the rent dialog's target record.
    EXPECT_EQ(rent().Target(), nullptr);
}

TEST_F(Lending, LoansSurviveSaveAndReopen)
{
    rentById("1", "Ann");
    rentById("3", "Ann");
    openRent(4);
    rent().ComboBox1->setEditText("Petr");
    rent().btnOKf3->click();
    tick();
    // 2 lent at the start, plus Alien, Casablanca and Dune, gives 5.
    EXPECT_EQ(main().panel(2), "Loan CD: 5");
    activateMain();
    select(1);
    dialogs.answers.push_back(MsgAnswer::Yes);
    main().Revert1->trigger();
    main().Save1->trigger();
    main().Closedatabase1->trigger();
    openCatalogue("films.fmd");
    // 5 minus the reverted Alien gives 4 after the reload.
    EXPECT_EQ(app->cat.LentCount(), 4);
    EXPECT_TRUE(IsEmptyText(rec(1).Occupier));
    // Names read back from the file carry the trailing blank, unlike the "Ann" that was typed.
    EXPECT_EQ(rec(1).LastOccupier, "Ann ");
    EXPECT_EQ(rec(1).RentCount, 1);
    EXPECT_EQ(rec(3).Occupier, "Ann ");
    EXPECT_EQ(rec(4).Occupier, "Petr ");
    // The rent time keeps the same packed moment through save and reload.
    EXPECT_EQ(rec(4).RentTime, kNow);
}
