#pragma once
// Every borrower with what they have out and have had: the borrowers window's rows.
#include "catalogue.h"
#include "loan_journal.h"

#include <string>
#include <vector>

namespace skelvora {

struct BorrowerSummary {
    std::string Name;      // as stored, code-page bytes; the first spelling met
    int Out = 0;           // items lent to them now
    int Overdue = 0;       // of those, past their due date
    int Loans = 0;         // every loan the journal knows, open ones included
    int32_t LastLoan = 0;  // packed moment of the newest loan; 0: none known
    bool operator==(const BorrowerSummary&) const = default;
};

// The occupiers of the occupier list and of the journal and catalogue, once
// each ("Eva" and "Eva " are one), in the order of their names.
std::vector<BorrowerSummary> SummariseBorrowers(const std::vector<std::string>& occupierList,
                                                const Catalogue& catalogue, const LoanJournal& journal,
                                                const Moment& today);

}  // namespace skelvora
