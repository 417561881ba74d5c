#include "lent_list_window.h"
#include "cover_image.h"
#include "due_date_window.h"
#include "due_dates.h"
#include "korvant_app.h"
#include "loan_texts.h"
#include "main_window.h"
#include "overdue.h"
#include "reminder.h"
#include "reminders_window.h"
#include "string_grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace skelvora {

TForm4::TForm4(KorvantApp& a) : SkForm(a, QString(), true)
{
    // The five columns of the catalogue's grid, and when each item is due back.
    StringGrid1 = new StringGrid(app.svc.codePage, kColumns, this);
    StringGrid1->setAccessibleName(QStringLiteral("Lent items"));
    StringGrid1->SetLeastWidths({47, 220, 200, 180, 214, 150});
    StringGrid1->setMinimumSize(900, 360);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    StringGrid1->gridModel()->setFixedFirstColumn(true);
    // A small cover before each title that has one.
    StringGrid1->gridModel()->extras = [this](int row, int column, int role) -> QVariant {
        if (role != Qt::DecorationRole || column != 1)
            return {};
        const auto id = ConvertId(StringGrid1->Cell(0, row));
        if (!id)
            return {};
        auto icon = coverIcons_.find(*id);
        if (icon == coverIcons_.end()) {
            const CoverPtr cover = app.covers.CoverOf(*id);
            const int side = StringGrid1->fontMetrics().height();
            QPixmap pixmap;
            if (cover)
                pixmap = QPixmap::fromImage(
                    ImageOf(*cover).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            icon = coverIcons_.insert(*id, pixmap);
        }
        return icon->isNull() ? QVariant() : QVariant(*icon);
    };
    btnPrintf4 = NewButton(QStringLiteral("&Print"), this);
    btnClosef4 = NewButton(QStringLiteral("&Close"), this);
    btnReminderf4 = NewButton(QStringLiteral("Send &reminder..."), this);
    btnDueDatef4 = NewButton(QStringLiteral("Change d&ue date..."), this);
    btnRemindersf4 = NewButton(QStringLiteral("Send re&minders..."), this);
    Explain(btnRemindersf4,
            QStringLiteral("One message to each borrower in the list, naming all their overdue items."));
    auto* v = new QVBoxLayout(this);
    v->addWidget(StringGrid1, 1);
    auto* buttons = ButtonRow({btnPrintf4, btnClosef4});
    buttons->insertWidget(0, btnReminderf4);
    buttons->insertWidget(1, btnRemindersf4);
    buttons->insertWidget(2, btnDueDatef4);
    // They stand first in the row.
    setTabOrder(btnReminderf4, btnRemindersf4);
    setTabOrder(btnRemindersf4, btnDueDatef4);
    setTabOrder(btnDueDatef4, btnPrintf4);
    setTabOrder(btnPrintf4, btnClosef4);
    v->addLayout(buttons);
    app.reporter.connect(btnReminderf4, &QPushButton::clicked, this, [this] { btnReminderf4Click(); });
    app.reporter.connect(btnDueDatef4, &QPushButton::clicked, this, [this] { btnDueDatef4Click(); });
    app.reporter.connect(btnRemindersf4, &QPushButton::clicked, this, [this] { btnRemindersf4Click(); });
    fixSize();
    app.reporter.connect(btnPrintf4, &QPushButton::clicked, this, [this] { btnPrintf4Click(); });
    app.reporter.connect(btnClosef4, &QPushButton::clicked, this, [this] { btnClosef4Click(); });
    // The main window's pop-up menu serves this grid too; it opens by itself
    // only while the main window is active.
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { app.Form1->PopUpAt(StringGrid1->viewport()->mapToGlobal(p)); });
}

void TForm4::FormCreate()
{
    // Made when first wanted: the colours it was given before it existed.
    if (app.LentListColors)
        StringGrid1->SetColors(app.LentListColors->first, app.LentListColors->second);
}

void TForm4::FormActivate()
{
    app.LentListActive = true;
}

void TForm4::FormDeactivate()
{
    app.LentListActive = false;
    if (!HoldOpen)
        btnClosef4Click();
}

void TForm4::btnClosef4Click()
{
    if (closing_)
        return;
    closing_ = true;
    hide();
    RestState();
    closing_ = false;
}

void TForm4::hideEvent(QHideEvent* event)
{
    SkForm::hideEvent(event);
    RestState();
}

void TForm4::RestState()
{
    StringGrid1->BeginUpdate();
    for (int r = 1; r < StringGrid1->RowCount(); ++r)
        for (int c = 0; c < kColumns; ++c)
            StringGrid1->SetCell(c, r, "");
    StringGrid1->EndUpdate();
    StringGrid1->SetRowCount(2);
    StringGrid1->gridModel()->setMarks(4, {});
    coverIcons_.clear();
}

bool TForm4::InRestState() const
{
    if (StringGrid1->RowCount() != 2)
        return false;
    for (int c = 0; c < kColumns; ++c)
        if (!StringGrid1->Cell(c, 1).empty())
            return false;
    return true;
}

void TForm4::ShowList(const QString& caption, const std::function<bool(const TCD&)>& take)
{
    ShowRows(caption, [this, take] { return rowsTaken(take); });
}

void TForm4::Refresh()
{
    if (!isVisible() || !rows_)
        return;
    RestState();
    FillRows(rows_());
}

int TForm4::FillList(const QString& caption, const std::function<bool(const TCD&)>& take)
{
    setWindowTitle(caption);
    return Fill(take);
}

