// The catalogue's operations, without any window: each keeps the rules of
// the catalogue itself, marks it modified and reports what it changed.
#include "catalogue.h"
#include "packed_time.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace skelvora;

namespace {

// Both Occupier and LastOccupier get occupier; any non-empty occupier, even a blank, sets
// RentCount to 1.
TCD Rec(int id, const std::string& primary, const std::string& occupier = "", int rentTime = 0)
{
    TCD r;
    r.ID = id;
    r.PrimaryName = primary;
    r.Occupier = r.LastOccupier = occupier;
    r.RentTime = rentTime;
    r.RentCount = occupier.empty() ? 0 : 1;
    return r;
}

// A catalogue holding records, or the placeholder of a new one when there are none.
Catalogue Holding(const std::vector<TCD>& records, int lastId = -1)
{
    // Slot 1 starts cleared, so with no records it is the placeholder of a new catalogue;
    // otherwise the records fill slots 1 to n. RowCount is max(n, 1) + 1, for example 2 for no
    // record or one record and 4 for three records. LastID is n unless lastId is given. SetOpen
    // lets operations mark the catalogue modified, and after CountLent, LentCount counts the
    // records passed with an occupier.
    RecordTable table;
    table.reset(0);
    table.reset(1).ClearAll();
    for (size_t i = 0; i < records.size(); ++i)
        table.reset(int(i) + 1) = records[i];
    Catalogue c;
    c.Load({.RowCount = int(std::max<size_t>(records.size(), 1)) + 1,
            .LastID = lastId >= 0 ? lastId : int(records.size())},
           std::move(table));
    c.SetOpen(true);
    c.CountLent();
    return c;
}

// Gives the IDs of slots 1 to RowCount-1 in table order, leaving out the spare slot.
std::vector<int> Ids(const Catalogue& c)
{
    std::vector<int> out;
    for (int k = 1; k < c.Header().RowCount; ++k)
        out.push_back(c.Table().at(k)->ID);
    return out;
}

// Writes down every event, one line each.
struct Log : CatalogueObserver {
    std::vector<std::string> lines;
    void RecordChanged(int row, const TCD& before, const TCD& after) override
    {
        lines.push_back("changed " + std::to_string(row) + " " + before.PrimaryName + ">" + after.PrimaryName);
    }
    void RowsMoved(const std::vector<int>& order) override
    {
        std::ostringstream s;
        s << "moved";
        for (int k : order)
            s << ' ' << k;
        lines.push_back(s.str());
    }
    void RowAdded(int row, const TCD& r) override
    {
        lines.push_back("added " + std::to_string(row) + " " + r.PrimaryName);
    }
    void RowRemoved(int row, const TCD& r) override
    {
        lines.push_back("removed " + std::to_string(row) + " " + r.PrimaryName);
    }
    void LoanBegun(int row, const TCD& r, int32_t due) override
    {
        // " due" appears only for a non-zero due moment.
        lines.push_back("lent " + std::to_string(row) + " " + r.Occupier + (due ? " due" : ""));
    }
    void LoanEnded(int row, const TCD& before, const TCD&, int32_t) override
    {
        lines.push_back("returned " + std::to_string(row) + " " + before.Occupier);
    }
    void ValuesChanged(const CatalogueValues& b, const CatalogueValues& a) override
    {
        // Written as LastID/LentCount before, then after, for example "values 2/0>2/1" for a first
        // loan.
        lines.push_back("values " + std::to_string(b.LastID) + "/" + std::to_string(b.LentCount) + ">" +
                        std::to_string(a.LastID) + "/" + std::to_string(a.LentCount));
    }
};

// A fixed moment keeps PackMoment(kNow) the same in every run.
const Moment kNow{2026, 12, 11, 14, 5, 7};

}  // namespace

