#pragma once
// How a loan is kept in a row of the journal file, for the journal and for
// the queries that read it a page at a time.
#include "loan_journal.h"
#include "sqlite_db.h"

#include <string>

namespace skelvora::journal_rows {

// The statements that make a new journal file.
std::string Schema();
// Indexes a file written before them lacks; made with its next save.
extern const char* const kLaterIndexes;
// The columns LoanFromRow reads, in its order.
extern const char* const kColumns;
Loan LoanFromRow(const SqliteStatement& s);
// Binds a loan's values to ?1..?10 of an insert or update.
void BindLoan(SqliteStatement& s, const Loan& l);

}  // namespace skelvora::journal_rows
