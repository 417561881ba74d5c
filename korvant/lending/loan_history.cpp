#include "loan_history.h"
#include "borrower_window.h"
#include "due_date_window.h"
#include "korvant_app.h"
#include "loan_texts.h"
#include "main_window.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace skelvora {

namespace {
enum Column { IdColumn, TitleColumn, OccupierColumn, LentColumn, ReturnedColumn, DaysColumn, DueColumn, ColumnCount };
constexpr int SortRole = Qt::UserRole;
constexpr int StateRole = Qt::UserRole + 1;
}  // namespace

// The loans with their texts, worked out once when the window is filled.
class LoanHistoryModel : public QAbstractTableModel {
public:
    LoanHistoryModel(const KorvantApp& app, QObject* parent) : QAbstractTableModel(parent), app_(app) {}

    void set(std::vector<Loan> loans)
    {
        beginResetModel();
        loans_ = std::move(loans);
        rows_.clear();
        for (const Loan& l : loans_) {
            Row r{TextsOf(app_, l), {}};
            std::string title = NormaliseText(l.PrimaryName);
            if (!title.empty())
                title.pop_back();
            r.title = app_.ui(title);
            rows_.push_back(std::move(r));
        }
        endResetModel();
    }
    const Loan& loan(int row) const { return loans_[size_t(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(loans_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        static const char* const titles[ColumnCount] = {"ID",       "Title", "Occupier", "Lent",
                                                        "Returned", "Days",  "Due back"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
            return QString::fromLatin1(titles[section]);
        return {};
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const Loan& l = loans_[size_t(index.row())];
        const Row& r = rows_[size_t(index.row())];
        if (role == StateRole)
            return l.IsOut();
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case IdColumn: return QString::number(l.RecordId);
            case TitleColumn: return r.title;
            case OccupierColumn: return r.texts.Occupier;
            case LentColumn: return r.texts.Lent;
            case ReturnedColumn: return r.texts.Returned;
            case DaysColumn: return r.texts.Days;
            case DueColumn: return r.texts.DueBack;
            }
        }
        if (role == SortRole) {
            // Numbers and moments sort as numbers; loans still out come last by their return.
            switch (index.column()) {
            case IdColumn: return l.RecordId;
            case TitleColumn: return r.title.toCaseFolded();
            case OccupierColumn: return r.texts.Occupier.toCaseFolded();
            case LentColumn: return uint(l.RentTime);
            case ReturnedColumn: return l.IsOut() ? uint(0xFFFFFFFFu) : uint(l.ReturnTime);
            case DaysColumn: return r.texts.DaysValue;
            case DueColumn: return l.DueDate == 0 ? uint(0xFFFFFFFFu) : uint(l.DueDate);  // none last
            }
        }
        if (role == Qt::TextAlignmentRole && (index.column() == IdColumn || index.column() == DaysColumn))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

private:
    struct Row {
        LoanTexts texts;
        QString title;
    };
    const KorvantApp& app_;
    std::vector<Loan> loans_;
    std::vector<Row> rows_;
};

namespace {
// Shows the loans whose occupier or title holds the filter text, in the chosen state.
class LoanFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    QString text;
    int state = 0;  // 0 all, 1 still out, 2 returned
    void update() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const QAbstractItemModel* m = sourceModel();
        const bool out = m->data(m->index(row, 0, parent), StateRole).toBool();
        if ((state == 1 && !out) || (state == 2 && out))
            return false;
        if (text.isEmpty())
            return true;
        for (int c : {TitleColumn, OccupierColumn})
            if (m->data(m->index(row, c, parent)).toString().contains(text, Qt::CaseInsensitive))
                return true;
        return false;
    }
};
}  // namespace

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
    proxy_ = new LoanFilter(this);
    proxy_->setSourceModel(model_);
    proxy_->setSortRole(SortRole);
    Table = new QTableView(this);
    Table->setAccessibleName(QStringLiteral("Loans"));
    Table->setModel(proxy_);
    Table->setSortingEnabled(true);
    Table->sortByColumn(LentColumn, Qt::AscendingOrder);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->verticalHeader()->hide();
    Table->horizontalHeader()->setStretchLastSection(true);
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

    connect(FilterEdit, &QLineEdit::textChanged, this, [this] { refilter(); });
    connect(StateBox, &QComboBox::currentIndexChanged, this, [this] { refilter(); });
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
    ShowModeless();
}

void LoanHistoryWindow::Reload()
{
    std::vector<Loan> loans = app.journal.AllLoans();
    if (occupier_) {
        const std::string key = BorrowerBook::KeyOf(*occupier_);
        std::erase_if(loans, [&](const Loan& l) { return BorrowerBook::KeyOf(l.Occupier) != key; });
    }
    model_->set(std::move(loans));
    refilter();
}

void LoanHistoryWindow::refilter()
{
    auto* filter = static_cast<LoanFilter*>(proxy_);
    filter->text = FilterEdit->text();
    filter->state = StateBox->currentIndex();
    filter->update();
    const int shown = proxy_->rowCount(), all = model_->rowCount();
    CountLabel->setText(all == 0       ? QStringLiteral("No loans yet")
                        : shown == all ? QString::number(all) + (all == 1 ? " loan" : " loans")
                                       : QString::number(shown) + " of " + QString::number(all) + " loans");
}

const Loan* LoanHistoryWindow::LoanAt(int row) const
{
    const QModelIndex i = proxy_->mapToSource(proxy_->index(row, 0));
    return i.isValid() ? &model_->loan(i.row()) : nullptr;
}

int LoanHistoryWindow::ShownRows() const
{
    return proxy_->rowCount();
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
