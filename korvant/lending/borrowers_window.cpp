#include "borrowers_window.h"
#include "borrower_window.h"
#include "korvant_app.h"
#include "loan_history.h"
#include "loan_texts.h"
#include "reminders_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace skelvora {

namespace {
enum Column { NameColumn, EmailColumn, PhoneColumn, OutColumn, OverdueColumn, LoansColumn, LastColumn, NoteColumn };
constexpr int kIndexRole = Qt::UserRole;
constexpr int kSortRole = Qt::UserRole + 1;

// Sorts by its own key: numbers as numbers, dates by their moment.
class Cell : public QTableWidgetItem {
public:
    Cell(const QString& text, QVariant key) : QTableWidgetItem(text) { setData(kSortRole, key); }
    bool operator<(const QTableWidgetItem& other) const override
    {
        const QVariant a = data(kSortRole), b = other.data(kSortRole);
        if (a.typeId() == QMetaType::QString)
            return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
        return a.toLongLong() < b.toLongLong();
    }
};
}  // namespace

BorrowersWindow::BorrowersWindow(KorvantApp& a) : SkForm(a, QStringLiteral("Borrowers"), true)
{
    FilterEdit = new QLineEdit(this);
    FilterEdit->setPlaceholderText(QStringLiteral("Name, e-mail address, telephone or note"));
    FilterEdit->setClearButtonEnabled(true);
    Explain(FilterEdit, QStringLiteral("Shows only the borrowers whose name or details hold this text."));
    Table = new QTableWidget(0, kColumns, this);
    Table->setAccessibleName(QStringLiteral("Borrowers"));
    Table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("E-mail"), QStringLiteral("Telephone"),
                                      QStringLiteral("Out now"), QStringLiteral("Overdue"), QStringLiteral("Loans"),
                                      QStringLiteral("Last loan"), QStringLiteral("Note")});
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->verticalHeader()->hide();
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setWordWrap(false);
    Table->setMinimumSize(820, 320);
    CountLabel = new QLabel(this);
    btnLoans = NewButton(QStringLiteral("&Loans..."), this);
    Explain(btnLoans, QStringLiteral("Every loan of the chosen borrower, in the loan history."));
    btnDetails = NewButton(QStringLiteral("&Details..."), this);
    Explain(btnDetails, QStringLiteral("The chosen borrower's e-mail address, telephone and note."));
    btnReminders = NewButton(QStringLiteral("Send re&minders..."), this);
    Explain(btnReminders, QStringLiteral("One message to each borrower with overdue items, listing all of them."));
    btnClose = NewButton(QStringLiteral("&Close"), this);

    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    filterLabel->setBuddy(FilterEdit);
    top->addWidget(filterLabel);
    top->addWidget(FilterEdit, 1);
    v->addLayout(top);
    v->addWidget(Table, 1);
    auto* bottom = ButtonRow({btnLoans, btnDetails, btnReminders, btnClose});
    bottom->insertWidget(0, CountLabel);
    v->addLayout(bottom);
    setTabOrder(FilterEdit, Table);
    setTabOrder(Table, btnLoans);

    connect(FilterEdit, &QLineEdit::textChanged, this, [this] { refilter(); });
    app.reporter.connect(btnLoans, &QPushButton::clicked, this, [this] { btnLoansClick(); });
    app.reporter.connect(btnDetails, &QPushButton::clicked, this, [this] { btnDetailsClick(); });
    app.reporter.connect(btnReminders, &QPushButton::clicked, this, [this] { btnRemindersClick(); });
    app.reporter.connect(btnClose, &QPushButton::clicked, this, [this] { Close(); });
    connect(Table, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        Table->selectRow(row);
        app.reporter.run([&] { btnLoansClick(); });
    });
}

void BorrowersWindow::ShowBorrowers()
{
    FilterEdit->clear();
    const QString unreadable = Reload();
    Table->sortItems(NameColumn);
    Table->resizeColumnsToContents();
    ShowModeless();
    Table->setFocus();
    if (Table->rowCount() > 0)
        Table->selectRow(0);
    // Said once as the window opens, not at every return to it.
    if (!unreadable.isEmpty())
        app.svc.dialogs.notify(this, unreadable, windowTitle(), MsgIcon::Stop);
}

void BorrowersWindow::FormActivate()
{
    // Details or loans may have changed in another window meanwhile.
    if (!borrowers_.empty() || Table->rowCount() > 0)
        Reload();
}

