#include "main_window.h"
#include "about_box.h"
#include "backups.h"
#include "cover_image.h"
#include "due_dates.h"
#include "find_bar.h"
#include "korvant_app.h"
#include "lent_list_window.h"
#include "overdue.h"
#include "panel_strip.h"
#include "properties_window.h"
#include "record_dialog.h"
#include "rent_dialog.h"
#include "settings_dialog.h"
#include "svg_icon.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace skelvora {

namespace {

QString Num(long v)
{
    return QString::number(v);
}

}  // namespace

TForm1::TForm1(KorvantApp& a) : QMainWindow(nullptr), app(a), save_(a.cat, a.occupiers, a.journal, a.covers)
{
    setWindowTitle(kProgramCaption);
    setWindowIcon(ProgramIcon());
    setObjectName(QStringLiteral("Form1"));

    StringGrid1 = new StringGrid(app.svc.codePage, 5, this);
    StringGrid1->setAccessibleName(QStringLiteral("Catalogue"));
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // The given widths are the least a column gets; it widens to its texts.
    StringGrid1->SetLeastWidths({47, 250, 250, 242, 214});
    StringGrid1->horizontalHeader()->setStretchLastSection(false);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // An item's cover is the tool tip of its title.
    StringGrid1->gridModel()->extras = [this](int row, int column, int role) -> QVariant {
        if (role != Qt::ToolTipRole || column != 1 || !app.cat.DatabaseOpen())
            return {};
        const TCD* record = app.cat.Table().at(row);
        const CoverPtr cover = record ? app.covers.CoverOf(record->ID) : nullptr;
        if (!cover)
            return {};
        return QStringLiteral("<img src=\"%1\"><br>%2")
            .arg(CoverDataUrl(*cover, 200), app.ui(record->PrimaryName).toHtmlEscaped());
    };

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, kCapacity);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setToolTip(QStringLiteral("Status indicator"));
    ProgressBar1->setFixedHeight(14);
    ProgressLabel = new QLabel(QStringLiteral("Status indicator"), this);

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(StringGrid1, 1);
    FindBar1 = new FindBar(app, central);
    v->addWidget(FindBar1);
    auto* gauge = new QHBoxLayout;
    gauge->setContentsMargins(6, 0, 6, 2);
    gauge->addWidget(ProgressLabel);
    gauge->addWidget(ProgressBar1, 1);
    v->addLayout(gauge);
    setCentralWidget(central);

    buildMenus();
    buildToolBar();
    buildStatusBar();
    // The catalogue commands are set once FormCreate knows whether a
    // catalogue opened: enabling a hundred actions twice is not free.

    auto& rep = app.reporter;
    connect(StringGrid1, &StringGrid::cellSelected, this,
            [this](int c, int r) { app.reporter.run([&] { StringGrid1SelectCell(c, r); }); });
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopUpAt(StringGrid1->viewport()->mapToGlobal(p)); });
    rep.connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    StringGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(StringGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { app.reporter.run([&] { HeaderSort(column); }); });
    app.cat.AddObserver(this);
}

TForm1::~TForm1()
{
    app.cat.RemoveObserver(this);
}

void TForm1::RowRemoved(int, const TCD& record)
{
    if (TForm2* dialog = app.Form2.made())
        dialog->Forget(&record);
    app.Form3->Forget(&record);
}

void TForm1::RowsMoved(const std::vector<int>&)
{
    if (!headerSorting_)
        ClearSortIndicator();
}

void TForm1::RowAdded(int, const TCD&)
{
    ClearSortIndicator();
}

void TForm1::RecordChanged(int, const TCD& before, const TCD& after)
{
    // Only a change of the key the rows are sorted by can break the order.
    const bool keyChanged =
        (sortColumn_ == 0 && before.ID != after.ID) || (sortColumn_ == 1 && before.PrimaryName != after.PrimaryName) ||
        (sortColumn_ == 2 && before.SecondaryName != after.SecondaryName) ||
        (sortColumn_ == 3 && before.Occupier != after.Occupier) ||
        (sortColumn_ == 4 && (before.RentTime != after.RentTime || IsLent(before) != IsLent(after)));
    if (keyChanged)
        ClearSortIndicator();
}

void TForm1::ClearSortIndicator()
{
    sortColumn_ = -1;
    StringGrid1->horizontalHeader()->setSortIndicatorShown(false);
}

