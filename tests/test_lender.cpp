// What a lender does with loans that are out: change a due date, see every
// borrower with what they have, and remind the overdue ones together.
#include "borrower_book.h"
#include "borrower_summary.h"
#include "borrower_window.h"
#include "borrowers_window.h"
#include "due_date_window.h"
#include "due_dates.h"
#include "due_dates_fixture.h"
#include "lent_list_window.h"
#include "loan_history.h"
#include "print_list_dialog.h"
#include "record_info_window.h"
#include "reminder.h"
#include "reminders_window.h"
#include "settings_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QUrlQuery>
#include <filesystem>

using namespace skelvora;
using testsupport::WriteBytes;

namespace {
// Midnight of the given day, packed with PackMoment, is the value that dueOf is compared against.
int32_t Day(int y, int m, int d)
{
    return PackMoment({y, m, d, 0, 0, 0});
}
}  // namespace

// Adds what the due-date tests share to DueDates: the due-date window, the due day read straight
// from the loan journal, and the way the window is opened from the main window.
class Lender : public DueDates {
protected:
    DueDateWindow& dueWindow() { return *app->DueDate; }
    // Reads the journal's open loan for the row's record. -1 means there is no open loan, which
    // keeps it apart from 0, the value the tests use for an open loan without a due date.
    int32_t dueOf(int row) const
    {
        const Loan* loan = app->journal.OpenLoanOf(*app->cat.Table().at(row));
        return loan ? loan->DueDate : -1;
    }
    // Opens "Change due date" for row from the main window's Action menu.
    void openDueDate(int row)
    {
        activateMain();
        select(row);
        main().ChangeDueDate1->trigger();
    }
};

// A due-date change behaves like a record change: Modified goes from false to true, Undo names the
// step, and undo and redo swap the two due days.
TEST_F(Lender, ADueDateChangesLikeAnyOtherChangeOfTheCatalogue)
{
    start();
    clock.moment = {2026, 11, 19, 10, 0, 0};
    lend(1, "Eva", QDate(2026, 12, 3));
    // Saved first, so the Modified checked after OK can only come from the due-date change.
    main().Save1Click();
    ASSERT_FALSE(app->cat.Modified());

    openDueDate(1);
    ASSERT_TRUE(dueWindow().isVisible());
    EXPECT_EQ(dueWindow().ItemLabel->text(), "Alien");
    EXPECT_EQ(dueWindow().OccupierLabel->text(), "Eva");
    EXPECT_EQ(dueWindow().DueDateEdit->date(), QDate(2026, 12, 3));
    dueWindow().DueDateEdit->setDate(QDate(2026, 12, 24));
    QTest::keyClick(dueWindow().DueDateEdit, Qt::Key_Return);  // Enter is OK
    EXPECT_FALSE(dueWindow().isVisible());
    EXPECT_EQ(dueOf(1), Day(2026, 12, 24));
    EXPECT_TRUE(app->cat.Modified());
    EXPECT_EQ(main().Undo1->text(), "&Undo Change due date");

    main().Undo1->trigger();
    EXPECT_EQ(dueOf(1), Day(2026, 12, 3));
    main().Redo1->trigger();
    EXPECT_EQ(dueOf(1), Day(2026, 12, 24));

    // None at all, and written with the next save.
    openDueDate(1);
    // Checking the box stores 0 as the due day.
    dueWindow().NoDueDateBox->setChecked(true);
    dueWindow().btnOK->click();
    EXPECT_EQ(dueOf(1), 0);
    openDueDate(1);
    // The date is set first and the box is cleared after it, so OK takes the day from the edit.
    dueWindow().DueDateEdit->setDate(QDate(2027, 1, 9));
    dueWindow().NoDueDateBox->setChecked(false);
    dueWindow().btnOK->click();
    // The due day is read back after the restart, so the change reached what gets reloaded.
    restart();
    EXPECT_EQ(dueOf(1), Day(2027, 1, 9));
}

