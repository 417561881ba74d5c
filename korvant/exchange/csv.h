#pragma once
// Comma-separated values as RFC 4180 has them, both ways.
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace skelvora {

// A file that is no CSV; the message names the line (counted from 1).
class CsvError : public std::runtime_error {
public:
    CsvError(int line, const std::string& what);
    int Line;
};

// One row as the reader gives it: its cells are views into the text, or
// into the row's own storage where a quoted cell had "" in it. Valid until
// the next row is read.
struct CsvRow {
    std::vector<std::string_view> Cells;
    int Line = 0;  // the line it starts on
    std::deque<std::string> Unquoted;
};

// Reads one row after another, without keeping them: a file is read in
// bounded memory, at most kMaxColumns cells a row (the rest are passed over
// and counted) and kMaxRows rows (then it stops, and says so).
// Fields may be quoted ("" for a quote) and then hold delimiters and line
// breaks; lines end with CR LF or LF; empty lines are skipped. delimiter 0:
// the one of ',' ';' and tab the first line holds most of, outside quotes.
// Binary data (NUL or other control bytes) and an unclosed quote are errors.
class CsvReader {
public:
    static constexpr int kMaxColumns = 1000;
    static constexpr int kMaxRows = 100000;

    explicit CsvReader(std::string_view text, char delimiter = 0);
    char delimiter() const { return delimiter_; }
    // The next row; false at the end of the text or after kMaxRows rows.
    bool next(CsvRow& row);
    // How far into the text the reader is, in bytes.
    size_t position() const { return i_; }
    // Rows left unread because there were more than kMaxRows.
    bool stoppedEarly() const { return stoppedEarly_; }
    // Rows that had more cells than kMaxColumns.
    int rowsCut() const { return rowsCut_; }

private:
    std::string_view text_;
    char delimiter_;
    size_t i_ = 0;
    int line_ = 1;
    int rows_ = 0;
    int rowsCut_ = 0;
    bool stoppedEarly_ = false;
};

struct CsvTable {
    char Delimiter = ',';
    std::vector<std::vector<std::string>> Rows;
    std::vector<int> Lines;  // the line each row starts on
};

// What one reading of a whole file finds, keeping only its first rows.
struct CsvSummary {
    char Delimiter = ',';
    int Rows = 0;
    int Columns = 0;  // of the widest row, at most kMaxColumns
    bool StoppedEarly = false;
    int RowsCut = 0;
    std::vector<std::vector<std::string>> First;
    std::vector<int> FirstLines;
};
// Reads text once. progress(done, total) is asked now and then whether to
// go on; false stops the reading, and nullopt is returned. A file that is
// no CSV throws CsvError.
std::optional<CsvSummary> SummariseCsv(std::string_view text, size_t keep,
                                       const std::function<bool(size_t, size_t)>& progress);

// A whole text read into a table (small files, tests).
CsvTable ParseCsv(std::string_view text, char delimiter = 0);

enum class TextEncoding { Utf8, CodePage };
// UTF-8 with or without its byte order mark (which is taken off), or else
// the user's code page.
TextEncoding DetectEncoding(std::string_view& text);

// One line of fields with its CR LF; a field is quoted when it must be.
std::string CsvLine(const std::vector<std::string>& fields, char delimiter = ',');

// A spreadsheet runs a cell that begins with = + - @, a tab or a carriage
// return as a formula; such a text is written with an apostrophe before it,
// which spreadsheets show as text. A text that begins with apostrophes
// before one of those gets one more, so that reading it back is exact.
std::string SpreadsheetText(std::string_view text);
// The text a cell written so stands for: the one apostrophe taken off.
std::string_view FromSpreadsheetText(std::string_view cell);

}  // namespace skelvora
