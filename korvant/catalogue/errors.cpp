#include "errors.h"

namespace skelvora {

std::string EscapeBytes(std::string_view bytes, bool asciiOnly)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c < 0x20 || c == 0x7F || (asciiOnly && c >= 0x80)) {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

CatalogueError::CatalogueError(Quote quote)
    : std::runtime_error(quote.Before + EscapeBytes(quote.Quoted, true) + quote.After), quote_(std::move(quote))
{
}

}  // namespace skelvora
