// Due dates, overdue items and borrowers a lender can reach: the rent
// dialog's due date, the marks and lists of what is overdue, the notice,
// borrower details, reminders and the calendar export.
#include "borrower_book.h"
#include "borrower_window.h"
#include "due_dates_fixture.h"
#include "icalendar.h"
#include "lent_list_window.h"
#include "loan_history.h"
#include "main_window.h"
#include "overdue.h"
#include "print_canvas.h"
#include "record_info_window.h"
#include "rent_dialog.h"
#include "settings_dialog.h"
#include "string_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QUrl>
#include <QUrlQuery>
#include <regex>

using namespace skelvora;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Keeps the texts a printout draws.
struct Recorder : PrintCanvas {
    // The recorder appends into a list the caller owns, held by reference, so that list must
    // outlive every canvas the print code gets from the factory.
    explicit Recorder(QStringList& into) : texts(into) {}
    QStringList& texts;
    void setTitle(const QString&) override {}
    void beginDoc() override {}
    void endDoc() override {}
    void newPage() override {}
    int pageNumber() const override { return 1; }
    // A fixed page size, and a text width of 40 units per character, give the printout the same
    // layout whatever fonts or printer exist.
    int pageWidth() const override { return 4800; }
    int pageHeight() const override { return 6800; }
    void setPenWidth(int) override {}
    // Only drawn text is recorded; lines, pages and titles are dropped, so a check can tell which
    // texts were printed but not where they stand.
    void textOut(int, int, const QString& t) override { texts << t; }
    void hLine(int, int, int) override {}
    int textWidth(const QString& t) const override { return int(t.size()) * 40; }
};

}  // namespace

TEST_F(DueDates, TheRentDialogOffersTheDefaultLoanPeriod)
{
    start();
    activateMain();
    select(1);
    main().Rent1->trigger();
    EXPECT_EQ(rent().DueLabel->text(), "D&ue back:");
    EXPECT_EQ(rent().DueDateEdit->date(), QDate(2026, 12, 25));  // 11 December + 14 days
    EXPECT_FALSE(rent().NoDueDateBox->isChecked());
    rent().ComboBox1->setEditText("Eva");
    rent().btnOKf3->click();
    ASSERT_EQ(app->journal.OpenLoans().size(), 1u);
    // A chosen due date is stored as a packed moment at midnight of that day, with the time fields
    // zero.
    EXPECT_EQ(app->journal.OpenLoans()[0].DueDate, PackMoment({2026, 12, 25, 0, 0, 0}));

    // A period of 0 means no due date unless one is chosen.
    app->settings.LoanPeriod = 0;
    activateMain();
    select(2);
    main().Rent1->trigger();
    // With a period of 0 the box starts checked and the date editor is disabled, so OK stores no
    // date.
    EXPECT_TRUE(rent().NoDueDateBox->isChecked());
    EXPECT_FALSE(rent().DueDateEdit->isEnabled());
    rent().ComboBox1->setEditText("Bob");
    rent().btnOKf3->click();
    // A loan with no due date stores 0 in the journal.
    EXPECT_EQ(app->journal.OpenLoans()[1].DueDate, 0);
    EXPECT_EQ(app->cat.Table().at(2)->Occupier, "Bob");  // the rent itself as always

    // No day before the loan, and none after the last the journal can hold.
    app->settings.LoanPeriod = 14;
    activateMain();
    select(3);
    main().Rent1->trigger();
    // Each pair is a typed date and the date the editor keeps. 2150-01-01 comes back as
    // 2099-12-31, the last day allowed. 2026-12-01 is before the loan day and is raised to
    // 2026-12-11. 2099-12-31 is already at the limit and is kept.
    for (const auto& [typed, kept] :
         {std::pair{QDate(2150, 1, 1), QDate(2099, 12, 31)}, std::pair{QDate(2026, 12, 1), QDate(2026, 12, 11)},
          std::pair{QDate(2099, 12, 31), QDate(2099, 12, 31)}}) {
        rent().DueDateEdit->setDate(typed);
        EXPECT_EQ(rent().DueDateEdit->date(), kept) << typed.toString().toStdString();
    }
    rent().ComboBox1->setEditText("Ann");
    rent().btnOKf3->click();
    EXPECT_EQ(app->journal.OpenLoans()[2].DueDate, PackMoment({2099, 12, 31, 0, 0, 0}));
}

