/*
 * Checks the catalogue's text format both ways: EncodeCatalogue turns a header, two column titles
 * and a RecordTable into bytes, ParseCatalogue reads them into a CatalogueImage, and the file
 * functions carry them to and from disk. A file holds five header numbers, four numbers per record
 * in slots 1 to RowCount-1, then four texts per row from the title row 0 on, each followed by a
 * blank and a lone mark word. Reading returns each text as words with one blank after each, so
 * exact bytes are compared on a second write. Fault injection and killed save loops check that
 * failed saves keep the old file, and randomised tests hold the reader to a word rule and
 * std::from_chars.
 */
#include "catalogue.h"
#include "catalogue_file.h"
#include "errors.h"
#include "safe_file.h"
#include "test_support.h"

#include <charconv>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace skelvora;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace {

const std::string kMark = "\xA4";

// The worked example: two records, white background, system text colour.
std::string WorkedExampleBytes()
{
    // Reads as RowCount 3, CreatedTime, LastID 2, GridColor, FontColor; then ID, MediaType,
    // RentTime, RentCount for records 1 and 2; then PrimaryName, SecondaryName, Occupier,
    // LastOccupier for rows 0 to 2, row 0 holding the titles. Record 1's three empty texts appear
    // as a single blank each, so every text is still framed by blanks around its mark.
    return "3 807489536 2 16777215 -16777208 "
           "1 7 0 0 "
           "2 2 779046191 3 "
           "Primary name \xA4 Secondary name \xA4 RentTime \xA4 Last_occupier \xA4 "
           "Blue Harbour \xA4   \xA4   \xA4   \xA4 "
           "Night Train \xA4 Nachtzug \xA4 Flat Mate \xA4 Flat Mate \xA4 ";
}

// Matches the five header numbers at the start of WorkedExampleBytes.
CatalogueHeader WorkedHeader()
{
    CatalogueHeader h;
    h.RowCount = 3;
    h.CreatedTime = 807489536;
    h.LastID = 2;
    h.GridColor = 16777215;
    // The unsigned pattern 0xFF000008 taken as int32_t is -16777208, the number the bytes carry.
    h.FontColor = int32_t(0xFF000008u);
    return h;
}

// Each reset(k) hands back slot k's record to fill; fields left unset keep their defaults, which
// gives record 1 the empty texts the encoder has to write as blanks.
void FillWorkedRecords(RecordTable& t)
{
    TCD& a = t.reset(1);
    a.ID = 1;
    a.MediaType = 7;
    a.PrimaryName = "Blue Harbour";
    TCD& b = t.reset(2);
    b.ID = 2;
    b.MediaType = 2;
    b.RentTime = 779046191;
    b.RentCount = 3;
    b.PrimaryName = "Night Train";
    b.SecondaryName = "Nachtzug";
    b.Occupier = "Flat Mate";
    b.LastOccupier = "Flat Mate";
}

}  // namespace

TEST(CatalogueFile, WorkedExampleWritesExactBytesAndBlanksEmptyTexts)
{
    RecordTable t;
    FillWorkedRecords(t);
    // Only the first two titles are arguments; row 0's other two texts, RentTime and
    // Last_occupier, come from the encoder itself.
    EXPECT_EQ(EncodeCatalogue(WorkedHeader(), "Primary name", "Secondary name", t), WorkedExampleBytes());
    EXPECT_EQ(t.at(1)->SecondaryName, "");  // the bytes only
    // A save turns the empty texts into single blanks in the record itself,
    // so that it holds what a read of the file gives.
    Catalogue cat;
    // Catalogue::Encode works on the records the catalogue owns, so the table is moved in and
    // checked afterwards through Table().
    cat.Load(WorkedHeader(), std::move(t));
    cat.SetTitles("Primary name", "Secondary name");
    EXPECT_EQ(cat.Encode(), WorkedExampleBytes());
    EXPECT_EQ(cat.Table().at(1)->SecondaryName, " ");
    EXPECT_EQ(cat.Table().at(1)->Occupier, " ");
    EXPECT_EQ(cat.Table().at(1)->LastOccupier, " ");
    // A text that had content is kept as set, without the trailing blank a read would add.
    EXPECT_EQ(cat.Table().at(2)->SecondaryName, "Nachtzug");
}

