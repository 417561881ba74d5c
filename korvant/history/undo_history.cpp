#include "undo_history.h"

#include <algorithm>

namespace skelvora {

namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;  // clang 14 deduces no aggregate

bool IsIdentity(const std::vector<int>& order)
{
    for (size_t k = 0; k < order.size(); ++k)
        if (order[k] != int(k) + 1)
            return false;
    return true;
}

// The order that puts moved rows back: row order[k] gets back what it held.
std::vector<int> Inverse(const std::vector<int>& order)
{
    std::vector<int> back(order.size());
    for (size_t k = 0; k < order.size(); ++k)
        back[size_t(order[k] - 1)] = int(k) + 1;
    return back;
}

}  // namespace

UndoHistory::UndoHistory(Catalogue& catalogue, LoanJournal& journal, CoverStore& covers)
    : catalogue_(catalogue), journal_(journal), covers_(covers)
{
    catalogue_.AddObserver(this);
}

UndoHistory::~UndoHistory()
{
    catalogue_.RemoveObserver(this);
}

UndoHistory::Step::Step(UndoHistory& history, std::string what) : history_(history)
{
    history_.begin(std::move(what));
}

UndoHistory::Step::~Step()
{
    history_.end();
}

void UndoHistory::begin(std::string what)
{
    if (depth_++ > 0)
        return;
    // Journal edits no step saw cannot be taken back in order with the
    // rest: what came before them is out of reach from now on.
    const bool unseenJournal = !journal_.TakeEdits().empty();
    if (!covers_.TakeEdits().empty() || unseenJournal)
        Clear();
    open_ = Entry{std::move(what), {}, {}, {}};
}

void UndoHistory::end()
{
    if (--depth_ > 0)
        return;
    open_.edits = journal_.TakeEdits();
    open_.covers = covers_.TakeEdits();
    if (open_.changes.empty() && open_.edits.empty() && open_.covers.empty())
        return;
    undo_.push_back(std::move(open_));
    open_ = {};
    if (undo_.size() > kLimit)
        undo_.pop_front();
    redo_.clear();
    changed();
    stepDone();
}

void UndoHistory::keep(Change change)
{
    if (replaying_)
        return;
    if (depth_ == 0) {
        // A change outside any command: the history no longer leads back
        // to what the catalogue was.
        Clear();
        return;
    }
    open_.changes.push_back(std::move(change));
}

void UndoHistory::RecordChanged(int row, const TCD& before, const TCD& after)
{
    keep(Changed{row, before, after});
}

void UndoHistory::RowsMoved(const std::vector<int>& order)
{
    // A sort that moved nothing has nothing to take back.
    if (!IsIdentity(order))
        keep(Moved{order});
}

void UndoHistory::RowAdded(int row, const TCD& record)
{
    keep(Added{row, record});
}

void UndoHistory::RowRemoved(int row, const TCD& record)
{
    keep(Removed{row, record});
}

void UndoHistory::ValuesChanged(const CatalogueValues& before, const CatalogueValues& after)
{
    if (!(before == after))
        keep(Values{before, after});
}

UndoHistory::Contents UndoHistory::capture() const
{
    Contents c{catalogue_.Header(), {}, journal_.TakeSnapshot(), covers_.TakeSnapshot()};
    c.records.reserve(size_t(catalogue_.Header().RowCount));
    for (int k = 0; k < catalogue_.Header().RowCount; ++k) {
        const TCD* r = catalogue_.Table().at(k);
        c.records.push_back(r ? *r : TCD{});
    }
    return c;
}

void UndoHistory::put(const Contents& c)
{
    RecordTable table;
    for (size_t k = 0; k < c.records.size(); ++k)
        table.reset(int(k)) = c.records[k];
    catalogue_.Replace(c.header, std::move(table));
    journal_.PutBack(c.journal);
    covers_.PutBack(c.covers);
}

void UndoHistory::ReplaceContents(const CatalogueHeader& header, RecordTable&& table,
                                  const std::function<void()>& readJournal)
{
    auto before = std::make_shared<const Contents>(capture());
    const bool wasReplaying = replaying_;
    replaying_ = true;  // kept here as a whole, not change by change
    struct Keep {
        UndoHistory& h;
        std::shared_ptr<const Contents> before;
        bool wasReplaying;
        ~Keep()
        {
            h.replaying_ = wasReplaying;
            h.keep(Replaced{before, std::make_shared<const Contents>(h.capture())});
        }
    } keepIt{*this, before, wasReplaying};
    catalogue_.Replace(header, std::move(table));
    readJournal();
}

