#include "lending_figures.h"
#include "catalogue_file.h"
#include "errors.h"

#include <algorithm>
#include <map>

namespace skelvora {

namespace {

std::optional<Moment> MomentOf(int32_t packed)
{
    if (packed == 0)
        return std::nullopt;
    try {
        return UnpackMoment(packed);
    } catch (const InvalidMoment&) {
        return std::nullopt;
    }
}

std::vector<LendingFigures::Count> TopTen(const std::map<std::string, int>& counts)
{
    std::vector<LendingFigures::Count> out;
    for (const auto& [name, loans] : counts)
        out.push_back({name, loans});
    // Most first; equal counts in the order of their names.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.Loans > b.Loans; });
    if (out.size() > 10)
        out.resize(10);
    return out;
}

// A name as a list shows it: without the blank a catalogue file leaves after it.
std::string Shown(const std::string& text)
{
    std::string n = NormaliseText(text);
    if (!n.empty())
        n.pop_back();
    return n;
}

}  // namespace

int LoanDays(const Loan& loan, const Moment& today)
{
    const auto begun = MomentOf(loan.RentTime);
    if (!begun)
        return -1;
    const auto ended = loan.IsOut() ? std::optional<Moment>(today) : MomentOf(loan.ReturnTime);
    if (!ended)
        return -1;
    return std::max(0, DayNumber(*ended) - DayNumber(*begun));
}

LendingFigures FiguresOf(const std::vector<Loan>& loans, const Catalogue& cat, const Moment& today)
{
    LendingFigures f;
    f.OutNow = cat.CountLentRecords();
    std::map<int32_t, int> journalLoansOf;
    std::map<int32_t, std::string> titleOf;
    std::map<std::string, int> borrowers;
    f.PerMonth.assign(24, 0);
    const int thisMonth = today.Year * 12 + today.Month - 1;
    const int firstMonth = thisMonth - 23;
    f.FirstYear = firstMonth / 12;
    f.FirstMonth = firstMonth % 12 + 1;
    long long totalDays = 0;
    for (const Loan& l : loans) {
        ++f.LoansSoFar;
        ++journalLoansOf[l.RecordId];
        titleOf.emplace(l.RecordId, Shown(l.PrimaryName));
        ++borrowers[Shown(l.Occupier)];
        if (const auto begun = MomentOf(l.RentTime)) {
            const int month = begun->Year * 12 + begun->Month - 1;
            if (month >= firstMonth && month <= thisMonth)
                ++f.PerMonth[size_t(month - firstMonth)];
        }
        if (l.End == LoanEnd::Returned) {
            const int days = LoanDays(l, today);
            if (days >= 0) {
                ++f.Finished;
                totalDays += days;
                f.LongestDays = std::max(f.LongestDays, days);
            }
        }
    }
    if (f.Finished > 0)
        f.AverageDays = double(totalDays) / f.Finished;

    // The records name the items as they are now, and know of older loans.
    std::map<std::string, int> items;
    std::map<int32_t, bool> counted;
    for (int k = 1; k < cat.Header.RowCount; ++k) {
        const TCD* r = cat.Table.at(k);
        if (!r || counted[r->ID])
            continue;
        counted[r->ID] = true;
        const int inJournal = journalLoansOf.count(r->ID) ? journalLoansOf[r->ID] : 0;
        const int older = std::max(0, r->RentCount - inJournal);
        f.LoansSoFar += older;
        if (inJournal + older > 0)
            items[Shown(r->PrimaryName)] += inJournal + older;
    }
    // Items no longer in the catalogue keep the title they were lent under.
    for (const auto& [id, n] : journalLoansOf)
        if (!counted[id])
            items[titleOf[id]] += n;
    f.MostLentItems = TopTen(items);
    f.MostFrequentBorrowers = TopTen(borrowers);
    return f;
}

}  // namespace skelvora
