#pragma once
#include "record_table.h"
#include "safe_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skelvora {

struct Moment;

// The values a command may change besides the records.
struct CatalogueValues {
    int32_t LastID = 0;
    int LentCount = 0;
    int32_t GridColor = 0;
    int32_t FontColor = 0;
    bool operator==(const CatalogueValues&) const = default;
};

// What an operation of the catalogue changed. Rows are grid rows: 1 is the
// first record. The grid, the loan journal and undo listen here, so every
// change of the catalogue is seen in one place.
class CatalogueObserver {
public:
    virtual ~CatalogueObserver() = default;
    // A record's fields changed in place.
    virtual void RecordChanged(int /*row*/, const TCD& /*before*/, const TCD& /*after*/) {}
    // The records were put in another order: new row k holds what was row
    // order[k - 1] before.
    virtual void RowsMoved(const std::vector<int>& /*order*/) {}
    // A record now stands in row; the rows from there on moved down by one.
    virtual void RowAdded(int /*row*/, const TCD& /*record*/) {}
    // The record in row is about to go; the rows after it move up by one.
    virtual void RowRemoved(int /*row*/, const TCD& /*record*/) {}
    // A rent: record, in row, is now lent (after its RecordChanged).
    virtual void LoanBegun(int /*row*/, const TCD& /*record*/, int32_t /*dueDate*/) {}
    // A return at the packed moment returnTime: before held the loan, after
    // does not (after its RecordChanged).
    virtual void LoanEnded(int /*row*/, const TCD& /*before*/, const TCD& /*after*/, int32_t /*returnTime*/) {}
    // LastID, LentCount or a colour changed.
    virtual void ValuesChanged(const CatalogueValues& /*before*/, const CatalogueValues& /*after*/) {}
    // Every record and the header values were replaced at once (a restore,
    // or its undo): no record seen before is there any more.
    virtual void CatalogueReplaced() {}
};

enum class SortKey { PrimaryName, SecondaryName, ID, Occupier, RentTime };

// The one open catalogue: table, header values and run-time values, and the
// operations that change them. Each operation keeps the catalogue's rules
// itself, marks it modified as the change lands and reports the change.
class Catalogue {
public:
    const RecordTable& Table() const { return table_; }
    // RowCount is the number of grid rows, title row included.
    const CatalogueHeader& Header() const { return header_; }
    const std::string& DatabasePath() const { return databasePath_; }
    const std::string& DatabaseName() const { return databaseName_; }
    const std::string& SavePrompt() const { return savePrompt_; }
    // Changed since it was last read or written.
    bool Modified() const { return modified_; }
    bool DatabaseOpen() const { return databaseOpen_; }
    int LentCount() const { return lentCount_; }
    // The catalogue file as it was last read or written (and where), to
    // notice when another program replaced it since.
    const FileIdentity& Disk() const { return disk_; }
    const std::string& DiskPath() const { return diskPath_; }

    // DatabasePath and what follows from it: the name and the save prompt.
    void SetDatabasePath(const std::string& path);
    void SetOpen(bool open) { databaseOpen_ = open; }
    // A change the operations do not see (a cover, a due date, an undo
    // step) leaves the catalogue to be saved.
    void MarkModified() { modified_ = true; }
    // The file holds what the catalogue holds: after a save, or a close.
    void MarkSaved() { modified_ = false; }
    // The file as it was just read or written, at path.
    void RememberDisk(const FileIdentity& disk, const std::string& path);
    // LentCount <- records in rows 1..RowCount-1 that are lent.
    void CountLent();
    int CountLentRecords() const;
    int RecordCount() const { return header_.RowCount - 1; }
    // The record in row; an empty one where the slot holds none yet.
    const TCD& Record(int row) { return table_.ensure(row); }
    // The titles of the two name columns: slot 0 keeps them, as the file does.
    const std::string& PrimaryTitle() const;
    const std::string& SecondaryTitle() const;
    // A new catalogue's titles, given before its first save.
    void SetTitles(const std::string& primary, const std::string& secondary);
    // The moment the catalogue file is created (packed), given by New and Save As.
    void SetCreated(int32_t packed) { header_.CreatedTime = packed; }

    // Runs f on every shown record whose ID is id, in table order; returns
    // how many there were.
    template <class F>
    int ForEachWithId(int32_t id, F f) const
    {
        int n = 0;
        for (int k = 1; k < header_.RowCount; ++k)
            if (const TCD* r = table_.at(k); r && r->ID == id) {
                ++n;
                f(*r);
            }
        return n;
    }
    // Whether record is one of the shown rows (a dialog's target may have gone).
    bool Shows(const TCD* record) const { return RowOf(record) > 0; }
    // The row that shows record, or 0.
    int RowOf(const TCD* record) const;
    // Only the untouched placeholder of an empty catalogue is there.
    bool HoldsOnlyThePlaceholder() const;
    CatalogueValues Values() const;

