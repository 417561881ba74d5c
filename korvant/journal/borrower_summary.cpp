/*
 * Builds one summary row per borrower by merging three sources into a map keyed by the borrower's
 * key: the occupier list, the journal's per-occupier loan counts (only while the journal is
 * ready), and the catalogue's lent rows with their due dates. Names from the occupier list are met
 * first, so their spelling is the one kept. The rows come out sorted by name, ignoring ASCII case.
 */
#include "borrower_summary.h"
#include "borrower_book.h"
#include "due_dates.h"
#include "loan_pages.h"

#include <algorithm>
#include <map>

namespace skelvora {

namespace {
// Unsigned, a LastLoan of 0 (none known) is older than any packed moment, so the first real loan
// always replaces it.
bool Later(int32_t a, int32_t b)
{
    // Packed moments count up with time as unsigned numbers.
    return uint32_t(a) > uint32_t(b);
}

std::string Folded(const std::string& name)
{
    std::string out = name;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}
}  // namespace

std::vector<BorrowerSummary> SummariseBorrowers(const std::vector<std::string>& occupierList, const Catalogue& cat,
                                                const LoanJournal& journal, const Moment& today)
{
    std::map<std::string, BorrowerSummary> byKey;
    auto of = [&](const std::string& name) -> BorrowerSummary* {
        const std::string key = BorrowerBook::KeyOf(name);
        // An empty key, or one of only spaces and tabs, names no one, and whatever belongs to it
        // is counted nowhere.
        if (key.find_first_not_of(" \t") == std::string::npos)
            return nullptr;
        BorrowerSummary& s = byKey[key];
        if (s.Name.empty())
            s.Name = name;
        return &s;
    };
    for (const std::string& name : occupierList)
        of(name);
    if (journal.status() == LoanJournal::Status::Ready)
        for (const auto& [name, o] : LoanPages(journal, today).ByOccupier())
            if (BorrowerSummary* s = of(name)) {
                s->Loans += o.Loans;
                if (Later(o.LastLoan, s->LastLoan))
                    s->LastLoan = o.LastLoan;
            }
    const std::vector<int32_t> due =
        journal.status() == LoanJournal::Status::Ready ? DueDatesByRow(cat, journal) : std::vector<int32_t>{};
    // Rows run from 1 to RowCount-1, the same indexes DueDatesByRow fills. due is empty when the
    // journal is not ready or holds no due date, which is why its size is checked.
    for (int k = 1; k < cat.Header().RowCount; ++k) {
        const TCD* r = cat.Table().at(k);
        if (!r || !IsLent(*r))
            continue;
        if (BorrowerSummary* s = of(r->Occupier)) {
            ++s->Out;
            if (size_t(k) < due.size() && DaysOverdue(due[size_t(k)], today) > 0)
                ++s->Overdue;
            if (Later(r->RentTime, s->LastLoan))
                s->LastLoan = r->RentTime;
        }
    }
    std::vector<BorrowerSummary> out;
    for (auto& [key, s] : byKey)
        out.push_back(std::move(s));
    // Stable over the map's key order, so names that differ only in ASCII case keep their key
    // order.
    std::stable_sort(out.begin(), out.end(), [](const BorrowerSummary& a, const BorrowerSummary& b) {
        return Folded(a.Name) < Folded(b.Name);
    });
    return out;
}

}  // namespace skelvora