TEST_F(DueDates, OverdueItemsAreMarkedListedAndAnnounced)
{
    start();
    // Rents happen at 19 November 10:00, which the grid later shows as the rent time. The clock
    // then moves to 12 December, so the restart judges overdue items on that day.
    clock.moment = {2026, 11, 19, 10, 0, 0};
    lend(1, "Eva", QDate(2026, 12, 3));   // 9 days overdue on 12 December
    lend(2, "Bob", QDate(2026, 12, 10));  // 2 days
    lend(3, "Eva", QDate(2026, 12, 20));  // not yet
    clock.moment = {2026, 12, 12, 9, 0, 0};
    // A queued choice answers the next choice dialog by index. This one answers the notice shown
    // during restart, and the overdue list stays closed.
    dialogs.choices.push_back(1);  // "Close"
    restart();

    // The notice when the catalogue opens.
    const auto* notice = dialogs.lastMessage();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->kind, ScriptedDialogs::Kind::Choice);
    EXPECT_EQ(notice->text, "2 items are overdue");
    EXPECT_EQ(notice->choices, QStringList({"Show overdue items", "Close"}));
    EXPECT_FALSE(app->Form4->isVisible());
    // Reopening the catalogue with index 0 queued shows the notice again, and this time it opens
    // the overdue list in Form4.
    dialogs.choices.push_back(0);  // "Show overdue items"
    openCatalogue("films.fmd");
    TForm4& list = *app->Form4;
    ASSERT_TRUE(list.isVisible());
    EXPECT_EQ(list.windowTitle(), "Overdue items");
    // Row 0 is the header, so three rows mean the two overdue items. The one due 20 December is
    // left out.
    ASSERT_EQ(list.StringGrid1->RowCount(), 3);
    EXPECT_EQ(list.StringGrid1->Cell(1, 1), "Alien ");  // most overdue first
    EXPECT_EQ(list.StringGrid1->Cell(1, 2), "Brazil ");
    EXPECT_EQ(list.StringGrid1->Cell(5, 0), "Due back");
    // Days overdue are counted in calendar days from the due date to today, whatever the time. 3
    // to 12 December gives 9, and 10 to 12 December gives 2.
    EXPECT_EQ(list.StringGrid1->Cell(5, 1), "3. December 2026 (9 days overdue)");
    EXPECT_EQ(list.StringGrid1->Cell(5, 2), "10. December 2026 (2 days overdue)");

    // It prints through the list window's Print button like the other lists.
    QStringList printed;
    // Swapping the factory routes printing to the recorder. The queued true accepts the print
    // dialog.
    app->canvasFactory = [&](QPrinter&) { return std::make_unique<Recorder>(printed); };
    dialogs.prints.push_back(true);
    list.btnPrintf4->click();
    EXPECT_TRUE(printed.contains("Overdue items"));
    EXPECT_TRUE(printed.contains("Alien "));

    // The list of everything lent says when each is due, overdue or not.
    activateMain();
    main().Alllent1->trigger();
    // Alllent1 fills the same Form4 grid with all three lent items under the header. The order is
    // not checked, so the due texts are collected and searched.
    ASSERT_EQ(list.StringGrid1->RowCount(), 4);
    QStringList dues;
    for (int r = 1; r < 4; ++r)
        dues << QString::fromStdString(list.StringGrid1->Cell(5, r));
    // An item not yet due shows only its date, with no bracketed count.
    EXPECT_TRUE(dues.contains("20. December 2026")) << dues.join("|").toStdString();
    list.btnClosef4Click();

    // The grid marks the rent times, its text stays the rent time.
    EXPECT_EQ(cell(4, 1), "Thursday, 19. November 2026, 10:00:00");
    // Column 4 keeps showing the rent time, while the due date and the overdue count go into the
    // tooltip.
    EXPECT_EQ(gridData(1, Qt::ToolTipRole).toString(), "Due back 3. December 2026 (9 days overdue)");
    EXPECT_EQ(gridData(2, Qt::ToolTipRole).toString(), "Due back 10. December 2026 (2 days overdue)");
    // One not due yet says when it is, and keeps the grid's colours.
    EXPECT_EQ(gridData(3, Qt::ToolTipRole).toString(), "Due back 20. December 2026 (in 8 days)");
    const auto* model = main().StringGrid1->gridModel();
    // A row that is not overdue gets the grid model's own background, and an overdue row gets a
    // different one.
    EXPECT_EQ(gridData(3, Qt::BackgroundRole), model->data(model->index(2, 3), Qt::BackgroundRole));
    EXPECT_NE(gridData(1, Qt::BackgroundRole), gridData(3, Qt::BackgroundRole));
    // The status bar's overdue panel counts the overdue items and is shown while there are any.
    EXPECT_EQ(main().panel(int(Panel::Overdue)), "Overdue: 2");
    EXPECT_FALSE(main().Panels[size_t(Panel::Overdue)]->isHidden());

    // A return takes it off; the next day adds one.
    activateMain();
    select(2);
    // Yes answers the question that confirms the return of row 2.
    dialogs.answers.push_back(MsgAnswer::Yes);
    main().Revert1->trigger();
    // Returning Brazil leaves one overdue item.
    EXPECT_EQ(main().panel(int(Panel::Overdue)), "Overdue: 1");
    clock.moment = {2026, 12, 21, 9, 0, 0};
    // tick() reevaluates at the new clock. On 21 December the item due 20 December is 1 day
    // overdue, written in the singular, so the count goes back to 2.
    tick();
    EXPECT_EQ(main().panel(int(Panel::Overdue)), "Overdue: 2");
    EXPECT_EQ(gridData(3, Qt::ToolTipRole).toString(), "Due back 20. December 2026 (1 day overdue)");

    // Nothing is overdue once the catalogue is closed.
    dialogs.answers.push_back(MsgAnswer::No);
    main().Closedatabase1->trigger();
    EXPECT_EQ(main().panel(int(Panel::Overdue)), "");
    EXPECT_TRUE(main().Panels[size_t(Panel::Overdue)]->isHidden());
}

