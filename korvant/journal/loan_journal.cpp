/*
 * Keeps in memory every open loan of a catalogue and every loan changed since the last save, as
 * entries ordered by a serial that names each one for the run. The catalogue's events and
 * Reconcile add or change entries through add and change, which also record Edits for undo while
 * recordEdits_ is set. Revert and Reapply feed those edits back through set, which uses keys_ and
 * the generation to allow for saves that came in between. Pending and HasPending report what the
 * next save must write. TakeSnapshot and PutBack copy the state for a restore.
 */
#include "loan_journal.h"
#include "catalogue_file.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace skelvora {

Loan LoanOf(const TCD& record)
{
    Loan l;
    l.RecordId = record.ID;
    l.PrimaryName = record.PrimaryName;
    l.SecondaryName = record.SecondaryName;
    l.Occupier = record.Occupier;
    l.RentTime = record.RentTime;
    return l;
}

bool Loan::IsLoanOf(const TCD& record) const
{
    // Only open loans qualify. Occupiers are compared through NormaliseText, so a name read back
    // with its trailing blank still matches the record's.
    return IsOut() && RecordId == record.ID && RentTime == record.RentTime &&
           NormaliseText(Occupier) == NormaliseText(record.Occupier);
}

bool Loan::IsExactlyLoanOf(const TCD& record) const
{
    return IsLoanOf(record) && NormaliseText(PrimaryName) == NormaliseText(record.PrimaryName) &&
           NormaliseText(SecondaryName) == NormaliseText(record.SecondaryName);
}

LoanJournal::LoanJournal(std::function<Moment()> now) : now_(std::move(now)) {}

// ---- opening and closing -------------------------------------------------------

void LoanJournal::Close()
{
    // nextSerial_, generation_ and listening_ are left untouched, so serials already handed out
    // this run are not handed out again.
    status_ = Status::Closed;
    path_.clear();
    readFrom_.clear();
    replaceFile_ = false;
    entries_.clear();
    edits_.clear();
    keys_.clear();
    file_ = {};
}

// ---- reconciling -----------------------------------------------------------------

void LoanJournal::Reconcile(const Catalogue& cat, Undo undo)
{
    if (status_ != Status::Ready)
        return;
    // recordEdits_ is switched only for this call. The Restore guard puts the earlier value back
    // on every exit, including an exception.
    const bool recorded = recordEdits_;
    recordEdits_ = undo == Undo::Keep;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{recordEdits_, recorded};
    // The open loans by record ID and rent time, in the journal's order.
    auto key = [](int32_t id, int32_t rentTime) { return uint64_t(uint32_t(id)) << 32 | uint32_t(rentTime); };
    std::unordered_map<uint64_t, std::vector<size_t>> open;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].deleted && entries_[i].loan.IsOut())
            open[key(entries_[i].loan.RecordId, entries_[i].loan.RentTime)].push_back(i);
    std::vector<bool> matched(entries_.size(), false);
    // Each open entry can be claimed by one record only. match takes the first unclaimed candidate
    // in journal order and marks it as claimed.
    auto match = [&](const TCD& r, bool exact) -> bool {
        if (auto it = open.find(key(r.ID, r.RentTime)); it != open.end())
            for (size_t i : it->second)
                if (!matched[i] && (exact ? entries_[i].loan.IsExactlyLoanOf(r) : entries_[i].loan.IsLoanOf(r)))
                    return matched[i] = true;
        return false;
    };
    // Records of one ID lent together are told apart by their names; a
    // record renamed while out is matched by the rest after that.
    std::vector<const TCD*> unmatched;
    // The first pass accepts exact matches only. This way two records of one ID lent together each
    // get the loan with their own names before a loose match can take it.
    for (int k = 1; k < cat.Header().RowCount; ++k)
        if (const TCD* r = cat.Table().at(k); r && IsLent(*r) && !match(*r, true))
            unmatched.push_back(r);
    // The second pass lets the remaining records, such as one renamed while out, claim any loan
    // left with the same ID, rent time and occupier.
    std::erase_if(unmatched, [&](const TCD* r) { return match(*r, false); });
    for (const TCD* r : unmatched) {
        Loan loan = LoanOf(*r);
        loan.Start = LoanStart::Found;
        add(std::move(loan));
        // Entries added here are marked matched, so the closing loop below does not end the loans
        // just found.
        matched.resize(entries_.size(), true);
    }
    // One moment is taken for the whole pass, so every loan closed here shares the same
    // ReturnTime.
    const int32_t noticed = PackMoment(now_());
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.deleted || !e.loan.IsOut() || matched[i])
            continue;
        Loan closed = e.loan;
        closed.End = LoanEnd::Unknown;
        closed.ReturnTime = noticed;
        change(e, closed);
    }
}