TEST(CatalogueOperations, AddFillsOnlyTheUntouchedPlaceholder)
{
    TCD editedPlaceholder;
    editedPlaceholder.PrimaryName = "typed";
    struct Case {
        const char* what;
        std::vector<TCD> records;
        int lastId;
        std::optional<int> row;
        int idGiven, lastIdAfter, rowCountAfter;
    } cases[] = {
        {"new catalogue", {}, 1, 1, 1, 1, 2},
        {"placeholder saved once (blanks)", {Rec(0, " ")}, 1, 1, 1, 1, 2},
        {"edited placeholder", {editedPlaceholder}, 1, 2, 2, 2, 3},
        {"one record", {Rec(5, "Alien")}, 5, 2, 6, 6, 3},
        {"blank first row with others", {Rec(3, ""), Rec(4, "Dune")}, 4, 3, 5, 5, 4},
        {"removed only record left ID 0 and LastID 7", {Rec(0, "")}, 7, 1, 7, 7, 2},
    };
    // The cases show the rule. In a one-row catalogue, an empty or all-blank slot 1 is reused with
    // ID LastID and no new row, so LastID 7 gives ID 7 and LastID stays 7. Otherwise the record is
    // appended with ID LastID+1, so LastID 5 gives ID 6, LastID 6 and RowCount 3. A blank first
    // row is not reused once other rows exist.
    for (const auto& c : cases) {
        Catalogue cat = Holding(c.records, c.lastId);
        Log log;
        cat.AddObserver(&log);
        const auto row = cat.AddRecord("New", "Neu", 4);
        ASSERT_EQ(row, c.row) << c.what;
        const TCD& r = *cat.Table().at(*row);
        EXPECT_EQ(r.ID, c.idGiven) << c.what;
        EXPECT_EQ(r.PrimaryName, "New") << c.what;
        EXPECT_EQ(r.SecondaryName, "Neu") << c.what;
        EXPECT_EQ(r.MediaType, 4) << c.what;
        EXPECT_EQ(cat.Header().LastID, c.lastIdAfter) << c.what;
        EXPECT_EQ(cat.Header().RowCount, c.rowCountAfter) << c.what;
        EXPECT_TRUE(cat.Modified()) << c.what;
        // Filling the placeholder is reported as a change of row 1, and an appended row as an
        // addition.
        EXPECT_EQ(log.lines.front().rfind(*row == 1 && c.rowCountAfter == 2 ? "changed 1" : "added", 0), 0u) << c.what;
    }

    std::vector<TCD> full;
    // kCapacity records give RowCount kCapacity+1, which the check below shows is kMaxRowCount, so
    // the table is full. AddRecord then returns nullopt and leaves the header and Modified
    // untouched.
    for (int i = 1; i <= kCapacity; ++i)
        full.push_back(Rec(i, "x"));
    Catalogue cat = Holding(full);
    EXPECT_EQ(cat.AddRecord("one too many", "", 0), std::nullopt);
    EXPECT_EQ(cat.Header().RowCount, kMaxRowCount);
    EXPECT_EQ(cat.Header().LastID, kCapacity);
    EXPECT_FALSE(cat.Modified());
}

TEST(CatalogueOperations, EditKeepsTheIdAndOnlyTouchesShownRecords)
{
    Catalogue cat = Holding({Rec(1, "Alien", "Eva ", 779046191), Rec(2, "Brazil")});
    Log log;
    cat.AddObserver(&log);
    const TCD& alien = *cat.Table().at(1);
    // EditRecord takes a reference to a record in the table and changes it in place, so alien
    // shows the new values.
    cat.EditRecord(alien, "Aliens", "Vetrelci", 2);
    EXPECT_EQ(alien.ID, 1);
    EXPECT_EQ(alien.PrimaryName, "Aliens");
    EXPECT_EQ(alien.MediaType, 2);
    EXPECT_EQ(alien.Occupier, "Eva ");  // the loan is not the dialog's business
    EXPECT_EQ(log.lines, std::vector<std::string>({"changed 1 Alien>Aliens"}));
    EXPECT_TRUE(cat.Modified());

    TCD stranger;
    // A record not held in the table is ignored: it gets no event and no change.
    cat.EditRecord(stranger, "x", "y", 0);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(stranger.PrimaryName, "");
}

TEST(CatalogueOperations, RemoveMovesTheRestUpWithTheirIds)
{
    struct Case {
        const char* what;
        std::vector<TCD> records;
        int row;
        std::vector<int> ids;
        int lent;
        std::vector<std::string> events;
    } cases[] = {
        {"middle", {Rec(1, "A"), Rec(2, "B", "Eva"), Rec(3, "C")}, 2, {1, 3}, 0, {"values 3/1>3/0", "removed 2 B"}},
        {"last", {Rec(1, "A"), Rec(2, "B")}, 2, {1}, 0, {"removed 2 B"}},
        {"only, lent: the placeholder again", {Rec(9, "A", "Eva")}, 1, {0}, 0, {"values 1/1>1/0", "changed 1 A>"}},
        {"a row that is not there", {Rec(1, "A")}, 5, {1}, 0, {}},
    };
    // RemoveRow shifts later rows up with their IDs and never lowers LastID. Removing a lent
    // record reports the new LentCount before the removal. Removing the only record turns slot 1
    // back into an empty placeholder with ID 0, reported as a change. A row out of range does
    // nothing.
    for (const auto& c : cases) {
        Catalogue cat = Holding(c.records);
        const int lastId = cat.Header().LastID;
        Log log;
        cat.AddObserver(&log);
        cat.RemoveRow(c.row);
        EXPECT_EQ(Ids(cat), c.ids) << c.what;
        EXPECT_EQ(cat.LentCount(), c.lent) << c.what;
        EXPECT_EQ(cat.Header().LastID, lastId) << c.what;
        EXPECT_EQ(log.lines, c.events) << c.what;
        // Modified is set exactly when some event was sent.
        EXPECT_EQ(cat.Modified(), !c.events.empty()) << c.what;
    }
}