TEST(CatalogueFile, WorkedExampleReadsBackTheListedTexts)
{
    CatalogueImage img = ParseCatalogue(WorkedExampleBytes(), "example.fmd");
    EXPECT_EQ(img.Header.RowCount, 3);
    EXPECT_EQ(img.Header.CreatedTime, 807489536);
    EXPECT_EQ(img.Header.LastID, 2);
    EXPECT_EQ(img.Header.GridColor, 16777215);
    EXPECT_EQ(uint32_t(img.Header.FontColor), 0xFF000008u);

    const TCD& h = *img.Table.at(0);
    // Row 0 comes back like any other row, the fixed column words included, and every text gains
    // one trailing blank.
    EXPECT_EQ(h.PrimaryName, "Primary name ");
    EXPECT_EQ(h.SecondaryName, "Secondary name ");
    EXPECT_EQ(h.Occupier, "RentTime ");
    EXPECT_EQ(h.LastOccupier, "Last_occupier ");

    const TCD& a = *img.Table.at(1);
    EXPECT_EQ(a.ID, 1);
    EXPECT_EQ(a.MediaType, 7);
    EXPECT_EQ(a.PrimaryName, "Blue Harbour ");
    // A text written as a lone blank holds no word and reads as empty.
    EXPECT_EQ(a.SecondaryName, "");
    EXPECT_EQ(a.Occupier, "");
    EXPECT_EQ(a.LastOccupier, "");

    const TCD& b = *img.Table.at(2);
    EXPECT_EQ(b.ID, 2);
    EXPECT_EQ(b.MediaType, 2);
    EXPECT_EQ(b.RentTime, 779046191);
    EXPECT_EQ(b.RentCount, 3);
    EXPECT_EQ(b.PrimaryName, "Night Train ");
    EXPECT_EQ(b.SecondaryName, "Nachtzug ");
    EXPECT_EQ(b.Occupier, "Flat Mate ");
    EXPECT_EQ(b.LastOccupier, "Flat Mate ");

    // The SpareRecord sits in slot RowCount, empty.
    ASSERT_NE(img.Table.at(3), nullptr);
    EXPECT_EQ(img.Table.at(3)->PrimaryName, "");
    // Nothing exists past the spare slot; at() gives nullptr there.
    EXPECT_EQ(img.Table.at(4), nullptr);
}

TEST(CatalogueFile, SecondWriteIsStableAndHasNoLineBreaks)
{
    CatalogueImage img = ParseCatalogue(WorkedExampleBytes(), "x");
    // Texts that already end in a blank get the separator blank after them, so "Nachtzug " is
    // written with two blanks before its mark; reading collapses them again, which is why the
    // second encode matches the first byte for byte.
    std::string first = EncodeCatalogue(img.Header, "Primary name ", "Secondary name ", img.Table);
    CatalogueImage again = ParseCatalogue(first, "x");
    std::string second = EncodeCatalogue(again.Header, "Primary name ", "Secondary name ", again.Table);
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find("Nachtzug  \xA4 "), std::string::npos);  // two blanks before the mark
    // Blanks and marks are the only separators the writer puts out.
    EXPECT_EQ(first.find_first_of("\r\n"), std::string::npos);
}

TEST(CatalogueFile, TextNormalisations)
{
    struct Case {
        std::string stored, readBack;
    } cases[] = {
        {"Star  Wars", "Star Wars "},
        {"  Alien", "Alien "},
        {"   ", ""},
        {"Nachtzug ", "Nachtzug "},
        {"5\xA4", "5\xA4 "},  // the mark inside a word survives
        {"Tab\there", "Tab here "},
        {std::string(300, 'x'), std::string(300, 'x') + " "},  // long words are read whole
    };
    // Each stored text goes into record 1 and is read back; NormaliseText must give the same
    // result as this round trip. Runs of blanks and tabs become one blank, leading blanks go, one
    // blank is appended, and an all-blank text becomes empty.
    for (const auto& c : cases) {
        RecordTable t;
        TCD& r = t.reset(1);
        r.PrimaryName = c.stored;
        // A non-empty field after the tested text shows that no field has shifted.
        r.LastOccupier = "last";
        CatalogueHeader h;
        // RowCount 2 is the smallest count accepted: the title row plus record 1.
        h.RowCount = 2;
        CatalogueImage img = ParseCatalogue(EncodeCatalogue(h, "A", "B", t), "x");
        EXPECT_EQ(img.Table.at(1)->PrimaryName, c.readBack) << c.stored;
        EXPECT_EQ(img.Table.at(1)->LastOccupier, "last ") << c.stored;
        EXPECT_EQ(NormaliseText(c.stored), c.readBack);
    }
}

