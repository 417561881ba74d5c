// The main window's file commands: New, Open, Close, Save, Save As.
#include "borrowers_window.h"
#include "due_date_window.h"
#include "find_bar.h"
#include "korvant_app.h"
#include "lookup_window.h"
#include "main_window.h"
#include "new_catalogue_dialog.h"
#include "properties_window.h"
#include "record_dialog.h"
#include "reminders_window.h"
#include "rent_dialog.h"
#include "return_dialog.h"
#include "settings_dialog.h"
#include "web_page_window.h"

namespace skelvora {

namespace {
enum class FileDialogKind { Open, Save };

// The catalogue file dialogs: "Film database (*.fmd)", and for opening any file too.
FileDialogOptions CatalogueDialog(FileDialogKind kind, const QString& folder, const QString& initialName = {})
{
    FileDialogOptions o;
    o.directory = folder;
    o.defaultSuffix = QStringLiteral("fmd");
    o.initialName = initialName;
    if (kind == FileDialogKind::Open) {
        o.title = QStringLiteral("Open database");
        o.filter = QStringLiteral("Film database (*.fmd);;All files (*)");
    } else {
        o.filter = QStringLiteral("Film database (*.fmd)");
        o.confirmOverwrite = true;
    }
    return o;
}
}  // namespace

bool TForm1::CloseStep()
{
    auto& cat = app.cat;
    if (cat.Modified() && AskToSave() == MsgAnswer::Cancel) {
        app.CloseCancelled = true;
        return false;
    }
    app.CloseCancelled = false;
    StringGrid1->BeginUpdate();
    for (int r = 0; r < StringGrid1->RowCount(); ++r)
        for (int c = 0; c < 5; ++c)
            StringGrid1->SetCell(c, r, "");
    StringGrid1->EndUpdate();
    StringGrid1->SetRowCount(2);
    SetCatalogueCommands(false);
    cat.MarkSaved();
    cat.SetOpen(false);
    cat.SetDatabasePath("");
    setPanel(Panel::Count, QString());
    setPanel(Panel::Position, QString());
    setPanel(Panel::Loans, QString());
    ShowNoDatabase();
    SetFillGauge(0);
    // Dialogs that were working on this catalogue go with it.
    if (TForm2* dialog = app.Form2.made()) {
        dialog->Forget(nullptr);
        dialog->Close();
    }
    app.Form3->Forget(nullptr);
    app.Form3->Close();
    if (TForm10* dialog = app.Form10.made())
        dialog->Close();
    if (DueDateWindow* w = app.DueDate.made())
        w->btnCancelClick();
    if (BorrowersWindow* w = app.Borrowers.made())
        w->Close();
    if (RemindersWindow* w = app.Reminders.made())
        w->Close();
    if (LookupWindow* w = app.Lookup.made())
        w->btnCloseClick();  // its search ends too
    if (WebPageWindow* w = app.WebPage.made())
        w->Close();
    cat.Discard();
    app.journal.Close();
    app.covers.Close();
    RefreshOverdue();  // nothing is overdue without a catalogue: the panel goes
    app.history.Clear();
    ClearSortIndicator();
    FindBar1->CloseBar();
    return true;
}

void TForm1::Closedatabase1Click()
{
    CloseStep();
}

void TForm1::Newdatabase1Click()
{
    auto& cat = app.cat;
    if (cat.DatabaseOpen() && !CloseStep())
        return;
    cat.StartNew();
    app.Form8->OpenForNew(QStringLiteral("Primary name"), QStringLiteral("Secondary name"));
}

bool TForm1::CreateCatalogue(const std::string& primaryTitle, const std::string& secondaryTitle)
{
    auto& cat = app.cat;
    SaveDialog1FileName = QStringLiteral("NONAME");
    auto chosen = app.svc.dialogs.saveFile(app.Form8.get(),
                                           CatalogueDialog(FileDialogKind::Save, DialogFolder(), SaveDialog1FileName));
    if (!chosen)
        return false;  // the dialog stays open and no catalogue is open
    SaveDialog1FileName = *chosen;

    // New prepared the header, the placeholder and LastID; Open hides the
    // new-catalogue dialog, so nothing replaced them since.
    cat.SetOpen(true);
    cat.SetDatabasePath(KorvantApp::pathBytes(*chosen));
    try {
        cat.SetTitles(primaryTitle, secondaryTitle);
        ShowTitleRow("Rent time");
        // The occupier list lives in the program's folder, for every catalogue.
        app.Form3->LoadOccupiers(app.occupierFilePath());
        cat.SetCreated(PackMoment(app.svc.clock.now()));
        cat.AdoptColors(GridColor(), FontColor());
        app.SetAccessed(app.ui(app.nowText(kShortMomentPattern)));
        app.journal.StartNew(cat.DatabasePath());
        app.covers.Open(cat.DatabasePath());
        app.history.Clear();
        WriteCatalogue();
    } catch (...) {
        // Nothing was created: the dialog stays and no catalogue is open.
        app.journal.Close();
        app.covers.Close();
        cat.SetOpen(false);
        cat.SetDatabasePath("");
        for (int c = 0; c < 5; ++c)
            StringGrid1->SetCell(c, 0, "");
        throw;
    }
    SetCatalogueCommands(true);
    ShowDatabaseName();
    ShowPosition();
    return true;
}

void TForm1::Open1Click()
{
    auto& cat = app.cat;
    const QString folder = DialogFolder();  // before the close step forgets the path
    if (cat.DatabaseOpen() && !CloseStep())
        return;
    if (TForm8* dialog = app.Form8.made())
        dialog->Close();  // a pending New gives way to the opened catalogue
    auto chosen = app.svc.dialogs.openFile(this, CatalogueDialog(FileDialogKind::Open, folder));
    if (!chosen)
        return;
    ReadChosenCatalogue(KorvantApp::pathBytes(*chosen));
}

void TForm1::OpenCatalogueFile(const std::string& path)
{
    auto& cat = app.cat;
    if (cat.DatabaseOpen() && !CloseStep())
        return;
    if (TForm8* dialog = app.Form8.made())
        dialog->Close();
    ReadChosenCatalogue(path);
}

void TForm1::ReadChosenCatalogue(const std::string& path)
{
    auto& cat = app.cat;
    cat.SetDatabasePath(path);
    ShowDatabaseName();
    try {
        app.Form3->LoadOccupiers(app.occupierFilePath());
        ReadCatalogue(ReadMode::Open);
    } catch (...) {
        // A file that cannot be read leaves no catalogue open.
        app.journal.Close();
        app.covers.Close();
        cat.SetDatabasePath("");
        ShowNoDatabase();
        throw;
    }
    clampCurrentRow();
    NoticeOverdue();
}

void TForm1::Save1Click()
{
    WriteCatalogue();
}

void TForm1::SaveAs1Click()
{
    auto& cat = app.cat;
    auto chosen =
        app.svc.dialogs.saveFile(this, CatalogueDialog(FileDialogKind::Save, DialogFolder(), SaveDialog1FileName));
    if (!chosen)
        return;
    SaveDialog1FileName = *chosen;
    const std::string oldPath = cat.DatabasePath();
    const int32_t oldCreated = cat.Header().CreatedTime;
    cat.SetDatabasePath(KorvantApp::pathBytes(*chosen));
    cat.SetCreated(PackMoment(app.svc.clock.now()));
    const unsigned writesBefore = CataloguesWritten;
    try {
        WriteCatalogue();
    } catch (...) {
        if (CataloguesWritten == writesBefore) {
            // Not saved under the new name: the catalogue stays what it was.
            cat.SetDatabasePath(oldPath);
            cat.SetCreated(oldCreated);
        } else {
            // Only the occupier list failed; the catalogue has its new name.
            ShowDatabaseName();
        }
        throw;
    }
    ShowDatabaseName();
}

}  // namespace skelvora