TEST_F(Lender, ADueDateTheJournalCannotKeepIsRefused)
{
    start();
    clock.moment = {2026, 11, 19, 10, 0, 0};
    lend(1, "Eva", QDate(2026, 12, 3));
    struct Case {
        QDate typed;
        QString message;
    };
    // A day before the lending day, even one far in the past, gets the lending-day message. A day
    // past the journal's last day gets the range message.
    const Case cases[] = {
        {QDate(2026, 11, 18), "The item was lent on 19. November 2026. It cannot be due back before that day."},
        {QDate(1979, 12, 31), "The item was lent on 19. November 2026. It cannot be due back before that day."},
        {QDate(2100, 1, 1), "A due date can be no later than 31. December 2099: the loan journal keeps no later day."},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        openDueDate(1);
        dueWindow().DueDateEdit->setDate(c.typed);
        dueWindow().btnOK->click();
        ASSERT_NE(dialogs.lastMessage(), nullptr) << c.typed.toString().toStdString();
        EXPECT_EQ(dialogs.lastMessage()->text, c.message);
        EXPECT_TRUE(dueWindow().isVisible()) << "the window stays for a better date";
        EXPECT_EQ(dueOf(1), Day(2026, 12, 3));
        // Cancel closes the window, so the next case opens it afresh.
        dueWindow().btnCancel->click();
    }
    // The day of the loan and the last day the journal holds are fine.
    for (const QDate& d : {QDate(2026, 11, 19), QDate(2099, 12, 31)}) {
        openDueDate(1);
        dueWindow().DueDateEdit->setDate(d);
        dueWindow().btnOK->click();
        EXPECT_EQ(dueOf(1), Day(d.year(), d.month(), d.day()));
    }
    EXPECT_EQ(FitOfDueDate(0, {1990, 1, 1}), DueDateFit::Fits);  // a loan begun at an unknown moment

    // An item that is not out has no due date to change; the pop-up says so by being off.
    dialogs.clear();
    // Row 2 has no open loan. The menu command shows a message instead of the window, and the
    // pop-up's command stays disabled until a lent row is selected.
    openDueDate(2);
    EXPECT_FALSE(dueWindow().isVisible());
    EXPECT_EQ(dialogs.lastMessage()->text, "This item is not lent.");
    main().PopupMenu1Popup();
    EXPECT_FALSE(main().ChangeDueDate2->isEnabled());
    select(1);
    main().PopupMenu1Popup();
    EXPECT_TRUE(main().ChangeDueDate2->isEnabled());

    // Returned while the window was open: nothing is changed.
    openDueDate(1);
    // The queued Yes answers the return's question, which ends the loan while the due-date window
    // is still open. OK then finds no open loan and changes nothing.
    dialogs.answers.push_back(MsgAnswer::Yes);
    activateMain();
    main().Revert1->trigger();
    dueWindow().btnOK->click();
    EXPECT_EQ(dialogs.lastMessage()->text, "This loan has ended in the meantime.");
}

TEST_F(Lender, TheListsAndRecordInformationChangeADueDateAndShowTheNewOne)
{
    start();
    clock.moment = {2026, 11, 19, 10, 0, 0};
    lend(1, "Eva", QDate(2026, 12, 3));
    lend(2, "Bob", QDate(2026, 12, 5));
    // The clock is moved past both due days, so both loans are overdue.
    clock.moment = {2026, 12, 12, 9, 0, 0};

    // The overdue list: Bob's item (the second row) gets more time and leaves the list.
    activateMain();
    main().Overdueitems1->trigger();
    TForm4& list = *app->Form4;
    // The grid has one row more than there are overdue loans: three rows for two loans, and two
    // rows after one loan leaves.
    ASSERT_EQ(list.StringGrid1->RowCount(), 3);
    EXPECT_TRUE(list.btnRemindersf4->isVisible());
    // Row 1, column 1 becomes the current cell, and the due-date button acts on that row's loan.
    list.StringGrid1->setCurrentIndex(list.StringGrid1->gridModel()->index(1, 1));
    list.btnDueDatef4->click();
    ASSERT_TRUE(dueWindow().isVisible());
    EXPECT_EQ(dueWindow().OccupierLabel->text(), "Bob");
    dueWindow().DueDateEdit->setDate(QDate(2026, 12, 19));
    dueWindow().btnOK->click();
    EXPECT_TRUE(list.isVisible()) << "the list stays while the window is over it";
    EXPECT_EQ(list.StringGrid1->RowCount(), 2);
    // Column 3 holds the occupier of the one loan that is still overdue.
    EXPECT_EQ(list.StringGrid1->Cell(3, 1), "Eva");

    // Record information shows the new date at once.
    activateMain();
    select(1);
    main().Recordinformation1->trigger();
    TForm11& info = *app->Form11;
    // The due-date button is enabled because the selected record is out.
    ASSERT_TRUE(info.btnDueDatef11->isEnabled());
    info.btnDueDatef11->click();
    dueWindow().DueDateEdit->setDate(QDate(2026, 12, 20));
    dueWindow().btnOK->click();
    // The label shows the new day without the window being reopened.
    EXPECT_EQ(info.DueBackLabel->text(), "20. December 2026");

    // The loan history: an open loan can, an ended one cannot.
    activateMain();
    main().LoanHistory1->trigger();
    LoanHistoryWindow& history = *app->LoanHistory;
    // Both loans are still open, so the history shows two rows.
    ASSERT_EQ(history.ShownRows(), 2);
    history.Table->selectRow(0);
    history.btnDueDate->click();
    ASSERT_TRUE(dueWindow().isVisible());
    dueWindow().NoDueDateBox->setChecked(true);
    dueWindow().btnOK->click();
    EXPECT_EQ(history.LoanAt(0)->DueDate, 0) << "the history shows what was changed";
}

