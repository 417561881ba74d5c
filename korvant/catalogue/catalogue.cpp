#include "catalogue.h"
#include "catalogue_file.h"
#include "packed_time.h"

#include <algorithm>
#include <numeric>

namespace skelvora {

void Catalogue::RememberDisk(const FileIdentity& disk, const std::string& path)
{
    disk_ = disk;
    diskPath_ = path;
}

void Catalogue::SetDatabasePath(const std::string& path)
{
    databasePath_ = path;
    databaseName_ = FileNamePart(path);
    savePrompt_ = "Database " + databaseName_ + " was changed. Do you want save it?";
}

int Catalogue::CountLentRecords() const
{
    int n = 0;
    for (int k = 1; k < header_.RowCount; ++k)
        if (const TCD* r = table_.at(k); r && IsLent(*r))
            ++n;
    return n;
}

void Catalogue::CountLent()
{
    lentCount_ = CountLentRecords();
}

int Catalogue::RowOf(const TCD* record) const
{
    if (!record)
        return 0;
    for (int k = 1; k < header_.RowCount; ++k)
        if (table_.at(k) == record)
            return k;
    return 0;
}

bool Catalogue::HoldsOnlyThePlaceholder() const
{
    const TCD* first = table_.at(1);
    // A record with blank names among others, or an edited placeholder, is
    // a record of its own and is never overwritten.
    return header_.RowCount == 2 && first && IsEmptyText(first->PrimaryName) && IsEmptyText(first->SecondaryName) &&
           !IsLent(*first) && first->ID == 0 && first->RentCount == 0;
}

CatalogueValues Catalogue::Values() const
{
    return {header_.LastID, lentCount_, header_.GridColor, header_.FontColor};
}

void Catalogue::AddObserver(CatalogueObserver* observer)
{
    observers_.push_back(observer);
}

void Catalogue::RemoveObserver(CatalogueObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void Catalogue::StartNew()
{
    lentCount_ = 0;
    header_.LastID = 1;
    table_.reset(0).ClearAll();
    table_.reset(1).ClearAll();
}

const std::string& Catalogue::PrimaryTitle() const
{
    static const std::string none;
    const TCD* head = table_.at(0);
    return head ? head->PrimaryName : none;
}

const std::string& Catalogue::SecondaryTitle() const
{
    static const std::string none;
    const TCD* head = table_.at(0);
    return head ? head->SecondaryName : none;
}

void Catalogue::SetTitles(const std::string& primary, const std::string& secondary)
{
    TCD& head = table_.ensure(0);
    head.PrimaryName = primary;
    head.SecondaryName = secondary;
}

void Catalogue::Load(const CatalogueHeader& header, RecordTable&& table)
{
    header_ = header;
    table_ = std::move(table);
    lentCount_ = 0;  // counted once the catalogue is shown
}

std::string Catalogue::Encode()
{
    for (int k = 1; k < header_.RowCount; ++k) {
        TCD& r = table_.ensure(k);
        for (std::string* text : {&r.PrimaryName, &r.SecondaryName, &r.Occupier, &r.LastOccupier})
            if (text->empty())
                text->push_back(' ');
    }
    return EncodeCatalogue(header_, PrimaryTitle(), SecondaryTitle(), table_);
}

void Catalogue::AdoptColors(int32_t gridColor, int32_t fontColor)
{
    header_.GridColor = gridColor;
    header_.FontColor = fontColor;
}

void Catalogue::Discard()
{
    table_.DiscardAll();
    header_.RowCount = 2;
}

// ---- operations ------------------------------------------------------------

std::optional<int> Catalogue::AddRecord(const std::string& primary, const std::string& secondary, int32_t mediaType)
{
    TCD value;
    value.PrimaryName = primary;
    value.SecondaryName = secondary;
    value.MediaType = mediaType;
    if (HoldsOnlyThePlaceholder()) {
        // The first record of a new catalogue takes LastID as it stands.
        value.ID = header_.LastID;
        ReplaceRecord(1, value);
        modified_ = true;
        return 1;
    }
    if (header_.RowCount >= kMaxRowCount)
        return std::nullopt;
    CatalogueValues values = Values();
    values.LastID += 1;
    value.ID = values.LastID;
    const int row = header_.RowCount;
    InsertRow(row, value);
    SetValues(values);
    modified_ = true;
    return row;
}

void Catalogue::EditRecord(const TCD& record, const std::string& primary, const std::string& secondary,
                           int32_t mediaType)
{
    const int row = RowOf(&record);
    if (row == 0)
        return;
    TCD value = record;
    value.PrimaryName = primary;
    value.SecondaryName = secondary;
    value.MediaType = mediaType;
    ReplaceRecord(row, value);
    modified_ = true;
}

void Catalogue::RemoveRow(int row)
{
    if (row < 1 || row >= header_.RowCount)
        return;
    const TCD& victim = table_.ensure(row);
    if (IsLent(victim)) {
        CatalogueValues values = Values();
        values.LentCount -= 1;
        SetValues(values);
    }
    if (header_.RowCount > 2) {
        EraseRow(row);
    } else {
        // The only record: the row stays, as the placeholder again.
        TCD placeholder;
        placeholder.ClearAll();
        ReplaceRecord(row, placeholder);
    }
    modified_ = true;
}

void Catalogue::Sort(SortKey key, bool descending)
{
    const int n = header_.RowCount - 1;
    std::vector<int> order(size_t(std::max(n, 0)));
    std::iota(order.begin(), order.end(), 1);
    std::vector<const TCD*> rows(size_t(header_.RowCount), nullptr);
    for (int k = 1; k <= n; ++k)
        rows[size_t(k)] = &table_.ensure(k);

    // std::string compares through char_traits<char>, which orders bytes as
    // unsigned values: the order of the single-byte code page. Packed moments
    // order as unsigned numbers, the year in the top bits.
    auto ordered = [key](const TCD& a, const TCD& b, bool reverse) {
        const TCD& x = reverse ? b : a;
        const TCD& y = reverse ? a : b;
        switch (key) {
        case SortKey::PrimaryName: return x.PrimaryName < y.PrimaryName;
        case SortKey::SecondaryName: return x.SecondaryName < y.SecondaryName;
        case SortKey::ID: return x.ID < y.ID;
        case SortKey::Occupier: return x.Occupier < y.Occupier;
        case SortKey::RentTime: return uint32_t(x.RentTime) < uint32_t(y.RentTime);
        }
        return false;
    };
    const bool byLoan = key == SortKey::Occupier || key == SortKey::RentTime;
    std::stable_sort(order.begin(), order.end(), [&](int i, int j) {
        const TCD& a = *rows[size_t(i)];
        const TCD& b = *rows[size_t(j)];
        if (byLoan && IsLent(a) != IsLent(b))
            return IsLent(a);
        if (byLoan && !IsLent(a))
            return false;
        return ordered(a, b, descending);
    });
    Reorder(order);
    modified_ = true;
}

bool Catalogue::Lend(const TCD& record, const std::string& occupier, const Moment& moment, int32_t dueDate)
{
    const int row = RowOf(&record);
    // A loan needs a borrower, and one record is lent once: an undo while a
    // rent dialog is still open must not lend it twice.
    const bool noWord = occupier.find_first_not_of(" \t\n\r\v\f") == std::string::npos;
    if (row == 0 || noWord || IsLent(record))
        return false;
    TCD value = record;
    value.Occupier = occupier;
    value.RentTime = PackMoment(moment);
    value.RentCount += 1;
    value.LastOccupier = occupier;
    ReplaceRecord(row, value);
    CatalogueValues values = Values();
    values.LentCount += 1;
    SetValues(values);
    notify([&](CatalogueObserver& o) { o.LoanBegun(row, *table_.at(row), dueDate); });
    modified_ = true;
    return true;
}

void Catalogue::EndLoan(const TCD& record, const Moment& moment)
{
    const int row = RowOf(&record);
    if (row == 0 || !IsLent(record))
        return;
    const TCD before = record;
    TCD value = record;
    value.ClearLoan();
    ReplaceRecord(row, value);
    CatalogueValues values = Values();
    values.LentCount -= 1;
    SetValues(values);
    const int32_t returnTime = PackMoment(moment);
    notify([&](CatalogueObserver& o) { o.LoanEnded(row, before, *table_.at(row), returnTime); });
    modified_ = true;
}

void Catalogue::SetColors(int32_t gridColor, int32_t fontColor)
{
    CatalogueValues values = Values();
    values.GridColor = gridColor;
    values.FontColor = fontColor;
    SetValues(values);
    // Without a catalogue there is nothing a colour change could make unsaved.
    if (databaseOpen_)
        modified_ = true;
}

// ---- steps ---------------------------------------------------------------

void Catalogue::ReplaceRecord(int row, const TCD& value)
{
    TCD& record = table_.ensure(row);
    const TCD before = record;
    record = value;
    notify([&](CatalogueObserver& o) { o.RecordChanged(row, before, record); });
}

void Catalogue::InsertRow(int row, const TCD& value)
{
    const int last = header_.RowCount;  // the slot that becomes the new last row
    for (int k = last; k > row; --k)
        table_.put(k, table_.take(k - 1));
    table_.reset(row) = value;
    header_.RowCount += 1;
    notify([&](CatalogueObserver& o) { o.RowAdded(row, *table_.at(row)); });
}

void Catalogue::EraseRow(int row)
{
    notify([&](CatalogueObserver& o) { o.RowRemoved(row, table_.ensure(row)); });
    std::unique_ptr<TCD> gone = table_.take(row);
    for (int k = row; k < header_.RowCount - 1; ++k)
        table_.put(k, table_.take(k + 1));
    header_.RowCount -= 1;
}

void Catalogue::Reorder(const std::vector<int>& order)
{
    for (size_t k = 0; k < order.size(); ++k)
        table_.ensure(int(k) + 1);
    std::vector<std::unique_ptr<TCD>> old(order.size() + 1);
    for (size_t k = 1; k <= order.size(); ++k)
        old[k] = table_.take(int(k));
    for (size_t k = 0; k < order.size(); ++k)
        table_.put(int(k) + 1, std::move(old[size_t(order[k])]));
    notify([&](CatalogueObserver& o) { o.RowsMoved(order); });
}

void Catalogue::SetValues(const CatalogueValues& values)
{
    const CatalogueValues before = Values();
    header_.LastID = values.LastID;
    lentCount_ = values.LentCount;
    header_.GridColor = values.GridColor;
    header_.FontColor = values.FontColor;
    notify([&](CatalogueObserver& o) { o.ValuesChanged(before, values); });
}

void Catalogue::Replace(const CatalogueHeader& header, RecordTable&& table)
{
    header_ = header;
    table_ = std::move(table);
    CountLent();
    notify([](CatalogueObserver& o) { o.CatalogueReplaced(); });
}

// ---- helpers ---------------------------------------------------------------

std::optional<std::vector<const TCD*>> RecordsWithTypedId(const Catalogue& catalogue, std::string_view typed)
{
    const auto id = ConvertId(typed);
    if (!id)
        return std::nullopt;
    std::vector<const TCD*> found;
    catalogue.ForEachWithId(*id, [&](const TCD& r) { found.push_back(&r); });
    return found;
}

std::optional<int32_t> ConvertId(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= s.size())
        return std::nullopt;
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        v = v * (hex ? 16 : 10) + uint64_t(d);
        if (v > (hex ? 0xFFFFFFFFull : 0x80000000ull))
            return std::nullopt;
    }
    if (hex) {
        // Hexadecimal numbers fill all 32 bits, as the system's conversion does.
        int32_t r = int32_t(uint32_t(v));
        return negative ? int32_t(0u - uint32_t(r)) : r;
    }
    if (!negative && v > 0x7FFFFFFFull)
        return std::nullopt;
    return negative ? int32_t(-int64_t(v)) : int32_t(v);
}

std::string FileNamePart(const std::string& path)
{
    auto pos = path.find_last_of('/');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string DirectoryPart(const std::string& path)
{
    auto pos = path.find_last_of('/');
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

}  // namespace skelvora