TEST_F(DueDates, NothingOverdueNoNoticeAndAnEmptyList)
{
    start();
    // This loan is not overdue at the fixture's clock, so the restart shows no dialog at all and
    // the panel stays hidden.
    lend(1, "Eva", QDate(2026, 12, 20));
    dialogs.clear();
    restart();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(main().Panels[size_t(Panel::Overdue)]->isHidden());
    activateMain();
    main().Overdueitems1->trigger();
    // Asking for overdue items when there are none gives just a message with the list's caption,
    // and no window.
    ASSERT_EQ(dialogs.messages(), QStringList({"No overdue items"}));
    EXPECT_EQ(dialogs.lastMessage()->caption, "Overdue items");
    EXPECT_EQ(main().Overdueitems1->shortcut().toString(), "Shift+F11");

    // With the notice switched off, overdue items open without a word.
    clock.moment = {2026, 12, 31, 9, 0, 0};
    app->settings.OverdueNotice = false;
    dialogs.clear();
    restart();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(main().panel(int(Panel::Overdue)), "Overdue: 1");
}

TEST(OverdueColours, ReadableOnAnyGridTheUserChooses)
{
    // The grid colours span white, black, strong and pale reds, a dark blue, yellow and mid grey.
    // The check covers light, dark and reddish grids.
    for (const QColor grid :
         {QColor(Qt::white), QColor(Qt::black), QColor(Qt::red), QColor(0xB7, 0x1C, 0x1C), QColor(0xFF, 0xCD, 0xD2),
          QColor(Qt::darkBlue), QColor(Qt::yellow), QColor(128, 128, 128)}) {
        const OverdueColors c = OverdueColorsFor(grid);
        EXPECT_GE(ContrastRatio(c.text, c.background), 4.5) << grid.name().toStdString();
        // It stands apart from the grid's own background.
        const int distance = std::abs(c.background.red() - grid.red()) + std::abs(c.background.green() - grid.green()) +
                             std::abs(c.background.blue() - grid.blue());
        EXPECT_GE(distance, 150) << grid.name().toStdString();
    }
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
}