TEST(BorrowerSummaries, EveryOccupierOnceWithWhatTheyHave)
{
    // The catalogue and journal are built by hand. Because the journal observes the catalogue, the
    // Lend and EndLoan calls below are recorded as loans.
    Catalogue cat;
    cat.StartNew();
    const Moment today{2026, 12, 12, 9, 0, 0};
    LoanJournal journal([&] { return today; });
    cat.AddObserver(&journal);
    journal.StartNew("/nonexistent/films.fmd");
    for (int i = 1; i <= 4; ++i)
        cat.AddRecord("Item " + std::to_string(i), "", 0);
    cat.Lend(*cat.Table().at(1), "Eva ", {2026, 11, 1, 10, 0, 0}, Day(2026, 11, 15));
    cat.Lend(*cat.Table().at(2), "Eva", {2026, 12, 1, 10, 0, 0}, Day(2026, 12, 30));
    cat.Lend(*cat.Table().at(3), "ann", {2026, 10, 1, 10, 0, 0});
    cat.EndLoan(*cat.Table().at(3), {2026, 10, 9, 10, 0, 0});
    cat.Lend(*cat.Table().at(4), "Zoe", {2026, 12, 2, 10, 0, 0}, Day(2026, 12, 10));
    // The occupier list adds Bob with nothing lent. The empty name and the all-blank name are left
    // out, and ann still counts although her loan has ended.
    const auto rows = SummariseBorrowers({"Bob", "Eva", "", "  "}, cat, journal, today);
    // Rows are sorted by name regardless of case, so ann comes before Bob. Traced, the fields are:
    // items out now, how many of those are overdue today, loans ever, and the latest lending
    // moment. The name lent two items, one due before today and one after, which gives two out and
    // one overdue.
    const std::vector<BorrowerSummary> expected = {
        {"ann", 0, 0, 1, PackMoment({2026, 10, 1, 10, 0, 0})},
        {"Bob", 0, 0, 0, 0},
        {"Eva", 2, 1, 2, PackMoment({2026, 12, 1, 10, 0, 0})},  // "Eva " read back is Eva
        {"Zoe", 1, 1, 1, PackMoment({2026, 12, 2, 10, 0, 0})},
    };
    EXPECT_EQ(rows, expected);
    // The catalogue then holds no pointer to the journal, which is destroyed before it.
    cat.RemoveObserver(&journal);
}

