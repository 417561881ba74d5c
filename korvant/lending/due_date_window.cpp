#include "due_date_window.h"
#include "due_dates.h"
#include "korvant_app.h"
#include "loan_texts.h"
#include "main_window.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace skelvora {

namespace {
const QString kCaption = QStringLiteral("Change due date");
}

DueDateWindow::DueDateWindow(KorvantApp& a) : SkForm(a, kCaption, true)
{
    ItemLabel = new QLabel(this);
    QFont bold = ItemLabel->font();
    bold.setBold(true);
    ItemLabel->setFont(bold);
    OccupierLabel = new QLabel(this);
    LentLabel = new QLabel(this);
    DueDateEdit = new QDateEdit(this);
    DueDateEdit->setCalendarPopup(true);
    DueDateEdit->setDisplayFormat(QStringLiteral("d. MMMM yyyy"));
    // Any day can be typed; OK says what the journal cannot keep.
    DueDateEdit->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    Explain(DueDateEdit, QStringLiteral("The day the item is due back. After it, the item is listed as overdue."));
    NoDueDateBox = new QCheckBox(QStringLiteral("&No due date"), this);
    Explain(NoDueDateBox, QStringLiteral("The loan has no due date and is never overdue."));
    MakeOkCancel(this, btnOK, btnCancel);

    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Item:"), ItemLabel);
    f->addRow(QStringLiteral("Occupier:"), OccupierLabel);
    f->addRow(QStringLiteral("Lent:"), LentLabel);
    auto* due = new QHBoxLayout;
    due->addWidget(DueDateEdit, 1);
    due->addWidget(NoDueDateBox);
    auto* dueLabel = new QLabel(QStringLiteral("&Due back:"), this);
    dueLabel->setBuddy(DueDateEdit);
    f->addRow(dueLabel, due);
    v->addLayout(f);
    v->addLayout(ButtonRow({btnOK, btnCancel}));
    setTabOrder(DueDateEdit, NoDueDateBox);
    setTabOrder(NoDueDateBox, btnOK);
    connect(NoDueDateBox, &QCheckBox::toggled, DueDateEdit, [this](bool none) { DueDateEdit->setEnabled(!none); });
    app.reporter.connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    app.reporter.connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    fixSize();
}

void DueDateWindow::OpenFor(const Loan& loan, std::function<void()> closed)
{
    loan_ = loan;
    closed_ = std::move(closed);
    const LoanTexts t = TextsOf(app, loan);
    ItemLabel->setText(app.ui(BorrowerBook::KeyOf(loan.PrimaryName)));
    OccupierLabel->setText(t.Occupier);
    LentLabel->setText(t.Lent);
    // Without a due date the default loan period from today is offered.
    Moment due;
    try {
        due = loan.DueDate != 0 ? UnpackMoment(loan.DueDate)
                                : FromDayNumber(DayNumber(app.svc.clock.now()) + std::max(1, app.settings.LoanPeriod));
    } catch (const InvalidMoment&) {
        due = app.svc.clock.now();
    }
    DueDateEdit->setDate(QDate(due.Year, due.Month, due.Day));
    NoDueDateBox->setChecked(loan.DueDate == 0);
    DueDateEdit->setEnabled(loan.DueDate != 0);
    ShowModeless();
    (loan.DueDate != 0 ? static_cast<QWidget*>(DueDateEdit) : NoDueDateBox)->setFocus();
}

void DueDateWindow::btnOKClick()
{
    int32_t packed = 0;
    if (!NoDueDateBox->isChecked()) {
        const QDate d = DueDateEdit->date();
        const Moment due{d.year(), d.month(), d.day(), 0, 0, 0};
        switch (FitOfDueDate(loan_.RentTime, due)) {
        case DueDateFit::Fits: break;
        case DueDateFit::BeforeLoan:
            app.svc.dialogs.notify(this,
                                   "The item was lent on " + DateText(app, loan_.RentTime) +
                                       ". It cannot be due back before that day.",
                                   kCaption, MsgIcon::Stop);
            DueDateEdit->setFocus();
            return;
        case DueDateFit::BeyondJournal:
            app.svc.dialogs.notify(this,
                                   "A due date can be no later than 31. December " + QString::number(kLastPackedYear) +
                                       ": the loan journal keeps no later day.",
                                   kCaption, MsgIcon::Stop);
            DueDateEdit->setFocus();
            return;
        }
        packed = PackMoment(due);
    }
    bool changed = false;
    {
        UndoHistory::Step step(app.history, UndoStepOf(&TForm1::ChangeDueDate1Click));
        changed = app.journal.SetDueDate(loan_, packed);
    }
    if (!changed) {
        app.svc.dialogs.notify(this, QStringLiteral("This loan has ended in the meantime."), kCaption,
                               MsgIcon::Information);
        btnCancelClick();
        return;
    }
    if (packed != loan_.DueDate)
        app.cat.MarkModified();
    btnCancelClick();
}

void DueDateWindow::btnCancelClick()
{
    hide();
}

void DueDateWindow::hideEvent(QHideEvent* event)
{
    SkForm::hideEvent(event);
    if (auto closed = std::exchange(closed_, nullptr))
        closed();
}

bool DueDateWindow::FormKeyPress(QWidget*, QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnOKClick();
        return true;
    }
    return false;
}

void ChangeDueDate(KorvantApp& app, QWidget* parent, const TCD& record, std::function<void()> closed)
{
    const Loan* loan = nullptr;
    QString why;
    if (!IsLent(record))
        why = QStringLiteral("This item is not lent.");
    else if (app.journal.status() != LoanJournal::Status::Ready)
        why = QStringLiteral("The loan journal of this catalogue cannot be read, so no due date can be kept.");
    else if (!(loan = app.journal.OpenLoanOf(record)))
        why = QStringLiteral("The loan journal does not know this loan.");
    if (!loan) {
        app.svc.dialogs.notify(parent, why, kCaption, MsgIcon::Information);
        if (closed)
            closed();
        return;
    }
    app.DueDate->OpenFor(*loan, std::move(closed));
}

}  // namespace skelvora
