/*
 * The rent dialog lends either the record selected in the catalogue or every record with a typed
 * ID to one occupier, with an optional due date and loan slips. OpenForRent stores the target
 * record and sets up the due-date controls; btnOKf3Click reads them back through DueDate and lends
 * inside one undo step, then closes the dialog. The occupier combo mirrors app.occupiers in the
 * same order, kept by ByName; picked_ holds the last index chosen from the list, which is what the
 * remove button drops. The form also owns the timer that drives the main window's status clock.
 */
#include "rent_dialog.h"
#include "korvant_app.h"
#include "loan_texts.h"
#include "main_window.h"
#include "occupier_field.h"
#include "occupier_file.h"

#include "borrower_window.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace skelvora {

namespace {
// Milliseconds to just after the next second begins.
int ToNextSecond()
{
    // For example, at 250 ms past a second this returns 755, so the timer fires 5 ms into the next
    // second. The result ranges from 6 to 1005.
    return 1000 - QTime::currentTime().msec() + 5;
}
}  // namespace

TForm3::TForm3(KorvantApp& a) : SkForm(a, QStringLiteral("Rent film"), true)
{
    RadioButton1 = new QRadioButton(QStringLiteral("Rent film: "), this);
    RadioButton2 = new QRadioButton(QStringLiteral("Enter ID for CD to rent"), this);
    // The ID mode is selected until OpenForRent decides.
    RadioButton2->setChecked(true);
    Edit1 = new QLineEdit(this);
    // Four characters hold IDs such as "12" or "$0C".
    Edit1->setMaxLength(4);
    Edit1->setFixedWidth(70);
    Edit1->setAccessibleName(QStringLiteral("ID of the CD to rent"));
    Label2 = new QLabel(QStringLiteral("Occupier name"), this);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    ComboBox1 = new QComboBox(this);
    MakeOccupierField(ComboBox1);
    ComboBox1->setMinimumWidth(330);
    btnOKf3 = new QPushButton(QStringLiteral("R&ent film"), this);
    btnADDOCf3 = new QPushButton(QStringLiteral("&Add occ"), this);
    btnREMOCCf3 = new QPushButton(QStringLiteral("&Remove occ"), this);
    btnDetailsf3 = new QPushButton(QStringLiteral("&Details..."), this);
    Explain(RadioButton1, QStringLiteral("Lends the item selected in the catalogue."));
    Explain(RadioButton2, QStringLiteral("Lends every item with the ID typed beside it."));
    Explain(Edit1,
            QStringLiteral("The ID of the items to lend, as the catalogue shows it (12, or $0C in hexadecimal)."));
    Explain(ComboBox1,
            QStringLiteral("Who borrows the item. The names kept with \"Add occ\" are offered as you type."));
    Explain(btnADDOCf3, QStringLiteral("Keeps the name typed above in the occupier list, to be offered next time."));
    Explain(btnREMOCCf3, QStringLiteral("Takes the chosen name out of the occupier list; loans stay as they are."));
    Explain(btnDetailsf3, QStringLiteral("How to reach this occupier: e-mail, phone and a note."));
    DueLabel = new QLabel(QStringLiteral("D&ue back:"), this);
    DueDateEdit = new QDateEdit(this);
    DueDateEdit->setCalendarPopup(true);
    DueDateEdit->setDisplayFormat(QStringLiteral("d. MMMM yyyy"));
    DueLabel->setBuddy(DueDateEdit);
    NoDueDateBox = new QCheckBox(QStringLiteral("&no due date"), this);
    Explain(DueDateEdit, QStringLiteral("The day the item is due back. After it, the item is listed as overdue."));
    Explain(NoDueDateBox, QStringLiteral("The loan has no due date and is never overdue."));
    PrintSlipBox = new QCheckBox(QStringLiteral("&Print slip"), this);
    Explain(PrintSlipBox, QStringLiteral("Prints a loan slip for the borrower: the item, the day it was lent and the "
                                         "day it is due back."));

    auto* v = new QVBoxLayout(this);
    v->addWidget(RadioButton1);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(RadioButton2);
    idRow->addWidget(Edit1);
    idRow->addStretch();
    v->addLayout(idRow);
    v->addSpacing(6);
    v->addWidget(Label2);
    auto* occupierRow = new QHBoxLayout;
    occupierRow->addWidget(ComboBox1, 1);
    occupierRow->addWidget(btnDetailsf3);
    v->addLayout(occupierRow);
    auto* dueRow = new QHBoxLayout;
    dueRow->addWidget(DueLabel);
    dueRow->addWidget(DueDateEdit);
    dueRow->addWidget(NoDueDateBox);
    dueRow->addStretch();
    dueRow->addWidget(PrintSlipBox);
    v->addLayout(dueRow);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOKf3);
    buttons->addStretch();
    buttons->addWidget(btnADDOCf3);
    buttons->addWidget(btnREMOCCf3);
    v->addLayout(buttons);
    // Tab in reading order: the Details button was made before its row's neighbours.
    QWidget* const order[] = {RadioButton1, RadioButton2, Edit1,   ComboBox1,  btnDetailsf3, DueDateEdit,
                              NoDueDateBox, PrintSlipBox, btnOKf3, btnADDOCf3, btnREMOCCf3};
    // Links each widget to the next in the array.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    fixSize();

    auto& rep = app.reporter;
    rep.connect(btnOKf3, &QPushButton::clicked, this, [this] { btnOKf3Click(); });
    rep.connect(btnADDOCf3, &QPushButton::clicked, this, [this] { btnADDOCf3Click(); });
    rep.connect(btnREMOCCf3, &QPushButton::clicked, this, [this] { btnREMOCCf3Click(); });
    rep.connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    rep.connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    rep.connect(btnDetailsf3, &QPushButton::clicked, this, [this] { btnDetailsf3Click(); });
    // NoDueDateBox is itself disabled when no journal is ready, so this cannot enable the date
    // then.
    connect(NoDueDateBox, &QCheckBox::toggled, DueDateEdit, [this](bool none) { DueDateEdit->setEnabled(!none); });
    // picked_ changes only on a choice from the list; typing a name leaves it as it was.
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) { picked_ = index; });

    // The status bar's clock changes once a second: the timer wakes just
    // after each second begins, and an idle program sleeps in between.
    // What a command changes shows after the key or click that gave it.
    Timer1 = new QTimer(this);
    // Precise timing keeps the wake-up within the few milliseconds after the second begins.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(ToNextSecond());
    rep.connect(Timer1, &QTimer::timeout, this, [this] {
        // The interval is recomputed on every timeout, so lateness does not add up from one second
        // to the next.
        Timer1->setInterval(ToNextSecond());
        app.Form1->StatusTimerStep();
    });
    Timer1->start();
}

