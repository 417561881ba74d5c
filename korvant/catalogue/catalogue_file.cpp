#include "catalogue_file.h"
#include "errors.h"
#include "safe_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace skelvora {

namespace {

// The blanks that separate words: the C locale's white space.
constexpr auto kBlank = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : {' ', '\t', '\n', '\r', '\v', '\f'})
        t[c] = true;
    return t;
}();

bool IsBlank(char c)
{
    return kBlank[static_cast<unsigned char>(c)];
}

class WordReader {
public:
    explicit WordReader(std::string_view bytes) : s_(bytes) {}

    // Next maximal run of non-blank bytes; empty at the end of the file.
    std::string_view next()
    {
        while (pos_ < s_.size() && IsBlank(s_[pos_]))
            ++pos_;
        size_t start = pos_;
        while (pos_ < s_.size() && !IsBlank(s_[pos_]))
            ++pos_;
        return s_.substr(start, pos_ - start);
    }

private:
    std::string_view s_;
    size_t pos_ = 0;
};

constexpr uint64_t kPastRange = uint64_t(1) << 32;

// Reads the numbers at the head of a file, one word each, and finds where
// the text blocks begin.
class Parser {
public:
    Parser(std::string_view bytes, const std::string& name)
        : p_(bytes.data()), end_(bytes.data() + bytes.size()), name_(name)
    {
    }

    [[noreturn]] void fail(const std::string& what) const
    {
        throw CatalogueError("Cannot read the catalogue " + name_ + ": " + what);
    }

    // A whole number in the range of int32_t: an optional minus and decimal
    // digits, nothing else in the word; blanks before it are passed over. A
    // number missing at the end of the file reads as 0.
    int32_t number(const char* what)
    {
        while (p_ < end_ && IsBlank(*p_))
            ++p_;
        if (p_ == end_)
            return 0;
        const char* const word = p_;
        const bool negative = *p_ == '-';
        const char* q = p_ + negative;
        const char* const digits = q;
        // Held at 2^32, past the range, however many digits follow.
        uint64_t v = 0;
        for (unsigned d; q < end_ && (d = unsigned(static_cast<unsigned char>(*q)) - '0') <= 9; ++q)
            v = std::min(v * 10 + d, kPastRange);
        if (q == digits || (q < end_ && !IsBlank(*q)) || v > uint64_t(INT32_MAX) + negative)
            notANumber(word, what);
        p_ = q;
        return int32_t(negative ? -int64_t(v) : int64_t(v));
    }

    [[noreturn]] __attribute__((noinline, cold)) void notANumber(const char* word, const char* what)
    {
        p_ = word;
        while (p_ < end_ && !IsBlank(*p_))
            ++p_;
        throw CatalogueError(CatalogueError::Quote{"Cannot read the catalogue " + name_ + ": the " + what + " \"",
                                                   std::string(word, size_t(std::min<ptrdiff_t>(p_ - word, 40))),
                                                   "\" is not a whole number in range"});
    }

    // Where the numbers end: a blank, or the end of the file.
    const char* position() const { return p_; }

private:
    const char* p_;
    const char* end_;
    std::string name_;
};

// Whether the bytes hold words apart by one ' ' each: no other blank and no
// two in a row. The byte at end is a blank, so a word's run needs no bounds check.
bool SingleBlanks(const char* begin, const char* end)
{
    for (const char* q = begin;; ++q) {
        while (!IsBlank(*q))
            ++q;
        if (q == end)
            return true;
        if (*q != ' ' || IsBlank(q[1]))
            return false;
    }
}

// The words of [begin, end) into field, each followed by one blank.
void SetWords(std::string& field, const char* begin, const char* end)
{
    // As a save writes them: " word word " between two marks. The words
    // and the blank after them are taken in one piece.
    const size_t n = size_t(end - begin);
    if (n == 3 && begin[0] == ' ' && begin[1] == ' ' && begin[2] == ' ')
        return;  // an empty text, saved as one blank
    if (n >= 3 && begin[0] == ' ' && end[-1] == ' ' && !IsBlank(begin[1]) && !IsBlank(end[-2]) &&
        SingleBlanks(begin + 1, end - 1)) {
        field.assign(begin + 1, n - 1);
        return;
    }
    WordReader words(std::string_view(begin, n));
    for (std::string_view w = words.next(); !w.empty(); w = words.next()) {
        field.append(w);
        field.push_back(' ');
    }
}

// The next FieldMark from p that stands alone as a word, or nullptr. The
// byte before p is a blank or p is where the text blocks begin.
const char* NextMark(const char* p, const char* textBegin, const char* end)
{
    while (p < end) {
        const void* hit = std::memchr(p, static_cast<unsigned char>(kFieldMark), size_t(end - p));
        if (!hit)
            return nullptr;
        const char* m = static_cast<const char*>(hit);
        if ((m == textBegin || IsBlank(m[-1])) && (m + 1 == end || IsBlank(m[1])))
            return m;
        p = m + 1;
    }
    return nullptr;
}

char* PutNumber(char* out, int32_t v)
{
    out = std::to_chars(out, out + 12, v).ptr;
    *out++ = ' ';
    return out;
}

char* PutText(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    out += text.size();
    *out++ = ' ';
    *out++ = kFieldMark;
    *out++ = ' ';
    return out;
}