TEST_F(DueDates, BorrowerDetailsAreKeptForEveryCatalogue)
{
    start();
    activateMain();
    select(1);
    main().Rent1->trigger();
    rent().ComboBox1->setEditText("Eva");
    // The Details button opens the borrower window for the name typed in the combo box.
    rent().btnDetailsf3->click();
    BorrowerWindow& b = *app->BorrowerDetails;
    ASSERT_TRUE(b.isVisible());
    EXPECT_EQ(b.NameLabel->text(), "Eva");
    b.EmailEdit->setText("eva at home");
    // An address that fails the check gives a message quoting it, and the window stays open with
    // nothing saved.
    b.btnOK->click();
    EXPECT_EQ(dialogs.lastMessage()->text, "\"eva at home\" is not an e-mail address.");
    EXPECT_TRUE(b.isVisible());
    b.EmailEdit->setText("eva@example.org");
    b.PhoneEdit->setText("555 0101");
    b.NoteEdit->setPlainText("Lives next door");
    // Valid details close the window and are written to borrowers.db.
    b.btnOK->click();
    EXPECT_FALSE(b.isVisible());
    // "Eva " as a catalogue file gives the name back is the same borrower.
    BorrowerBook book(file("borrowers.db"));
    // A lookup finds the same borrower with a trailing space but not with a different case, since
    // "eva" finds nothing.
    EXPECT_EQ(book.Find("Eva "), (Borrower{"eva@example.org", "555 0101", "Lives next door"}));
    EXPECT_EQ(book.Find("eva"), std::nullopt);
    // The occupier list file stays as it was.
    EXPECT_EQ(ReadBytes(file("database.ocp")), "Bob\r\nEva\r\n");
}

TEST_F(DueDates, ADamagedBorrowerFileIsReportedAndKept)
{
    // The damaged file is written before start, so the first details lookup has to read it.
    WriteBytes(file("borrowers.db"), "scribbles");
    start();
    activateMain();
    select(1);
    main().Rent1->trigger();
    rent().ComboBox1->setEditText("Eva");
    rent().btnDetailsf3->click();
    ASSERT_FALSE(dialogs.messages().isEmpty());
    // The error names the file. The window does not open, and the unreadable bytes are left
    // untouched.
    EXPECT_TRUE(dialogs.messages().last().contains(qfile("borrowers.db")));
    EXPECT_FALSE(app->BorrowerDetails->isVisible());
    EXPECT_EQ(ReadBytes(file("borrowers.db")), "scribbles");
}

