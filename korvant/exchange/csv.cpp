#include "csv.h"

#include <array>

namespace skelvora {

CsvError::CsvError(int line, const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ": " + what), Line(line)
{
}

namespace {

char GuessDelimiter(std::string_view text)
{
    std::array<int, 3> counts{};
    const char candidates[3] = {',', ';', '\t'};
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted)
            for (int i = 0; i < 3; ++i)
                counts[size_t(i)] += c == candidates[i];
    }
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (counts[size_t(i)] > counts[size_t(best)])
            best = i;
    return candidates[best];
}

bool IsBinary(unsigned char c)
{
    return (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F;
}

bool ValidUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = (unsigned char)s[i];
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size() || (len == 2 && c < 0xC2))
            return false;
        for (size_t k = 1; k < len; ++k)
            if (((unsigned char)s[i + k] >> 6) != 2)
                return false;
        i += len;
    }
    return true;
}

}  // namespace

TextEncoding DetectEncoding(std::string_view& text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
        return TextEncoding::Utf8;
    }
    return ValidUtf8(text) ? TextEncoding::Utf8 : TextEncoding::CodePage;
}

CsvTable ParseCsv(std::string_view text, char delimiter)
{
    CsvTable table;
    table.Delimiter = delimiter ? delimiter : GuessDelimiter(text);
    const char d = table.Delimiter;
    int line = 1;
    size_t i = 0;
    std::vector<std::string> row;
    std::string field;
    int rowLine = 1;
    bool rowHasContent = false;
    bool atFieldStart = true;
    auto endRow = [&] {
        row.push_back(std::move(field));
        field.clear();
        // An empty line is no row.
        if (rowHasContent || row.size() > 1) {
            table.Rows.push_back(std::move(row));
            table.Lines.push_back(rowLine);
        }
        row.clear();
        rowHasContent = false;
        atFieldStart = true;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (IsBinary((unsigned char)c))
            throw CsvError(line, "it holds binary data, not text");
        if (c == '"' && atFieldStart) {
            // A quoted field: to the closing quote, "" being one quote.
            const int opened = line;
            ++i;
            for (;;) {
                if (i >= text.size())
                    throw CsvError(opened, "a quoted field is not closed");
                const char q = text[i];
                if (IsBinary((unsigned char)q))
                    throw CsvError(line, "it holds binary data, not text");
                if (q == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                line += q == '\n';
                field += q;
                ++i;
            }
            rowHasContent = true;
            atFieldStart = false;
            if (i < text.size() && text[i] != d && text[i] != '\r' && text[i] != '\n')
                throw CsvError(line, "text follows a quoted field");
            continue;
        }
        if (c == d) {
            row.push_back(std::move(field));
            field.clear();
            atFieldStart = true;
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            endRow();
            i += c == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
            ++line;
            rowLine = line;
            continue;
        }
        field += c;
        rowHasContent = true;
        atFieldStart = false;
        ++i;
    }
    if (!field.empty() || !row.empty() || rowHasContent)
        endRow();
    return table;
}

std::string CsvLine(const std::vector<std::string>& fields, char delimiter)
{
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += delimiter;
        const std::string& f = fields[i];
        const bool quote = f.find_first_of(std::string("\"\r\n") + delimiter) != std::string::npos ||
                           (!f.empty() && (f.front() == ' ' || f.back() == ' '));
        if (!quote) {
            out += f;
            continue;
        }
        out += '"';
        for (char c : f) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    return out + "\r\n";
}

}  // namespace skelvora