std::vector<std::array<std::string, TForm4::kColumns>> TForm4::Rows() const
{
    std::vector<std::array<std::string, kColumns>> rows;
    for (int r = 1; r < StringGrid1->RowCount(); ++r) {
        std::array<std::string, kColumns> row;
        for (int c = 0; c < kColumns; ++c)
            row[size_t(c)] = StringGrid1->Cell(c, r);
        rows.push_back(std::move(row));
    }
    return rows;
}

void TForm4::fitToColumns()
{
    // Wide enough for every column, as far as the screen allows.
    int width = 2 * StringGrid1->frameWidth() + StringGrid1->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c + 1 < kColumns; ++c)
        width += StringGrid1->columnWidth(c);
    width += StringGrid1->FittedWidth(kColumns - 1);
    int room = width;
    if (const QScreen* s = screen())
        room = s->availableGeometry().width() - 80;
    StringGrid1->setMinimumWidth(std::clamp(width, 600, std::max(600, room)));
    refit();
}

void TForm4::SetColors(int32_t gridColor, int32_t fontColor)
{
    StringGrid1->SetColors(gridColor, fontColor);
}

const TCD* TForm4::selectedRecord(const QString& caption)
{
    // The row selected, or the first one.
    const QModelIndex current = StringGrid1->currentIndex();
    const int row = current.isValid() ? current.row() + 1 : 1;
    const auto id = ConvertId(StringGrid1->Cell(0, row));
    const std::string& occupier = StringGrid1->Cell(3, row);
    const std::string& rentTime = StringGrid1->Cell(4, row);
    const TCD* record = nullptr;
    if (id)
        app.cat.ForEachWithId(*id, [&](const TCD& r) {
            if (!record && IsLent(r) && r.Occupier == occupier &&
                RentTimeTextOrEmpty(r.RentTime, app.svc.names) == rentTime)
                record = &r;
        });
    if (!record) {
        HoldOpen = true;
        app.svc.dialogs.notify(this, QStringLiteral("Choose a lent item in the list."), caption, MsgIcon::Information);
        HoldOpen = false;
    }
    return record;
}

void TForm4::btnReminderf4Click()
{
    const TCD* record = selectedRecord(QStringLiteral("Send reminder"));
    if (!record)
        return;
    // The list stays while the mail program or a question is over it.
    HoldOpen = true;
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{HoldOpen};
    SendReminder(app, this, *record);
}

void TForm4::btnDueDatef4Click()
{
    const TCD* record = selectedRecord(QStringLiteral("Change due date"));
    if (!record)
        return;
    // The list stays while the window is over it, and shows the new date after.
    HoldOpen = true;
    ChangeDueDate(app, this, *record, [this] {
        HoldOpen = false;
        Refresh();
        if (isVisible())
            ShowModeless();
    });
}

void TForm4::btnRemindersf4Click()
{
    // The reminders window takes the list's place.
    btnClosef4Click();
    app.Reminders->OpenFor();
}

void TForm4::ShowRows(const QString& caption, std::function<std::vector<int>()> rows, bool overdue)
{
    rows_ = std::move(rows);
    btnRemindersf4->setVisible(overdue);
    ShowModeless();
    setWindowTitle(caption);
    RestState();
    FillRows(rows_());
}

std::vector<int> TForm4::rowsTaken(const std::function<bool(const TCD&)>& take) const
{
    const auto& cat = app.cat;
    std::vector<int> rows;
    for (int k = 1; k < cat.Header().RowCount; ++k)
        if (const TCD* r = cat.Table().at(k); r && take(*r))
            rows.push_back(k);
    return rows;
}

int TForm4::Fill(const std::function<bool(const TCD&)>& take)
{
    return FillRows(rowsTaken(take));
}

int TForm4::FillRows(const std::vector<int>& rows)
{
    const auto& cat = app.cat;
    const auto titles = app.Form1->TitleRow();
    const std::vector<int32_t> due =
        app.journal.status() == LoanJournal::Status::Ready ? DueDatesByRow(cat, app.journal) : std::vector<int32_t>{};
    const Moment today = app.svc.clock.now();
    const OverdueColors colors = OverdueColorsFor(ColorFromWindows(StringGrid1->GridColor()));
    QHash<int, StringGridModel::Mark> marks;
    StringGrid1->BeginUpdate();
    for (int c = 0; c < 5; ++c)
        StringGrid1->SetCell(c, 0, titles[size_t(c)]);
    StringGrid1->SetCell(5, 0, "Due back");
    for (int k : rows) {
        const TCD* r = cat.Table().at(k);
        if (!r)
            continue;
        const int row = StringGrid1->RowCount() - 1;
        StringGrid1->SetRecordCells(row, *r, RentTimeTextOrEmpty(r->RentTime, app.svc.names));
        const int32_t dueDate = size_t(k) < due.size() ? due[size_t(k)] : 0;
        if (dueDate != 0) {
            QString when = DateText(app, dueDate);
            if (const int days = DaysOverdue(dueDate, today); days > 0) {
                marks.insert(row, OverdueMark(app, colors, dueDate, days));
                when += " (" + QString::number(days) + (days == 1 ? " day" : " days") + " overdue)";
            }
            StringGrid1->SetCell(5, row, app.svc.codePage.fromUnicode(when).value_or(std::string()));
        }
        StringGrid1->SetRowCount(StringGrid1->RowCount() + 1);
    }
    StringGrid1->SetRowCount(StringGrid1->RowCount() - 1);
    StringGrid1->EndUpdate();
    StringGrid1->FitColumns();
    StringGrid1->gridModel()->setMarks(4, std::move(marks));
    fitToColumns();
    return int(rows.size());
}

void TForm4::btnPrintf4Click()
{
    app.Form1->PrintLentList();
}

}  // namespace skelvora
