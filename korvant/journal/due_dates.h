#pragma once
#include <optional>
// Due dates of the loans still out, as the catalogue's rows show them.
#include "catalogue.h"
#include "loan_journal.h"

#include <vector>

namespace skelvora {

// Days a loan is overdue on today: 0 while it is not (no due date, or the
// date has not passed yet).
int DaysOverdue(int32_t dueDate, const Moment& today);
// Days from today to the due date (0 on the day); nullopt for none or no valid date.
std::optional<int> DaysUntilDue(int32_t dueDate, const Moment& today);

// Whether a day can be a loan's due date: not before the day it was lent
// (rentTime 0: unknown, any day will do), and not after the last day the
// journal's packed dates hold.
enum class DueDateFit { Fits, BeforeLoan, BeyondJournal };
DueDateFit FitOfDueDate(int32_t rentTime, const Moment& due);

// The due date of each row's loan (index = row; 0: none), from the journal's
// open loans. Empty when no loan has a due date.
std::vector<int32_t> DueDatesByRow(const Catalogue& catalogue, const LoanJournal& journal);

struct OverdueRow {
    int Row = 0;
    int Days = 0;
    int32_t DueDate = 0;
};
// The overdue rows, most overdue first (equal ones in table order).
std::vector<OverdueRow> OverdueRows(const Catalogue& catalogue, const LoanJournal& journal, const Moment& today);

}  // namespace skelvora