QString BorrowersWindow::Reload()
{
    const BorrowerSummary* chosen = nullptr;
    if (const QModelIndex i = Table->currentIndex(); i.isValid())
        chosen = BorrowerAt(i.row());
    const std::string keep = chosen ? BorrowerBook::KeyOf(chosen->Name) : std::string();

    std::vector<std::string> listed;
    try {
        listed = LoadOccupierFile(app.occupierFilePath());
    } catch (const std::exception&) {
        // The rent dialog says what is wrong with the list; here it only adds names.
    }
    borrowers_ = SummariseBorrowers(listed, app.cat, app.journal, app.svc.clock.now());
    std::vector<Borrower> details(borrowers_.size());
    QString unreadable;
    for (size_t i = 0; i < borrowers_.size() && unreadable.isEmpty(); ++i) {
        try {
            details[i] = app.borrowers.Find(borrowers_[i].Name).value_or(Borrower{});
        } catch (const std::exception& e) {
            unreadable = QString::fromStdString(e.what());
        }
    }
    // Rows are filled unsorted, then sorted as the header says.
    Table->setSortingEnabled(false);
    Table->setRowCount(int(borrowers_.size()));
    details_.assign(borrowers_.size(), QString());
    for (int row = 0; row < int(borrowers_.size()); ++row) {
        const BorrowerSummary& b = borrowers_[size_t(row)];
        const Borrower& d = details[size_t(row)];
        const QString name = app.ui(BorrowerBook::KeyOf(b.Name));
        const QString email = QString::fromStdString(d.Email), phone = QString::fromStdString(d.Phone);
        const QString note = QString::fromStdString(d.Note).simplified();
        details_[size_t(row)] = email + '\n' + phone + '\n' + note;
        const QString last = b.LastLoan ? DateText(app, b.LastLoan) : QString();
        Cell* cells[kColumns] = {
            new Cell(name, name),
            new Cell(email, email),
            new Cell(phone, phone),
            new Cell(QString::number(b.Out), b.Out),
            new Cell(b.Overdue ? QString::number(b.Overdue) : QString(), b.Overdue),
            new Cell(QString::number(b.Loans), b.Loans),
            new Cell(last, qlonglong(uint32_t(b.LastLoan))),
            new Cell(note, note),
        };
        for (int c = 0; c < kColumns; ++c) {
            cells[c]->setData(kIndexRole, row);
            if (c >= OutColumn && c <= LoansColumn)
                cells[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Table->setItem(row, c, cells[c]);
        }
    }
    Table->setSortingEnabled(true);
    refilter();
    for (int row = 0; row < Table->rowCount() && !keep.empty(); ++row)
        if (const BorrowerSummary* b = BorrowerAt(row); b && BorrowerBook::KeyOf(b->Name) == keep)
            Table->selectRow(row);
    return unreadable;
}

const BorrowerSummary* BorrowersWindow::BorrowerAt(int row) const
{
    const QTableWidgetItem* item = Table->item(row, NameColumn);
    if (!item)
        return nullptr;
    const int index = item->data(kIndexRole).toInt();
    return index >= 0 && index < int(borrowers_.size()) ? &borrowers_[size_t(index)] : nullptr;
}

void BorrowersWindow::refilter()
{
    const QString text = FilterEdit->text().trimmed();
    int shown = 0;
    for (int row = 0; row < Table->rowCount(); ++row) {
        const int index = Table->item(row, NameColumn)->data(kIndexRole).toInt();
        const bool show = text.isEmpty() || Table->item(row, NameColumn)->text().contains(text, Qt::CaseInsensitive) ||
                          details_[size_t(index)].contains(text, Qt::CaseInsensitive);
        Table->setRowHidden(row, !show);
        shown += show;
    }
    const int all = Table->rowCount();
    CountLabel->setText(all == 0       ? QStringLiteral("No borrowers yet")
                        : shown == all ? QString::number(all) + (all == 1 ? " borrower" : " borrowers")
                                       : QString::number(shown) + " of " + QString::number(all) + " borrowers");
}

const BorrowerSummary* BorrowersWindow::selected(const QString& caption)
{
    const QModelIndex current = Table->currentIndex();
    const BorrowerSummary* b =
        current.isValid() && !Table->isRowHidden(current.row()) ? BorrowerAt(current.row()) : nullptr;
    if (!b)
        app.svc.dialogs.notify(this, QStringLiteral("Choose a borrower in the list."), caption, MsgIcon::Information);
    return b;
}

void BorrowersWindow::btnLoansClick()
{
    if (const BorrowerSummary* b = selected(QStringLiteral("Loan history")))
        app.LoanHistory->ShowLoans(b->Name);
}

void BorrowersWindow::btnDetailsClick()
{
    if (const BorrowerSummary* b = selected(QStringLiteral("Borrower details")))
        app.BorrowerDetails->OpenFor(b->Name);
}

void BorrowersWindow::btnRemindersClick()
{
    const QModelIndex current = Table->currentIndex();
    const BorrowerSummary* b = current.isValid() ? BorrowerAt(current.row()) : nullptr;
    app.Reminders->OpenFor(b ? std::optional<std::string>(b->Name) : std::nullopt);
}

bool BorrowersWindow::FormKeyPress(QWidget*, QKeyEvent* event)
{
    // Enter on a borrower opens their loans.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnLoansClick();
        return true;
    }
    return false;
}

}  // namespace skelvora