TEST_F(Lender, TheBorrowersWindowListsEveryoneWithWhatTheyHaveOut)
{
    start();
    clock.moment = {2026, 11, 19, 10, 0, 0};
    lend(1, "Eva", QDate(2026, 12, 3));
    lend(2, "Ann", std::nullopt);  // not in the occupier list, but a borrower all the same
    // These details are kept in the borrower book file, and the window reads them from there.
    BorrowerBook(file("borrowers.db")).Store("Eva", {"eva@example.org", "555 0100", "lives next door"});
    clock.moment = {2026, 12, 12, 9, 0, 0};

    activateMain();
    main().Borrowers1->trigger();
    BorrowersWindow& w = *app->Borrowers;
    ASSERT_TRUE(w.isVisible());
    auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < BorrowersWindow::kColumns; ++c)
            cells << w.Table->item(r, c)->text();
        return cells;
    };
    // Borrowers from loans and from the occupier list appear together, sorted by name.
    ASSERT_EQ(w.Table->rowCount(), 3);
    // The columns are name, e-mail, phone, out, overdue, loans, last lent and notes. A loan
    // without a due date is never overdue. Zero overdue shows as an empty cell, while zero out
    // shows 0.
    EXPECT_EQ(row(0), QStringList({"Ann", "", "", "1", "", "1", "19. November 2026", ""}));
    EXPECT_EQ(row(1), QStringList({"Bob", "", "", "0", "", "0", "", ""}));
    EXPECT_EQ(row(2), QStringList({"Eva", "eva@example.org", "555 0100", "1", "1", "1", "19. November 2026",
                                   "lives next door"}));
    EXPECT_EQ(w.CountLabel->text(), "3 borrowers");

    // The filter looks at the details too.
    w.FilterEdit->setText("NEXT DOOR");
    EXPECT_EQ(w.CountLabel->text(), "1 of 3 borrowers");
    EXPECT_TRUE(w.Table->isRowHidden(0));
    EXPECT_FALSE(w.Table->isRowHidden(2));

    // Enter on a borrower shows their loans alone.
    w.Table->setFocus();
    w.Table->selectRow(2);
    // Enter on the table opens the loan history narrowed to the selected borrower.
    QTest::keyClick(w.Table, Qt::Key_Return);
    LoanHistoryWindow& history = *app->LoanHistory;
    ASSERT_TRUE(history.isVisible());
    EXPECT_EQ(history.windowTitle(), "Loan history: Eva");
    ASSERT_EQ(history.ShownRows(), 1);
    EXPECT_EQ(history.LoanAt(0)->Occupier, "Eva");

    // Details open for the one chosen, and what is kept there shows on return.
    activate(&w);
    w.btnDetails->click();
    BorrowerWindow& details = *app->BorrowerDetails;
    ASSERT_TRUE(details.isVisible());
    EXPECT_EQ(details.EmailEdit->text(), "eva@example.org");
    details.PhoneEdit->setText("555 0199");
    details.btnOK->click();
    // The table is refreshed from the book when the details window closes, so the edited phone
    // number shows in column 2.
    activate(&w);
    EXPECT_EQ(w.Table->item(2, 2)->text(), "555 0199");
}

TEST_F(Lender, OverdueBorrowersGetOneReminderEachNamingAllTheirItems)
{
    start();
    // keepLinks lets the test read the mail link from opened.
    keepLinks();
    clock.moment = {2026, 11, 19, 10, 0, 0};
    // The item due later is lent first, so the order of items in the reminder comes from the due
    // days and not from the order of lending.
    lend(3, "Eva", QDate(2026, 12, 5));
    lend(1, "Eva", QDate(2026, 12, 3));
    lend(2, "Bob", QDate(2026, 12, 11));
    BorrowerBook(file("borrowers.db")).Store("Eva", {"eva@example.org", "", ""});
    // This is one day after Bob's due day and later than both of Eva's.
    clock.moment = {2026, 12, 12, 9, 0, 0};

    activateMain();
    main().Overdueitems1->trigger();
    // The overdue list hands over to the reminders window and hides itself.
    app->Form4->btnRemindersf4->click();
    RemindersWindow& w = *app->Reminders;
    ASSERT_TRUE(w.isVisible());
    EXPECT_FALSE(app->Form4->isVisible());
    ASSERT_EQ(w.BorrowerList->count(), 2);
    // There is one entry per overdue borrower, with the item count given in singular or plural.
    EXPECT_EQ(w.BorrowerList->item(0)->text(), "Bob (1 item)");
    EXPECT_EQ(w.BorrowerList->item(1)->text(), "Eva (2 items)");

    // Bob has no address: his reminder is copied, and Eva's comes next.
    EXPECT_EQ(w.ToLabel->text(), "Bob (no e-mail address)");
    EXPECT_FALSE(w.btnMail->isEnabled());
    QTest::keyClick(w.BorrowerList, Qt::Key_Return);  // Enter copies when there is no address
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Reminder: items due back\n\nHello Bob,\n\nthese items you borrowed are overdue:\n\n"
              "- \"Brazil\", lent on 19. November 2026, due back on 11. December 2026 (1 day overdue)\n\n"
              "Please bring them back when you can.\n\nThank you!\n");
    // After copying, the entry reads "(copied)" and the selection moves on to the next borrower.
    EXPECT_EQ(w.BorrowerList->item(0)->text(), "Bob (copied)");
    ASSERT_EQ(w.BorrowerList->currentRow(), 1);

    // Eva's names both items, the most overdue first; what is edited here is what goes.
    EXPECT_EQ(w.ToLabel->text(), "Eva <eva@example.org>");
    // The items are nine and seven days overdue, and the earlier due day comes first.
    EXPECT_TRUE(w.BodyEdit->toPlainText().contains(
        "- \"Alien\", lent on 19. November 2026, due back on 3. December 2026 (9 days overdue)\n"
        "- \"Casablanca\", lent on 19. November 2026, due back on 5. December 2026 (7 days overdue)\n"));
    w.SubjectEdit->setText("Alien and Casablanca");
    w.btnMail->click();
    // The mail link's path is the address, and its subject query holds the edited text once fully
    // decoded.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].path(), "eva@example.org");
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue("subject", QUrl::FullyDecoded), "Alien and Casablanca");
    EXPECT_EQ(w.BorrowerList->item(1)->text(), "Eva (sent)");
}