void TForm3::SetClockRunning(bool running)
{
    // Does nothing when the timer is already in the asked-for state.
    if (running == Timer1->isActive())
        return;
    if (running) {
        app.Form1->StatusTimerStep();  // the time shown is now's at once
        // Restarting aims at the next second boundary, not a full second from now.
        Timer1->setInterval(ToNextSecond());
        Timer1->start();
    } else {
        Timer1->stop();
    }
}

void TForm3::FormCreate()
{
    LoadOccupiers(app.occupierFilePath());
}

void TForm3::Forget(const TCD* record)
{
    // A null record clears the target whatever it is. Any other record clears it only when it is
    // the target.
    if (!record || target_ == record)
        target_ = nullptr;
}

namespace {
// The list sorts itself the way the user's language sorts, without regard
// to case.
OccupierList::SortsBefore ByName(const KorvantApp& app)
{
    return [&app](const std::string& a, const std::string& b) {
        // One collator is built on first use and then shared by every comparator ByName returns.
        static QCollator collator = [] {
            QCollator c;
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        // Names are compared as the user sees them, after app.ui.
        return collator.compare(app.ui(a), app.ui(b)) < 0;
    };
}
}  // namespace

void TForm3::LoadOccupiers(const std::string& path)
{
    app.occupiers.Load(path, ByName(app));
    // clear also wipes the edit text, so the typed text is restored afterwards. picked_ is reset
    // because every index may have moved.
    const QString text = ComboBox1->currentText();
    ComboBox1->clear();
    for (const std::string& e : app.occupiers.Entries())
        ComboBox1->addItem(app.ui(e), QByteArray::fromStdString(e));
    picked_ = -1;
    ComboBox1->setEditText(text);
}

void TForm3::AddOccupier(const std::string& name)
{
    // Equal names go after those already there.
    const int at = app.occupiers.Add(name, ByName(app));
    const QString text = ComboBox1->currentText();
    ComboBox1->insertItem(at, app.ui(name), QByteArray::fromStdString(name));
    // A chosen entry at or after the insertion moves down by one. For example, picked_ 3 with an
    // insertion at 2 becomes 4.
    if (picked_ >= at)
        ++picked_;
    ComboBox1->setEditText(text);
}

void TForm3::RadioButton1Click()
{
    Edit1->setEnabled(false);
}

void TForm3::RadioButton2Click()
{
    Edit1->setEnabled(true);
}

void TForm3::OpenForRent(const TCD& record)
{
    // target_ stays set until Forget clears it or the next opening replaces it.
    target_ = &record;
    RadioButton1->setText("Rent film: " + app.ui(record.PrimaryName));
    const bool lent = IsLent(record);
    RadioButton1->setEnabled(!lent);
    (lent ? RadioButton2 : RadioButton1)->setChecked(true);
    Edit1->setEnabled(lent);
    // Due back after the default loan period, counted from today.
    const Moment now = app.svc.clock.now();
    // A negative period counts as 0, which means no due date.
    const int period = std::max(0, app.settings.LoanPeriod);
    // A due date is a day from the loan's own to the last the journal's
    // moments can hold (2099).
    DueDateEdit->setDateRange(QDate(now.Year, now.Month, now.Day), QDate(kLastPackedYear, 12, 31));
    // The due date is today plus the period, capped at the last day the journal can hold. For
    // example, a period of 14 gives a date 14 days from today.
    const Moment due = FromDayNumber(std::min(DayNumber(now) + period, DayNumber({kLastPackedYear, 12, 31, 0, 0, 0})));
    DueDateEdit->setDate(QDate(due.Year, due.Month, due.Day));
    NoDueDateBox->setChecked(period == 0);
    DueDateEdit->setEnabled(period != 0);
    // Without a journal a due date has nowhere to be kept.
    const bool kept = app.journal.status() == LoanJournal::Status::Ready;
    for (QWidget* w : {static_cast<QWidget*>(DueLabel), static_cast<QWidget*>(NoDueDateBox)})
        w->setEnabled(kept);
    DueDateEdit->setEnabled(kept && period != 0);
    DueDateEdit->setToolTip(
        kept ? QString()
             : QStringLiteral("The loan journal of this catalogue cannot be read, so no due date can be kept."));
    ShowModeless();
    // The occupier is what a user fills first.
    ComboBox1->setFocus();
}

int32_t TForm3::DueDate() const
{
    // Returns 0, meaning no due date, when the box is ticked or the date is disabled. The date is
    // disabled when no journal is ready, among other cases.
    if (NoDueDateBox->isChecked() || !DueDateEdit->isEnabled())
        return 0;
    const QDate d = DueDateEdit->date();
    // A due date is packed as midnight of its day.
    return PackMoment({d.year(), d.month(), d.day(), 0, 0, 0});
}

void TForm3::btnDetailsf3Click()
{
    const QString typed = ComboBox1->currentText();
    if (IsNoOccupier(typed)) {
        app.svc.dialogs.notify(this, QStringLiteral("No occupier selected"), QStringLiteral("Borrower details"),
                               MsgIcon::Information);
        return;
    }
    auto name = app.storableText(this, typed, QStringLiteral("The occupier name"));
    if (name)
        app.BorrowerDetails->OpenFor(*name);
}

void TForm3::finish()
{
    // Clears the typed ID so the next opening starts empty, then hands focus back to the catalogue
    // grid.
    Edit1->clear();
    Close();
    app.Form1->FocusGrid();
}

void TForm3::btnOKf3Click()
{
    auto& cat = app.cat;
    auto& dialogs = app.svc.dialogs;
    const QString typed = ComboBox1->currentText();
    if (IsNoOccupier(typed)) {
        dialogs.notify(this, QStringLiteral("No occupier selected"), QStringLiteral("Rent CD"), MsgIcon::Stop);
        app.Form1->FocusGrid();
        return;
    }
    auto occupier = app.storableText(this, typed, QStringLiteral("The occupier name"));
    if (!occupier)
        return;

    // A single time serves every loan of this click, so records lent by ID share their rent time.
    const Moment now = app.svc.clock.now();
    const int32_t due = DueDate();
    std::vector<Loan> lent;  // for the slips
    // Returns false when the catalogue refuses the loan, which is reported as "CD is rent". A
    // successful loan with no open loan in the journal still counts, but adds no slip.
    auto lend = [&](const TCD& r) {
        if (!cat.Lend(r, *occupier, now, due))
            return false;
        if (const Loan* loan = app.journal.OpenLoanOf(r))
            lent.push_back(*loan);
        return true;
    };
    {
        // The step ends, and the grid shows the loans, before a slip is printed.
        UndoHistory::Step step(app.history, UndoStepOf(&TForm1::Rent1Click));
        if (RadioButton1->isChecked()) {
            // The record may have been lent meanwhile (an undo, a rent by ID).
            if (cat.DatabaseOpen() && cat.Shows(target_) && !lend(*target_))
                dialogs.notify(this, QStringLiteral("CD is rent"), QStringLiteral("Rent CD"), MsgIcon::Stop);
        } else if (const auto records = RecordsWithTypedId(cat, Edit1->text().toStdString())) {
            for (const TCD* r : *records)
                if (!lend(*r))
                    dialogs.notify(this, QStringLiteral("CD is rent"), QStringLiteral("Rent CD"), MsgIcon::Stop);
            if (records->empty())
                dialogs.notify(this, kIdNotUsedText, QStringLiteral("Rent CD"), MsgIcon::Stop);
        } else {
            dialogs.notify(this, kIdInvalidText, QStringLiteral("Rent CD"), MsgIcon::Stop);
        }
    }
    // The dialog closes after any attempt, even one that lent nothing.
    finish();
    // Runs after the undo step has closed, and prints only the loans gathered in lent.
    if (PrintSlipBox->isChecked())
        app.Form1->PrintLoanSlips(app.Form1.get(), lent);
}

void TForm3::btnADDOCf3Click()
{
    const QString typed = ComboBox1->currentText();
    if (IsEnterOccupier(typed)) {
        app.svc.dialogs.notify(this, QStringLiteral("No occupier to save."), EnterOccupierText(), MsgIcon::Information);
        return;
    }
    auto name = app.storableText(this, typed, QStringLiteral("The occupier name"));
    if (!name)
        return;
    AddOccupier(*name);
    // The occupier file is rewritten after every addition.
    app.occupiers.Save(app.occupierFilePath());
}

void TForm3::btnREMOCCf3Click()
{
    if (IsEnterOccupier(ComboBox1->currentText())) {
        app.svc.dialogs.notify(this, QStringLiteral("No occupier selected"), EnterOccupierText(), MsgIcon::Information);
        return;
    }
    // Nothing is removed unless an entry was chosen from the list since the last load, addition
    // shift or removal.
    if (picked_ < 0 || picked_ >= ComboBox1->count())
        return;
    const QString text = ComboBox1->currentText();
    app.occupiers.Remove(picked_);
    ComboBox1->removeItem(picked_);
    picked_ = -1;
    // Restores the typed text, which removeItem may have replaced.
    ComboBox1->setEditText(text);
}

bool TForm3::Edit1KeyPress(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter in the ID field moves on to the occupier instead of renting.
        ComboBox1->setFocus();
        return true;
    }
    if (key == Qt::Key_Escape) {
        Close();
        return true;
    }
    return false;
}

bool TForm3::ComboBox1KeyPress(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter in the occupier field rents at once.
        btnOKf3Click();
        return true;
    }
    return false;
}

bool TForm3::FormKeyPress(QWidget* target, QKeyEvent* event)
{
    QWidget* focus = target;
    if (focus == Edit1)
        return Edit1KeyPress(event->key());
    // Also matches a focused child of the combo, such as the line edit an editable combo holds.
    if (focus == ComboBox1 || (focus && ComboBox1->isAncestorOf(focus)))
        return ComboBox1KeyPress(event->key());
    return false;
}

}  // namespace skelvora
