#pragma once
// Undo and redo. A command runs inside a Step; every change the catalogue
// reports meanwhile, and every edit of the loan journal and the covers, is kept as one
// entry of the history, which undo takes back with the catalogue's own
// steps and redo makes again.
#include "catalogue.h"
#include "cover_store.h"
#include "loan_journal.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace skelvora {

class UndoHistory : public CatalogueObserver {
public:
    // The most entries kept; the oldest go first.
    static constexpr size_t kLimit = 100;

    UndoHistory(Catalogue& catalogue, LoanJournal& journal, CoverStore& covers);
    ~UndoHistory() override;
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // One command, named for the menu ("Remove record"). Steps may nest:
    // the outermost names the entry. A step that changed nothing leaves none.
    class Step {
    public:
        Step(UndoHistory& history, std::string what);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        UndoHistory& history_;
    };

    // Within a step: the catalogue's contents become header and table (a
    // restore) and the journal what readJournal makes of it. Undo puts both
    // back. What readJournal throws is passed on, with the change kept.
    void ReplaceContents(const CatalogueHeader& header, RecordTable&& table, const std::function<void()>& readJournal);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // The names of what undo and redo would do; "" when nothing.
    std::string UndoText() const;
    std::string RedoText() const;
    // Both mark the catalogue modified: only a save makes it unmodified.
    void Undo();
    void Redo();
    // Close, Open and New: nothing before can be taken back.
    void Clear();
    // After a save: a restore can no longer be taken back (the journal it
    // would put back was replaced by the save), nor can what came before it.
    void Saved();

    // Called whenever what undo or redo would do changed.
    std::function<void()> onChanged;
    // Called when a step that changed something ends, and after an undo or
    // a redo: what shows the catalogue follows it from here.
    std::function<void()> onStepDone;

    // ---- CatalogueObserver ----
    void RecordChanged(int row, const TCD& before, const TCD& after) override;
    void RowsMoved(const std::vector<int>& order) override;
    void RowAdded(int row, const TCD& record) override;
    void RowRemoved(int row, const TCD& record) override;
    void ValuesChanged(const CatalogueValues& before, const CatalogueValues& after) override;

private:
    struct Contents {
        CatalogueHeader header;
        std::vector<TCD> records;  // 0..RowCount-1
        LoanJournal::Snapshot journal;
        CoverStore::Snapshot covers;
    };
    struct Changed {
        int row;
        TCD before, after;
    };
    struct Moved {
        std::vector<int> order;
    };
    struct Added {
        int row;
        TCD record;
    };
    struct Removed {
        int row;
        TCD record;
    };
    struct Values {
        CatalogueValues before, after;
    };
    struct Replaced {
        std::shared_ptr<const Contents> before, after;
    };
    using Change = std::variant<Changed, Moved, Added, Removed, Values, Replaced>;
    struct Entry {
        std::string what;
        std::vector<Change> changes;
        std::vector<LoanJournal::Edit> edits;
        std::vector<CoverStore::Edit> covers;
    };

    void begin(std::string what);
    void end();
    void keep(Change change);
    Contents capture() const;
    void put(const Contents& contents);
    void undoChange(const Change& change);
    void redoChange(const Change& change);
    // Runs f with the history and the journal deaf to what f changes.
    template <class F>
    void replay(F f);
    void changed();
    void stepDone();
    static bool replaces(const Entry& entry);

    Catalogue& catalogue_;
    LoanJournal& journal_;
    CoverStore& covers_;
    std::deque<Entry> undo_;
    std::vector<Entry> redo_;
    Entry open_;
    int depth_ = 0;
    bool replaying_ = false;
};

}  // namespace skelvora
