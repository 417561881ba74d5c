#pragma once
// The loan journal: every loan of a catalogue, kept for ever in a SQLite file
// beside it ("films.fmd" has "films.fmd.loans"). The catalogue file stays
// exactly what it would be without it; the journal is written in the same
// save, after the catalogue file, and reconciled with it when it is read.
#include "catalogue.h"
#include "packed_time.h"
#include "safe_file.h"
#include "sqlite_db.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace skelvora {

// How the journal learnt of a loan's beginning.
enum class LoanStart { Rent, Found };
// How the journal learnt of its end.
enum class LoanEnd {
    Out,       // still out
    Returned,  // returned in this program
    Unknown,   // the catalogue no longer shows it lent: returned, moment unknown
    Removed,   // its record was removed while it was out
};

struct Loan {
    int64_t Key = 0;  // its row in the journal file; 0 until it is written
    int32_t RecordId = 0;
    // The record's texts at the time, code-page bytes as stored.
    std::string PrimaryName;
    std::string SecondaryName;
    std::string Occupier;
    int32_t RentTime = 0;    // packed, the record's RentTime while out; 0: unknown
    int32_t ReturnTime = 0;  // packed: returned, or noticed to be back; 0 while out
    LoanStart Start = LoanStart::Rent;
    LoanEnd End = LoanEnd::Out;
    int32_t DueDate = 0;  // packed, the day it is due back at 0:00; 0: none

    bool IsOut() const { return End == LoanEnd::Out; }
    // Whether this open loan may be the one record shows: by ID, rent time
    // and occupier (read back from a file a name carries a trailing blank).
    bool IsLoanOf(const TCD& record) const;
    // ... and the names kept with it are the record's too: what tells two
    // records of one ID lent together apart. A record renamed while out
    // still has its loan by IsLoanOf alone.
    bool IsExactlyLoanOf(const TCD& record) const;
    bool operator==(const Loan&) const = default;
};

// The loan a lent record shows: its ID, names, occupier and rent time.
Loan LoanOf(const TCD& record);

class LoanJournal : public CatalogueObserver {
public:
    enum class Status {
        Closed,  // no catalogue
        Ready,
        Off,  // the file is damaged or foreign: nothing is read or written
    };
    // One in-memory loan: every open loan, and every loan changed since the last save.
    struct Entry {
        Loan loan;
        uint64_t serial = 0;   // names it for the whole run, saved or not
        bool dirty = false;    // differs from the file
        bool deleted = false;  // to be taken out of the file (an undone rent)
        bool operator==(const Entry&) const = default;
    };
    // One change of the entries, which undo can take back and redo again.
    struct Edit {
        uint64_t serial = 0;
        std::optional<Entry> before, after;
        unsigned generation = 0;  // saves before it
    };

    // now gives the current moment, for loans found ended or removed.
    explicit LoanJournal(std::function<Moment()> now);

    static std::string PathFor(const std::string& cataloguePath) { return cataloguePath + ".loans"; }
    // What a file of ours says it is.
    static constexpr int64_t kApplicationId = 0x536B4C6A;  // "SkLj"
    static constexpr int64_t kSchemaVersion = 1;

    // Whether the journal file at path (a backup's) can be read whole; throws
    // JournalError saying why not. No file is a good, empty journal.
    static void Check(const std::string& path);

    Status status() const { return status_; }
    const std::string& path() const { return path_; }
    // The file the saved loans are read from: path(), or after a restore
    // the backup's journal until the next save; "" when none.
    const std::string& savedLoansFile() const { return readFrom_; }

    // A catalogue was read: its journal's open loans are read (a missing file
    // is an empty journal). A damaged or foreign file throws JournalError
    // naming it, and the journal stays off for this catalogue.
    void Open(const std::string& cataloguePath);
    // Bytes in memory instead of a file (the fuzzer).
    void OpenBytes(std::string_view bytes, const std::string& name);
    // A new catalogue has no journal yet; one left at its path by another
    // catalogue is removed with the first save.
    void StartNew(const std::string& cataloguePath);
    // Close and Open drop whatever was not saved.
    void Close();

    // The catalogue file is the truth: a lent record without an open loan
    // gets one found in the catalogue; an open loan that no record shows is
    // closed, returned at an unknown moment noticed now.
    // Undo::Drop when the catalogue was just read: what the file says is
    // no change to take back, so no edits are kept of it.
    enum class Undo { Keep, Drop };
    void Reconcile(const Catalogue& catalogue, Undo undo = Undo::Keep);