TEST(CatalogueFile, LoneFieldMarkShiftsFieldsAndIsReportedAsUnstorable)
{
    // Only a mark standing alone as a word is unstorable; marks inside words survive, as
    // TextNormalisations shows.
    EXPECT_TRUE(CanStoreText("5\xA4 and \xA4x"));
    EXPECT_FALSE(CanStoreText("Price \xA4 5"));
    EXPECT_FALSE(CanStoreText("\xA4"));

    RecordTable t;
    TCD& r = t.reset(1);
    // Two rows allow eight marks; this text adds a ninth, moving SecondaryName and the fields
    // after it one field on.
    r.PrimaryName = "A \xA4 B";
    r.SecondaryName = "second";
    CatalogueHeader h;
    h.RowCount = 2;
    // One mark too many for the table: the reader refuses the file.
    EXPECT_THROW(ParseCatalogue(EncodeCatalogue(h, "P", "S", t), "shifted.fmd"), CatalogueError);
}

TEST(CatalogueFile, NegativeNumbersSurvive)
{
    RecordTable t;
    TCD& r = t.reset(1);
    r.ID = -5;
    r.RentTime = -2145320960;  // a loan begun in 2044
    r.Occupier = "Ann";
    CatalogueHeader h;
    h.RowCount = 2;
    h.FontColor = int32_t(0xFF000008u);
    h.GridColor = int32_t(0xFF00000Fu);
    std::string bytes = EncodeCatalogue(h, "P", "S", t);
    // A prefix check: RowCount 2, CreatedTime 0, LastID 0, GridColor 0xFF00000F written as
    // -16777201, FontColor -16777208, then ID -5, MediaType 0, RentTime, and RentCount 0. Numbers
    // go out as signed decimals, and RentCount stays 0 although Occupier is set, since the encoder
    // writes fields as they are.
    EXPECT_EQ(bytes.rfind("2 0 0 -16777201 -16777208 -5 0 -2145320960 0 ", 0), 0u) << bytes;
    CatalogueImage img = ParseCatalogue(bytes, "x");
    EXPECT_EQ(uint32_t(img.Header.FontColor), 0xFF000008u);
    EXPECT_EQ(img.Table.at(1)->RentTime, -2145320960);
    EXPECT_EQ(img.Table.at(1)->ID, -5);
}

TEST(CatalogueFile, PlaceholderCatalogueHasEightMarksAndFullCatalogueUsesTheSpareSlot)
{
    RecordTable t;
    // Slot 1 holds only defaults yet is written with its four texts: two rows, eight marks.
    t.reset(1);
    CatalogueHeader h;
    h.RowCount = 2;
    std::string bytes = EncodeCatalogue(h, "Primary name", "Secondary name", t);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\xA4'), 8);
    // A default header writes GridColor 16777215 and FontColor -16777208.
    EXPECT_EQ(bytes.rfind("2 0 0 16777215 -16777208 0 0 0 0 ", 0), 0u);

    RecordTable full;
    CatalogueHeader fh;
    fh.RowCount = kMaxRowCount;
    // Records fill slots 1 to kMaxRowCount-1; reading then puts the spare record in slot
    // kMaxRowCount, so even a full table has one.
    for (int k = 1; k < kMaxRowCount; ++k) {
        TCD& r = full.reset(k);
        r.ID = k;
        r.PrimaryName = "Item " + std::to_string(k);
    }
    std::string fullBytes = EncodeCatalogue(fh, "A", "B", full);
    EXPECT_EQ(std::count(fullBytes.begin(), fullBytes.end(), '\xA4'), 4 * kMaxRowCount);
    CatalogueImage img = ParseCatalogue(fullBytes, "full.fmd");
    EXPECT_EQ(img.Table.at(1999)->PrimaryName, "Item 1999 ");
    ASSERT_NE(img.Table.at(2000), nullptr);  // the SpareRecord
    EXPECT_EQ(img.Table.at(2000)->PrimaryName, "");
}

