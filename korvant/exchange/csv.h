#pragma once
// Comma-separated values as RFC 4180 has them, both ways.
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

struct CsvTable {
    char Delimiter = ',';
    std::vector<std::vector<std::string>> Rows;
    std::vector<int> Lines;  // the line each row starts on
};

// Fields may be quoted ("" for a quote) and then hold delimiters and line
// breaks; lines end with CR LF or LF; empty lines are skipped. delimiter 0:
// the one of ',' ';' and tab the first line holds most of, outside quotes.
// Binary data (NUL or other control bytes) and an unclosed quote are errors.
CsvTable ParseCsv(std::string_view text, char delimiter = 0);

enum class TextEncoding { Utf8, CodePage };
// UTF-8 with or without its byte order mark (which is taken off), or else
// the user's code page.
TextEncoding DetectEncoding(std::string_view& text);

// One line of fields with its CR LF; a field is quoted when it must be.
std::string CsvLine(const std::vector<std::string>& fields, char delimiter = ',');

}  // namespace skelvora
