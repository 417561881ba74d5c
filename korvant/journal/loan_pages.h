#pragma once
// Every loan of a journal, saved and not saved yet, read a page at a time
// in the order and with the filter asked for: a window of a million loans
// shows in the time of one of a thousand, and holds a few pages.
#include "lending_figures.h"
#include "loan_journal.h"
#include "sqlite_db.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skelvora {

class LoanPages {
public:
    enum class Column { RecordId, Title, Occupier, Lent, Returned, Days, DueBack };
    enum class State { All, Out, Ended };
    static constexpr int kPageRows = 256;

    // The journal's loans as they are now (what is not saved yet included);
    // today counts the days of the loans still out. Throws JournalError.
    LoanPages(const LoanJournal& journal, const Moment& today);

    // Only the loans whose title or occupier passes test (bytes as stored); none: all.
    void Filter(std::function<bool(std::string_view)> test);
    void Only(State state);
    // Only one borrower's loans ("Eva" and "Eva " are one); nullopt: everyone's.
    void OnlyOccupier(const std::optional<std::string>& occupier);
    // Loans still out come last by their return, loans without a due date last by it.
    void Order(Column column, bool descending);

    int Count();
    // Every loan summed up (filters aside), by SQL: the lending figures and
    // the borrowers of a journal of any size.
    LoanTotals Totals();
    // Of those, each borrower's loans and last loan alone (names as stored).
    std::map<std::string, LoanTotals::Occupier> ByOccupier();
    // The loan in a row of the order now; nullptr past the end.
    const Loan* At(int row);

private:
    std::string where(bool saved) const;
    // Every loan, saved and not, as a subquery: what the totals sum up.
    std::string everyLoan() const;
    std::string select(bool saved) const;
    void bindAll(SqliteStatement& s) const;
    void changed();

    SqliteDatabase db_;
    std::string today_;  // ISO date
    bool anyHidden_ = false;
    bool haveTest_ = false;
    std::function<bool(std::string_view)> test_;
    State state_ = State::All;
    std::optional<std::string> occupier_;
    Column column_ = Column::Lent;
    bool descending_ = false;
    std::optional<int> count_;
    std::map<int, std::vector<Loan>> pages_;  // the few read last
};

}  // namespace skelvora
