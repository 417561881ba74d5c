#include "catalogue_file.h"
#include "errors.h"
#include "safe_file.h"

#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#if defined(__SSE2__) && !defined(SKELVORA_PORTABLE_SCAN)
#define SKELVORA_SSE2_SCAN 1
#include <emmintrin.h>
#endif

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

// Eight bytes at a time: a mask with 0x80 in each byte of x that is zero.
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = kOnes * 0x80;
constexpr uint64_t kLows = kOnes * 0x7F;

inline uint64_t ZeroBytes(uint64_t x)
{
    return ~(((x & kLows) + kLows) | x | kLows);
}

inline uint64_t Load8(const char* p)
{
    uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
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
    // digits, nothing else in the word. A number missing at the end of the
    // file reads as 0.
    int32_t number(const char* what)
    {
        // Far from the end of the file (the usual case), a blank and a
        // number of up to eight digits are read as one eight-byte word.
        if (end_ - p_ > 16 && p_[0] == ' ') {
            // Most numbers of a record are one digit (type, count, no rent time).
            if (const unsigned d = unsigned(static_cast<unsigned char>(p_[1])) - '0'; d <= 9 && IsBlank(p_[2])) {
                p_ += 2;
                return int32_t(d);
            }
            const uint64_t x = Load8(p_ + 1);
            const uint64_t low = x & (kOnes * 0x0F);
            // Not a digit: another high half than 3, or a low half above 9.
            const uint64_t notDigit = (~ZeroBytes((x & (kOnes * 0xF0)) ^ (kOnes * 0x30)) & kHighs) |
                                      (((low + kOnes * 0x06) & (kOnes * 0x10)) << 3);
            const int length = notDigit ? __builtin_ctzll(notDigit) / 8 : 8;
            if (length > 0) {
                // The digits right-aligned, then pairs, fours and eights of them.
                uint64_t v = low << (8 * (8 - length));
                v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
                v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
                v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFull;
                // A moment (ten digits) has up to two more after the eight.
                const char* q = p_ + 1 + length;
                for (unsigned d;
                     length == 8 && q < p_ + 11 && (d = unsigned(static_cast<unsigned char>(*q)) - '0') <= 9; ++q)
                    v = v * 10 + d;
                if (IsBlank(*q) && v <= uint64_t(INT32_MAX)) {
                    p_ = q;
                    return int32_t(v);
                }
            }
        }
        return slowNumber(what);
    }

    // Any blanks before it, the end of the file near, or a word that is no
    // number (reported).
    int32_t slowNumber(const char* what)
    {
        while (p_ < end_ && IsBlank(*p_))
            ++p_;
        if (p_ == end_)
            return 0;
        const char* const word = p_;
        const bool negative = *p_ == '-';
        const char* q = p_ + negative;
        const char* const digits = q;
        uint64_t v = 0;
        for (unsigned d; q < end_ && (d = unsigned(static_cast<unsigned char>(*q)) - '0') <= 9; ++q)
            v = q - digits < 11 ? v * 10 + d : v;  // eleven digits are past the range already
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

std::string* Field(TCD& r, int f)
{
    switch (f) {
    case 0: return &r.PrimaryName;
    case 1: return &r.SecondaryName;
    case 2: return &r.Occupier;
    default: return &r.LastOccupier;
    }
}

// Whether the bytes hold words apart by one ' ' each: no other blank and no
// two in a row; the first and last byte are no blanks. Eight bytes are
// looked at together, the blocks overlapping by one so that a pair across
// two is seen too; a block with a byte below ' ' (a blank, or a rare control
// byte in a word) is looked at byte by byte. Up to eight bytes may be read
// past end, never past limit.
bool SingleBlanks(const char* begin, const char* end, const char* limit)
{
    auto bytewise = [](const char* q, const char* stop) {
        for (; q < stop; ++q)
            if (IsBlank(*q) && (*q != ' ' || IsBlank(q[1])))
                return false;
        return true;
    };
    // What in eight bytes from p (only those before stop count) may be amiss.
    auto suspect = [](const char* p, ptrdiff_t count) {
        const uint64_t x = Load8(p);
        const uint64_t below = (x - kOnes * 0x20) & ~x & kHighs;
        const uint64_t spaces = ZeroBytes(x ^ (kOnes * ' '));
        const uint64_t odd = below | (spaces & (spaces << 8));
        return count >= 8 ? odd : odd & (~0ull >> (64 - 8 * count));
    };
    const ptrdiff_t n = end - begin;
    if (n < 8)
        return limit - begin < 8 ? bytewise(begin, end) : !suspect(begin, n) || bytewise(begin, end);
    for (const char* p = begin; end - p > 8; p += 7)
        if (suspect(p, 8) && !bytewise(p, p + 7))
            return false;
    return !suspect(end - 8, 8) || bytewise(end - 8, end);
}

// The words of [begin, end) into field, each followed by one blank; the
// bytes up to limit may be read.
void SetWords(std::string& field, const char* begin, const char* end, const char* limit)
{
    // As a save writes them: " word word " between two marks. The words
    // and the blank after them are taken in one piece.
    const size_t n = size_t(end - begin);
    if (n == 3 && begin[0] == ' ' && begin[1] == ' ' && begin[2] == ' ')
        return;  // an empty text, saved as one blank
    if (n >= 3 && begin[0] == ' ' && end[-1] == ' ' && !IsBlank(begin[1]) && !IsBlank(end[-2]) &&
        SingleBlanks(begin + 1, end - 1, limit)) {
        field.assign(begin + 1, n - 1);
        return;
    }
    WordReader words(std::string_view(begin, n));
    for (std::string_view w = words.next(); !w.empty(); w = words.next()) {
        field.append(w);
        field.push_back(' ');
    }
}

// A text as a save writes it, starting at p just after a mark: " word word "
// and a lone FieldMark, the words apart by one ' ', no other blank or
// control byte, no mark byte in a word. Returns that mark, or nullptr for
// anything else (which the careful path reads). A block of bytes is looked
// at together; only bytes before end are read.
#if defined(SKELVORA_SSE2_SCAN)
constexpr int kBlock = 16;

struct BlockMasks {
    uint32_t spaces, marks, controls;  // a bit a byte
};

__attribute__((always_inline)) inline BlockMasks Classify(const char* q)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    return {uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')))),
            uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(kFieldMark)))),
            // below ' ': the byte is its own minimum with 0x1F
            uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x1F)), x)))};
}
#else
constexpr int kBlock = 8;

