#include "loan_history.h"
#include "borrower_window.h"
#include "due_date_window.h"
#include "korvant_app.h"
#include "loan_pages.h"
#include "loan_texts.h"
#include "main_window.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <malloc.h>
#include <memory>
#include <unordered_map>

namespace skelvora {

namespace {
enum Column { IdColumn, TitleColumn, OccupierColumn, LentColumn, ReturnedColumn, DaysColumn, DueColumn, ColumnCount };

// Up to so many loans a filter follows each key at once.
constexpr int kInstantFilter = 50000;

LoanPages::Column PagesColumn(int column)
{
    switch (column) {
    case IdColumn: return LoanPages::Column::RecordId;
    case TitleColumn: return LoanPages::Column::Title;
    case OccupierColumn: return LoanPages::Column::Occupier;
    case ReturnedColumn: return LoanPages::Column::Returned;
    case DaysColumn: return LoanPages::Column::Days;
    case DueColumn: return LoanPages::Column::DueBack;
    }
    return LoanPages::Column::Lent;
}

// Whether text holds needle without regard to case. An ASCII needle is
// looked for in the bytes themselves: no letter of a code page folds to
// one of ASCII, and a million names are not converted for it.
bool Holds(const KorvantApp& app, std::string_view bytes, const QString& needle, const QByteArray& asciiNeedle)
{
    if (!asciiNeedle.isEmpty()) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        const auto found = std::search(bytes.begin(), bytes.end(), asciiNeedle.begin(), asciiNeedle.end(),
                                       [&](char a, char b) { return lower(a) == b; });
        return found != bytes.end();
    }
    return app.ui(std::string(bytes)).contains(needle, Qt::CaseInsensitive);
}
}  // namespace

// The loans a page at a time from the journal, their texts worked out for
// the rows on screen.
class LoanHistoryModel : public QAbstractTableModel {
public:
    LoanHistoryModel(const KorvantApp& app, QObject* parent) : QAbstractTableModel(parent), app_(app) {}

