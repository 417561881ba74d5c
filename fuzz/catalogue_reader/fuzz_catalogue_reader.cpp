// Any bytes as a catalogue file: the reader either refuses them with its
// error or gives a table whose every slot up to the spare holds a record,
// whose texts are what the word rule makes of the bytes, and writing that
// table and reading it again is stable.
#include "catalogue_file.h"
#include "errors.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The word rule, slowly: the file is words apart by blanks, one a number
// for each number of the head, then texts whose words gather into fields,
// a lone mark ending each, every word followed by one blank.
std::vector<std::string> FieldsByWords(std::string_view bytes, int rowCount)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    size_t pos = 0;
    auto nextWord = [&] {
        while (pos < bytes.size() && blank(bytes[pos]))
            ++pos;
        const size_t start = pos;
        while (pos < bytes.size() && !blank(bytes[pos]))
            ++pos;
        return bytes.substr(start, pos - start);
    };
    for (int i = 0; i < 5 + 4 * (rowCount - 1); ++i)
        nextWord();
    std::vector<std::string> fields(size_t(4 * (rowCount + 1)));
    size_t field = 0;
    for (std::string_view w = nextWord(); !w.empty(); w = nextWord()) {
        if (w == "\xA4") {
            if (++field >= fields.size())
                std::abort();  // the reader took more marks than its rows allow
            continue;
        }
        fields[field] += std::string(w) + " ";
    }
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace skelvora;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        CatalogueImage img = ParseCatalogue(bytes, "fuzz.fmd");
        const auto& h = img.Header;
        if (h.RowCount < 2 || h.RowCount > kMaxRowCount)
            std::abort();
        for (int k = 0; k <= h.RowCount; ++k)
            if (!img.Table.at(k))
                std::abort();
        const std::vector<std::string> expected = FieldsByWords(bytes, h.RowCount);
        for (int k = 0; k <= h.RowCount; ++k) {
            const TCD& r = *img.Table.at(k);
            const std::string* got[] = {&r.PrimaryName, &r.SecondaryName, &r.Occupier, &r.LastOccupier};
            for (size_t f = 0; f < 4; ++f)
                if (*got[f] != expected[size_t(4 * k) + f])
                    std::abort();
        }
        // Read texts hold no lone field mark, so from here a write and a read
        // give back the same bytes.
        std::string once = EncodeCatalogue(h, img.Table.at(0)->PrimaryName, img.Table.at(0)->SecondaryName, img.Table);
        CatalogueImage again = ParseCatalogue(once, "again.fmd");
        if (EncodeCatalogue(again.Header, again.Table.at(0)->PrimaryName, again.Table.at(0)->SecondaryName,
                            again.Table) != once)
            std::abort();
    } catch (const CatalogueError&) {
    }
    return 0;
}
