#include "csv.h"

#include <algorithm>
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

CsvReader::CsvReader(std::string_view text, char delimiter)
    : text_(text), delimiter_(delimiter ? delimiter : GuessDelimiter(text))
{
}

bool CsvReader::next(CsvRow& row)
{
    const char d = delimiter_;
    for (;;) {
        row.Cells.clear();
        row.Unquoted.clear();
        if (i_ >= text_.size())
            return false;
        if (rows_ >= kMaxRows) {
            stoppedEarly_ = true;
            return false;
        }
        row.Line = line_;
        bool content = false;
        bool cut = false;
        // Cells past the limit are read over, not kept.
        auto keep = [&](std::string_view cell) {
            if (int(row.Cells.size()) < kMaxColumns)
                row.Cells.push_back(cell);
            else
                cut = true;
        };
        bool rowEnded = false;
        while (!rowEnded) {
            // One cell, from i_ to its delimiter or line end.
            if (i_ < text_.size() && text_[i_] == '"') {
                const int opened = line_;
                const size_t begin = ++i_;
                bool doubled = false;
                for (;; ++i_) {
                    if (i_ >= text_.size())
                        throw CsvError(opened, "a quoted field is not closed");
                    const char q = text_[i_];
                    if (IsBinary((unsigned char)q))
                        throw CsvError(line_, "it holds binary data, not text");
                    if (q == '\n')
                        ++line_;
                    if (q != '"')
                        continue;
                    if (i_ + 1 < text_.size() && text_[i_ + 1] == '"') {
                        doubled = true;
                        ++i_;
                        continue;
                    }
                    break;
                }
                std::string_view cell = text_.substr(begin, i_ - begin);
                ++i_;
                if (doubled && int(row.Cells.size()) < kMaxColumns) {
                    std::string& own = row.Unquoted.emplace_back();
                    own.reserve(cell.size());
                    for (size_t k = 0; k < cell.size(); ++k) {
                        own += cell[k];
                        k += cell[k] == '"';
                    }
                    cell = own;
                }
                keep(cell);
                content = true;
                if (i_ < text_.size() && text_[i_] != d && text_[i_] != '\r' && text_[i_] != '\n')
                    throw CsvError(line_, "text follows a quoted field");
            } else {
                const size_t begin = i_;
                while (i_ < text_.size() && text_[i_] != d && text_[i_] != '\r' && text_[i_] != '\n') {
                    if (IsBinary((unsigned char)text_[i_]))
                        throw CsvError(line_, "it holds binary data, not text");
                    ++i_;
                }
                content = content || i_ > begin;
                keep(text_.substr(begin, i_ - begin));
            }
            if (i_ < text_.size() && text_[i_] == d) {
                ++i_;
                continue;
            }
            // The end of the line, or of the text.
            if (i_ < text_.size())
                i_ += text_[i_] == '\r' && i_ + 1 < text_.size() && text_[i_ + 1] == '\n' ? 2 : 1;
            ++line_;
            rowEnded = true;
        }
        // An empty line is no row.
        if (content || row.Cells.size() > 1) {
            ++rows_;
            rowsCut_ += cut;
            return true;
        }
    }
}

std::optional<CsvSummary> SummariseCsv(std::string_view text, size_t keep,
                                       const std::function<bool(size_t, size_t)>& progress)
{
    CsvReader reader(text);
    CsvSummary out;
    out.Delimiter = reader.delimiter();
    CsvRow row;
    while (reader.next(row)) {
        ++out.Rows;
        out.Columns = std::max(out.Columns, int(row.Cells.size()));
        if (out.First.size() < keep) {
            out.First.emplace_back(row.Cells.begin(), row.Cells.end());
            out.FirstLines.push_back(row.Line);
        }
        if (out.Rows % 4096 == 0 && !progress(reader.position(), text.size()))
            return std::nullopt;
    }
    out.StoppedEarly = reader.stoppedEarly();
    out.RowsCut = reader.rowsCut();
    return out;
}

CsvTable ParseCsv(std::string_view text, char delimiter)
{
    CsvReader reader(text, delimiter);
    CsvTable table;
    table.Delimiter = reader.delimiter();
    CsvRow row;
    while (reader.next(row)) {
        table.Rows.emplace_back(row.Cells.begin(), row.Cells.end());
        table.Lines.push_back(row.Line);
    }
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

namespace skelvora {

namespace {

bool StartsAFormula(char c)
{
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// Apostrophes, then a sign that starts a formula.
bool GuardedShape(std::string_view text)
{
    const size_t quotes = text.find_first_not_of('\'');
    return quotes != std::string_view::npos && StartsAFormula(text[quotes]);
}

}  // namespace

std::string SpreadsheetText(std::string_view text)
{
    if (GuardedShape(text))
        return "'" + std::string(text);
    return std::string(text);
}

std::string_view FromSpreadsheetText(std::string_view cell)
{
    if (cell.size() > 1 && cell[0] == '\'' && GuardedShape(cell.substr(1)))
        cell.remove_prefix(1);
    return cell;
}

}  // namespace skelvora