TEST_F(DueDates, ARemindersOpensTheMailProgramOrGoesToTheClipboard)
{
    start();
    // After keepLinks, the URLs the application opens are gathered in opened, where the checks
    // read them.
    keepLinks();
    clock.moment = {2026, 11, 19, 10, 0, 0};
    lend(1, "Eva", QDate(2026, 12, 3));
    lend(2, "Bob", std::nullopt);
    // Eva's address is stored straight through BorrowerBook. Bob gets no entry.
    BorrowerBook(file("borrowers.db")).Store("Eva", {"eva@example.org", "", ""});
    clock.moment = {2026, 12, 12, 9, 0, 0};

    activateMain();
    select(1);
    main().Recordinformation1->trigger();
    ASSERT_TRUE(app->Form11->btnReminderf11->isEnabled());
    // For a borrower with an address the reminder opens one mailto URL. The subject names the
    // title, and the body uses CRLF line ends.
    app->Form11->btnReminderf11->click();
    ASSERT_EQ(opened.size(), 1u);
    const QUrl& mail = opened[0];
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), "eva@example.org");
    const QUrlQuery q(mail);
    EXPECT_EQ(q.queryItemValue("subject", QUrl::FullyDecoded), "Reminder: \"Alien\"");
    // The body mentions the due date because this loan has one.
    EXPECT_EQ(q.queryItemValue("body", QUrl::FullyDecoded),
              "Hello Eva,\r\n\r\nyou borrowed \"Alien\" on 19. November 2026. It was due back on 3. December 2026."
              "\r\nPlease bring it back when you can.\r\n\r\nThank you!\r\n");

    // Bob has no address: the text goes to the clipboard when the user wants it.
    activateMain();
    select(2);
    main().Recordinformation1->trigger();
    dialogs.answers.push_back(MsgAnswer::Yes);
    app->Form11->btnReminderf11->click();
    // No second URL is opened for Bob. After the Yes answer the reminder goes to the clipboard
    // instead.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(dialogs.lastMessage()->text, "Bob has no e-mail address. Copy the reminder to the clipboard instead?");
    // The clipboard text puts the subject as the first line and uses LF line ends. It leaves out
    // the due sentence because Bob's loan has no due date.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Reminder: \"Brazil\"\n\nHello Bob,\n\nyou borrowed \"Brazil\" on 19. November 2026.\n"
              "Please bring it back when you can.\n\nThank you!\n");

    // Not lent: nothing to remind of.
    activateMain();
    select(3);
    main().Recordinformation1->trigger();
    // An item that is not lent has nothing to remind of, so the button is disabled.
    EXPECT_FALSE(app->Form11->btnReminderf11->isEnabled());
}

