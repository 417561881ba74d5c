// The main window's lending commands: rent, revert and the two lent lists.
#include "borrowers_window.h"
#include "due_date_window.h"
#include "due_dates.h"
#include "icalendar.h"
#include "korvant_app.h"
#include "lent_list_window.h"
#include "loan_history.h"
#include "loan_texts.h"
#include "main_window.h"
#include "rent_dialog.h"
#include "return_dialog.h"

#include <QDateTime>

namespace skelvora {

void TForm1::Rent1Click()
{
    if (!app.MainWindowActive)
        return;
    // Only opens the modeless rent dialog on the current record. The loan itself is made later,
    // when that dialog's rent button is pressed.
    app.Form3->OpenForRent(app.cat.Record(app.CurrentRow));
    app.cat.MarkModified();
}

void TForm1::Revert1Click()
{
    auto& cat = app.cat;
    if (app.MainWindowActive) {
        const TCD& r = cat.Record(app.CurrentRow);
        const QString question = "Do you want revert CD: " + app.ui(r.PrimaryName) + " from " + app.ui(r.Occupier);
        // Only a lent record is offered for reverting. When it is not lent, or the answer is No,
        // Form10 opens instead.
        if (IsLent(r) && app.svc.dialogs.messageBox(this, question, QStringLiteral("Revert CD"), MsgButtons::YesNo,
                                                    MsgIcon::Information, MsgAnswer::Yes) == MsgAnswer::Yes) {
            // The undo step covers just the ending of the loan, timed at the clock's now.
            UndoHistory::Step step(app.history, UndoStepOf(&TForm1::Revert1Click));
            cat.EndLoan(r, app.svc.clock.now());
        } else
            app.Form10->OpenForId();
    }
    // Revert shows the table again whatever it did, even from another
    // window, where it does nothing else.
    RefreshGrid();
    cat.MarkModified();
}

void TForm1::Alllent1Click()
{
    if (!app.MainWindowActive)
        return;
    // With nothing lent, the list window is not opened at all.
    if (app.cat.LentCount() <= 0) {
        app.svc.dialogs.notify(this, QStringLiteral("No loan CD"), QStringLiteral("Loan CD"), MsgIcon::Information);
        return;
    }
    // The filter decides which catalogue rows the list window shows.
    app.Form4->ShowList(QStringLiteral("All lent CD"), [](const TCD& r) { return IsLent(r); });
}

void TForm1::Occupierslist1Click()
{
    if (!app.MainWindowActive)
        return;
    // Copied here so the filter owns its string. The filter compares stored text byte for byte,
    // with no BorrowerBook::KeyOf.
    const std::string occupier = app.cat.Record(app.CurrentRow).Occupier;
    if (IsEmptyText(occupier)) {
        app.svc.dialogs.notify(this, QStringLiteral("No occupier selected"), kProgramCaption, MsgIcon::Information);
        return;
    }
    app.Form4->ShowList("Occupier: " + app.ui(occupier), [occupier](const TCD& r) { return r.Occupier == occupier; });
}

void TForm1::Overdueitems1Click()
{
    if (!app.MainWindowActive)
        return;
    ShowOverdueItems();
}

void TForm1::ShowOverdueItems()
{
    // Recomputes the overdue rows at the current clock time each time it is called. It is run once
    // here only to test for emptiness and is handed to ShowRows as a callable, not as a fixed
    // list.
    auto overdue = [this] {
        std::vector<int> rows;
        for (const OverdueRow& o : OverdueRows(app.cat, app.journal, app.svc.clock.now()))
            rows.push_back(o.Row);
        return rows;
    };
    if (overdue().empty()) {
        app.svc.dialogs.notify(this, QStringLiteral("No overdue items"), QStringLiteral("Overdue items"),
                               MsgIcon::Information);
        return;
    }
    app.Form4->ShowRows(QStringLiteral("Overdue items"), overdue, true);
}

void TForm1::NoticeOverdue()
{
    // Gives no notice when the setting is off or no catalogue is open.
    if (!app.settings.OverdueNotice || !app.cat.DatabaseOpen())
        return;
    const int n = int(OverdueRows(app.cat, app.journal, app.svc.clock.now()).size());
    if (n == 0)
        return;
    const QString text = n == 1 ? QStringLiteral("1 item is overdue") : QString::number(n) + " items are overdue";
    // choice returns the index of the pressed button, and 0 is "Show overdue items".
    if (app.svc.dialogs.choice(this, text, QStringLiteral("Overdue items"), MsgIcon::Information,
                               {QStringLiteral("Show overdue items"), QStringLiteral("Close")}) == 0)
        ShowOverdueItems();
}

void TForm1::LoanHistory1Click()
{
    if (!app.MainWindowActive)
        return;
    // Only the Off status blocks the history. Export below needs the stricter Ready status.
    if (app.journal.status() == LoanJournal::Status::Off) {
        app.svc.dialogs.notify(this, kJournalUnreadableText, QStringLiteral("Loan history"), MsgIcon::Information);
        return;
    }
    app.LoanHistory->ShowLoans();
}

void TForm1::ExportDueDates1Click()
{
    if (app.journal.status() != LoanJournal::Status::Ready) {
        app.svc.dialogs.notify(this, kJournalUnreadableText, QStringLiteral("Export due dates"), MsgIcon::Information);
        return;
    }
    std::vector<DueItem> items;
    QStringList without;  // the loans out with no due date, named in the report
    for (const LoanJournal::Entry& e : app.journal.Entries()) {
        const Loan& l = e.loan;
        // Skips journal entries marked deleted and loans that have ended.
        if (e.deleted || !l.IsOut())
            continue;
        const LoanTexts t = TextsOf(app, l);
        const QString title = app.ui(BorrowerBook::KeyOf(l.PrimaryName));
        // A due date of 0 means none. Such loans are named in the final report, not exported.
        if (l.DueDate == 0) {
            // Each name takes the form "Title" (occupier) and is joined with commas in the report.
            without << "\"" + title + "\" (" + t.Occupier + ")";
            continue;
        }
        const Moment due = UnpackMoment(l.DueDate);
        DueItem item;
        // The UID is made from the loan's record ID, its rent time and the borrower key.
        item.Uid = LoanUid(l.RecordId, l.RentTime, BorrowerBook::KeyOf(l.Occupier));
        item.Summary = ("Return of \"" + title + "\" by " + t.Occupier).toStdString();
        item.Description = ("Lent to " + t.Occupier + " on " + t.Lent + ", from the catalogue " +
                            KorvantApp::pathText(app.cat.DatabaseName()) + ".")
                               .toStdString();
        item.Year = due.Year;
        item.Month = due.Month;
        item.Day = due.Day;
        items.push_back(item);
    }
    if (items.empty()) {
        app.svc.dialogs.notify(this, QStringLiteral("No item that is out has a due date."),
                               QStringLiteral("Export due dates"), MsgIcon::Information);
        return;
    }
    FileDialogOptions o;
    o.filter = QStringLiteral("iCalendar (*.ics)");
    o.defaultSuffix = QStringLiteral("ics");
    // The suggested name is the catalogue path up to its first dot plus " due dates.ics", for
    // example "films.kdb" → "films due dates.ics".
    o.initialName = KorvantApp::pathText(app.cat.DatabaseName()).section('.', 0, 0) + " due dates.ics";
    o.confirmOverwrite = true;
    o.directory = DialogFolder();
    const auto chosen = app.svc.dialogs.saveFile(this, o);
    // Cancelling the dialog writes nothing and reports nothing.
    if (!chosen)
        return;
    // DTSTAMP is in UTC.
    const Moment now = app.svc.clock.now();
    // The clock's Moment is taken as local time, then turned into UTC in the yyyyMMddTHHmmssZ
    // form.
    const QDateTime local(QDate(now.Year, now.Month, now.Day), QTime(now.Hour, now.Minute, now.Second));
    const QString stamp = local.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    WriteFileAtomically(KorvantApp::pathBytes(*chosen), ICalendarOf(items, stamp.toStdString()));
    QString report = items.size() == 1 ? QStringLiteral("1 due date was exported, with a reminder the day before.")
                                       : QString::number(items.size()) +
                                             " due dates were exported, each with a reminder the day before.";
    // Loans without a due date are listed after the count, in singular or plural wording.
    if (!without.isEmpty())
        report += (without.size() == 1 ? QStringLiteral("\n\nThis loan has no due date and is not in the file: ")
                                       : QStringLiteral("\n\nThese loans have no due date and are not in the file: ")) +
                  without.join(", ") + ".";
    app.svc.dialogs.notify(this, report, QStringLiteral("Export due dates"), MsgIcon::Information);
}

void TForm1::ChangeDueDate1Click()
{
    if (!app.MainWindowActive)
        return;
    ChangeDueDate(app, this, app.cat.Record(app.CurrentRow));
}

void TForm1::Borrowers1Click()
{
    if (!app.MainWindowActive)
        return;
    app.Borrowers->ShowBorrowers();
}

void TForm1::SelectRecordOf(const Loan& loan)
{
    const auto& cat = app.cat;
    int row = 0;
    // An open loan knows its record exactly; an ended one by its ID.
    for (int k = 1; k < cat.Header().RowCount && !row; ++k)
        if (const TCD* r = cat.Table().at(k); r && loan.IsLoanOf(*r))
            row = k;
    // Runs only when the first pass found nothing. Among records sharing the ID, the lowest row
    // wins.
    for (int k = 1; k < cat.Header().RowCount && !row; ++k)
        if (const TCD* r = cat.Table().at(k); r && r->ID == loan.RecordId)
            row = k;
    if (!row) {
        app.svc.dialogs.notify(this, QStringLiteral("The item of this loan is no longer in the catalogue."),
                               QStringLiteral("Loan history"), MsgIcon::Information);
        return;
    }
    // The main window is brought forward before its grid cell is selected. The column stays the
    // current one.
    raise();
    activateWindow();
    StringGrid1->SelectCell(app.CurrentColumn, row);
}

}  // namespace skelvora