TEST(CatalogueFile, MissingTrailingNumbersAndTextsReadAsZeroAndEmpty)
{
    // Reads as RowCount 3, CreatedTime 1, LastID 2, GridColor 3, FontColor 4, then record 1 with
    // ID 5, MediaType 1, RentTime 2. Record 1's RentCount, all of record 2 and every text lie past
    // the end and take zero or empty instead of failing.
    CatalogueImage img = ParseCatalogue("3 1 2 3 4 5 1 2", "short.fmd");
    EXPECT_EQ(img.Table.at(1)->ID, 5);
    EXPECT_EQ(img.Table.at(1)->MediaType, 1);
    EXPECT_EQ(img.Table.at(1)->RentTime, 2);
    EXPECT_EQ(img.Table.at(1)->RentCount, 0);
    EXPECT_EQ(img.Table.at(2)->ID, 0);
    EXPECT_EQ(img.Table.at(2)->PrimaryName, "");
}

TEST(CatalogueFile, DamagedFilesAreRefusedWithTheirNameAndReason)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* mentions;
    } cases[] = {
        {"empty file", "", "row count 0"},
        {"row count 1", "1 0 0 0 0 ", "row count 1"},
        {"row count 2001", "2001 0 0 0 0 ", "row count 2001"},
        {"negative row count", "-3 0 0 0 0 ", "row count -3"},
        {"text for a number", "2 0 abc 0 0 1 0 0 0 ", "abc"},
        {"number out of range", "2 99999999999 1 0 0 1 0 0 0 ", "99999999999"},
        {"texts where record numbers belong", "3 0 1 0 0 1 0 0 0 Blue \xA4 ", "Blue"},
        {"too many field marks",
         "2 0 1 0 0 1 0 0 0 " + std::string(9 * 3, ' ') +
             [] {
                 // Nine texts with a mark each, one more than two rows allow; the blanks before
                 // them add only whitespace.
                 std::string s;
                 for (int i = 0; i < 9; ++i)
                     s += "x \xA4 ";
                 return s;
             }(),
         "field marks"},
        {"a foreign text file", "Hello, this is no catalogue\n", "Hello,"},
    };
    // Every refusal is a CatalogueError whose message names the path and the word or count at
    // fault. An empty file reads RowCount as 0, refused like 1 and 2001; 99999999999 does not fit
    // int32_t; with RowCount 3 the reader wants record 2's ID where "Blue" stands.
    for (const auto& c : cases) {
        try {
            ParseCatalogue(c.bytes, "/data/broken.fmd");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const CatalogueError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("/data/broken.fmd"), std::string::npos) << c.what << ": " << msg;
            EXPECT_NE(msg.find(c.mentions), std::string::npos) << c.what << ": " << msg;
        }
    }
}

TEST(CatalogueFile, ExactlyFourMarksPerRowAreAccepted)
{
    // RowCount 2 and record 1's numbers, then exactly eight texts with marks, the most two rows
    // take.
    std::string bytes = "2 0 1 0 0 1 0 0 0 ";
    for (int i = 0; i < 8; ++i)
        bytes += "w \xA4 ";
    EXPECT_NO_THROW(ParseCatalogue(bytes, "x"));
    EXPECT_THROW(ParseCatalogue(bytes + "\xA4 ", "x"), CatalogueError);
}

TEST(CatalogueFile, FileRoundTripAndUnreadableFile)
{
    TempDir dir;
    RecordTable t;
    FillWorkedRecords(t);
    const std::string path = dir.file("films.fmd");
    // Writing and then reading the file gives the same bytes as the encoder and the same texts as
    // the parser.
    WriteCatalogueFile(path, WorkedHeader(), "Primary name", "Secondary name", t);
    EXPECT_EQ(ReadBytes(path), WorkedExampleBytes());
    CatalogueImage img = ReadCatalogueFile(path);
    EXPECT_EQ(img.Table.at(2)->Occupier, "Flat Mate ");

    try {
        ReadCatalogueFile(dir.file("gone.fmd"));
        ADD_FAILURE();
    } catch (const FileError& e) {
        // The message joins the path with the system's reason text.
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.file("gone.fmd") + ": No such file or directory");
    }
}