template <class F>
void UndoHistory::replay(F f)
{
    replaying_ = true;
    journal_.SetListening(false);
    covers_.SetListening(false);
    struct Restore {
        UndoHistory& h;
        ~Restore()
        {
            h.replaying_ = false;
            h.journal_.SetListening(true);
            h.covers_.SetListening(true);
        }
    } restore{*this};
    f();
    catalogue_.MarkModified();
}

void UndoHistory::undoChange(const Change& change)
{
    std::visit(Overloaded{
                   [&](const Changed& c) { catalogue_.ReplaceRecord(c.row, c.before); },
                   [&](const Moved& c) { catalogue_.Reorder(Inverse(c.order)); },
                   [&](const Added& c) { catalogue_.EraseRow(c.row); },
                   [&](const Removed& c) { catalogue_.InsertRow(c.row, c.record); },
                   [&](const Values& c) { catalogue_.SetValues(c.before); },
                   [&](const Replaced& c) { put(*c.before); },
               },
               change);
}

void UndoHistory::redoChange(const Change& change)
{
    std::visit(Overloaded{
                   [&](const Changed& c) { catalogue_.ReplaceRecord(c.row, c.after); },
                   [&](const Moved& c) { catalogue_.Reorder(c.order); },
                   [&](const Added& c) { catalogue_.InsertRow(c.row, c.record); },
                   [&](const Removed& c) { catalogue_.EraseRow(c.row); },
                   [&](const Values& c) { catalogue_.SetValues(c.after); },
                   [&](const Replaced& c) { put(*c.after); },
               },
               change);
}

void UndoHistory::Undo()
{
    if (undo_.empty() || depth_ > 0)
        return;
    Entry entry = std::move(undo_.back());
    undo_.pop_back();
    replay([&] {
        for (auto e = entry.covers.rbegin(); e != entry.covers.rend(); ++e)
            covers_.Revert(*e);
        for (auto e = entry.edits.rbegin(); e != entry.edits.rend(); ++e)
            journal_.Revert(*e);
        for (auto c = entry.changes.rbegin(); c != entry.changes.rend(); ++c)
            undoChange(*c);
    });
    redo_.push_back(std::move(entry));
    changed();
    stepDone();
}

void UndoHistory::Redo()
{
    if (redo_.empty() || depth_ > 0)
        return;
    Entry entry = std::move(redo_.back());
    redo_.pop_back();
    replay([&] {
        for (const Change& c : entry.changes)
            redoChange(c);
        for (const auto& e : entry.edits)
            journal_.Reapply(e);
        for (const auto& e : entry.covers)
            covers_.Reapply(e);
    });
    undo_.push_back(std::move(entry));
    changed();
    stepDone();
}

void UndoHistory::Clear()
{
    const bool had = !undo_.empty() || !redo_.empty();
    undo_.clear();
    redo_.clear();
    open_.changes.clear();
    if (had)
        changed();
}

bool UndoHistory::replaces(const Entry& entry)
{
    return std::any_of(entry.changes.begin(), entry.changes.end(),
                       [](const Change& c) { return std::holds_alternative<Replaced>(c); });
}

void UndoHistory::Saved()
{
    const size_t before = undo_.size() + redo_.size();
    // Undo reaches back to the newest restore; redo, which runs from the
    // back, stops before the first restore it would make again.
    for (size_t k = undo_.size(); k-- > 0;)
        if (replaces(undo_[k])) {
            undo_.erase(undo_.begin(), undo_.begin() + std::ptrdiff_t(k + 1));
            break;
        }
    for (size_t k = redo_.size(); k-- > 0;)
        if (replaces(redo_[k])) {
            redo_.erase(redo_.begin(), redo_.begin() + std::ptrdiff_t(k + 1));
            break;
        }
    if (undo_.size() + redo_.size() != before)
        changed();
}

std::string UndoHistory::UndoText() const
{
    return undo_.empty() ? std::string() : undo_.back().what;
}

std::string UndoHistory::RedoText() const
{
    return redo_.empty() ? std::string() : redo_.back().what;
}

void UndoHistory::changed()
{
    if (onChanged)
        onChanged();
}

void UndoHistory::stepDone()
{
    if (onStepDone)
        onStepDone();
}

}  // namespace skelvora
