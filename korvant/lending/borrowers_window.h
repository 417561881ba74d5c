#pragma once
#include "borrower_summary.h"
#include "sk_form.h"

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace skelvora {

// "Borrowers": every occupier of the occupier list and of the loan journal,
// with how to reach them and what they have out; a filter, and from one
// borrower their loans, their details and a reminder.
class BorrowersWindow : public SkForm {
    Q_OBJECT
public:
    static constexpr int kColumns = 8;
    explicit BorrowersWindow(KorvantApp& app);

    void ShowBorrowers();
    // Reads everything again, keeping the borrower chosen; what could not
    // be read of the borrowers' details, "" when all could.
    QString Reload();
    // The borrower in a row as the table shows it now; nullptr for none.
    const BorrowerSummary* BorrowerAt(int row) const;
    void btnLoansClick();
    void btnDetailsClick();
    void btnRemindersClick();
    bool FormKeyPress(QWidget* target, QKeyEvent* event) override;

    QLineEdit* FilterEdit;
    QTableWidget* Table;
    QLabel* CountLabel;
    QPushButton *btnLoans, *btnDetails, *btnReminders, *btnClose;

protected:
    void FormActivate() override;

private:
    void refilter();
    const BorrowerSummary* selected(const QString& caption);
    std::vector<BorrowerSummary> borrowers_;
    std::vector<QString> details_;  // e-mail, telephone and note of each, for the filter
};

}  // namespace skelvora