struct BlockMasks {
    uint32_t spaces, marks, controls;
};

// The high bit of each byte of a SWAR mask, gathered into one bit a byte.
inline uint32_t Gather(uint64_t highs)
{
    return uint32_t(((highs >> 7) * 0x0102040810204080ull) >> 56);
}

inline BlockMasks Classify(const char* q)
{
    const uint64_t x = Load8(q);
    // Any byte below ' ' sets a bit at or below the first of them; the
    // bits above the first may be false, which only sends a text the
    // careful way.
    return {Gather(ZeroBytes(x ^ (kOnes * ' '))), Gather(ZeroBytes(x ^ (kOnes * uint8_t(kFieldMark)))),
            Gather((x - kOnes * 0x20) & ~x & kHighs)};
}
#endif

__attribute__((always_inline)) inline const char* PlainTextEnd(const char* p, const char* end)
{
    if (end - p < kBlock + 2 || p[0] != ' ' || static_cast<unsigned char>(p[1]) <= ' ' || p[1] == kFieldMark)
        return nullptr;
    uint32_t spaceBefore = 0;  // 1 when the byte before the block is a ' '
    for (const char* q = p + 1; end - q > kBlock; q += kBlock) {
        const BlockMasks m = Classify(q);
        const uint32_t doubled = m.spaces & ((m.spaces << 1) | spaceBefore);
        if (m.marks) {
            const int at = __builtin_ctz(m.marks);
            const uint32_t before = (1u << at) - 1;
            const bool blankBefore = at == 0 ? spaceBefore != 0 : ((m.spaces >> (at - 1)) & 1) != 0;
            if ((m.controls | doubled) & before || !blankBefore || !IsBlank(q[at + 1]))
                return nullptr;
            return q + at;
        }
        if (m.controls | doubled)
            return nullptr;
        spaceBefore = m.spaces >> (kBlock - 1);
    }
    return nullptr;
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
__attribute__((always_inline)) inline void ReadTexts(const Parser& p, CatalogueImage& img, const char* const textBegin,
                                                     const char* const end)
{
    const CatalogueHeader& h = img.Header;
    const long maxMarks = 4L * h.RowCount;
    long marks = 0;
    int f = 0, r = 0;
    std::string TCD::*const fields[4] = {&TCD::PrimaryName, &TCD::SecondaryName, &TCD::Occupier, &TCD::LastOccupier};
    TCD* record = img.Table.at(0);
    auto nextField = [&] {
        if (++marks > maxMarks)
            p.fail("it holds more field marks than its " + std::to_string(h.RowCount) + " rows allow");
        if (++f == 4) {
            f = 0;
            record = img.Table.at(++r);
        }
    };
    // As a save writes an empty text: three blanks and the mark.
    const uint64_t emptyText = Load8("   \xA4 \0\0\0") & 0xFFFFFFFFFFull;
    for (const char* at = textBegin;;) {
        if (const char* mark = PlainTextEnd(at, end)) {
            // The field is a new, empty text: made in place, it is one
            // allocation and one copy, without an assignment's checks.
            std::string& field = record->*fields[f];
            std::destroy_at(&field);
            try {
                std::construct_at(&field, at + 1, size_t(mark - at - 1));
            } catch (...) {
                std::construct_at(&field);
                throw;
            }
            nextField();
            at = mark + 1;
            continue;
        }
        if (end - at >= 8 && (Load8(at) & 0xFFFFFFFFFFull) == emptyText) {
            nextField();
            at += 4;
            continue;
        }
        const char* mark = NextMark(at, textBegin, end);
        SetWords(record->*fields[f], at, mark ? mark : end, end);
        if (!mark) {
            img.Complete = marks == maxMarks;
            break;
        }
        nextField();
        at = mark + 1;
    }
}

#if defined(SKELVORA_SSE2_SCAN) && defined(__GNUC__)
// The same, built twice: where the processor has AVX, with AVX's encoding of
// the same instructions. Mixed with the AVX code of the C library and of Qt,
// the older SSE encoding waits on every instruction: twice the time for the
// same work.
__attribute__((target("avx"), noinline)) void ReadTextsAvx(const Parser& p, CatalogueImage& img, const char* textBegin,
                                                           const char* end)
{
    ReadTexts(p, img, textBegin, end);
}

__attribute__((noinline)) void ReadTextsSse(const Parser& p, CatalogueImage& img, const char* textBegin,
                                            const char* end)
{
    ReadTexts(p, img, textBegin, end);
}
#endif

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
#if defined(SKELVORA_SSE2_SCAN) && defined(__GNUC__)
    static const bool avx = __builtin_cpu_supports("avx");
    (avx ? ReadTextsAvx : ReadTextsSse)(p, img, textBegin, end);
#else
    ReadTexts(p, img, textBegin, end);
#endif
    return img;
}

