/*
 * Gives a paged, sorted and filtered view of a journal's loans by setting saved rows and unsaved
 * edits side by side in SQLite. The constructor opens the saved file, or an empty journal in
 * memory. It then copies the journal's new and changed loans into a temp table and lists, in a
 * second table, the saved rows they replace or delete. where, select and bindAll build and bind
 * one half of a UNION ALL query, which At runs a page at a time while keeping a few pages; Count
 * and Totals sum both halves. Each filter or order setter ends in changed, which drops the cached
 * count and pages.
 */
#include "loan_pages.h"
#include "borrower_book.h"
#include "journal_rows.h"

#include <cstdio>
#include <sys/stat.h>

namespace skelvora {

using namespace journal_rows;

namespace {
// The pages kept: what is on screen and a little either side.
constexpr size_t kPagesKept = 6;
// This is 2^62 = 4611686018427387904, so an unsaved loan with serial 5 gets the key
// 4611686018427387909; At turns any key at or above this back to 0.
constexpr int64_t kUnsavedKeys = int64_t(1) << 62;

// True only for an existing regular file: an empty path, a missing path or a directory gives
// false.
bool PlainFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Either way main.loans exists, so every later query can name it whether or not anything was
// saved.
SqliteDatabase OpenSaved(const LoanJournal& journal)
{
    const std::string& file = journal.savedLoansFile();
    if (PlainFile(file))
        return SqliteDatabase(file, SqliteDatabase::Mode::ReadOnly);
    // Nothing saved yet: an empty journal in memory.
    SqliteDatabase db(":memory:", SqliteDatabase::Mode::Create);
    db.exec(Schema().c_str());
    return db;
}
}  // namespace

LoanPages::LoanPages(const LoanJournal& journal, const Moment& today) : db_(OpenSaved(journal))
{
    char iso[16];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", today.Year, today.Month, today.Day);
    today_ = iso;
    // What is not saved yet: new and changed loans in a table of their own,
    // and the saved rows they take the place of (or take out) hidden.
    db_.exec("CREATE TEMP TABLE pending AS SELECT * FROM main.loans WHERE 0;"
             "CREATE TEMP TABLE hidden (id INTEGER PRIMARY KEY);");
    SqliteStatement insert = db_.prepare(
        "INSERT INTO temp.pending (record_id, primary_name, secondary_name, occupier, rent_time, lent_at, lent_how, "
        "returned_at, returned_how, due_date, id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    SqliteStatement hide = db_.prepare("INSERT OR IGNORE INTO temp.hidden (id) VALUES (?1)");
    // One transaction around all the inserts, so the temp tables fill with a single commit rather
    // than one per row.
    db_.exec("BEGIN");
    for (const LoanJournal::Entry& e : journal.Entries()) {
        // A saved loan that was changed or deleted hides its saved row; hidden's primary key and
        // OR IGNORE let the same key come twice. A changed loan with key 7 hides id 7 and is then
        // inserted into pending with id 7.
        if (e.loan.Key != 0 && (e.dirty || e.deleted))
            hide.bind(1, e.loan.Key).run();
        // Deleted loans and unchanged saved loans add nothing to pending; a deleted loan that was
        // never saved (key 0) is neither hidden nor inserted.
        if (e.deleted || (e.loan.Key != 0 && !e.dirty))
            continue;
        BindLoan(insert, e.loan);
        // A loan not saved yet has no key: one above any a saved row has, in
        // the order the loans began, which breaks ties of the order asked for.
        insert.bind(11, e.loan.Key != 0 ? e.loan.Key : kUnsavedKeys + int64_t(e.serial));
        insert.run();
    }
    db_.exec("COMMIT");
    SqliteStatement count = db_.prepare("SELECT count(*) FROM temp.hidden");
    // anyHidden_ lets where and everyLoan leave out the NOT IN subquery when nothing is hidden.
    anyHidden_ = count.step() && count.integer(0) > 0;
}

void LoanPages::Filter(std::function<bool(std::string_view)> test)
{
    // where checks haveTest_, and "passes" is registered only when a test is given; the registered
    // lambda calls test_ through this, so the test of the latest Filter is the one used.
    haveTest_ = bool(test);
    test_ = std::move(test);
    if (haveTest_)
        db_.defineTest("passes", [this](std::string_view bytes) { return test_(bytes); });
    changed();
}

void LoanPages::Only(State state)
{
    state_ = state;
    changed();
}

void LoanPages::OnlyOccupier(const std::optional<std::string>& occupier)
{
    // The borrower is kept as BorrowerBook's key for the name; bindAll and Count bind that key and
    // the key with a trailing space.
    occupier_ = occupier ? std::optional(BorrowerBook::KeyOf(*occupier)) : std::nullopt;
    changed();
}

void LoanPages::Order(Column column, bool descending)
{
    column_ = column;
    descending_ = descending;
    changed();
}

// Every setter ends here because the cached count and pages no longer match the filter or order,
// so the next Count or At queries again.
void LoanPages::changed()
{
    count_.reset();
    pages_.clear();
}

// Builds the filter shared by both halves of the query. The hidden-row clause applies only to
// main.loans, whose hidden rows pending stands in for. The occupier clause uses ?1 and ?2, which
// bindAll and Count fill.
std::string LoanPages::where(bool saved) const
{
    std::string w = " WHERE 1";
    if (saved && anyHidden_)
        w += " AND id NOT IN (SELECT id FROM temp.hidden)";
    if (state_ == State::Out)
        w += " AND returned_how IS NULL";
    else if (state_ == State::Ended)
        w += " AND returned_how IS NOT NULL";
    if (occupier_)
        w += " AND occupier IN (?1, ?2)";
    if (haveTest_)
        w += " AND (passes(primary_name) OR passes(occupier))";
    return w;
}

std::string LoanPages::select(bool saved) const
{
    // The sort key is a column of its own: a compound query orders by its columns.
    std::string key;
    switch (column_) {
    case Column::RecordId: key = "record_id"; break;
    // Names are kept as blobs, which no collation folds: as text they sort without regard to case.
    case Column::Title: key = "CAST(primary_name AS TEXT)"; break;
    case Column::Occupier: key = "CAST(occupier AS TEXT)"; break;
    case Column::Lent: key = "lent_at"; break;
    // Loans still out sort as '9999', after any ISO date when ascending; ended loans without a
    // return date sort as '', first.
    case Column::Returned: key = "CASE WHEN returned_how IS NULL THEN '9999' ELSE coalesce(returned_at, '') END"; break;
    case Column::Days:
        // Counts days from lending to return, or to today (?3) for loans still out. A loan lent
        // ten days before today gives 10, and one with no lent date gives -1.
        key = "CASE WHEN lent_at IS NULL THEN -1 ELSE CAST(julianday(substr(coalesce(returned_at, ?3), 1, 10)) - "
              "julianday(substr(lent_at, 1, 10)) AS INTEGER) END";
        break;
    // No due date sorts as '9999', after every date when ascending.
    case Column::DueBack: key = "coalesce(due_date, '9999')"; break;
    }
    return std::string("SELECT ") + kColumns + ", " + key + " AS sort_key FROM " +
           (saved ? "main.loans" : "temp.pending") + where(saved);
}

// Binds only the parameters where and select put in: ?1 and ?2 only with an occupier, and ?3 only
// when ordering by days.
void LoanPages::bindAll(SqliteStatement& s) const
{
    if (occupier_) {
        s.bindBlob(1, *occupier_);
        s.bindBlob(2, *occupier_ + " ");
    }
    if (column_ == Column::Days)
        s.bind(3, std::string_view(today_));
}

int LoanPages::Count()
{
    if (!count_) {
        // Counted without the hidden rows' test, which would make SQLite read
        // every row, and those rows taken off after: a plain count reads an index.
        const std::string plain = where(false);
        // The first term counts saved rows that pass the filter, as a bare count when there is no
        // filter. The second counts saved rows that pass but are hidden, and the third counts
        // pending rows that pass. With 1000 saved rows, 3 of them hidden, and 5 pending, the
        // result is 1000 - 3 + 5 = 1002.
        const std::string sql = "SELECT (SELECT count(*) FROM main.loans" + (plain == " WHERE 1" ? "" : plain) +
                                ") - (SELECT count(*) FROM main.loans" + plain +
                                " AND id IN (SELECT id FROM temp.hidden)) + (SELECT count(*) FROM temp.pending" +
                                plain + ")";
        SqliteStatement s = db_.prepare(sql);
        if (occupier_) {
            s.bindBlob(1, *occupier_);
            s.bindBlob(2, *occupier_ + " ");
        }
        // A query that returns no row counts as 0.
        count_ = s.step() ? int(s.integer(0)) : 0;
    }
    return *count_;
}

std::string LoanPages::everyLoan() const
{
    return std::string(
               "(SELECT record_id, primary_name, occupier, lent_at, returned_at, returned_how FROM main.loans") +
           (anyHidden_ ? " WHERE id NOT IN (SELECT id FROM temp.hidden)" : "") +
           " UNION ALL SELECT record_id, primary_name, occupier, lent_at, returned_at, returned_how FROM temp.pending)";
}

std::map<std::string, LoanTotals::Occupier> LoanPages::ByOccupier()
{
    std::map<std::string, LoanTotals::Occupier> out;
    SqliteStatement occupiers =
        db_.prepare("SELECT occupier, count(*), max(coalesce(lent_at, '')) FROM " + everyLoan() + " GROUP BY occupier");
    while (occupiers.step())
        out[occupiers.text(0)] = {int(occupiers.integer(1)), PackedFromIso(occupiers.text(2))};
    return out;
}

LoanTotals LoanPages::Totals()
{
    const std::string every = everyLoan();
    LoanTotals t;
    // The earliest loan names its record: SQLite takes the bare column from the row min() chose.
    SqliteStatement records = db_.prepare("SELECT record_id, count(*), primary_name, min(coalesce(lent_at, '')) FROM " +
                                          every + " GROUP BY record_id");
    while (records.step()) {
        const int n = int(records.integer(1));
        // Keyed by record id; each group's loans also add to the total loan count.
        t.ByRecord[int32_t(records.integer(0))] = {n, records.text(2)};
        t.Loans += n;
    }
    t.ByOccupier = ByOccupier();

    // Months are numbered as year*12 + month-1 so that subtraction crosses years. In month 3 of
    // year Y, thisMonth is Y*12+2 and firstMonth is Y*12-21, which the snprintf below prints as
    // month 4 of year Y-2, giving 24 slots.
    const int thisMonth = int(std::stoi(today_.substr(0, 4))) * 12 + std::stoi(today_.substr(5, 2)) - 1;
    const int firstMonth = thisMonth - 23;
    char first[32];
    std::snprintf(first, sizeof first, "%04d-%02d", firstMonth / 12, firstMonth % 12 + 1);
    t.PerMonth.assign(24, 0);
    // month compares as "YYYY-MM" text between the first month and this month; loans without
    // lent_at give a NULL month and drop out.
    SqliteStatement months = db_.prepare("SELECT substr(lent_at, 1, 7) AS month, count(*) FROM " + every +
                                         " WHERE month >= ?1 AND month <= ?2 GROUP BY month");
    months.bind(1, std::string_view(first)).bind(2, std::string_view(today_.substr(0, 7)));
    while (months.step()) {
        const std::string m = months.text(0);
        const int month = std::stoi(m.substr(0, 4)) * 12 + std::stoi(m.substr(5, 2)) - 1;
        // The range is checked again before indexing, so no row writes outside PerMonth's 24
        // slots.
        if (month >= firstMonth && month <= thisMonth)
            t.PerMonth[size_t(month - firstMonth)] = int(months.integer(1));
    }
    // Only loans ended as 'return' with both dates count. The scalar max raises negative spans to
    // 0, and coalesce gives 0 when no loan matches.
    SqliteStatement finished = db_.prepare(
        "SELECT count(d), coalesce(sum(d), 0), coalesce(max(d), 0) FROM (SELECT max(0, CAST(julianday(substr("
        "returned_at, 1, 10)) - julianday(substr(lent_at, 1, 10)) AS INTEGER)) AS d FROM " +
        every + " WHERE returned_how = 'return' AND lent_at IS NOT NULL AND returned_at IS NOT NULL)");
    if (finished.step()) {
        t.Finished = int(finished.integer(0));
        t.FinishedDays = finished.integer(1);
        t.LongestDays = int(finished.integer(2));
    }
    return t;
}

const Loan* LoanPages::At(int row)
{
    if (row < 0 || row >= Count())
        return nullptr;
    // Row 700 lies on page 2 (700 / 256) at slot 188 (700 % 256), and that page is read with
    // OFFSET 512.
    const int page = row / kPageRows;
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        // pages_ is ordered by page number, so the farthest kept page is the first or the last
        // one. With pages 0 to 5 kept and page 9 asked for, page 0 (distance 9) goes rather than
        // page 5 (distance 4).
        if (pages_.size() >= kPagesKept) {
            // The page farthest from this one goes.
            auto far = pages_.begin();
            if (std::abs(pages_.rbegin()->first - page) > std::abs(far->first - page))
                far = std::prev(pages_.end());
            pages_.erase(far);
        }
        const char* dir = descending_ ? " DESC" : "";
        const bool text = column_ == Column::Title || column_ == Column::Occupier;
        // id after the sort key gives every row a distinct place, so consecutive pages neither
        // repeat nor skip rows with equal keys; NOCASE applies only to the two text columns.
        const std::string sql = select(true) + " UNION ALL " + select(false) + " ORDER BY sort_key" +
                                (text ? " COLLATE NOCASE" : "") + dir + ", id" + dir + " LIMIT ?4 OFFSET ?5";
        SqliteStatement s = db_.prepare(sql);
        bindAll(s);
        s.bind(4, int64_t(kPageRows)).bind(5, int64_t(page) * kPageRows);
        std::vector<Loan> rows;
        rows.reserve(kPageRows);
        while (s.step()) {
            rows.push_back(LoanFromRow(s));
            // Only the constructor gives keys this high, to loans not saved yet.
            if (rows.back().Key >= kUnsavedKeys)
                rows.back().Key = 0;  // as the journal has it: not saved yet
        }
        it = pages_.emplace(page, std::move(rows)).first;
    }
    const size_t at = size_t(row % kPageRows);
    // A page with fewer rows than the slot asks for gives nullptr.
    return at < it->second.size() ? &it->second[at] : nullptr;
}

}  // namespace skelvora