// ---- the catalogue's events ------------------------------------------------------------

void LoanJournal::LoanBegun(int, const TCD& record, int32_t dueDate)
{
    if (status_ != Status::Ready || !listening_)
        return;
    Loan l = LoanOf(record);
    l.DueDate = dueDate;
    add(std::move(l));
}

void LoanJournal::LoanEnded(int, const TCD& before, const TCD&, int32_t returnTime)
{
    if (status_ != Status::Ready || !listening_)
        return;
    // Among several candidates, findOpen prefers the loan with the record's names, and otherwise
    // the newest.
    Entry* e = findOpen(before);
    if (!e) {
        // A loan the journal never heard of ends: it was there all the same.
        Loan found = LoanOf(before);
        found.Start = LoanStart::Found;
        add(std::move(found));
        // add appends, so the new entry is the last one. Closing it afterwards records two edits,
        // an add and a change.
        e = &entries_.back();
    }
    Loan ended = e->loan;
    ended.End = LoanEnd::Returned;
    ended.ReturnTime = returnTime;
    change(*e, ended);
}

void LoanJournal::RowRemoved(int, const TCD& record)
{
    // Removing a record that is not lent ends nothing, and neither does removing a lent one the
    // journal has no open loan for.
    if (status_ != Status::Ready || !listening_ || !IsLent(record))
        return;
    if (Entry* e = findOpen(record)) {
        Loan ended = e->loan;
        ended.End = LoanEnd::Removed;
        ended.ReturnTime = PackMoment(now_());
        change(*e, ended);
    }
}

// ---- entries and their edits ------------------------------------------------------------

LoanJournal::Entry* LoanJournal::find(uint64_t serial)
{
    // Binary search on serial. entries_ stays sorted because add appends ascending serials and set
    // inserts at lower_bound.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), serial,
                               [](const Entry& e, uint64_t s) { return e.serial < s; });
    return it != entries_.end() && it->serial == serial ? &*it : nullptr;
}

const LoanJournal::Entry* LoanJournal::findOpen(const TCD& record) const
{
    // The one with the record's names, else the newest that fits.
    const Entry* loose = nullptr;
    // Walks newest first and returns at the first exact match; otherwise it returns the newest
    // loose match.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->deleted || !it->loan.IsLoanOf(record))
            continue;
        if (it->loan.IsExactlyLoanOf(record))
            return &*it;
        if (!loose)
            loose = &*it;
    }
    return loose;
}

LoanJournal::Entry* LoanJournal::findOpen(const TCD& record)
{
    return const_cast<Entry*>(std::as_const(*this).findOpen(record));
}

const Loan* LoanJournal::OpenLoanOf(const TCD& record) const
{
    const Entry* e = findOpen(record);
    return e ? &e->loan : nullptr;
}

void LoanJournal::add(Loan loan)
{
    // A new entry is dirty with Key 0. Its edit has no before state, so reverting it removes the
    // entry.
    Entry e{std::move(loan), nextSerial_++, true, false};
    if (recordEdits_)
        edits_.push_back(Edit{e.serial, std::nullopt, e, generation_});
    entries_.push_back(std::move(e));
}

void LoanJournal::change(Entry& entry, const Loan& loan)
{
    // The before copy includes serial and flags, so Revert restores dirty and deleted as well.
    const Entry before = entry;
    entry.loan = loan;
    entry.dirty = true;
    if (recordEdits_)
        edits_.push_back(Edit{entry.serial, before, entry, generation_});
}

bool LoanJournal::SetDueDate(const Loan& loan, int32_t dueDate)
{
    if (status_ != Status::Ready)
        return false;
    for (Entry& e : entries_) {
        // The loan as it was seen: a save since may have given it its key.
        const Loan& l = e.loan;
        // Texts are compared byte for byte here, not through NormaliseText as in IsLoanOf.
        if (e.deleted || !l.IsOut() || l.RecordId != loan.RecordId || l.RentTime != loan.RentTime ||
            l.Occupier != loan.Occupier || l.PrimaryName != loan.PrimaryName || l.SecondaryName != loan.SecondaryName)
            continue;
        if (e.loan.DueDate != dueDate) {
            Loan changed = e.loan;
            changed.DueDate = dueDate;
            change(e, changed);
        }
        // Returns true once the loan is found, even when it already had this due date and no edit
        // was made.
        return true;
    }
    return false;
}

