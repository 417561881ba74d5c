#include "restore_window.h"
#include "backups.h"
#include "korvant_app.h"
#include "main_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace skelvora {

namespace {

QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

}  // namespace

RestoreWindow::RestoreWindow(KorvantApp& a) : SkForm(a, QStringLiteral("Restore from backup"), false)
{
    FolderLabel = new QLabel(this);
    FolderLabel->setWordWrap(true);
    FolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    List = new QTableWidget(0, 3, this);
    List->setAccessibleName(QStringLiteral("Backups"));
    List->setHorizontalHeaderLabels({QStringLiteral("Saved"), QStringLiteral("Items"), QStringLiteral("Lent")});
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->verticalHeader()->hide();
    List->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    List->horizontalHeader()->setStretchLastSection(true);
    List->setMinimumSize(420, 200);
    btnRestore = NewButton(QStringLiteral("&Restore"), this);
    btnCancel = NewButton(QStringLiteral("&Cancel"), this);
    auto* note = new QLabel(QStringLiteral("The open catalogue takes the contents of the chosen backup. "
                                           "It is saved only when you save it, and Undo takes it back."),
                            this);
    note->setWordWrap(true);

    auto* v = new QVBoxLayout(this);
    v->addWidget(FolderLabel);
    v->addWidget(List, 1);
    v->addWidget(note);
    v->addLayout(ButtonRow({btnRestore, btnCancel}));

    auto& rep = app.reporter;
    rep.connect(btnRestore, &QPushButton::clicked, this, [this] { btnRestoreClick(); });
    rep.connect(btnCancel, &QPushButton::clicked, this, [this] { Close(); });
    rep.connect(List, &QTableWidget::cellDoubleClicked, this, [this] { btnRestoreClick(); });
    connect(List, &QTableWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
}

bool RestoreWindow::OpenFor(const std::string& cataloguePath)
{
    auto backups = ListBackups(cataloguePath);
    if (backups.empty()) {
        app.svc.dialogs.notify(app.Form1.get(),
                               "There are no backups of " + KorvantApp::pathText(FileNamePart(cataloguePath)) +
                                   " yet. One is kept each time the catalogue is saved over an older file.",
                               QStringLiteral("Restore from backup"), MsgIcon::Information);
        return false;
    }
    std::reverse(backups.begin(), backups.end());
    cataloguePath_ = cataloguePath;
    paths_.clear();
    FolderLabel->setText("Backups in " + KorvantApp::pathText(BackupFolderFor(cataloguePath)) + ":");
    List->setRowCount(int(backups.size()));
    journalProblems_.clear();
    for (int row = 0; row < int(backups.size()); ++row) {
        const Backup& b = backups[size_t(row)];
        // The moment the kept version was saved, the one a user remembers.
        List->setItem(row, 0, Cell(app.ui(FormatMoment(b.Written, kShortMomentPattern, app.svc.names))));
        // Each is read whole, catalogue and journal: a damaged one shows as such.
        const BackupContents contents = CheckBackup(b.Path);
        journalProblems_.push_back(contents.JournalProblem);
        if (contents.Problem.empty()) {
            List->setItem(row, 1, Cell(QString::number(contents.Items), Qt::AlignRight));
            List->setItem(row, 2, Cell(QString::number(contents.Lent), Qt::AlignRight));
            if (!contents.JournalProblem.empty()) {
                List->item(row, 2)->setText(QString::number(contents.Lent) + " (loan history damaged)");
                for (int c = 0; c < 3; ++c)
                    List->item(row, c)->setToolTip(QString::fromUtf8(contents.JournalProblem));
            }
            paths_.push_back(b.Path);
        } else {
            List->setItem(row, 1, Cell(QStringLiteral("cannot be read")));
            List->setItem(row, 2, Cell(QString()));
            List->item(row, 0)->setToolTip(QString::fromUtf8(contents.Problem));
            List->item(row, 1)->setToolTip(QString::fromUtf8(contents.Problem));
            for (int c = 0; c < 3; ++c)
                List->item(row, c)->setFlags(Qt::NoItemFlags);
            paths_.push_back({});
        }
    }
    List->clearSelection();
    const auto first = std::find_if(paths_.begin(), paths_.end(), [](const std::string& p) { return !p.empty(); });
    if (first != paths_.end())
        List->selectRow(int(first - paths_.begin()));
    selectionChanged();
    ShowModeless();
    refit();
    List->setFocus();
    return true;
}

void RestoreWindow::selectionChanged()
{
    const int row = List->currentRow();
    btnRestore->setEnabled(!List->selectedItems().isEmpty() && row >= 0 && row < int(paths_.size()) &&
                           !paths_[size_t(row)].empty());
}

void RestoreWindow::btnRestoreClick()
{
    const int row = List->currentRow();
    if (List->selectedItems().isEmpty() || row < 0 || row >= int(paths_.size()) || paths_[size_t(row)].empty())
        return;
    const std::string& journalProblem = journalProblems_[size_t(row)];
    if (!journalProblem.empty()) {
        const QString question = QString::fromUtf8(journalProblem) +
                                 ".\n\nRestore the catalogue of this backup and keep today's loan history?";
        if (app.svc.dialogs.messageBox(this, question, QStringLiteral("Restore from backup"), MsgButtons::YesNo,
                                       MsgIcon::Exclamation, MsgAnswer::No) != MsgAnswer::Yes)
            return;
    }
    Close();
    // The catalogue may have been closed or another opened meanwhile.
    if (!app.cat.DatabaseOpen() || app.cat.DatabasePath() != cataloguePath_)
        return;
    app.Form1->RestoreBackup(paths_[size_t(row)], journalProblem.empty() ? TForm1::RestoreJournal::FromBackup
                                                                         : TForm1::RestoreJournal::KeepToday);
}

}  // namespace skelvora