void TForm1::HeaderSort(int column)
{
    if (!app.MainWindowActive || !app.cat.DatabaseOpen() || column < 0 || column > 4)
        return;
    const bool descending = column == sortColumn_ && !sortDescending_;
    headerSorting_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{headerSorting_};
    const SortKey keys[5] = {SortKey::ID, SortKey::PrimaryName, SortKey::SecondaryName, SortKey::Occupier,
                             SortKey::RentTime};
    // Ascending, the three columns with a sort command run it, as it is.
    if (!descending && column == 0) {
        ByOccupier1Click();
    } else if (!descending && column == 1) {
        ByOrigName1Click();
    } else if (!descending && column == 2) {
        BySlovakName1Click();
    } else {
        {
            UndoHistory::Step step(app.history, SortStepName(keys[column]));
            app.cat.Sort(keys[column], descending);
        }
    }
    sortColumn_ = column;
    sortDescending_ = descending;
    QHeaderView* header = StringGrid1->horizontalHeader();
    header->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
}

void TForm1::Find1Click()
{
    FindBar1->Open();
}

void TForm1::FindNext1Click()
{
    FindBar1->Next();
}

void TForm1::FindPrevious1Click()
{
    FindBar1->Previous();
}

QString TForm1::panel(int index) const
{
    return Panels.at(size_t(index))->text();
}

void TForm1::setPanel(int index, const QString& text)
{
    // Only a changed text is set: every set repaints the status bar.
    QLabel* panel = Panels.at(size_t(index));
    if (panel->text() != text)
        panel->setText(text);
}

void TForm1::ShowDatabaseName()
{
    setPanel(Panel::Database, "Open database is: " + KorvantApp::pathText(app.cat.DatabaseName()));
}

void TForm1::ShowNoDatabase()
{
    setPanel(Panel::Database, QStringLiteral("Database is not open"));
}

void TForm1::ShowAutosave(bool active)
{
    setPanel(Panel::Autosave, active ? QStringLiteral("Autosave is active") : QStringLiteral("Autosave is not active"));
}

void TForm1::ShowLocks(const LockState& s)
{
    setPanel(Panel::Num, s.num ? QStringLiteral("123") : QString());
    setPanel(Panel::Caps, s.caps ? QStringLiteral("ABC") : QString());
    setPanel(Panel::Scroll, s.scroll ? QStringLiteral("SCRL") : QString());
}

void TForm1::SetFillGauge(int records)
{
    ProgressBar1->setValue(records);
}

void TForm1::FocusGrid()
{
    StringGrid1->setFocus();
}

void TForm1::ApplyColors(int32_t gridColor, int32_t fontColor)
{
    StringGrid1->SetColors(gridColor, fontColor);
    RefreshOverdue();  // the overdue colour stands apart from the new background
}

int32_t TForm1::GridColor() const
{
    return StringGrid1->GridColor();
}

int32_t TForm1::FontColor() const
{
    return StringGrid1->FontColor();
}

std::array<std::string, 5> TForm1::TitleRow() const
{
    return {"ID", app.cat.PrimaryTitle(), app.cat.SecondaryTitle(), "Occupier", rentTimeTitle_};
}

void TForm1::ShowTitleRow(std::string rentTimeTitle)
{
    rentTimeTitle_ = std::move(rentTimeTitle);
    const auto titles = TitleRow();
    StringGrid1->BeginUpdate();
    for (int c = 0; c < 5; ++c)
        StringGrid1->SetCell(c, 0, titles[size_t(c)]);
    StringGrid1->EndUpdate();
}

QString TForm1::TitleLabel(int column) const
{
    return app.ui(TitleRow()[size_t(column)]) + ":";
}

QString TForm1::DialogFolder() const
{
    const std::string& path = app.cat.DatabasePath().empty() ? app.settings.LastUsed : app.cat.DatabasePath();
    return KorvantApp::pathText(DirectoryPart(path));
}

void TForm1::PopUpAt(const QPoint& globalPos)
{
    // The menu opens by itself only while the main window is active.
    if (PopupAutoPopup)
        PopupMenu1->popup(globalPos);
}

// ---- lifecycle ----------------------------------------------------------

namespace {
// Runs then once, as soon as widget has painted for the first time.
class FirstPaintThen : public QObject {
public:
    FirstPaintThen(QWidget* widget, std::function<void()> then) : QObject(widget), then_(std::move(then))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, parent(), then_);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> then_;
};
}  // namespace

void TForm1::AfterFirstPaint(QWidget* widget, std::function<void()> then)
{
    new FirstPaintThen(widget, std::move(then));
}