std::vector<LoanJournal::Edit> LoanJournal::TakeEdits()
{
    std::vector<Edit> out;
    // Swapping leaves edits_ empty, so each edit is handed out only once.
    out.swap(edits_);
    return out;
}

// An edit made before a save is not exact, so set then keeps the row key the file gave it.
void LoanJournal::Revert(const Edit& edit)
{
    set(edit.serial, edit.before, edit.generation == generation_);
}

void LoanJournal::Reapply(const Edit& edit)
{
    set(edit.serial, edit.after, edit.generation == generation_);
}

void LoanJournal::set(uint64_t serial, std::optional<Entry> state, bool exact)
{
    if (status_ != Status::Ready)
        return;
    Entry* current = find(serial);
    // The row key comes from the live entry. If the entry is gone, it comes from the last keys_
    // record with that serial, which is a row written by a save this run.
    int64_t key = current ? current->loan.Key : 0;
    const Written* written = nullptr;
    for (const Written& w : keys_)
        if (w.serial == serial)
            written = &w;
    if (!current && written)
        key = written->key;
    // An entry never written (Key 0) is simply erased, while one in the file stays as a deleted,
    // dirty entry. An absent entry with a known key returns as a tombstone carrying its key,
    // record ID and rent time. With no key, nothing is done.
    if (!state) {
        // The loan should not be there: unwritten, it simply goes; written
        // by a save since, it is taken out of the file with the next one.
        if (current && current->loan.Key == 0) {
            entries_.erase(entries_.begin() + (current - entries_.data()));
        } else if (current) {
            current->deleted = current->dirty = true;
        } else if (key != 0) {
            Entry gone;
            gone.loan.Key = key;
            gone.loan.RecordId = written ? written->recordId : 0;
            gone.loan.RentTime = written ? written->rentTime : 0;
            gone.serial = serial;
            gone.deleted = gone.dirty = true;
            entries_.insert(std::lower_bound(entries_.begin(), entries_.end(), serial,
                                             [](const Entry& e, uint64_t s) { return e.serial < s; }),
                            gone);
        }
        return;
    }
    Entry next = *state;
    // With no save in between, the stored state is taken as is, flags included. Otherwise the
    // file's key is kept and the entry is marked dirty and not deleted, so the next save writes
    // this state.
    if (!exact) {
        // A save came between: the file holds some state of it by now.
        next.loan.Key = key != 0 ? key : next.loan.Key;
        next.dirty = true;
        next.deleted = false;
    }
    if (current)
        *current = next;
    else
        entries_.insert(std::lower_bound(entries_.begin(), entries_.end(), serial,
                                         [](const Entry& e, uint64_t s) { return e.serial < s; }),
                        next);
}

LoanJournal::Snapshot LoanJournal::TakeSnapshot() const
{
    // keys_, edits_, file_, nextSerial_ and generation_ are not part of the snapshot.
    return Snapshot{status_, path_, readFrom_, entries_, replaceFile_};
}

void LoanJournal::PutBack(const Snapshot& s)
{
    status_ = s.status;
    path_ = s.path;
    readFrom_ = s.readFrom;
    entries_ = s.entries;
    replaceFile_ = s.replaceFile;
    // Pending edits are dropped, while keys_, the serial counter and generation_ stay as they
    // were.
    edits_.clear();
}

// ---- what is not saved yet -----------------------------------------------------------------

bool LoanJournal::HasPending() const
{
    // An entry with Key 0 counts as pending even when it is not dirty, since it has no row yet.
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const Entry& e) { return e.dirty || e.deleted || e.loan.Key == 0; });
}

std::vector<LoanJournal::Entry> LoanJournal::Pending() const
{
    std::vector<Entry> out;
    // entries_ is in ascending serial order, so the result is too.
    for (const Entry& e : entries_)
        if (e.dirty || e.deleted || e.loan.Key == 0)
            out.push_back(e);
    return out;
}

std::vector<Loan> LoanJournal::OpenLoans() const
{
    std::vector<Loan> out;
    // Deleted entries are left out even if their loan still reads as out.
    for (const Entry& e : entries_)
        if (!e.deleted && e.loan.IsOut())
            out.push_back(e.loan);
    return out;
}

}  // namespace skelvora