// The text blocks, in one pass: fields end at a lone FieldMark word, four
// fields a record, starting with the header; each field holds its words
// with one blank after each.
void ReadTexts(const Parser& p, CatalogueImage& img, const char* const textBegin, const char* const end)
{
    const CatalogueHeader& h = img.Header;
    const long maxMarks = 4L * h.RowCount;
    long marks = 0;
    int f = 0, r = 0;
    std::string TCD::*const fields[4] = {&TCD::PrimaryName, &TCD::SecondaryName, &TCD::Occupier, &TCD::LastOccupier};
    TCD* record = img.Table.at(0);
    for (const char* at = textBegin;;) {
        const char* mark = NextMark(at, textBegin, end);
        SetWords(record->*fields[f], at, mark ? mark : end);
        if (!mark) {
            img.Complete = marks == maxMarks;
            return;
        }
        if (++marks > maxMarks)
            p.fail("it holds more field marks than its " + std::to_string(h.RowCount) + " rows allow");
        if (++f == 4) {
            f = 0;
            record = img.Table.at(++r);
        }
        at = mark + 1;
    }
}

}  // namespace

CatalogueImage ParseCatalogue(std::string_view bytes, const std::string& fileName)
{
    Parser p(bytes, fileName);
    CatalogueImage img;
    CatalogueHeader& h = img.Header;
    h.RowCount = p.number("row count");
    if (h.RowCount < 2 || h.RowCount > kMaxRowCount)
        p.fail("its row count " + std::to_string(h.RowCount) + " is outside 2 to 2000");
    h.CreatedTime = p.number("creation time");
    h.LastID = p.number("last ID");
    h.GridColor = p.number("background colour");
    h.FontColor = p.number("text colour");

    img.Table.resetFirst(h.RowCount + 1);
    for (int k = 1; k < h.RowCount; ++k) {
        TCD& r = *img.Table.at(k);
        r.ID = p.number("record ID");
        r.MediaType = p.number("media type");
        r.RentTime = p.number("rent time");
        r.RentCount = p.number("rent count");
    }

    // The text blocks, in one pass.
    const char* const textBegin = p.position();
    const char* const end = bytes.data() + bytes.size();
    ReadTexts(p, img, textBegin, end);
    return img;
}

CatalogueImage ReadCatalogueFile(const std::string& path, FileIdentity* identity)
{
    return ParseCatalogue(ReadWholeFile(path, identity), path);
}

namespace {

// The file has no empty field: an empty text is stored as one blank.
std::string_view Stored(const std::string& text)
{
    return text.empty() ? std::string_view(" ") : std::string_view(text);
}

}  // namespace

std::string EncodeCatalogue(const CatalogueHeader& h, std::string_view primaryTitle, std::string_view secondaryTitle,
                            const RecordTable& table)
{
    // The size is known before a byte is written: one allocation, no checks.
    constexpr size_t kNumber = 12;  // "-2147483648 "
    size_t size = 5 * kNumber + primaryTitle.size() + secondaryTitle.size() + 8 + 13 + 4 * 3;
    static const TCD kEmpty;
    auto record = [&](int k) -> const TCD& {
        const TCD* r = table.at(k);
        return r ? *r : kEmpty;
    };
    for (int k = 1; k < h.RowCount; ++k) {
        const TCD& r = record(k);
        for (const std::string* text : {&r.PrimaryName, &r.SecondaryName, &r.Occupier, &r.LastOccupier})
            size += Stored(*text).size() + 3;
        size += 4 * kNumber;
    }
    std::string out(size, '\0');
    char* o = out.data();
    for (int32_t v : {h.RowCount, h.CreatedTime, h.LastID, h.GridColor, h.FontColor})
        o = PutNumber(o, v);
    for (int k = 1; k < h.RowCount; ++k) {
        const TCD& r = record(k);
        o = PutNumber(o, r.ID);
        o = PutNumber(o, r.MediaType);
        o = PutNumber(o, r.RentTime);
        o = PutNumber(o, r.RentCount);
    }
    o = PutText(o, primaryTitle);
    o = PutText(o, secondaryTitle);
    o = PutText(o, "RentTime");
    o = PutText(o, "Last_occupier");
    for (int k = 1; k < h.RowCount; ++k) {
        const TCD& r = record(k);
        o = PutText(o, Stored(r.PrimaryName));
        o = PutText(o, Stored(r.SecondaryName));
        o = PutText(o, Stored(r.Occupier));
        o = PutText(o, Stored(r.LastOccupier));
    }
    out.resize(size_t(o - out.data()));
    return out;
}

FileIdentity WriteCatalogueFile(const std::string& path, const CatalogueHeader& header, std::string_view primaryTitle,
                                std::string_view secondaryTitle, const RecordTable& table)
{
    return WriteFileAtomically(path, EncodeCatalogue(header, primaryTitle, secondaryTitle, table));
}

bool CanStoreText(std::string_view text)
{
    WordReader words(text);
    for (std::string_view w = words.next(); !w.empty(); w = words.next())
        if (w.size() == 1 && w[0] == kFieldMark)
            return false;
    return true;
}

std::string NormaliseText(std::string_view text)
{
    std::string out;
    WordReader words(text);
    for (std::string_view w = words.next(); !w.empty(); w = words.next()) {
        out.append(w);
        out.push_back(' ');
    }
    return out;
}

}  // namespace skelvora