void TForm1::FormCreate()
{
    auto& s = app.settings;
    // A settings store that cannot be read is reported once; the program
    // then goes on with the defaults the setup utility would have written.
    // Values that are missing or damaged take their defaults one by one.
    if (!app.reporter.run([&] {
            Registry reg(app.svc.registryPath);
            const auto problems = ReadSettings(reg, s);
            if (!problems.empty())
                app.reporter.report(QString::fromStdString(SettingsProblemText(problems)));
        }))
        s = Settings{};

    app.UpdateLockIndicators();

    // A file named on the command line takes the place of the automatic opening.
    if (s.AutoOpen && app.StartFile.empty()) {
        app.cat.SetDatabasePath(s.LastUsed);
        ShowDatabaseName();
        bool ok = app.reporter.run([&] { ReadCatalogue(ReadMode::StartUp); });
        if (!ok) {
            app.cat.SetDatabasePath("");
            ShowNoDatabase();
        } else {
            // Once the catalogue has been drawn, over it: the user sees the
            // items first, and the start does not wait for the question.
            AfterFirstPaint(StringGrid1->viewport(), [this] { app.reporter.run([this] { NoticeOverdue(); }); });
        }
    } else {
        ShowNoDatabase();
    }
    if (!app.cat.DatabaseOpen())
        SetCatalogueCommands(false);
    ShowAutosave(s.AutoSave);
}

void TForm1::FormActivate()
{
    app.MainWindowActive = true;
    PopupAutoPopup = true;
}

void TForm1::FormDeactivate()
{
    app.MainWindowActive = false;
    PopupAutoPopup = false;
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && app.Form3) {
        const bool was = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
        if (was != isMinimized())
            app.reporter.run([this] { app.Form3->SetClockRunning(!isMinimized()); });
    }
    if (event->type() == QEvent::ActivationChange)
        app.reporter.run([this] {
            if (isActiveWindow())
                FormActivate();
            else
                FormDeactivate();
        });
}

MsgAnswer TForm1::AskToSave()
{
    const MsgAnswer answer =
        app.svc.dialogs.messageBox(this, KorvantApp::pathText(app.cat.SavePrompt()), kProgramCaption,
                                   MsgButtons::YesNoCancel, MsgIcon::Exclamation, MsgAnswer::Yes);
    // A failing save throws here, so nothing that relied on it goes on.
    if (answer == MsgAnswer::Yes)
        WriteCatalogue();
    return answer;
}

bool TForm1::FormCloseQuery()
{
    return !app.cat.Modified() || AskToSave() != MsgAnswer::Cancel;
}