TEST(CatalogueFile, FailedSaveLeavesThePreviousFileByteIdentical)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    WriteBytes(path, WorkedExampleBytes());
    RecordTable t;
    FillWorkedRecords(t);
    t.at(1)->PrimaryName = "Changed";

    // Each setting makes the save throw FileError at a different point, and the old file must
    // still hold the worked example bytes afterwards.
    for (long after : {0L, 1L, 40L, 150L}) {
        SetWriteFaultsForTesting({after, false});
        EXPECT_THROW(WriteCatalogueFile(path, WorkedHeader(), "P", "S", t), FileError) << after;
        EXPECT_EQ(ReadBytes(path), WorkedExampleBytes()) << after;
    }
    SetWriteFaultsForTesting({-1, true});
    EXPECT_THROW(WriteCatalogueFile(path, WorkedHeader(), "P", "S", t), FileError);
    // The default setting is restored before the remaining saves.
    SetWriteFaultsForTesting({});
    EXPECT_EQ(ReadBytes(path), WorkedExampleBytes());
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A folder that does not exist, and a target that is a folder.
    EXPECT_THROW(WriteCatalogueFile(dir.file("no/such/films.fmd"), WorkedHeader(), "P", "S", t), FileError);
    // A folder standing at the target path fails at creation, and the message starts with that
    // path.
    std::filesystem::create_directory(dir.file("folder.fmd"));
    try {
        WriteCatalogueFile(dir.file("folder.fmd"), WorkedHeader(), "P", "S", t);
        ADD_FAILURE();
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file " + dir.file("folder.fmd"), 0), 0u);
    }
}

TEST(CatalogueFile, SaveThroughASymbolicLinkKeepsTheLink)
{
    TempDir dir;
    RecordTable t;
    FillWorkedRecords(t);
    WriteBytes(dir.file("real.fmd"), "old");
    std::filesystem::create_symlink(dir.file("real.fmd"), dir.file("link.fmd"));
    // Saving through link.fmd rewrites real.fmd and leaves link.fmd a symbolic link.
    WriteCatalogueFile(dir.file("link.fmd"), WorkedHeader(), "Primary name", "Secondary name", t);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.fmd")));
    EXPECT_EQ(ReadBytes(dir.file("real.fmd")), WorkedExampleBytes());
}

