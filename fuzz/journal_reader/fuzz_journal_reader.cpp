// Any bytes as a loan journal: the reader refuses them with its error, or
// gives loans that a catalogue can be reconciled with and that can be listed.
#include "catalogue.h"
#include "loan_journal.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace skelvora;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    LoanJournal journal([] { return Moment{2026, 12, 11, 12, 0, 0}; });
    try {
        journal.OpenBytes(bytes, "fuzz.fmd.loans");
    } catch (const JournalError&) {
        if (journal.status() != LoanJournal::Status::Off)
            std::abort();
        return 0;
    }
    // A small catalogue that lends one of what the journal may hold.
    RecordTable table;
    table.reset(1).ID = 1;
    TCD& lent = table.reset(2);
    lent.ID = 2;
    lent.Occupier = "Eva ";
    lent.RentTime = 779046191;
    Catalogue cat;
    cat.Load({.RowCount = 3}, std::move(table));
    const auto before = journal.OpenLoans();
    journal.Reconcile(cat);
    // Afterwards exactly the lent record has an open loan.
    const auto open = journal.OpenLoans();
    if (open.size() != 1 || !open[0].IsLoanOf(lent))
        std::abort();
    (void)before;
    return 0;
}