TEST_F(Lender, TheReminderTemplateIsASetting)
{
    start();
    // A field is filled once: a name that looks like a field stays as it is.
    const ReminderText t = FillReminder("{name}: {today}", "{items}/{name}/{nobody}", "{items}", "x", "12. December");
    EXPECT_EQ(t.Subject, "{items}: 12. December");
    EXPECT_EQ(t.Body, "x/{items}/{nobody}");

    clock.moment = {2026, 11, 19, 10, 0, 0};
    lend(1, "Eva", QDate(2026, 12, 3));
    clock.moment = {2026, 12, 12, 9, 0, 0};
    activateMain();
    main().Settings1->trigger();
    TForm6& s = *app->Form6;
    EXPECT_EQ(s.ReminderSubjectEdit->text(), kDefaultReminderSubject);
    s.ReminderSubjectEdit->setText("Overdue on {today}");
    s.ReminderBodyEdit->setPlainText("{name}:\n{items}");
    // Once the dialog is saved, OverdueReminders uses the new templates at once.
    s.btnOKf6->click();
    const auto reminders = OverdueReminders(*app);
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].Text.Subject, "Overdue on 12. December 2026");
    EXPECT_EQ(reminders[0].Text.Body,
              "Eva:\n- \"Alien\", lent on 19. November 2026, due back on 3. December 2026 (9 days overdue)");

    main().close();  // the settings are written as the program ends
    Registry reg(file("registry.reg"));
    Settings read;
    // An empty list of problem names means every value was present and well formed.
    EXPECT_TRUE(ReadSettings(reg, read).empty());
    EXPECT_EQ(read.ReminderSubject, "Overdue on {today}");
    EXPECT_EQ(read.ReminderBody, "{name}:\n{items}");

    // An emptied template is the default again.
    s.ReminderBodyEdit->setPlainText("  ");
    // A body of blanks is stored as empty, and the dialog shows the default body in its place.
    s.btnOKf6->click();
    EXPECT_EQ(app->settings.ReminderBody, "");
    EXPECT_EQ(s.ReminderBodyEdit->toPlainText(), kDefaultReminderBody);
}

// What lands on paper, read back from the PDF.
class LenderPrinting : public Lender {
protected:
    // Sends the next print job to a PDF file; returns its text as pdftotext reads it.
    void printToPdf(const std::string& name)
    {
        // Each call queues one accepted print dialog. onPrint then sends the printer to this PDF
        // and records the page size the job used.
        pdf_ = qfile(name);
        dialogs.prints.push_back(true);
        dialogs.onPrint = [this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf_);
            printedOn_ = p.pageLayout().pageSize().id();
        };
    }
    QString pdfText() const
    {
        QProcess p;
        p.start("pdftotext", {"-layout", pdf_, "-"});
        p.waitForFinished(30000);
        // simplified collapses the layout's runs of blanks and line breaks into single spaces, so
        // column headings can be matched as one phrase.
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }
    void SetUp() override
    {
        // QProcess::execute returns a negative value when the program cannot be started. Skipping
        // here, before the base SetUp, means nothing else is started.
        if (QProcess::execute("pdftotext", {"-v"}) < 0)
            GTEST_SKIP() << "pdftotext is not installed";
        Lender::SetUp();
    }
    QString pdf_;
    // This stays Custom until a print job records its page size.
    QPageSize::PageSizeId printedOn_ = QPageSize::Custom;
};