// What RFC 5545 requires: the calendar's VERSION and PRODID, each VTODO's
// UID and DTSTAMP (once), CRLF line ends, lines of at most 75 octets, and
// the values written as the grammar wants them.
void ExpectValidICalendar(const std::string& ics, size_t todos)
{
    // At least two bytes are needed before the last two can be taken as the final CRLF.
    ASSERT_GE(ics.size(), 2u);
    EXPECT_EQ(ics.substr(ics.size() - 2), "\r\n");
    std::vector<std::string> lines;
    for (size_t at = 0; at < ics.size();) {
        const size_t end = ics.find("\r\n", at);
        // Every line, the last too, must end in CRLF. Otherwise find returns npos and the check
        // stops.
        ASSERT_NE(end, std::string::npos);
        const std::string line = ics.substr(at, end - at);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        // The length is counted in bytes because std::string holds octets, so a multi-byte
        // character counts for each of its bytes.
        EXPECT_LE(line.size(), 75u) << line;
        // A line that starts with a space continues the previous one. It is joined without that
        // space, so later checks see unfolded lines.
        if (!line.empty() && line[0] == ' ')
            lines.back() += line.substr(1);  // unfolded
        else
            lines.push_back(line);
        at = end + 2;
    }
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "BEGIN:VCALENDAR");
    EXPECT_EQ(lines.back(), "END:VCALENDAR");
    auto count = [&](const std::string& prefix, size_t from, size_t to) {
        size_t n = 0;
        for (size_t i = from; i < to; ++i)
            n += lines[i].rfind(prefix, 0) == 0;
        return n;
    };
    EXPECT_EQ(count("VERSION:2.0", 0, lines.size()), 1u);
    EXPECT_EQ(count("PRODID:", 0, lines.size()), 1u);
    size_t seen = 0;
    const std::regex stamp("DTSTAMP:\\d{8}T\\d{6}Z"), due("DUE;VALUE=DATE:\\d{8}");
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "BEGIN:VTODO")
            continue;
        size_t end = i;
        while (end < lines.size() && lines[end] != "END:VTODO")
            ++end;
        // A VTODO with no END:VTODO after it stops the check.
        ASSERT_LT(end, lines.size());
        EXPECT_EQ(count("UID:", i, end), 1u);
        EXPECT_EQ(count("DTSTAMP:", i, end), 1u);
        // The count matches any line starting with DUE, so a second DUE property of any form is
        // caught.
        EXPECT_EQ(count("DUE", i, end), 1u);
        // An alarm the day before the due date: DISPLAY needs its DESCRIPTION, and a
        // to-do without DTSTART can only be related to its end (DUE).
        const auto alarm = std::find(lines.begin() + long(i), lines.begin() + long(end), "BEGIN:VALARM");
        const auto alarmEnd = std::find(alarm, lines.begin() + long(end), "END:VALARM");
        ASSERT_NE(alarmEnd, lines.begin() + long(end)) << "no alarm";
        const size_t a = size_t(alarm - lines.begin()), b = size_t(alarmEnd - lines.begin());
        EXPECT_EQ(count("ACTION:DISPLAY", a, b), 1u);
        // The trigger fires one day before DUE. RELATED=END ties it to the due date.
        EXPECT_EQ(count("TRIGGER;RELATED=END:-P1D", a, b), 1u);
        EXPECT_EQ(count("DESCRIPTION:", a, b), 1u);
        for (size_t k = i; k < end; ++k) {
            if (lines[k].rfind("DTSTAMP:", 0) == 0) {
                // DTSTAMP must be a UTC date-time such as 20261212T080000Z, and DUE a date alone
                // such as 20261203.
                EXPECT_TRUE(std::regex_match(lines[k], stamp)) << lines[k];
            }
            if (lines[k].rfind("DUE", 0) == 0) {
                EXPECT_TRUE(std::regex_match(lines[k], due)) << lines[k];
            }
        }
        ++seen;
    }
    // The number of VTODO blocks must equal what the caller expects.
    EXPECT_EQ(seen, todos);
}

TEST(ICalendar, FoldsEscapesAndHoldsWhatTheRfcRequires)
{
    // The title mixes non-ASCII bytes, 80 plain letters, and a comma, a semicolon and a backslash.
    // Its SUMMARY line must therefore be both escaped and folded.
    const std::string longTitle = "P\xC5\x99"
                                  "\xC3\xAD"
                                  "b\xC4\x9Bh " +
                                  std::string(80, 'x') + ", ze\xC5\xA1it; 2\\3";
    // Each entry gives a UID, a summary, a description and the due year, month and day. The last
    // argument is the DTSTAMP shared by all.
    const std::string ics = ICalendarOf({{"loan-1-2-3@skelvora", longTitle, "Line one\nline two", 2026, 12, 3},
                                         {"loan-4-5-6@skelvora", "Dune", "", 2027, 1, 9}},
                                        "20261212T080000Z");
    ExpectValidICalendar(ics, 2);
    EXPECT_NE(ics.find("DUE;VALUE=DATE:20261203\r\n"), std::string::npos);
    // A newline inside a description is written as backslash followed by n.
    EXPECT_NE(ics.find("DESCRIPTION:Line one\\nline two\r\n"), std::string::npos);
    // Folding never splits a UTF-8 character, and unfolds to the escaped text.
    std::string unfolded = ics;
    // Removing every CRLF-plus-space undoes folding, so the whole escaped summary can be searched
    // as one line.
    for (size_t at; (at = unfolded.find("\r\n ")) != std::string::npos;)
        unfolded.erase(at, 3);
    EXPECT_NE(unfolded.find("SUMMARY:" + EscapeICalText(longTitle) + "\r\n"), std::string::npos);
    // A comma, semicolon or backslash gets a backslash before it, and CRLF becomes backslash-n. So
    // "a,b;c\d", a line break and "e" turn into "a\,b\;c\\d\ne".
    EXPECT_EQ(EscapeICalText("a,b;c\\d\r\ne"), "a\\,b\\;c\\\\d\\ne");
    // A byte whose top two bits are 10 continues a UTF-8 character. No fold may be followed by
    // such a byte.
    for (size_t at = 0; (at = ics.find("\r\n ", at)) != std::string::npos; at += 3)
        EXPECT_NE((unsigned char)ics[at + 3] & 0xC0, 0x80) << "a fold inside a character";
}