CatalogueImage ReadCatalogueFile(const std::string& path, FileIdentity* identity)
{
    return ParseCatalogue(ReadWholeFile(path, identity), path);
}

std::string EncodeCatalogue(const CatalogueHeader& h, std::string_view primaryTitle, std::string_view secondaryTitle,
                            RecordTable& table)
{
    // The size is known before a byte is written: one allocation, no checks.
    constexpr size_t kNumber = 12;  // "-2147483648 "
    size_t size = 5 * kNumber + primaryTitle.size() + secondaryTitle.size() + 8 + 13 + 4 * 3;
    for (int k = 1; k < h.RowCount; ++k) {
        TCD& r = table.ensure(k);
        for (int f = 0; f < 4; ++f) {
            std::string& text = *Field(r, f);
            if (text.empty())
                text.push_back(' ');
            size += text.size() + 3;
        }
        size += 4 * kNumber;
    }
    std::string out(size, '\0');
    char* o = out.data();
    for (int32_t v : {h.RowCount, h.CreatedTime, h.LastID, h.GridColor, h.FontColor})
        o = PutNumber(o, v);
    for (int k = 1; k < h.RowCount; ++k) {
        const TCD& r = *table.at(k);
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
        const TCD& r = *table.at(k);
        o = PutText(o, r.PrimaryName);
        o = PutText(o, r.SecondaryName);
        o = PutText(o, r.Occupier);
        o = PutText(o, r.LastOccupier);
    }
    out.resize(size_t(o - out.data()));
    return out;
}

FileIdentity WriteCatalogueFile(const std::string& path, const CatalogueHeader& header, std::string_view primaryTitle,
                                std::string_view secondaryTitle, RecordTable& table)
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
