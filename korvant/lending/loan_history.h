#pragma once
#include "loan_journal.h"
#include "sk_form.h"

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTableView;

namespace skelvora {

class LoanHistoryModel;

// "Loan history": every loan of the catalogue in a sortable table, with a
// filter by occupier or title and by whether the item is still out. A
// double-click selects that record in the main grid.
class LoanHistoryWindow : public SkForm {
    Q_OBJECT
public:
    explicit LoanHistoryWindow(KorvantApp& app);

    // Every loan of the catalogue, or one borrower's (a name as stored).
    void ShowLoans(const std::optional<std::string>& occupier = std::nullopt);
    // Reads the loans again, after a change.
    void Reload();
    // The loan in a row of the table as it is sorted and filtered now.
    const Loan* LoanAt(int row) const;
    int ShownRows() const;
    void OpenRow(int row);

    QLineEdit* FilterEdit;
    QComboBox* StateBox;  // all, still out, returned
    QTableView* Table;
    QLabel* CountLabel;
    QPushButton* btnClose;
    QPushButton* btnDetails;  // the borrower of the selected loan
    QPushButton* btnDueDate;  // of the selected loan, while it is out
    void btnDetailsClick();
    void btnDueDateClick();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void refilter();
    const Loan* selected(const QString& caption);
    std::optional<std::string> occupier_;
    int all_ = 0;  // loans of the list before a filter
    QTimer* filterTimer_;
    LoanHistoryModel* model_;
};

}  // namespace skelvora
