#pragma once
#include "loan_journal.h"
#include "sk_form.h"

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace skelvora {

// "Change due date": a new due date, or none, for one loan still out. The
// change is the catalogue's like any other: marked modified, written with
// the next save, and undoable.
class DueDateWindow : public SkForm {
    Q_OBJECT
public:
    explicit DueDateWindow(KorvantApp& app);

    // Shows the loan; closed runs when the window goes, changed or not.
    void OpenFor(const Loan& loan, std::function<void()> closed = {});
    void btnOKClick();
    void btnCancelClick();
    bool FormKeyPress(QWidget* target, QKeyEvent* event) override;
    void EscapePressed() override { btnCancelClick(); }

    QLabel *ItemLabel, *OccupierLabel, *LentLabel;
    QDateEdit* DueDateEdit;
    QCheckBox* NoDueDateBox;
    QPushButton *btnOK, *btnCancel;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    Loan loan_;
    std::function<void()> closed_;
};

// The command from every window that shows a lent item: opens the window for
// the loan record shows, or says why it cannot.
void ChangeDueDate(KorvantApp& app, QWidget* parent, const TCD& record, std::function<void()> closed = {});

}  // namespace skelvora