TEST_F(DueDates, DueDatesExportAsACalendar)
{
    start();
    clock.moment = {2026, 11, 19, 10, 0, 0};
    lend(1, "Eva", QDate(2026, 12, 3));
    lend(2, "Bob", std::nullopt);
    lend(3, "Bob", QDate(2027, 1, 9));
    // The queued file name answers the save dialog, so the export writes due.ics.
    dialogs.files.push_back(qfile("due.ics"));
    activateMain();
    main().ExportDueDates1->trigger();
    // The last Save dialog shown is the export's, and its filter offers only .ics files.
    const auto save = *std::find_if(dialogs.shown.rbegin(), dialogs.shown.rend(),
                                    [](const auto& d) { return d.kind == ScriptedDialogs::Kind::Save; });
    EXPECT_EQ(save.file.filter, "iCalendar (*.ics)");
    const std::string ics = ReadBytes(file("due.ics"));
    ExpectValidICalendar(ics, 2);  // Bob's Brazil has no due date
    EXPECT_NE(ics.find("DUE;VALUE=DATE:20261203"), std::string::npos);
    EXPECT_NE(ics.find("DUE;VALUE=DATE:20270109"), std::string::npos);
    // Each summary names the title and the borrower.
    EXPECT_NE(ics.find("SUMMARY:Return of \"Alien\" by Eva"), std::string::npos);
    // The same loans give the same UIDs, so a calendar updates them.
    dialogs.files.push_back(qfile("again.ics"));
    // A second export of the same loans must give the same UIDs in the same order.
    main().ExportDueDates1->trigger();
    const std::regex uid("UID:[^\r]*");
    auto uids = [&](const std::string& text) {
        std::vector<std::string> out;
        for (std::sregex_iterator it(text.begin(), text.end(), uid), end; it != end; ++it)
            out.push_back(it->str());
        return out;
    };
    EXPECT_EQ(uids(ics), uids(ReadBytes(file("again.ics"))));
    // The first UID belongs to the loan of row 1.
    const std::regex uidShape("UID:loan-1-\\d+-[0-9a-f]{8}@skelvora");
    EXPECT_TRUE(std::regex_match(uids(ics).front(), uidShape)) << uids(ics).front();
    // The loan without a due date is named, not silently left out.
    EXPECT_EQ(dialogs.lastMessage()->text, "2 due dates were exported, each with a reminder the day before.\n\n"
                                           "This loan has no due date and is not in the file: \"Brazil\" (Bob).");
    // UIDs depend on the loan alone: the occupier's spelling as read back, not the process.
    EXPECT_EQ(LoanUid(4, 77, "Eva"), LoanUid(4, 77, "Eva"));
    EXPECT_NE(LoanUid(4, 77, "Eva"), LoanUid(4, 77, "Bob"));
    EXPECT_NE(LoanUid(4, 77, "Eva"), LoanUid(4, 78, "Eva"));
}

