#pragma once
#include "loan_journal.h"
#include "sk_form.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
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

    void ShowLoans(std::vector<Loan> loans);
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
    void btnDetailsClick();

private:
    void refilter();
    LoanHistoryModel* model_;
    QSortFilterProxyModel* proxy_;
};

}  // namespace skelvora
