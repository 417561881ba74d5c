// CSV as RFC 4180 has it, without any window.
#include "csv.h"

#include <gtest/gtest.h>

using namespace skelvora;

namespace {
using Rows = std::vector<std::vector<std::string>>;
}

// No delimiter is passed here, so ParseCsv must guess it, and each case checks that guess. The
// "empty fields and lines" case shows a blank line giving no row, while a line holding only ""
// gives one row with one empty field.
TEST(Csv, ReadsWhatSpreadsheetsWrite)
{
    struct Case {
        const char* what;
        std::string text;
        char delimiter;
        Rows rows;
    } cases[] = {
        {"plain, CR LF", "ID,Title\r\n1,Alien\r\n", ',', {{"ID", "Title"}, {"1", "Alien"}}},
        {"LF only, no last line end", "a,b\n1,2", ',', {{"a", "b"}, {"1", "2"}}},
        {"semicolons guessed", "Title;Medium\r\nAlien;DVD\r\n", ';', {{"Title", "Medium"}, {"Alien", "DVD"}}},
        {"tabs guessed", "Title\tMedium\nAlien\tVHS\n", '\t', {{"Title", "Medium"}, {"Alien", "VHS"}}},
        {"quoted delimiter, quote and line break",
         "\"a, b\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\n",
         ',',
         {{"a, b", "say \"hi\"", "two\r\nlines"}}},
        {"empty fields and lines", "a,,c\r\n\r\n,\r\n\"\"\r\n", ',', {{"a", "", "c"}, {"", ""}, {""}}},
        {"a quote inside an unquoted field is text", "12\" single,LP\n", ',', {{"12\" single", "LP"}}},
        {"the first line's most frequent delimiter wins", "x;y;z,w\n", ';', {{"x", "y", "z,w"}}},
    };
    for (const auto& c : cases) {
        const CsvTable t = ParseCsv(c.text);
        EXPECT_EQ(t.Delimiter, c.delimiter) << c.what;
        EXPECT_EQ(t.Rows, c.rows) << c.what;
    }
    // Lines are counted in the file, quoted line breaks included.
    const CsvTable t = ParseCsv("a\n\"b\nc\"\nd\n");
    EXPECT_EQ(t.Lines, (std::vector<int>{1, 2, 4}));
}

// Each damaged text must throw a CsvError whose Line names the faulty line and whose what() reads
// "line N: reason". The third text is built with an explicit length of 9 so its NUL byte is kept;
// the char-pointer constructor alone would stop there.
TEST(Csv, DamagedFilesNameTheirLine)
{
    struct Case {
        std::string text;
        int line;
        const char* what;
    } cases[] = {
        {"a,b\n\"open,c\n1,2\n", 2, "a quoted field is not closed"},
        {"a\nb\n\"x\"y,z\n", 3, "text follows a quoted field"},
        {std::string("a,b\nc,d\x00\n", 9), 2, "it holds binary data, not text"},
        {"a\n\"b\x01\"\n", 2, "it holds binary data, not text"},
    };
    // Reaching ADD_FAILURE means the text parsed without throwing, which counts as a failure of
    // its own.
    for (const auto& c : cases) {
        try {
            ParseCsv(c.text);
            ADD_FAILURE() << c.what;
        } catch (const CsvError& e) {
            EXPECT_EQ(e.Line, c.line) << c.what;
            EXPECT_EQ(std::string(e.what()), "line " + std::to_string(c.line) + ": " + c.what);
        }
    }
}

TEST(Csv, WritesFieldsQuotedOnlyWhenTheyMustBe)
{
    // Plain and empty fields are written bare and each line ends with CR LF. The next call shows a
    // delimiter, a quote, a line break and a leading space each forcing quotes, with inner quotes
    // doubled.
    EXPECT_EQ(CsvLine({"1", "Alien", ""}), "1,Alien,\r\n");
    EXPECT_EQ(CsvLine({"a,b", "say \"hi\"", "two\nlines", " padded"}),
              "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\" padded\"\r\n");
    // What is written reads back the same.
    const std::vector<std::string> fields = {"x;y", "\"", "", "\r\n", "plain"};
    // The comma is passed rather than guessed, so the ';' inside "x;y" cannot be taken as the
    // delimiter.
    EXPECT_EQ(ParseCsv(CsvLine(fields), ',').Rows, Rows{fields});
}

