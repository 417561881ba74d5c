/*
 * Computes the lending tab's figures in two steps. TotalsOf folds a list of loans into LoanTotals:
 * counts per record and per occupier, loans begun in each of the last 24 months, and the durations
 * of returned loans. FiguresOf then combines those totals with the catalogue, adding the loans a
 * record's RentCount shows beyond the journal's. It also ranks the ten most lent items and the ten
 * most frequent borrowers. LoanDays turns a loan's packed moments into whole days.
 */
#include "lending_figures.h"
#include "catalogue_file.h"
#include "errors.h"

#include <algorithm>
#include <map>

namespace skelvora {

namespace {

std::optional<Moment> MomentOf(int32_t packed)
{
    // A packed 0 means unknown, and one that fails to unpack is treated the same way, so callers
    // see only known moments.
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
    // Dropping the last character of the normalised text gives the name as shown. Names stored
    // differently but shown alike are summed together in FiguresOf's maps.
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
    // While out, the loan runs to today. A finished loan whose return moment is unknown yields -1,
    // like one whose start is unknown.
    const auto ended = loan.IsOut() ? std::optional<Moment>(today) : MomentOf(loan.ReturnTime);
    if (!ended)
        return -1;
    // Clamped at 0, so a return recorded before its start counts as a same-day loan rather than as
    // negative days.
    return std::max(0, DayNumber(*ended) - DayNumber(*begun));
}

LoanTotals TotalsOf(const std::vector<Loan>& loans, const Moment& today)
{
    LoanTotals t;
    t.PerMonth.assign(24, 0);
    // Months are counted as year*12 + month-1 so the window crosses year ends. In month 3 of year
    // 10, thisMonth is 122 and firstMonth is 99, which spans 24 months inclusive.
    const int thisMonth = today.Year * 12 + today.Month - 1;
    const int firstMonth = thisMonth - 23;
    // The earliest loan of a record names it: by the moment it began, unknown first.
    std::vector<std::pair<std::string, const Loan*>> inOrder;
    // An unknown rent time gives empty text, which sorts first. ISO texts sort as their moments
    // do, and the stable sort keeps input order among equal moments.
    for (const Loan& l : loans)
        inOrder.emplace_back(IsoMoment(l.RentTime), &l);
    std::stable_sort(inOrder.begin(), inOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [lentAt, lp] : inOrder) {
        const Loan& l = *lp;
        ++t.Loans;
        LoanTotals::Record& r = t.ByRecord[l.RecordId];
        // Only the first loan in that order names the record, so Title is the title of its
        // earliest loan.
        if (r.Loans++ == 0)
            r.Title = l.PrimaryName;
        LoanTotals::Occupier& o = t.ByOccupier[l.Occupier];
        ++o.Loans;
        // Loans arrive in rising order, so the occupier ends with its latest known rent time.
        // LastLoan 0 gives empty text, which any known moment replaces.
        if (lentAt > IsoMoment(o.LastLoan))
            o.LastLoan = l.RentTime;
        if (const auto begun = MomentOf(l.RentTime)) {
            const int month = begun->Year * 12 + begun->Month - 1;
            if (month >= firstMonth && month <= thisMonth)
                ++t.PerMonth[size_t(month - firstMonth)];
        }
        // Only loans returned in this program count toward durations. Unknown and Removed ends
        // carry the moment they were noticed.
        if (l.End == LoanEnd::Returned) {
            const int days = LoanDays(l, today);
            if (days >= 0) {
                ++t.Finished;
                t.FinishedDays += days;
                t.LongestDays = std::max(t.LongestDays, days);
            }
        }
    }
    return t;
}

LendingFigures FiguresOf(const LoanTotals& t, const Catalogue& cat, const Moment& today)
{
    LendingFigures f;
    f.OutNow = cat.CountLentRecords();
    f.LoansSoFar = t.Loans;
    f.PerMonth = t.PerMonth;
    // Uses the same window as TotalsOf. With firstMonth 99, FirstYear is 8 and FirstMonth is
    // 99%12+1 = 4.
    const int firstMonth = today.Year * 12 + today.Month - 1 - 23;
    f.FirstYear = firstMonth / 12;
    f.FirstMonth = firstMonth % 12 + 1;
    f.Finished = t.Finished;
    f.LongestDays = t.LongestDays;
    if (f.Finished > 0)
        f.AverageDays = double(t.FinishedDays) / f.Finished;
    std::map<std::string, int> borrowers;
    for (const auto& [name, o] : t.ByOccupier)
        borrowers[Shown(name)] += o.Loans;

    // The records name the items as they are now, and know of older loans.
    std::map<std::string, int> items;
    std::map<int32_t, bool> counted;
    // counted skips later rows whose ID was already seen, so each ID's older loans are added only
    // once.
    for (int k = 1; k < cat.Header().RowCount; ++k) {
        const TCD* r = cat.Table().at(k);
        if (!r || counted[r->ID])
            continue;
        counted[r->ID] = true;
        const auto it = t.ByRecord.find(r->ID);
        const int inJournal = it != t.ByRecord.end() ? it->second.Loans : 0;
        // A RentCount beyond the journal's loans is taken as older loans. RentCount 5 with 2
        // journal loans adds 3, and the item shows 5. A RentCount below the journal's count adds
        // nothing.
        const int older = std::max(0, r->RentCount - inJournal);
        f.LoansSoFar += older;
        if (inJournal + older > 0)
            items[Shown(r->PrimaryName)] += inJournal + older;
    }
    // Items no longer in the catalogue keep the title they were lent under.
    for (const auto& [id, r] : t.ByRecord)
        if (!counted[id])
            items[Shown(r.Title)] += r.Loans;
    f.MostLentItems = TopTen(items);
    f.MostFrequentBorrowers = TopTen(borrowers);
    return f;
}

}  // namespace skelvora
