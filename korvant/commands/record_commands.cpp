// The main window's record commands: add, edit, remove and the three sorts.
#include "korvant_app.h"
#include "main_window.h"
#include "record_dialog.h"

namespace skelvora {

void TForm1::InsertItem1Click()
{
    if (!app.MainWindowActive)
        return;
    auto& cat = app.cat;
    if (cat.Header().RowCount == kMaxRowCount) {
        app.sayCatalogueFull(this);
        return;
    }
    app.Form2->OpenForAdd(TitleLabel(1), TitleLabel(2));
    cat.MarkModified();
}

void TForm1::EditRecond1Click()
{
    if (!app.MainWindowActive)
        return;
    app.cat.MarkModified();
    app.Form2->OpenForEdit(app.cat.Record(app.CurrentRow), TitleLabel(1), TitleLabel(2));
}

// The selected record's edit, with the lookup over it: what is found is
// kept only when the user confirms the edit.
void TForm1::LookUp1Click()
{
    if (!app.MainWindowActive)
        return;
    EditRecond1Click();
    if (app.Form2->isVisible())
        app.Form2->btnLookUpf2Click();
}

void TForm1::RemoveRecord1Click()
{
    if (!app.MainWindowActive)
        return;
    auto& cat = app.cat;
    const int row = app.CurrentRow;
    const TCD& victim = cat.Record(row);
    const MsgAnswer answer =
        app.svc.dialogs.messageBox(this, "Do you really want to remove CD:" + app.ui(victim.PrimaryName),
                                   kProgramCaption, MsgButtons::YesNo, MsgIcon::Exclamation, MsgAnswer::No);
    if (answer == MsgAnswer::Yes) {
        UndoHistory::Step step(app.history, UndoStepOf(&TForm1::RemoveRecord1Click));
        cat.RemoveRow(row);
        SetFillGauge(cat.RecordCount());
    }
    cat.MarkModified();
}

void TForm1::RowSort(SortKey key)
{
    if (!app.MainWindowActive)
        return;
    {
        UndoHistory::Step step(app.history, SortStepName(key));
        app.cat.Sort(key);
    }
}

void TForm1::ByOrigName1Click()
{
    RowSort(SortKey::PrimaryName);
}

void TForm1::BySlovakName1Click()
{
    RowSort(SortKey::SecondaryName);
}

void TForm1::ByOccupier1Click()
{
    RowSort(SortKey::ID);
}

void TForm1::SortByOccupier1Click()
{
    // As a first click on the column's header: ascending, with its indicator.
    sortColumn_ = -1;
    HeaderSort(3);
}

void TForm1::SortByRentTime1Click()
{
    sortColumn_ = -1;
    HeaderSort(4);
}

}  // namespace skelvora
