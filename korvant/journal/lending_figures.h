#pragma once
#include "catalogue.h"
#include "loan_journal.h"

#include <map>
#include <string>
#include <vector>

namespace skelvora {

// What the properties window's "Lending" tab shows.
struct LendingFigures {
    struct Count {
        std::string Name;  // code-page bytes: a title, or an occupier
        int Loans = 0;
        bool operator==(const Count&) const = default;
    };
    int LoansSoFar = 0;
    int OutNow = 0;
    int Finished = 0;  // loans whose both moments are known
    double AverageDays = 0;
    int LongestDays = 0;
    std::vector<Count> MostLentItems;  // at most ten, most first
    std::vector<Count> MostFrequentBorrowers;
    // Loans begun per month, the oldest of the last 24 months first; the
    // month of today last.
    std::vector<int> PerMonth;
    int FirstYear = 0, FirstMonth = 0;
};

// What the figures need of every loan of a journal, summed up: by SQL over
// a journal of any size (LoanPages::Totals), or from loans in memory.
struct LoanTotals {
    struct Record {
        int Loans = 0;
        std::string Title;  // of its earliest loan, as stored
        bool operator==(const Record&) const = default;
    };
    struct Occupier {
        int Loans = 0;
        int32_t LastLoan = 0;  // packed; 0: none known
        bool operator==(const Occupier&) const = default;
    };
    int Loans = 0;
    std::map<int32_t, Record> ByRecord;
    std::map<std::string, Occupier> ByOccupier;  // names as stored
    std::vector<int> PerMonth;                   // the 24 months up to today's, as in LendingFigures
    int Finished = 0;                            // returned, both moments known
    long long FinishedDays = 0;
    int LongestDays = 0;
    bool operator==(const LoanTotals&) const = default;
};
LoanTotals TotalsOf(const std::vector<Loan>& loans, const Moment& today);

// From the journal's loans and the catalogue's records. Loans older than the
// journal count too: a record's RentCount beyond its loans in the journal.
LendingFigures FiguresOf(const LoanTotals& totals, const Catalogue& catalogue, const Moment& today);
inline LendingFigures FiguresOf(const std::vector<Loan>& loans, const Catalogue& catalogue, const Moment& today)
{
    return FiguresOf(TotalsOf(loans, today), catalogue, today);
}

// Whole days from the day a loan began to the day it ended (or today while
// it is out); -1 when its beginning is not known.
int LoanDays(const Loan& loan, const Moment& today);

}  // namespace skelvora
