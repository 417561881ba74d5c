// The journal file: reading, writing and reading back its history.
#include "errors.h"
#include "journal_rows.h"
#include "loan_journal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace skelvora {

using namespace journal_rows;

namespace {

void SyncFolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// Refuses what is no plain file before SQLite sees it (a named pipe would block).
bool Exists(const std::string& path, const std::string& shownName)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return false;
        throw JournalError("Cannot open the loan journal " + shownName + ": " + SystemReason(errno));
    }
    if (!S_ISREG(st.st_mode))
        throw JournalError("Cannot open the loan journal " + shownName + ": it is not a plain file");
    return true;
}

// A rollback file SQLite left that holds nothing to roll back (a save
// killed as it ended). Reading the journal has played back one that did;
// with the write lock held, no one else is writing one.
void RemoveStaleRollbackFile(SqliteDatabase& db, const std::string& path)
{
    const std::string rollback = path + "-journal";
    struct stat st;
    if (::lstat(rollback.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    try {
        db.exec("BEGIN IMMEDIATE");
    } catch (const JournalError&) {
        return;  // another program is writing: it is theirs
    }
    ::unlink(rollback.c_str());
    db.exec("ROLLBACK");
}

}  // namespace

// ---- opening and closing -------------------------------------------------------

void LoanJournal::Open(const std::string& cataloguePath)
{
    Close();
    path_ = readFrom_ = PathFor(cataloguePath);
    status_ = Status::Ready;
    RemoveStaleTemporaries(path_);
    try {
        if (!Exists(path_, path_))
            return;
        {
            SqliteDatabase db(path_, SqliteDatabase::Mode::ReadWrite);
            readOpenLoans(db);
            RemoveStaleRollbackFile(db, path_);
        }
        file_ = FileIdentity::Of(path_);
    } catch (const JournalError&) {
        // Never written while it cannot be read: the user may want it back.
        entries_.clear();
        status_ = Status::Off;
        throw;
    }
}

void LoanJournal::OpenBytes(std::string_view bytes, const std::string& name)
{
    Close();
    path_ = name;
    status_ = Status::Ready;
    try {
        SqliteDatabase db = SqliteDatabase::FromBytes(bytes, name);
        readOpenLoans(db);
    } catch (const JournalError&) {
        entries_.clear();
        status_ = Status::Off;
        throw;
    }
}

void LoanJournal::StartNew(const std::string& cataloguePath)
{
    Close();
    path_ = PathFor(cataloguePath);
    status_ = Status::Ready;
    struct stat st;
    replaceFile_ = ::lstat(path_.c_str(), &st) == 0;
}

namespace {

void CheckKind(SqliteDatabase& db)
{
    if (db.pragma("application_id") != LoanJournal::kApplicationId)
        db.fail("it is not a loan journal of Skelvora");
    const int64_t version = db.pragma("user_version");
    if (version < 1 || version > LoanJournal::kSchemaVersion)
        db.fail("it was written by another version of Skelvora (schema " + std::to_string(version) + ")");
}

}  // namespace

void LoanJournal::Check(const std::string& path)
{
    if (!Exists(path, path))
        return;
    SqliteDatabase db(path, SqliteDatabase::Mode::ReadOnly);
    CheckKind(db);
    SqliteStatement check = db.prepare("PRAGMA quick_check");
    const std::string verdict = check.step() ? check.text(0) : std::string();
    if (verdict != "ok")
        db.fail("it is damaged (" + verdict.substr(0, 200) + ")");
}

void LoanJournal::readOpenLoans(SqliteDatabase& db)
{
    CheckKind(db);
    SqliteStatement s =
        db.prepare(std::string("SELECT ") + kColumns + " FROM loans WHERE returned_how IS NULL ORDER BY id");
    while (s.step())
        entries_.push_back(Entry{LoanFromRow(s), nextSerial_++, false, false});
}

void LoanJournal::ReadFrom(const std::string& journalFile)
{
    entries_.clear();
    edits_.clear();
    replaceFile_ = true;
    status_ = Status::Ready;
    readFrom_.clear();
    try {
        if (!Exists(journalFile, journalFile))
            return;
        readFrom_ = journalFile;
        SqliteDatabase db(journalFile, SqliteDatabase::Mode::ReadWrite);
        readOpenLoans(db);
    } catch (const JournalError&) {
        entries_.clear();
        status_ = Status::Off;
        throw;
    }
}

// ---- saving -----------------------------------------------------------------------------

LoanJournal::NewKeys LoanJournal::write(SqliteDatabase& db)
{
    // Room for every page a large save changes: a smaller cache would write
    // pages out before the end, with a flush to disk each time.
    db.exec("PRAGMA cache_size = -65536");
    db.exec("BEGIN IMMEDIATE");
    NewKeys inserted;
    try {
        db.exec(kLaterIndexes);
        SqliteStatement insert = db.prepare(
            "INSERT INTO loans (record_id, primary_name, secondary_name, occupier, rent_time, lent_at, lent_how, "
            "returned_at, returned_how, due_date) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
        // A row is changed or taken out only when it still holds this loan;
        // one that is gone (a journal rebuilt, a row an undo took out) is
        // written anew with the key SQLite gives, never by an old key, which
        // another loan may have by now. A loan's names, borrower and start
        // never change: only how it ended and its due date are set, which
        // leaves the indexes of the others alone.
        SqliteStatement update = db.prepare(
            "UPDATE loans SET lent_how = ?7, returned_at = ?8, returned_how = ?9, due_date = ?10 "
            "WHERE id = ?11 AND record_id = ?1 AND primary_name = ?2 AND secondary_name = ?3 AND occupier = ?4 "
            "AND rent_time = ?5 AND lent_at IS ?6");
        SqliteStatement remove = db.prepare("DELETE FROM loans WHERE id = ?1 AND record_id = ?2 AND rent_time = ?3");
        for (const Entry& e : entries_) {
            if (e.deleted) {
                if (e.loan.Key != 0)
                    remove.bind(1, e.loan.Key)
                        .bind(2, int64_t(e.loan.RecordId))
                        .bind(3, int64_t(e.loan.RentTime))
                        .run();
                continue;
            }
            if (e.loan.Key != 0 && !e.dirty)
                continue;
            if (e.loan.Key != 0) {
                BindLoan(update, e.loan);
                update.bind(11, e.loan.Key);
                update.run();
                if (db.changes() == 1)
                    continue;
            }
            BindLoan(insert, e.loan);
            insert.run();
            inserted.emplace_back(e.serial, db.lastInsertId());
        }
        db.exec("COMMIT");
    } catch (...) {
        try {
            db.exec("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
    return inserted;
}

void LoanJournal::settle(const NewKeys& inserted)
{
    // Written: the keys are known, nothing is dirty, and the loans that ended
    // or went need no place in memory any more.
    for (const auto& [serial, key] : inserted) {
        Entry* e = find(serial);
        e->loan.Key = key;
        std::erase_if(keys_, [s = serial](const Written& w) { return w.serial == s; });
        keys_.push_back({serial, key, e->loan.RecordId, e->loan.RentTime});
    }
    std::erase_if(entries_, [](const Entry& e) { return e.deleted || !e.loan.IsOut(); });
    for (Entry& e : entries_)
        e.dirty = false;
    ++generation_;
}

LoanJournal::SavePlan LoanJournal::PlanSave(const std::string& cataloguePath) const
{
    SavePlan plan;
    if (status_ != Status::Ready || PathFor(cataloguePath) != path_ || replaceFile_ || readFrom_ != path_ ||
        !Exists(path_, path_))
        return plan;
    plan.InPlace = true;
    // A file replaced since it was read gets every open loan written again.
    const bool all = !(FileIdentity::Of(path_) == file_);
    for (const Entry& e : entries_)
        if (e.loan.Key != 0 && (all || e.dirty || e.deleted))
            plan.Keys.push_back(e.loan.Key);
    return plan;
}

void LoanJournal::Commit(const std::string& cataloguePath)
{
    const std::string target = PathFor(cataloguePath);
    if (status_ == Status::Off) {
        path_ = target;  // still off: nothing of it is known
        return;
    }
    if (status_ != Status::Ready)
        return;
    const bool elsewhere = target != path_;
    const bool fresh = elsewhere || replaceFile_;
    if (!fresh && readFrom_ == path_ && !(FileIdentity::Of(path_) == file_)) {
        // Deleted or replaced while the catalogue was open: what it holds now
        // is not what was read. Every open loan is written again with what
        // is pending, into the file there is or a new one.
        for (Entry& e : entries_)
            e.dirty = true;
    }
    const bool haveSaved = !readFrom_.empty() && Exists(readFrom_, readFrom_);
    if (!fresh && haveSaved) {
        {
            SqliteDatabase db(target, SqliteDatabase::Mode::ReadWrite);
            settle(write(db));
        }
        file_ = FileIdentity::Of(target);
        return;
    }
    if (!haveSaved && !HasPending()) {
        // Nothing to keep: no file, and none left behind of another catalogue.
        if (fresh && ::unlink(target.c_str()) != 0 && errno != ENOENT)
            throw JournalError("Cannot remove the old loan journal " + target + ": " + SystemReason(errno));
        path_ = target;
        readFrom_.clear();
        replaceFile_ = false;
        file_ = {};
        return;
    }
    // A new file, made beside its place and renamed there once complete, so
    // the place holds the old journal or the new one, never half of one.
    NewKeys inserted;
    const int err = MakeDatabaseInPlaceOf(target, [&](const std::string& temp) {
        if (haveSaved) {
            SqliteDatabase from(readFrom_, SqliteDatabase::Mode::ReadWrite);
            from.copyTo(temp);
        }
        SqliteDatabase db(temp, SqliteDatabase::Mode::Create);
        if (!haveSaved)
            db.exec(Schema().c_str());
        inserted = write(db);
    });
    // A journal not put in its place keeps everything pending for the next save.
    if (err != 0)
        throw JournalError("Cannot create the loan journal " + target + ": " + SystemReason(err));
    settle(inserted);
    SyncFolderOf(target);
    path_ = readFrom_ = target;
    replaceFile_ = false;
    file_ = FileIdentity::Of(target);
}

// ---- history -------------------------------------------------------------------------------

std::vector<Loan> LoanJournal::query(const char* where, int32_t recordId) const
{
    std::vector<Loan> out;
    if (status_ == Status::Ready && !readFrom_.empty() && Exists(readFrom_, readFrom_)) {
        SqliteDatabase db(readFrom_, SqliteDatabase::Mode::ReadWrite);
        SqliteStatement s = db.prepare(std::string("SELECT ") + kColumns + " FROM loans" + where);
        if (where[0])
            s.bind(1, int64_t(recordId));
        while (s.step())
            out.push_back(LoanFromRow(s));
    }
    // What is not saved yet takes the place of what the file says, found by its key.
    std::unordered_map<int64_t, size_t> byKey;
    for (size_t i = 0; i < out.size(); ++i)
        byKey.emplace(out[i].Key, i);
    std::vector<bool> gone(out.size(), false);
    for (const Entry& e : entries_) {
        const auto it = e.loan.Key == 0 ? byKey.end() : byKey.find(e.loan.Key);
        if (e.deleted) {
            if (it != byKey.end())
                gone[it->second] = true;
        } else if (it != byKey.end()) {
            out[it->second] = e.loan;
        } else if (!where[0] || e.loan.RecordId == recordId) {
            out.push_back(e.loan);
        }
    }
    for (size_t i = gone.size(); i-- > 0;)
        if (gone[i])
            out.erase(out.begin() + long(i));
    std::stable_sort(out.begin(), out.end(),
                     [](const Loan& a, const Loan& b) { return uint32_t(a.RentTime) < uint32_t(b.RentTime); });
    return out;
}

std::vector<Loan> LoanJournal::LoansOf(int32_t recordId) const
{
    return query(" WHERE record_id = ?1", recordId);
}

std::vector<Loan> LoanJournal::AllLoans() const
{
    return query("", 0);
}

// ---- moments in the file ---------------------------------------------------------------------

std::string IsoMoment(int32_t packed)
{
    if (packed == 0)
        return {};
    try {
        const Moment m = UnpackMoment(packed);
        char buf[24];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", m.Year, m.Month, m.Day, m.Hour, m.Minute,
                      m.Second);
        return buf;
    } catch (const InvalidMoment&) {
        return {};
    }
}

std::string IsoDate(int32_t packed)
{
    const std::string moment = IsoMoment(packed);
    return moment.empty() ? moment : moment.substr(0, 10);
}

int32_t PackedFromIso(std::string_view iso)
{
    auto number = [&](size_t at, size_t len) {
        int v = 0;
        if (at + len > iso.size())
            return -1;
        for (size_t i = at; i < at + len; ++i) {
            if (iso[i] < '0' || iso[i] > '9')
                return -1;
            v = v * 10 + (iso[i] - '0');
        }
        return v;
    };
    if (iso.size() != 10 && iso.size() != 19)
        return 0;
    Moment m{number(0, 4), number(5, 2), number(8, 2), 0, 0, 0};
    if (iso[4] != '-' || iso[7] != '-')
        return 0;
    if (iso.size() == 19) {
        if (iso[10] != 'T' || iso[13] != ':' || iso[16] != ':')
            return 0;
        m.Hour = number(11, 2);
        m.Minute = number(14, 2);
        m.Second = number(17, 2);
    }
    return IsValidMoment(m) ? PackMoment(m) : 0;
}

}  // namespace skelvora