TEST_F(LenderPrinting, TheOverdueAndABorrowersListPrintWithTheirDueDates)
{
    start();
    // The lists print on the printer's own paper, which is set to A4 here.
    app->printer().setPageSize(QPageSize(QPageSize::A4));
    clock.moment = {2026, 11, 19, 10, 0, 0};
    lend(1, "Eva", QDate(2026, 12, 3));
    // This item is due after the clock's day, so it is out but not overdue.
    lend(2, "Bob", QDate(2026, 12, 30));
    lend(3, "Eva", std::nullopt);
    clock.moment = {2026, 12, 12, 9, 0, 0};

    activateMain();
    main().Overdueitems1->trigger();
    printToPdf("overdue.pdf");
    app->Form4->btnPrintf4->click();
    QString text = pdfText();
    // These are the overdue list's column headings as pdftotext lays them out.
    EXPECT_TRUE(text.contains("Rent time Due back")) << text.toStdString();
    EXPECT_TRUE(text.contains("3. December 2026 (9 days overdue)")) << text.toStdString();
    EXPECT_FALSE(text.contains("Brazil")) << "not overdue";

    // Eva's list: her due date, and nothing for the loan without one.
    activateMain();
    main().Printlist1->trigger();
    // Prints the list for one occupier, chosen by the typed name.
    app->Form7->RadioButton2->setChecked(true);
    app->Form7->ComboBox1->setEditText("Eva");
    printToPdf("eva.pdf");
    app->Form7->btnPrintf7->click();
    text = pdfText();
    EXPECT_TRUE(text.contains("Occupier: Eva")) << text.toStdString();
    EXPECT_TRUE(text.contains("3. December 2026 (9 days overdue)")) << text.toStdString();
    EXPECT_TRUE(text.contains("Casablanca")) << text.toStdString();
    EXPECT_FALSE(text.contains("Brazil"));
}

TEST_F(LenderPrinting, ALoanSlipPrintsOnA6FromTheRentDialogAndRecordInformation)
{
    start();
    app->printer().setPageSize(QPageSize(QPageSize::A4));
    clock.moment = {2026, 11, 19, 10, 0, 0};
    // Off by default: no slip.
    lend(2, "Bob", std::nullopt);
    // Neither a queued print nor the slip file: lending without the box checked prints nothing.
    EXPECT_TRUE(dialogs.prints.empty() && !std::filesystem::exists(file("slip.pdf")));

    activateMain();
    select(1);
    main().Rent1->trigger();
    // The box is unchecked in a fresh rent dialog.
    EXPECT_FALSE(rent().PrintSlipBox->isChecked());
    rent().ComboBox1->setEditText("Eva");
    rent().DueDateEdit->setDate(QDate(2026, 12, 3));
    rent().PrintSlipBox->setChecked(true);
    printToPdf("slip.pdf");
    rent().btnOKf3->click();
    // The slip is printed on A6 whatever paper the printer is set to.
    EXPECT_EQ(printedOn_, QPageSize::A6);
    const QString text = pdfText();
    for (const char* expected : {"Loan slip", "Item: Alien", "Vetrelec", "ID: 1", "Borrower: Eva",
                                 "Lent: 19. November 2026, 10:00:00", "Due back: 3. December 2026"})
        EXPECT_TRUE(text.contains(expected)) << expected << " in " << text.toStdString();
    // The lists keep their paper.
    EXPECT_EQ(app->printer().pageLayout().pageSize().id(), QPageSize::A4);

    // From record information, for a loan without a due date.
    activateMain();
    select(2);
    main().Recordinformation1->trigger();
    // The record is lent, so the slip button is enabled even though the loan has no due date.
    ASSERT_TRUE(app->Form11->btnSlipf11->isEnabled());
    printToPdf("bob.pdf");
    app->Form11->btnSlipf11->click();
    // Each pdfText call runs pdftotext again on the same file.
    EXPECT_TRUE(pdfText().contains("Borrower: Bob")) << pdfText().toStdString();
    EXPECT_TRUE(pdfText().contains("Due back: no due date"));
    activateMain();
    select(3);
    main().Recordinformation1->trigger();
    // Row 3 is not lent, so there is no slip to print.
    EXPECT_FALSE(app->Form11->btnSlipf11->isEnabled());
}