// A save loop killed at random moments, many times: the file always reads
// as either the old or the new catalogue, never as half of one.
TEST(CatalogueFile, KilledSavesLeaveTheOldOrTheNewFile)
{
    TempDir dir;
    const std::string path = dir.file("films.fmd");
    RecordTable a, b;
    FillWorkedRecords(a);
    // b is a 400-row catalogue, so its image differs from a's in both length and content.
    for (int k = 1; k < 400; ++k) {
        TCD& r = b.reset(k);
        r.ID = k;
        r.PrimaryName = "A somewhat longer name for record " + std::to_string(k);
    }
    CatalogueHeader hb;
    hb.RowCount = 400;
    const std::string bytesA = EncodeCatalogue(WorkedHeader(), "P", "S", a);
    const std::string bytesB = EncodeCatalogue(hb, "P", "S", b);
    WriteBytes(path, bytesA);

    // A fixed seed makes the kill delays repeat from run to run.
    std::srand(12345);
    for (int round = 0; round < 150; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child saves bytesB and bytesA alternately without end, and only the parent's SIGKILL
        // stops it. A thrown save leaves through _exit(3), which skips the test framework's exit
        // handlers, and the WIFSIGNALED check then fails the test.
        if (child == 0) {
            for (unsigned i = 0;; ++i) {
                try {
                    WriteFileAtomically(path, i % 2 ? bytesA : bytesB);
                } catch (...) {
                    _exit(3);
                }
            }
        }
        // Waits 200 to 3199 microseconds before the kill.
        usleep(useconds_t(200 + std::rand() % 3000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop stopped by itself";
        const std::string now = ReadBytes(path);
        // The file must equal one of the two images exactly and must still parse.
        ASSERT_TRUE(now == bytesA || now == bytesB) << "round " << round << ": " << now.size() << " bytes";
        ASSERT_NO_THROW(ParseCatalogue(now, path));
    }
}

namespace {

// The reading rule said plainly: every word of the text blocks goes to the
// current field with one blank after it; a lone FieldMark word moves on to
// the next field. The reader must give the same as this on any bytes.
std::vector<std::string> FieldsByWords(std::string_view text, int fields)
{
    // out[f] collects field f's words and f counts the lone marks seen, so words after the last
    // allowed mark land in out[fields]. A mark beyond that count returns an empty vector, meaning
    // the reader must refuse the file.
    std::vector<std::string> out(size_t(fields) + 1);
    size_t f = 0, i = 0;
    // The same six characters std::isspace treats as blank in the C locale.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (i < text.size()) {
        while (i < text.size() && blank(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !blank(text[i]))
            ++i;
        const std::string_view w = text.substr(start, i - start);
        // An empty word occurs only once trailing blanks have run to the end.
        if (w.empty())
            break;
        if (w == "\xA4") {
            if (++f > size_t(fields))
                return {};
            continue;
        }
        out[f] += std::string(w) + " ";
    }
    return out;
}

}  // namespace

TEST(CatalogueFile, TheOnePassReaderAgreesWithTheWordRuleOnAnyText)
{
    // Pieces that stress the fast path: runs of blanks of every kind, marks
    // inside words and at their edges, and empty fields.
    const char* pieces[] = {"Night", "Train",  " ",        "  ", "\t", "\r\n", "\xA4", "a\xA4",
                            "\xA4z", "x\xA4y", "\xA4\xA4", "\v", "\f", "é",    "",     "Long title with words",
                            "\x01",  "a\x1f b"};
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        // Two to four rows; every record's numbers are fixed at 1 2 3 4, so only the texts vary.
        const int rows = 2 + int(rng() % 3);
        std::string text;
        for (int n = int(rng() % 40); n > 0; --n) {
            text += pieces[rng() % std::size(pieces)];
            if (rng() % 2)
                text += rng() % 3 ? " \xA4 " : " ";
        }
        std::string file = std::to_string(rows) + " 0 0 0 0";
        for (int k = 1; k < rows; ++k)
            file += " 1 2 3 4";
        file += " " + text;
        // The 4 * rows fields cover rows 0 to rows-1. out[4 * rows], the words after the last
        // allowed mark, is checked below against the spare slot's PrimaryName, and the spare's
        // other fields against empty.
        const auto expected = FieldsByWords(" " + text, 4 * rows);
        SCOPED_TRACE(testing::PrintToString(file));
        // An empty result means more marks than fields, which the reader must refuse.
        if (expected.empty()) {
            EXPECT_THROW(ParseCatalogue(file, "t.fmd"), CatalogueError);
            continue;
        }
        const CatalogueImage img = ParseCatalogue(file, "t.fmd");
        // k runs up to rows so that the spare slot is included.
        for (int k = 0; k <= rows; ++k)
            for (int f = 0; f < 4; ++f) {
                const TCD& r = *img.Table.at(k);
                const std::string* got[] = {&r.PrimaryName, &r.SecondaryName, &r.Occupier, &r.LastOccupier};
                const size_t index = size_t(4 * k + f);
                ASSERT_EQ(*got[f], index < expected.size() ? expected[index] : "") << k << "/" << f;
            }
    }
}

TEST(CatalogueFile, NumbersOfEveryLengthReadAsFromChars)
{
    // Words that are numbers or almost: every length, signs, leading
    // zeros, the bytes just outside '0'..'9', and the range's edges.
    std::vector<std::string> words = {"0",          "7",           "-0",          "-1",          "00000000042",
                                      "2147483647", "2147483648",  "-2147483648", "-2147483649", "99999999",
                                      "100000000",  "12345678901", "1/2",         "12:",         "+5",
                                      "-",          "4\xB9",       "1\xA4"};
    // Zeros before the digits, more than the range has digits.
    words.insert(words.end(), {"000000000042", "-00000000000000000002147483648", "000000000000000000000"});
    std::mt19937 rng(5);
    for (int i = 0; i < 400; ++i) {
        std::string w;
        for (int n = 1 + int(rng() % 12); n > 0; --n)
            w += char('0' + rng() % 10);
        // Three words in four stay unsigned, and one in four gets a minus sign.
        words.push_back(rng() % 4 ? w : "-" + w);
    }
    for (const std::string& w : words) {
        SCOPED_TRACE(testing::PrintToString(w));
        int32_t expected = 0;
        const auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), expected);
        // std::from_chars is the oracle: a word counts as a number only if all of it converts into
        // an int32_t. So "+5", "-" and words with stray bytes must be refused, while leading zeros
        // are fine.
        const bool valid = ec == std::errc() && ptr == w.data() + w.size();
        // As the record's ID, far from the end of the file, and as the last
        // number, right at its end.
        const std::pair<std::string, int32_t TCD::*> places[] = {
            {"2 0 0 0 0 " + w + " 1 2 3 Title \xA4 Original \xA4 ", &TCD::ID},
            {"2 0 0 0 0 1 2 3 " + w, &TCD::RentCount}};
        for (const auto& [file, field] : places) {
            // A word that is no number must be refused in both places.
            if (!valid) {
                EXPECT_THROW(ParseCatalogue(file, "n.fmd"), CatalogueError);
                continue;
            }
            const CatalogueImage img = ParseCatalogue(file, "n.fmd");
            EXPECT_EQ(img.Table.at(1)->*field, expected);
        }
    }
}
