// The main window's undo, redo and backups.
#include "backups.h"
#include "find_bar.h"
#include "korvant_app.h"
#include "lent_list_window.h"
#include "main_window.h"
#include "record_dialog.h"
#include "rent_dialog.h"
#include "restore_window.h"

#include <QAction>

namespace skelvora {

void TForm1::UpdateUndoItems()
{
    const auto& h = app.history;
    const bool open = app.cat.DatabaseOpen();
    Undo1->setText(h.CanUndo() ? "&Undo " + QString::fromStdString(h.UndoText()) : QStringLiteral("&Undo"));
    Redo1->setText(h.CanRedo() ? "Re&do " + QString::fromStdString(h.RedoText()) : QStringLiteral("Re&do"));
    Undo1->setEnabled(open && h.CanUndo());
    Redo1->setEnabled(open && h.CanRedo());
}

void TForm1::Undo1Click()
{
    if (!app.MainWindowActive || !app.cat.DatabaseOpen() || !app.history.CanUndo())
        return;
    app.history.Undo();
    ShowReplayed();
}

void TForm1::Redo1Click()
{
    if (!app.MainWindowActive || !app.cat.DatabaseOpen() || !app.history.CanRedo())
        return;
    app.history.Redo();
    ShowReplayed();
}

void TForm1::ShowReplayed()
{
    const auto& cat = app.cat;
    SetFillGauge(cat.RecordCount());
    ApplyColors(cat.Header().GridColor, cat.Header().FontColor);
    app.SetLentListColors(cat.Header().GridColor, cat.Header().FontColor);
    ShowPosition();
}

void TForm1::CatalogueReplaced()
{
    auto& cat = app.cat;
    // No record a dialog was working on is there any more.
    if (TForm2* dialog = app.Form2.made())
        dialog->Forget(nullptr);
    app.Form3->Forget(nullptr);
    StringGrid1->SetRowCount(cat.Header().RowCount);
    ShowTitleRow(rentTimeTitle_);
    ClearSortIndicator();
}

void TForm1::RestoreBackup1Click()
{
    if (!app.MainWindowActive || !app.cat.DatabaseOpen())
        return;
    app.Restore->OpenFor(app.cat.DatabasePath());
}

void TForm1::RestoreBackup(const std::string& path, RestoreJournal journal)
{
    auto& cat = app.cat;
    // Read whole first: a backup that cannot be read changes nothing.
    CatalogueImage img = ReadCatalogueFile(path);
    std::string journalProblem;
    // A backup that keeps only the changes of its save gets its whole
    // journal now, from today's and the later backups'.
    if (journal == RestoreJournal::FromBackup) {
        try {
            BuildBackupJournal(cat.DatabasePath(), path);
        } catch (const std::exception& e) {
            journalProblem = e.what();
            journal = RestoreJournal::KeepToday;
        }
    }
    {
        UndoHistory::Step step(app.history, UndoStepOf(&TForm1::RestoreBackup1Click));
        app.history.ReplaceContents(img.Header, std::move(img.Table), [&] {
            // The covers are the backup's catalogue's, whichever journal goes on.
            app.covers.ReadFrom(path);
            if (journal == RestoreJournal::FromBackup) {
                const LoanJournal::Snapshot today = app.journal.TakeSnapshot();
                try {
                    app.journal.ReadFrom(LoanJournal::PathFor(path));
                } catch (const JournalError& e) {
                    // Today's journal goes on: loans made from now on are kept.
                    journalProblem = e.what();
                    app.journal.PutBack(today);
                }
            }
            app.journal.Reconcile(cat);
        });
    }
    cat.MarkModified();
    ShowReplayed();
    if (!journalProblem.empty())
        app.reporter.report(QString::fromUtf8(journalProblem) +
                            ". The catalogue is restored and keeps today's loan history; the backup's loan journal "
                            "file is left as it is");
}

}  // namespace skelvora