    void AddObserver(CatalogueObserver* observer);
    void RemoveObserver(CatalogueObserver* observer);

    // ---- whole catalogues: none of these is a change to report ------------

    // The file's bytes. An empty text is stored as one blank, and the record
    // takes the blank too, so that it reads back as it was written.
    std::string Encode();

    // The program's colours, taken by a new catalogue and as the settings
    // window opens; the file gets them with its next save. No change of the
    // user's: undo keeps no step of it, and the catalogue stays unmodified.
    void AdoptColors(int32_t gridColor, int32_t fontColor);

    // What New prepares before a file is chosen: no loans, LastID 1, a fresh
    // header record and the placeholder in row 1.
    void StartNew();
    // A catalogue read from a file takes the place of the table and header;
    // LentCount is 0 until CountLent.
    void Load(const CatalogueHeader& header, RecordTable&& table);
    // Every record goes; the grid keeps its two empty rows.
    void Discard();

    // ---- operations -----------------------------------------------------

    // Adds a record: into the untouched placeholder of an empty catalogue
    // (taking LastID as it is), otherwise as a new last row (LastID grows by
    // one first). Returns the record's row; nullopt when the catalogue is full.
    std::optional<int> AddRecord(const std::string& primary, const std::string& secondary, int32_t mediaType);
    // The fields the record dialog edits; the ID stays.
    void EditRecord(const TCD& record, const std::string& primary, const std::string& secondary, int32_t mediaType);
    // Removes the record in row; the rows after it move up with their IDs.
    // The only record becomes the placeholder again. A lent record lowers LentCount.
    void RemoveRow(int row);
    // Stable order by one key, ascending or descending: texts byte by byte
    // as unsigned values, numbers as signed ones. By occupier or rent time,
    // the records that are not lent come last either way. Marks the
    // catalogue modified whether or not anything moved.
    void Sort(SortKey key, bool descending = false);
    // Lends record to occupier at moment, due back on dueDate (packed, 0 for
    // none): Occupier, RentTime, RentCount, LastOccupier and LentCount.
    // Refuses, changing nothing, an occupier without a word, a record that
    // is lent already and one that is not shown; true when it lent.
    bool Lend(const TCD& record, const std::string& occupier, const Moment& moment, int32_t dueDate = 0);
    // Ends record's loan at moment; LastOccupier and RentCount stay.
    void EndLoan(const TCD& record, const Moment& moment);
    void SetColors(int32_t gridColor, int32_t fontColor);

    // ---- the steps the operations are made of, for undo and redo --------
    // Each reports itself like the operations do, but means no rent or
    // return: the loan journal takes its own steps back.
    void ReplaceRecord(int row, const TCD& value);
    void InsertRow(int row, const TCD& value);
    void EraseRow(int row);
    void Reorder(const std::vector<int>& order);
    void SetValues(const CatalogueValues& values);
    // The header and every record, slot 0 with the titles included, become
    // these; LentCount follows the records.
    void Replace(const CatalogueHeader& header, RecordTable&& table);

private:
    template <class Event>
    void notify(Event event)
    {
        // A copy: an observer may leave while it is told.
        const std::vector<CatalogueObserver*> observers = observers_;
        for (CatalogueObserver* o : observers)
            event(*o);
    }
    std::vector<CatalogueObserver*> observers_;

    RecordTable table_;
    CatalogueHeader header_;
    std::string databasePath_;
    std::string databaseName_;
    std::string savePrompt_;
    bool modified_ = false;
    bool databaseOpen_ = false;
    int lentCount_ = 0;
    FileIdentity disk_;
    std::string diskPath_;
};

// A typed record number: leading blanks, an optional sign, then decimal
// digits or hexadecimal digits after "$", "x", "X", "0x" or "0X", and nothing
// after the digits. nullopt for anything else, the empty text included.
std::optional<int32_t> ConvertId(std::string_view text);

// The records a typed ID names, in table order: nullopt when the text is no
// ID at all, none when no record has it.
std::optional<std::vector<const TCD*>> RecordsWithTypedId(const Catalogue& catalogue, std::string_view typed);

// The last component of a path: name and extension, no folder.
std::string FileNamePart(const std::string& path);
// The folder of a path with its trailing separator.
std::string DirectoryPart(const std::string& path);

}  // namespace skelvora