void TForm1::FormClose()
{
    Registry reg(app.svc.registryPath);
    WriteSettings(reg, app.settings);
    app.cat.Discard();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    bool allowed = false;
    app.reporter.run([&] { allowed = FormCloseQuery(); });
    if (!allowed) {
        event->ignore();
        return;
    }
    app.reporter.run([this] { FormClose(); });
    event->accept();
    emit app.programEnds();
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::About1Click()
{
    app.AboutBox->ShowModeless();
}

// ---- grid and status bar -------------------------------------------------

void TForm1::clampCurrentRow()
{
    // The selection always names an existing data row.
    const int last = std::max(1, app.cat.Header().RowCount - 1);
    if (app.CurrentRow > last || app.CurrentRow < 1) {
        app.CurrentRow = std::clamp(app.CurrentRow, 1, last);
        StringGrid1->SelectQuietly(app.CurrentColumn, app.CurrentRow);
    }
}

void TForm1::RefreshGrid()
{
    // The catalogue's operations change its rows; the grid follows them here.
    auto& cat = app.cat;
    if (StringGrid1->RowCount() != cat.Header().RowCount)
        StringGrid1->SetRowCount(cat.Header().RowCount);
    StringGrid1->BeginUpdate();
    for (int k = 1; k < cat.Header().RowCount; ++k) {
        const TCD& r = cat.Record(k);
        StringGrid1->SetRecordCells(k, r, rentTimeText(r.RentTime));
    }
    StringGrid1->EndUpdate();
    if (cat.DatabaseOpen())
        clampCurrentRow();
    StringGrid1->FitColumns();
    RefreshOverdue();
    FindBar1->Refresh();
}

const std::string& TForm1::rentTimeText(int32_t packed)
{
    // A refresh shows the same few hundred rent times again and again.
    auto it = rentTimeTexts_.find(packed);
    if (it == rentTimeTexts_.end()) {
        if (rentTimeTexts_.size() > 4096)
            rentTimeTexts_.clear();
        it = rentTimeTexts_.emplace(packed, RentTimeTextOrEmpty(packed, app.svc.names)).first;
    }
    return it->second;
}

void TForm1::RefreshOverdue()
{
    QHash<int, StringGridModel::Mark> marks;
    const auto& cat = app.cat;
    // The journal is there from the moment a catalogue is read until it is closed.
    if (app.journal.status() == LoanJournal::Status::Ready) {
        const std::vector<int32_t> due = DueDatesByRow(cat, app.journal);
        const Moment today = app.svc.clock.now();
        const OverdueColors colors = OverdueColorsFor(ColorFromWindows(StringGrid1->GridColor()));
        int overdue = 0;
        for (int k = 1; k < int(due.size()); ++k) {
            if (due[size_t(k)] == 0)
                continue;
            if (const int days = DaysOverdue(due[size_t(k)], today); days > 0) {
                marks.insert(k, OverdueMark(app, colors, due[size_t(k)], days));
                ++overdue;
            } else if (const auto left = DaysUntilDue(due[size_t(k)], today)) {
                // Not due yet: the rent time says when, and keeps its colours.
                marks.insert(k, DueMark(app, due[size_t(k)], *left));
            }
        }
        OverdueCount = overdue;
    } else {
        OverdueCount = 0;
    }
    overdueDay_ = DayNumber(app.svc.clock.now());
    StringGrid1->gridModel()->setMarks(4, std::move(marks));
    setPanel(Panel::Overdue, OverdueCount ? "Overdue: " + Num(OverdueCount) : QString());
    Panels[size_t(Panel::Overdue)]->setVisible(OverdueCount > 0);
}

void TForm1::ShowPosition()
{
    setPanel(Panel::Position, "Current Position " + Num(app.CurrentRow) + "/" + Num(StringGrid1->RowCount() - 1));
}

void TForm1::StringGrid1SelectCell(int column, int row)
{
    if (!app.cat.DatabaseOpen())
        return;
    app.CurrentRow = row;
    app.CurrentColumn = column;
    ShowPosition();
}

void TForm1::StatusTimerStep()
{
    ShowStatus();
    Save1->setEnabled(app.cat.Modified());
    ToolButton1->setEnabled(app.cat.Modified());
}

void TForm1::ShowStatus()
{
    // Each second, and after each key or click: each text is worked out first
    // and a panel is set only when its text changes, so an idle program draws nothing.
    const auto& cat = app.cat;
    if (cat.DatabaseOpen()) {
        const TCD* first = cat.Table().at(1);
        if (cat.Header().RowCount == 2 && (!first || IsEmptyText(first->PrimaryName))) {
            setPanel(Panel::Count, QStringLiteral("Empty database"));
            setPanel(Panel::Loans, QString());
        } else {
            setPanel(Panel::Count, cat.Header().RowCount == kMaxRowCount ? QStringLiteral("Full database")
                                                                         : "CD in database: " + Num(cat.RecordCount()));
            setPanel(Panel::Loans, "Loan CD: " + Num(cat.LentCount()));
        }
    }
    const Moment now = app.svc.clock.now();
    if (now.Year != shownMoment_.Year || now.Month != shownMoment_.Month || now.Day != shownMoment_.Day)
        setPanel(Panel::Date, app.ui(FormatMoment(now, "d.mmmm.yyyy", app.svc.names)));
    if (!(now == shownMoment_))
        setPanel(Panel::Time, LongTimeText(now));
    // A new day: more loans may be overdue now.
    if (DayNumber(now) != overdueDay_)
        RefreshOverdue();
    shownMoment_ = now;
}

void TForm1::SetCatalogueCommands(bool enabled)
{
    // The grid's cells are there to select only while a catalogue is open;
    // then the selected cell is the current record's.
    StringGrid1->SetSelectable(enabled);
    if (enabled && app.CurrentRow < StringGrid1->RowCount())
        StringGrid1->SelectQuietly(app.CurrentColumn, app.CurrentRow);
    for (QAction* a : catalogueCommands_)
        a->setEnabled(enabled);
    UpdateUndoItems();
}

void TForm1::PopupMenu1Popup()
{
    if (!app.MainWindowActive || app.LentListActive)
        return;
    const bool open = app.cat.DatabaseOpen();
    for (QAction* a : popupCommands_)
        a->setEnabled(open);
    const TCD* current = open ? app.cat.Table().at(app.CurrentRow) : nullptr;
    ChangeDueDate2->setEnabled(current && IsLent(*current));
}

void TForm1::ApplyHints(bool hints, bool withShortcuts)
{
    app.ShowHints = hints;
    for (auto& [button, hint] : toolHints_) {
        QString tip = hint;
        if (withShortcuts && !button->shortcut().isEmpty())
            tip += " (" + button->shortcut().toString(QKeySequence::NativeText) + ")";
        button->setToolTip(tip);
    }
}

// ---- the catalogue file ---------------------------------------------------

void TForm1::ReadCatalogue(ReadMode mode)
{
    auto& cat = app.cat;
    // The whole file is understood before anything changes.
    FileIdentity disk;
    CatalogueImage img = ReadCatalogueFile(cat.DatabasePath(), &disk);
    cat.RememberDisk(disk, cat.DatabasePath());
    RemoveStaleTemporaries(cat.DatabasePath());

    cat.Load(img.Header, std::move(img.Table));
    StringGrid1->SetRowCount(cat.Header().RowCount);
    StringGrid1->SetColors(cat.Header().GridColor, cat.Header().FontColor);
    if (mode == ReadMode::Open)
        app.SetLentListColors(cat.Header().GridColor, cat.Header().FontColor);

    ShowTitleRow("RentTime");

    SetCatalogueCommands(true);
    ShowPosition();
    OpenJournal();

    if (mode == ReadMode::Open) {
        app.SetAccessed(app.ui(app.nowText(kShortMomentPattern)));
        app.settings.LastUsed = cat.DatabasePath();
        app.Form6->EnableAutoOpen();
    }
    // Shown once the journal has its due dates: a load is no change the
    // grid hears of.
    RefreshGrid();
    SetFillGauge(cat.RecordCount());
    cat.SetOpen(true);
    cat.CountLent();
}

void TForm1::OpenJournal()
{
    app.covers.Open(app.cat.DatabasePath());
    try {
        app.journal.Open(app.cat.DatabasePath());
    } catch (const JournalError& e) {
        app.reporter.report(QString::fromUtf8(e.what()) +
                            ". The catalogue is open without its loan history, and the journal file is left as it is");
    }
    app.journal.Reconcile(app.cat, LoanJournal::Undo::Drop);
    app.journal.TakeEdits();  // what the file says is no change to take back
    app.history.Clear();
}

bool TForm1::ChangedOnDisk() const
{
    const auto& cat = app.cat;
    if (!cat.Disk().Exists || cat.DiskPath() != cat.DatabasePath())
        return false;
    // A file deleted meanwhile is simply written again.
    const FileIdentity now = FileIdentity::Of(cat.DatabasePath());
    return now.Exists && !(now == cat.Disk());
}

bool TForm1::WriteCatalogue(WriteMode mode)
{
    auto& cat = app.cat;
    if (cat.DatabasePath().empty())
        throw CatalogueError("No catalogue is open");
    // Another copy of the program, or any other, replaced the file since we
    // read or wrote it: its changes are not overwritten without a word.
    if (ChangedOnDisk()) {
        if (mode == WriteMode::Autosave)
            return false;
        const QString question = "The file " + KorvantApp::pathText(cat.DatabaseName()) +
                                 " was changed by another program since it was opened or saved. Overwrite it?";
        if (app.svc.dialogs.messageBox(this, question, kProgramCaption, MsgButtons::YesNo, MsgIcon::Exclamation,
                                       MsgAnswer::No) != MsgAnswer::Yes)
            throw Declined();
    }
    const CatalogueSave::Outcome out =
        save_.Run(app.occupierFilePath(), app.svc.clock.now(), app.settings.BackupsToKeep,
                  mode == WriteMode::Autosave ? BackupReason::Autosave : BackupReason::Save);
    ++CataloguesWritten;
    if (!out.backupFailure.empty())
        app.reporter.report(QString::fromUtf8(out.backupFailure));
    if (out.backupJournalFailure)
        app.reporter.run([&] { std::rethrow_exception(out.backupJournalFailure); });
    app.Form6->EnableAutoOpen();
    app.settings.LastUsed = cat.DatabasePath();
    app.history.Saved();
    // Each failure is said; the last one goes to the caller.
    if (out.coverFailure && (out.occupierFailure || out.journalFailure))
        app.reporter.run([&] { std::rethrow_exception(out.coverFailure); });
    else if (out.coverFailure)
        std::rethrow_exception(out.coverFailure);
    if (out.occupierFailure && out.journalFailure)
        app.reporter.run([&] { std::rethrow_exception(out.journalFailure); });
    if (out.occupierFailure)
        std::rethrow_exception(out.occupierFailure);
    if (out.journalFailure)
        std::rethrow_exception(out.journalFailure);
    return true;
}

}  // namespace skelvora
