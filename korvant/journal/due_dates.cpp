/*
 * Turns packed due dates into day counts against today, checks whether a day can serve as a loan's
 * due date, and matches the journal's open loans that have due dates to the catalogue's lent rows.
 * The overdue list is built from that match.
 */
#include "due_dates.h"
#include "errors.h"

#include <algorithm>
#include <unordered_map>

namespace skelvora {

std::optional<int> DaysUntilDue(int32_t dueDate, const Moment& today)
{
    if (dueDate == 0)
        return std::nullopt;
    try {
        // A due date of 12 June with today 10 June gives 2. A date already passed gives a negative
        // count.
        return DayNumber(UnpackMoment(dueDate)) - DayNumber(today);
    } catch (const InvalidMoment&) {
        return std::nullopt;
    }
}

int DaysOverdue(int32_t dueDate, const Moment& today)
{
    if (dueDate == 0)
        return 0;
    try {
        // Clamped at 0: a due date of 10 June gives 2 on 12 June and 0 on 9 June.
        return std::max(0, DayNumber(today) - DayNumber(UnpackMoment(dueDate)));
    } catch (const InvalidMoment&) {
        return 0;
    }
}

DueDateFit FitOfDueDate(int32_t rentTime, const Moment& due)
{
    // The year bounds are checked before anything is unpacked, so they decide even when the rent
    // time is damaged.
    if (due.Year > kLastPackedYear)
        return DueDateFit::BeyondJournal;
    if (due.Year < kFirstPackedYear)
        return DueDateFit::BeforeLoan;
    try {
        if (rentTime != 0 && DayNumber(due) < DayNumber(UnpackMoment(rentTime)))
            return DueDateFit::BeforeLoan;
    } catch (const InvalidMoment&) {
        // A damaged rent time bounds nothing.
    }
    return DueDateFit::Fits;
}

std::vector<int32_t> DueDatesByRow(const Catalogue& cat, const LoanJournal& journal)
{
    // One look-up a row: the open loans with a due date by ID and rent time.
    std::unordered_multimap<uint64_t, const Loan*> due;
    for (const LoanJournal::Entry& e : journal.Entries())
        if (!e.deleted && e.loan.IsOut() && e.loan.DueDate != 0)
            due.emplace(uint64_t(uint32_t(e.loan.RecordId)) << 32 | uint32_t(e.loan.RentTime), &e.loan);
    if (due.empty())
        return {};
    // Index 0 is never filled; the rows run from 1, as in the loop below.
    std::vector<int32_t> out(size_t(cat.Header().RowCount), 0);
    for (int k = 1; k < cat.Header().RowCount; ++k) {
        const TCD* r = cat.Table().at(k);
        if (!r || !IsLent(*r))
            continue;
        // If several open loans match the row, the last one in journal order sets the date.
        auto [first, last] = due.equal_range(uint64_t(uint32_t(r->ID)) << 32 | uint32_t(r->RentTime));
        for (auto it = first; it != last; ++it)
            if (it->second->IsLoanOf(*r))
                out[size_t(k)] = it->second->DueDate;
    }
    return out;
}

std::vector<OverdueRow> OverdueRows(const Catalogue& cat, const LoanJournal& journal, const Moment& today)
{
    const std::vector<int32_t> due = DueDatesByRow(cat, journal);
    std::vector<OverdueRow> out;
    for (int k = 1; k < int(due.size()); ++k)
        if (const int days = DaysOverdue(due[size_t(k)], today); days > 0)
            out.push_back({k, days, due[size_t(k)]});
    std::stable_sort(out.begin(), out.end(), [](const OverdueRow& a, const OverdueRow& b) { return a.Days > b.Days; });
    return out;
}

}  // namespace skelvora