    void set(std::unique_ptr<LoanPages> pages)
    {
        beginResetModel();
        pages_ = std::move(pages);
        texts_.clear();
        if (pages_)
            pages_->Order(PagesColumn(sortColumn_), sortOrder_ == Qt::DescendingOrder);
        endResetModel();
    }
    LoanPages* pages() { return pages_.get(); }
    // Something of the query changed: the rows are read anew.
    template <class F>
    void requery(F change)
    {
        beginResetModel();
        if (pages_)
            change(*pages_);
        texts_.clear();
        endResetModel();
    }
    const Loan* loan(int row) const { return pages_ ? pages_->At(row) : nullptr; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !pages_ ? 0 : pages_->Count();
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        static const char* const titles[ColumnCount] = {"ID",       "Title", "Occupier", "Lent",
                                                        "Returned", "Days",  "Due back"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
            return QString::fromLatin1(titles[section]);
        return {};
    }

    void sort(int column, Qt::SortOrder order) override
    {
        sortColumn_ = column;
        sortOrder_ = order;
        requery([&](LoanPages& p) { p.Order(PagesColumn(column), order == Qt::DescendingOrder); });
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
            return {};
        if (role == Qt::TextAlignmentRole)
            return index.column() == IdColumn || index.column() == DaysColumn
                       ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                       : QVariant();
        const Loan* l = loan(index.row());
        if (!l)
            return {};
        const Row& r = row(index.row(), *l);
        switch (index.column()) {
        case IdColumn: return QString::number(l->RecordId);
        case TitleColumn: return r.title;
        case OccupierColumn: return r.texts.Occupier;
        case LentColumn: return r.texts.Lent;
        case ReturnedColumn: return r.texts.Returned;
        case DaysColumn: return r.texts.Days;
        case DueColumn: return r.texts.DueBack;
        }
        return {};
    }

private:
    struct Row {
        LoanTexts texts;
        QString title;
    };
    // The texts of a row, worked out once while it is near the screen.
    const Row& row(int index, const Loan& l) const
    {
        if (auto it = texts_.find(index); it != texts_.end())
            return it->second;
        if (texts_.size() > 4 * LoanPages::kPageRows)
            texts_.clear();
        Row r{TextsOf(app_, l), {}};
        std::string title = NormaliseText(l.PrimaryName);
        if (!title.empty())
            title.pop_back();
        r.title = app_.ui(title);
        return texts_.emplace(index, std::move(r)).first->second;
    }

    const KorvantApp& app_;
    std::unique_ptr<LoanPages> pages_;
    mutable std::unordered_map<int, Row> texts_;
    int sortColumn_ = LentColumn;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

LoanHistoryWindow::LoanHistoryWindow(KorvantApp& a) : SkForm(a, QStringLiteral("Loan history"), true)
{
    FilterEdit = new QLineEdit(this);
    FilterEdit->setPlaceholderText(QStringLiteral("Occupier or title"));
    FilterEdit->setClearButtonEnabled(true);
    StateBox = new QComboBox(this);
    Explain(FilterEdit, QStringLiteral("Shows only the loans whose occupier or title holds this text."));
    Explain(StateBox, QStringLiteral("Every loan, the loans still out, or those that ended."));
    StateBox->addItems({QStringLiteral("All loans"), QStringLiteral("Still out"), QStringLiteral("Returned")});
    model_ = new LoanHistoryModel(app, this);
    Table = new QTableView(this);
    Table->setAccessibleName(QStringLiteral("Loans"));
    Table->setModel(model_);
    Table->setSortingEnabled(true);
    Table->sortByColumn(LentColumn, Qt::AscendingOrder);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->verticalHeader()->hide();
    Table->horizontalHeader()->setStretchLastSection(true);
    // Columns fit the first hundred loans, a few screens' worth: measuring
    // Qt's default of a thousand rows' texts took most of the window's opening.
    Table->horizontalHeader()->setResizeContentsPrecision(100);
    Table->setWordWrap(false);
    Table->setMinimumSize(760, 360);
    CountLabel = new QLabel(this);
    btnClose = NewButton(QStringLiteral("&Close"), this);
    btnDetails = NewButton(QStringLiteral("Borrower &details..."), this);
    btnDueDate = NewButton(QStringLiteral("Change d&ue date..."), this);

    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    filterLabel->setBuddy(FilterEdit);
    top->addWidget(filterLabel);
    top->addWidget(FilterEdit, 1);
    top->addWidget(StateBox);
    v->addLayout(top);
    v->addWidget(Table, 1);
    auto* bottom = ButtonRow({btnDueDate, btnDetails, btnClose});
    bottom->insertWidget(0, CountLabel);
    v->addLayout(bottom);

    // A filter runs through every loan: in a long history it waits for a pause in the typing.
    filterTimer_ = new QTimer(this);
    filterTimer_->setSingleShot(true);
    filterTimer_->setInterval(250);
    connect(filterTimer_, &QTimer::timeout, this, [this] { app.reporter.run([this] { refilter(); }); });
    connect(FilterEdit, &QLineEdit::textChanged, this, [this] {
        if (all_ > kInstantFilter)
            filterTimer_->start();
        else
            app.reporter.run([this] { refilter(); });
    });
    connect(StateBox, &QComboBox::currentIndexChanged, this, [this] { app.reporter.run([this] { refilter(); }); });
    app.reporter.connect(btnClose, &QPushButton::clicked, this, [this] { Close(); });
    app.reporter.connect(btnDetails, &QPushButton::clicked, this, [this] { btnDetailsClick(); });
    app.reporter.connect(btnDueDate, &QPushButton::clicked, this, [this] { btnDueDateClick(); });
    connect(Table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { app.reporter.run([&] { OpenRow(i.row()); }); });
}

void LoanHistoryWindow::ShowLoans(const std::optional<std::string>& occupier)
{
    occupier_ = occupier;
    setWindowTitle(occupier ? "Loan history: " + app.ui(BorrowerBook::KeyOf(*occupier))
                            : QStringLiteral("Loan history"));
    Reload();
    Table->resizeColumnsToContents();
    // Wide enough for every column's text, as far as the screen allows.
    int width = 2 * Table->frameWidth() + Table->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < model_->columnCount(); ++c)
        width += Table->horizontalHeader()->sectionSize(c);
    int room = width;
    if (const QScreen* s = screen())
        room = s->availableGeometry().width() - 80;
    Table->setMinimumWidth(std::clamp(width, 760, std::max(760, room)));
    ShowModeless();
}

void LoanHistoryWindow::Reload()
{
    auto pages = std::make_unique<LoanPages>(app.journal, app.svc.clock.now());
    pages->OnlyOccupier(occupier_);
    all_ = pages->Count();
    model_->set(std::move(pages));
    refilter();
}

void LoanHistoryWindow::refilter()
{
    filterTimer_->stop();
    const QString text = FilterEdit->text();
    const QByteArray ascii = text.toLatin1();
    const bool plain =
        !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    const QByteArray needle = plain ? ascii.toLower() : QByteArray();
    const int state = StateBox->currentIndex();
    model_->requery([&](LoanPages& p) {
        p.Filter(text.isEmpty()
                     ? std::function<bool(std::string_view)>()
                     : [this, text, needle](std::string_view bytes) { return Holds(app, bytes, text, needle); });
        p.Only(state == 1 ? LoanPages::State::Out : state == 2 ? LoanPages::State::Ended : LoanPages::State::All);
    });
    const int shown = model_->rowCount(), all = all_;
    CountLabel->setText(all == 0       ? QStringLiteral("No loans yet")
                        : shown == all ? QString::number(all) + (all == 1 ? " loan" : " loans")
                                       : QString::number(shown) + " of " + QString::number(all) + " loans");
}

const Loan* LoanHistoryWindow::LoanAt(int row) const
{
    return model_->loan(row);
}

int LoanHistoryWindow::ShownRows() const
{
    return model_->rowCount();
}

void LoanHistoryWindow::hideEvent(QHideEvent* event)
{
    SkForm::hideEvent(event);
    // Minimized, it is still open: only a closed window lets its loans go.
    if (event->spontaneous())
        return;
    // A closed window holds no loans, and the memory they took goes back
    // to the system, not only to the heap's free lists.
    model_->set(nullptr);
    // The hidden row header keeps a place for every row it was shown (8 MB
    // at a million loans: Qt keeps a list's room when it empties); a new
    // one holds none.
    auto* rows = new QHeaderView(Qt::Vertical, Table);
    rows->hide();
    Table->setVerticalHeader(rows);
    malloc_trim(0);
}

const Loan* LoanHistoryWindow::selected(const QString& caption)
{
    const QModelIndex current = Table->currentIndex();
    const Loan* loan = current.isValid() ? LoanAt(current.row()) : nullptr;
    if (!loan)
        app.svc.dialogs.notify(this, QStringLiteral("Choose a loan in the list."), caption, MsgIcon::Information);
    return loan;
}

void LoanHistoryWindow::btnDetailsClick()
{
    if (const Loan* loan = selected(QStringLiteral("Borrower details")))
        app.BorrowerDetails->OpenFor(loan->Occupier);
}

void LoanHistoryWindow::btnDueDateClick()
{
    const Loan* loan = selected(QStringLiteral("Change due date"));
    if (!loan)
        return;
    if (!loan->IsOut()) {
        app.svc.dialogs.notify(this, QStringLiteral("This loan has ended: it has no due date to change."),
                               QStringLiteral("Change due date"), MsgIcon::Information);
        return;
    }
    app.DueDate->OpenFor(*loan, [this] {
        if (isVisible())
            Reload();
    });
}

void LoanHistoryWindow::OpenRow(int row)
{
    if (const Loan* loan = LoanAt(row))
        app.Form1->SelectRecordOf(*loan);
}

}  // namespace skelvora