TEST(Csv, TellsUtf8FromTheCodePage)
{
    // DetectEncoding can change the view it is given: with a leading byte-order mark it answers
    // UTF-8 and moves the view past the mark.
    std::string_view bom = "\xEF\xBB\xBFTitle\n";
    EXPECT_EQ(DetectEncoding(bom), TextEncoding::Utf8);
    EXPECT_EQ(bom, "Title\n");  // the mark is taken off
    std::string_view utf8 = "P\xC5\x99\xC3\xAD"
                            "b\xC4\x9Bh";
    EXPECT_EQ(DetectEncoding(utf8), TextEncoding::Utf8);
    std::string_view cp = "P\xF8\xED"
                          "b\xEC"
                          "h";  // windows-1250
    EXPECT_EQ(DetectEncoding(cp), TextEncoding::CodePage);
    std::string_view ascii = "Alien";
    EXPECT_EQ(DetectEncoding(ascii), TextEncoding::Utf8);
}

// The first row has 5001 fields and is cut to kMaxColumns, which rowsCut counts as 1. Reading
// stops after kMaxRows rows, stoppedEarly is set, and the failing next() leaves the row empty.
TEST(Csv, AHostileFileIsReadInBoundedRowsAndColumns)
{
    // A line of commas far wider than any catalogue, then more rows than are read.
    std::string text = std::string(5000, ',') + "\n";
    for (int i = 0; i < CsvReader::kMaxRows + 10; ++i)
        text += "x\n";
    CsvReader reader(text);
    CsvRow row;
    ASSERT_TRUE(reader.next(row));
    EXPECT_EQ(row.Cells.size(), size_t(CsvReader::kMaxColumns));
    EXPECT_EQ(reader.rowsCut(), 1);
    int rows = 1;
    while (reader.next(row))
        ++rows;
    EXPECT_EQ(rows, CsvReader::kMaxRows);
    EXPECT_TRUE(reader.stoppedEarly());
    EXPECT_EQ(row.Cells.size(), 0u);

    // A short text read to its end leaves both counters clear.
    CsvReader small("a,b\n1,2\n");
    while (small.next(row)) {
    }
    EXPECT_FALSE(small.stoppedEarly());
    EXPECT_EQ(small.rowsCut(), 0);
}

// An apostrophe goes before text starting with =, +, -, @, tab or CR. A text already starting with
// an apostrophe gets a second one only when the rest would need one: "'=already quoted" does,
// "'Allo 'Allo!" and "'" do not. FromSpreadsheetText undoes exactly this.
TEST(Csv, CellsASpreadsheetWouldRunAreWrittenAsTextAndReadBackExactly)
{
    struct Case {
        const char* text;
        const char* written;
    } cases[] = {
        {"=1+1", "'=1+1"},
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"+420 123", "'+420 123"},
        {"-5 dB", "'-5 dB"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTab", "'\tTab"},
        {"\rCR", "'\rCR"},
        {"'=already quoted", "''=already quoted"},
        {"Alien", "Alien"},
        {"'Allo 'Allo!", "'Allo 'Allo!"},
        {"", ""},
        {"'", "'"},
        {"a=b", "a=b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpreadsheetText(c.text), c.written) << c.text;
        EXPECT_EQ(FromSpreadsheetText(SpreadsheetText(c.text)), c.text) << c.text;
        // Through a CSV line and back.
        const CsvTable t = ParseCsv(CsvLine({SpreadsheetText(c.text), "x"}), ',');
        ASSERT_EQ(t.Rows.size(), 1u) << c.text;
        EXPECT_EQ(FromSpreadsheetText(t.Rows[0][0]), c.text) << c.text;
    }
}