    // Writes what changed since the last save, in one transaction, into the
    // journal of cataloguePath; when that is another catalogue's path (Save
    // As), the journal is first copied there. Nothing to write and no journal
    // yet: no file. A failure throws JournalError and keeps everything to write.
    void Commit(const std::string& cataloguePath);

    bool HasPending() const;
    // What the next Commit into the journal of cataloguePath does to the file
    // there: writes in place, where only the rows with these keys change (or
    // go) and new rows come after every row there is; or replaces it whole.
    struct SavePlan {
        bool InPlace = false;
        std::vector<int64_t> Keys;
    };
    SavePlan PlanSave(const std::string& cataloguePath) const;
    // Every open loan, and every loan changed since the last save.
    const std::vector<Entry>& Entries() const { return entries_; }
    // What the next save writes, in the order it would be written.
    std::vector<Entry> Pending() const;
    std::vector<Loan> OpenLoans() const;
    // Every loan of the records with this ID, oldest first; the journal file
    // and what is not saved yet.
    std::vector<Loan> LoansOf(int32_t recordId) const;
    std::vector<Loan> AllLoans() const;

    // The open loan record shows, if the journal knows it.
    const Loan* OpenLoanOf(const TCD& record) const;

    // Gives the open loan equal to loan a new due date (packed; 0: none),
    // kept as an edit like any other. False when that loan is no longer out.
    bool SetDueDate(const Loan& loan, int32_t dueDate);

    // Undo and redo: the edits since the last call, and their taking back.
    std::vector<Edit> TakeEdits();
    void Revert(const Edit& edit);
    void Reapply(const Edit& edit);
    // For a restore: the whole in-memory state, put back as it was.
    struct Snapshot {
        Status status;
        std::string path, readFrom;
        std::vector<Entry> entries;
        bool replaceFile;
    };
    Snapshot TakeSnapshot() const;
    void PutBack(const Snapshot& snapshot);
    // A restore: the journal of the catalogue becomes the one at journalFile
    // (a backup's), written over the live one with the next save.
    void ReadFrom(const std::string& journalFile);
    // Off while undo and redo replay the catalogue's steps: the journal
    // takes its own steps back, and a replayed removal ends no loan.
    void SetListening(bool listening) { listening_ = listening; }

    // ---- CatalogueObserver ----
    void LoanBegun(int row, const TCD& record, int32_t dueDate) override;
    void LoanEnded(int row, const TCD& before, const TCD& after, int32_t returnTime) override;
    void RowRemoved(int row, const TCD& record) override;

private:
    Entry* find(uint64_t serial);
    Entry* findOpen(const TCD& record);
    const Entry* findOpen(const TCD& record) const;
    void set(uint64_t serial, std::optional<Entry> state, bool exact);
    void change(Entry& entry, const Loan& loan);
    void add(Loan loan);
    void readOpenLoans(SqliteDatabase& db);
    std::vector<Loan> query(const char* where, int32_t recordId) const;
    // Writes what is pending in one transaction; returns the keys SQLite
    // gave the new rows, by serial. Memory changes only in settle(), once the
    // rows are where they belong.
    using NewKeys = std::vector<std::pair<uint64_t, int64_t>>;
    NewKeys write(SqliteDatabase& db);
    void settle(const NewKeys& inserted);

    std::function<Moment()> now_;
    Status status_ = Status::Closed;
    std::string path_;          // the journal file this catalogue has
    std::string readFrom_;      // where the saved loans are read from (the path, or a backup's file)
    bool replaceFile_ = false;  // the file at path_ is not ours to keep
    std::vector<Entry> entries_;
    std::vector<Edit> edits_;
    // The rows written this run, for an undo after the save that wrote them.
    struct Written {
        uint64_t serial;
        int64_t key;
        int32_t recordId, rentTime;
    };
    std::vector<Written> keys_;
    FileIdentity file_;  // the journal file as last read or written; a change is someone else's
    uint64_t nextSerial_ = 1;
    unsigned generation_ = 0;
    bool listening_ = true;
    bool recordEdits_ = true;
};

// Moments as the journal file keeps them: ISO 8601 local time and date.
std::string IsoMoment(int32_t packed);  // "" for 0 or no valid moment
std::string IsoDate(int32_t packed);
int32_t PackedFromIso(std::string_view iso);  // 0 when it is none

}  // namespace skelvora
