// The main window's lending commands: rent, revert and the two lent lists.
#include "korvant_app.h"
#include "loan_history.h"
#include "tform1.h"
#include "tform10.h"
#include "tform3.h"
#include "tform4.h"

namespace skelvora {

void TForm1::Rent1Click()
{
    if (!app.MainWindowActive)
        return;
    app.Form3->OpenForRent(app.cat.Table.ensure(app.CurrentRow));
    app.cat.Modified = true;
}

void TForm1::Revert1Click()
{
    auto& cat = app.cat;
    if (app.MainWindowActive) {
        TCD& r = cat.Table.ensure(app.CurrentRow);
        const QString question = "Do you want revert CD: " + app.ui(r.PrimaryName) + " from " + app.ui(r.Occupier);
        if (IsLent(r) && app.svc.dialogs.messageBox(this, question, QStringLiteral("Revert CD"), MsgButtons::YesNo,
                                                    MsgIcon::Information, MsgAnswer::Yes) == MsgAnswer::Yes)
            cat.EndLoan(r, app.svc.clock.now());
        else
            app.Form10->OpenForId();
    }
    RefreshGrid();
    cat.Modified = true;
}

void TForm1::Alllent1Click()
{
    if (!app.MainWindowActive)
        return;
    if (app.cat.LentCount <= 0) {
        app.svc.dialogs.notify(this, QStringLiteral("No loan CD"), QStringLiteral("Loan CD"), MsgIcon::Information);
        return;
    }
    app.Form4->ShowList(QStringLiteral("All lent CD"), [](const TCD& r) { return IsLent(r); });
}

void TForm1::Occupierslist1Click()
{
    if (!app.MainWindowActive)
        return;
    const std::string occupier = app.cat.Table.ensure(app.CurrentRow).Occupier;
    if (IsEmptyText(occupier)) {
        app.svc.dialogs.notify(this, QStringLiteral("No occupier selected"), kProgramCaption, MsgIcon::Information);
        return;
    }
    app.Form4->ShowList("Occupier: " + app.ui(occupier), [&occupier](const TCD& r) { return r.Occupier == occupier; });
}

void TForm1::LoanHistory1Click()
{
    if (!app.MainWindowActive)
        return;
    if (app.journal.status() == LoanJournal::Status::Off) {
        app.svc.dialogs.notify(this, QStringLiteral("The loan journal of this catalogue cannot be read."),
                               QStringLiteral("Loan history"), MsgIcon::Information);
        return;
    }
    app.LoanHistory->ShowLoans(app.journal.AllLoans());
}

void TForm1::SelectRecordOf(const Loan& loan)
{
    const auto& cat = app.cat;
    int row = 0;
    // An open loan knows its record exactly; an ended one by its ID.
    for (int k = 1; k < cat.Header.RowCount && !row; ++k)
        if (const TCD* r = cat.Table.at(k); r && loan.IsLoanOf(*r))
            row = k;
    for (int k = 1; k < cat.Header.RowCount && !row; ++k)
        if (const TCD* r = cat.Table.at(k); r && r->ID == loan.RecordId)
            row = k;
    if (!row) {
        app.svc.dialogs.notify(this, QStringLiteral("The item of this loan is no longer in the catalogue."),
                               QStringLiteral("Loan history"), MsgIcon::Information);
        return;
    }
    raise();
    activateWindow();
    StringGrid1->SelectCell(app.CurrentColumn, row);
}

}  // namespace skelvora