TEST(CatalogueOperations, SortsAreStableInByteOrderEitherWay)
{
    const std::vector<std::pair<int, std::string>> rows = {{5, "banana"},
                                                           {-2, "Banana"},
                                                           {0, " space"},
                                                           {3, "\xE9"
                                                               "clair"},
                                                           {7, "apple"},
                                                           {1, ""},
                                                           {4, "Banana"},
                                                           {2, "zebra"}};
    std::vector<TCD> records;
    for (size_t i = 0; i < rows.size(); ++i) {
        TCD r = Rec(rows[i].first, rows[i].second);
        // Alternating secondary names make many ties, so the later sorts show that equal keys keep
        // their previous order.
        r.SecondaryName = i % 2 ? "same" : "other";
        records.push_back(r);
    }
    Catalogue cat = Holding(records, 7);
    cat.Sort(SortKey::ID);
    EXPECT_EQ(Ids(cat), std::vector<int>({-2, 0, 1, 2, 3, 4, 5, 7}));
    cat.Sort(SortKey::PrimaryName);
    // Empty, blank, upper case, lower case, bytes of 128 and up; ties keep the ID order.
    EXPECT_EQ(Ids(cat), std::vector<int>({1, 0, -2, 4, 7, 5, 2, 3}));
    // The "other" rows come first in the order the name sort left them, IDs 0 4 7 5, followed by
    // the "same" rows, 1 -2 2 3.
    cat.Sort(SortKey::SecondaryName);
    // Ties keep the order of the sort before.
    EXPECT_EQ(Ids(cat), std::vector<int>({0, 4, 7, 5, 1, -2, 2, 3}));
    cat.Sort(SortKey::PrimaryName, true);
    // The other way, ties still in their order: "Banana" 4 before -2, as the sort before left them.
    EXPECT_EQ(Ids(cat), std::vector<int>({3, 2, 5, 7, 4, -2, 0, 1}));
    cat.Sort(SortKey::ID, true);
    EXPECT_EQ(Ids(cat), std::vector<int>({7, 5, 4, 3, 2, 1, 0, -2}));
}

TEST(CatalogueOperations, SortsByLoanPutItemsNotLentLast)
{
    const int march2003 = PackMoment({2003, 3, 15, 9, 41, 30});
    const int may2044 = PackMoment({2044, 5, 1, 12, 0, 0});  // negative as a signed number
    const int jan1999 = PackMoment({1999, 1, 2, 3, 4, 6});
    Catalogue cat = Holding({Rec(1, "A"), Rec(2, "B", "eva", march2003), Rec(3, "C", "Bob", may2044), Rec(4, "D", " "),
                             Rec(5, "E", "Ann", jan1999)});
    // A record whose Occupier is empty or all blank counts as not lent and comes after the lent
    // ones in either direction, keeping its earlier place. Byte order puts upper-case "Ann" and
    // "Bob" before "eva".
    cat.Sort(SortKey::Occupier);
    EXPECT_EQ(Ids(cat), std::vector<int>({5, 3, 2, 1, 4}));  // Ann, Bob, eva; then the rest as they were
    cat.Sort(SortKey::Occupier, true);
    EXPECT_EQ(Ids(cat), std::vector<int>({2, 3, 5, 1, 4}));
    // may2044 sorts last although its value is negative, so RentTime is not ordered as a plain
    // signed number.
    cat.Sort(SortKey::RentTime);
    EXPECT_EQ(Ids(cat), std::vector<int>({5, 2, 3, 1, 4}));  // 1999, 2003, 2044
    cat.Sort(SortKey::RentTime, true);
    EXPECT_EQ(Ids(cat), std::vector<int>({3, 2, 5, 1, 4}));
}

