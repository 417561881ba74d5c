/*
 * Maps a Loan to and from a row of the journal's SQLite table. Schema builds the statements for a
 * new file, LoanFromRow reads a row selected with kColumns, and BindLoan fills the ten parameters
 * of an insert or update. Packed moments are written as ISO text columns, with NULL where a moment
 * is unknown or absent. The rent time also keeps its own packed column, and reading restores it
 * from that column.
 */
#include "journal_rows.h"

namespace skelvora::journal_rows {

namespace {
// Gives the returned_how text of a finished loan. Out has no text and yields nullptr, so it may
// only be asked for ended loans, as BindLoan does behind IsOut.
const char* EndName(LoanEnd end)
{
    switch (end) {
    case LoanEnd::Returned: return "return";
    case LoanEnd::Unknown: return "unknown";
    case LoanEnd::Removed: return "removed";
    case LoanEnd::Out: break;
    }
    return nullptr;
}

}  // namespace

std::string Schema()
{
    return "PRAGMA application_id = " + std::to_string(LoanJournal::kApplicationId) +
           ";"
           "PRAGMA user_version = " +
           std::to_string(LoanJournal::kSchemaVersion) +
           ";"
           "CREATE TABLE loans ("
           " id INTEGER PRIMARY KEY,"
           " record_id INTEGER NOT NULL,"
           " primary_name BLOB NOT NULL,"
           " secondary_name BLOB NOT NULL,"
           " occupier BLOB NOT NULL,"
           " rent_time INTEGER NOT NULL,"  // packed, as the catalogue holds it
           " lent_at TEXT,"                // ISO 8601 local time; NULL: unknown
           " lent_how TEXT NOT NULL,"      // 'rent' or 'found'
           " returned_at TEXT,"            // NULL while out
           " returned_how TEXT,"           // NULL while out; 'return', 'unknown', 'removed'
           " due_date TEXT);"              // ISO 8601 date; NULL: none
           "CREATE INDEX loans_by_record ON loans(record_id);"
           "CREATE INDEX loans_out ON loans(returned_how) WHERE returned_how IS NULL;" +
           std::string(kLaterIndexes);
}

// The loan history's default order and a borrower's loans, at any size.
const char* const kLaterIndexes = "CREATE INDEX IF NOT EXISTS loans_by_lent ON loans(lent_at);"
                                  "CREATE INDEX IF NOT EXISTS loans_by_occupier ON loans(occupier, lent_at);";

// Leaves out lent_at, because LoanFromRow takes the rent time from the packed rent_time column.
// Its indexes 0..9 therefore differ from the ?1..?10 order that BindLoan uses.
const char* const kColumns = "id, record_id, primary_name, secondary_name, occupier, rent_time, lent_how, "
                             "returned_at, returned_how, due_date";

Loan LoanFromRow(const SqliteStatement& s)
{
    Loan l;
    l.Key = s.integer(0);
    l.RecordId = int32_t(s.integer(1));
    l.PrimaryName = s.text(2);
    l.SecondaryName = s.text(3);
    l.Occupier = s.text(4);
    l.RentTime = int32_t(s.integer(5));
    // Any lent_how other than 'found' reads back as a rent.
    l.Start = s.text(6) == "found" ? LoanStart::Found : LoanStart::Rent;
    // Return and due moments are stored only as ISO text, so they come back through PackedFromIso.
    l.ReturnTime = PackedFromIso(s.text(7));
    // returned_how is NULL exactly while the loan is out. An unrecognised text falls to Unknown,
    // not Out.
    if (s.isNull(8)) {
        l.End = LoanEnd::Out;
    } else {
        const std::string how = s.text(8);
        l.End = how == "return" ? LoanEnd::Returned : how == "removed" ? LoanEnd::Removed : LoanEnd::Unknown;
    }
    l.DueDate = PackedFromIso(s.text(9));
    return l;
}

// Binds a loan's values to ?1..?10 of an insert or update.
void BindLoan(SqliteStatement& s, const Loan& l)
{
    s.bind(1, int64_t(l.RecordId));
    s.bindBlob(2, l.PrimaryName);
    s.bindBlob(3, l.SecondaryName);
    s.bindBlob(4, l.Occupier);
    s.bind(5, int64_t(l.RentTime));
    // lent_at is derived from RentTime and bound as NULL when IsoMoment gives an empty text, as it
    // does for RentTime 0.
    const std::string lentAt = IsoMoment(l.RentTime);
    if (lentAt.empty())
        s.bindNull(6);
    else
        s.bind(6, lentAt);
    s.bind(7, l.Start == LoanStart::Found ? std::string_view("found") : std::string_view("rent"));
    // Both return columns stay NULL while out, which is the condition the partial index loans_out
    // selects on.
    if (l.IsOut()) {
        s.bindNull(8);
        s.bindNull(9);
    } else {
        const std::string at = IsoMoment(l.ReturnTime);
        if (at.empty())
            s.bindNull(8);
        else
            s.bind(8, at);
        s.bind(9, std::string_view(EndName(l.End)));
    }
    // An empty date text is stored as NULL, meaning no due date.
    const std::string due = IsoDate(l.DueDate);
    if (due.empty())
        s.bindNull(10);
    else
        s.bind(10, due);
}

}  // namespace skelvora::journal_rows