TEST_F(DueDates, LoanSettingsAreKeptLikeTheOthers)
{
    start();
    TForm6& s = *app->Form6;
    // The settings dialog has a Loans group, with a period of 14 and the notice on by default.
    EXPECT_EQ(s.LoansGroup->title(), "Loans");
    EXPECT_EQ(s.LoanPeriodEdit->value(), 14);
    EXPECT_TRUE(s.OverdueNoticeBox->isChecked());
    s.LoanPeriodEdit->setValue(21);
    s.OverdueNoticeBox->setChecked(false);
    s.btnOKf6->click();
    EXPECT_EQ(app->settings.LoanPeriod, 21);
    // Closing the main window writes the settings to registry.reg, and they are read back from
    // there into a fresh Settings.
    main().close();
    Registry reg(file("registry.reg"));
    Settings read;
    // ReadSettings returns an empty result when nothing went wrong.
    EXPECT_TRUE(ReadSettings(reg, read).empty());
    EXPECT_EQ(read.LoanPeriod, 21);
    EXPECT_FALSE(read.OverdueNotice);

    // A registry file from before them: no error, the defaults.
    WriteBytes(file("old.reg"), "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Skelvora]\r\n"
                                "\"AutoSave\"=dword:00000000\r\n\"Time\"=dword:0000000a\r\n\"Hint\"=dword:00000001\r\n"
                                "\"ShortCut\"=dword:00000000\r\n\"AutoOpen\"=dword:00000000\r\n\"LastUsed\"=\"\"\r\n");
    Registry old(file("old.reg"));
    Settings fromOld;
    // Setting 3 first shows that reading sets the defaults, 14 and notice on, even over what the
    // Settings object held.
    fromOld.LoanPeriod = 3;
    EXPECT_TRUE(ReadSettings(old, fromOld).empty());
    EXPECT_EQ(fromOld.LoanPeriod, 14);
    EXPECT_TRUE(fromOld.OverdueNotice);
}

TEST_F(DueDates, TheDueDateShowsInTheHistoryWithHowLateALoanIsOrWas)
{
    start();
    // Eva's item is due 13 December, Bob's 12 December, and Ann's has no due date. On 15 December
    // Eva's is returned, 2 days late, and Bob's is 3 days overdue.
    lend(1, "Eva", QDate(2026, 12, 13));
    lend(2, "Bob", QDate(2026, 12, 12));
    lend(3, "Ann", std::nullopt);
    clock.moment = {2026, 12, 15, 10, 0, 0};
    activateMain();
    select(1);
    dialogs.answers.push_back(MsgAnswer::Yes);
    main().Revert1->trigger();

    struct Case {
        int row;
        QString due;
    } cases[] = {{1, "13. December 2026 (returned 2 days late)"}, {2, "12. December 2026 (3 days overdue)"}, {3, ""}};
    for (const auto& c : cases) {
        activateMain();
        select(c.row);
        main().Recordinformation1->trigger();
        EXPECT_EQ(app->Form11->HistoryGrid->horizontalHeaderItem(4)->text(), "Due back");
        EXPECT_EQ(app->Form11->HistoryGrid->item(0, 4)->text(), c.due) << c.row;
        // The General tab says it of the loan that is out.
        EXPECT_EQ(app->Form11->DueBackLabel->text(), c.row == 1   ? "not lent"
                                                     : c.row == 3 ? "no due date"
                                                                  : c.due)
            << c.row;
        // Closing the form before the next row makes each pass reopen it for the newly selected
        // item.
        app->Form11->Close();
    }
    activateMain();
    main().LoanHistory1->trigger();
    const QAbstractItemModel* m = app->LoanHistory->Table->model();
    // The loan history window shows the due text in column 6, the last of its 7.
    ASSERT_EQ(m->columnCount(), 7);
    EXPECT_EQ(m->headerData(6, Qt::Horizontal).toString(), "Due back");
    QStringList dues;
    for (int r = 0; r < m->rowCount(); ++r)
        dues << m->index(r, 6).data().toString();
    // Row order is not checked, so the texts are sorted first. The empty one for Ann sorts first.
    dues.sort();
    EXPECT_EQ(dues,
              QStringList({"", "12. December 2026 (3 days overdue)", "13. December 2026 (returned 2 days late)"}));
}