TEST(CatalogueOperations, SortReportsTheNewOrderAndModifiesEvenWhenNothingMoves)
{
    Catalogue cat = Holding({Rec(2, "B"), Rec(1, "A")});
    Log log;
    cat.AddObserver(&log);
    // RowsMoved lists, for each new position, the row its record came from, so "moved 2 1" puts
    // old row 2 first. A second sort by the same key reports the unchanged order 1 2 and still
    // marks the catalogue modified after MarkSaved.
    cat.Sort(SortKey::ID);
    cat.MarkSaved();
    cat.Sort(SortKey::ID);
    EXPECT_TRUE(cat.Modified());
    EXPECT_EQ(log.lines, std::vector<std::string>({"moved 2 1", "moved 1 2"}));
}

TEST(CatalogueOperations, LendAndEndLoan)
{
    Catalogue cat = Holding({Rec(1, "Alien"), Rec(2, "Brazil")});
    Log log;
    cat.AddObserver(&log);
    const TCD& alien = *cat.Table().at(1);
    // Lend sets Occupier and LastOccupier, stamps RentTime with the packed moment, and raises
    // RentCount and LentCount by one. It reports the change, then the values, then the loan.
    cat.Lend(alien, "Bob", kNow);
    EXPECT_EQ(alien.Occupier, "Bob");
    EXPECT_EQ(alien.LastOccupier, "Bob");
    EXPECT_EQ(alien.RentTime, PackMoment(kNow));
    EXPECT_EQ(alien.RentCount, 1);
    EXPECT_EQ(cat.LentCount(), 1);
    EXPECT_TRUE(cat.Modified());

    cat.MarkSaved();
    // EndLoan clears Occupier and RentTime but keeps LastOccupier and RentCount, and it marks the
    // catalogue again after MarkSaved.
    cat.EndLoan(alien, kNow);
    EXPECT_EQ(alien.Occupier, "");
    EXPECT_EQ(alien.RentTime, 0);
    EXPECT_EQ(alien.LastOccupier, "Bob");
    EXPECT_EQ(alien.RentCount, 1);
    EXPECT_EQ(cat.LentCount(), 0);
    EXPECT_TRUE(cat.Modified());
    cat.EndLoan(alien, kNow);  // not lent: nothing to end
    EXPECT_EQ(cat.LentCount(), 0);
    // The second EndLoan added no lines.
    EXPECT_EQ(log.lines, std::vector<std::string>({"changed 1 Alien>Alien", "values 2/0>2/1", "lent 1 Bob",
                                                   "changed 1 Alien>Alien", "values 2/1>2/0", "returned 1 Bob"}));
}

TEST(CatalogueOperations, LendRefusesNoBorrowerAndARecordLentAlready)
{
    struct Case {
        const char* what;
        std::string occupier;
        bool lentBefore;
        bool lends;
    } cases[] = {
        {"a borrower", "Bob", false, true},
        {"no borrower", "", false, false},
        {"blanks only", "   ", false, false},
        {"lent already, to another", "Eva", true, false},
        {"lent already, to the same", "Ann", true, false},
    };
    // Lend refuses an empty or all-blank borrower and a record already lent, even to the same
    // borrower. A refusal leaves the record, LentCount and Modified unchanged and sends no event.
    for (const auto& c : cases) {
        Catalogue cat = Holding({Rec(1, "Alien"), Rec(2, "Brazil")});
        if (c.lentBefore) {
            ASSERT_TRUE(cat.Lend(*cat.Table().at(1), "Ann", kNow)) << c.what;
        }
        cat.MarkSaved();
        const TCD before = *cat.Table().at(1);
        const int lent = cat.LentCount();
        Log log;
        cat.AddObserver(&log);
        // The fourth argument is a due moment; a non-zero one shows as " due" in the log line.
        EXPECT_EQ(cat.Lend(*cat.Table().at(1), c.occupier, kNow, PackMoment({2026, 12, 24, 0, 0, 0})), c.lends)
            << c.what;
        if (c.lends) {
            EXPECT_EQ(cat.LentCount(), lent + 1) << c.what;
            EXPECT_EQ(log.lines.back(), "lent 1 Bob due") << c.what;
        } else {
            EXPECT_EQ(cat.Table().at(1)->Occupier, before.Occupier) << c.what;
            EXPECT_EQ(cat.Table().at(1)->RentCount, before.RentCount) << c.what;
            EXPECT_EQ(cat.Table().at(1)->RentTime, before.RentTime) << c.what;
            EXPECT_EQ(cat.LentCount(), lent) << c.what;
            EXPECT_FALSE(cat.Modified()) << c.what;
            EXPECT_TRUE(log.lines.empty()) << c.what;
        }
        // log is declared after cat and so is destroyed first; removing it here leaves cat holding
        // no pointer to it.
        cat.RemoveObserver(&log);
    }
}

TEST(CatalogueOperations, ColourChangeMarksOnlyAnOpenCatalogue)
{
    Catalogue cat = Holding({Rec(1, "A")});
    // Holding opened this catalogue, so the change marks it modified; the unopened default
    // catalogue takes the colours without being marked.
    cat.SetColors(0x123456, 0x654321);
    EXPECT_EQ(cat.Header().GridColor, 0x123456);
    EXPECT_EQ(cat.Header().FontColor, 0x654321);
    EXPECT_TRUE(cat.Modified());
    Catalogue none;
    none.SetColors(1, 2);
    EXPECT_FALSE(none.Modified());
    EXPECT_EQ(none.Header().GridColor, 1);
}

TEST(CatalogueOperations, AnObserverMayLeaveWhileItIsTold)
{
    struct Leaver : CatalogueObserver {
        Catalogue* cat = nullptr;
        int heard = 0;
        // Removes itself from inside its first notice.
        void RecordChanged(int, const TCD&, const TCD&) override
        {
            ++heard;
            cat->RemoveObserver(this);
        }
    } leaver;
    Log log;
    Catalogue cat = Holding({Rec(1, "A")});
    leaver.cat = &cat;
    cat.AddObserver(&leaver);
    cat.AddObserver(&log);
    // leaver was added first, and its removal during the notice must not stop log from hearing the
    // same edit; the second edit reaches only log.
    cat.EditRecord(*cat.Table().at(1), "B", "", 0);
    cat.EditRecord(*cat.Table().at(1), "C", "", 0);
    EXPECT_EQ(leaver.heard, 1);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(IdConversion, Table)
{
    struct Case {
        const char* text;
        std::optional<int32_t> id;
    } cases[] = {
        {"7", 7},
        {" 7", 7},
        {"+7", 7},
        {"-3", -3},
        {"  +12", 12},
        {"0", 0},
        {"0012", 12},
        {"$1F", 31},
        {"x1f", 31},
        {"X10", 16},
        {"0x10", 16},
        {"0XfF", 255},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", int32_t(-2147483647 - 1)},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"abc", std::nullopt},
        {"7x", std::nullopt},
        {"7 ", std::nullopt},
        {"1.5", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"+", std::nullopt},
        {"--1", std::nullopt},
        {"2147483648", std::nullopt},
        {"$100000000", std::nullopt},
        {"\t7", std::nullopt},
        {"12a", std::nullopt},
    };
    // ConvertId allows leading spaces but no tab, an optional sign, and decimal digits or hex
    // after $, x, X, 0x or 0X, with nothing after the number. Hex takes the 32-bit pattern, so
    // $FFFFFFFF is -1 while $100000000 is refused; a decimal value outside int32_t is refused too.
    for (const auto& c : cases)
        EXPECT_EQ(ConvertId(c.text), c.id) << '"' << c.text << '"';
}

// A typed ID names no record, one, or every record that has it (a file may
// hold an ID twice), in table order; a text that is no ID names nothing.
TEST(CatalogueOperations, RecordsWithATypedId)
{
    Catalogue cat = Holding({Rec(4, "Alien"), Rec(7, "Brazil"), Rec(4, "Cello")});
    auto names = [&](std::string_view typed) -> std::optional<std::vector<std::string>> {
        // nullopt means the text is no ID; an empty vector means no record has that ID.
        const auto records = RecordsWithTypedId(cat, typed);
        if (!records)
            return std::nullopt;
        std::vector<std::string> out;
        for (const TCD* r : *records)
            out.push_back(r->PrimaryName);
        return out;
    };
    EXPECT_EQ(names("7"), std::vector<std::string>{"Brazil"});
    // A leading blank and the $ prefix are accepted, and both records with ID 4 come back.
    EXPECT_EQ(names(" $4"), (std::vector<std::string>{"Alien", "Cello"}));
    EXPECT_EQ(names("5"), std::vector<std::string>{});
    EXPECT_EQ(names("seven"), std::nullopt);
}
