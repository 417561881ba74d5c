#pragma once
// The shelf as one web page to send to friends: every item with its names,
// type, cover and whether it is there, and a search box. The page is whole
// in itself: its pictures are inside it, and it loads nothing from anywhere
// (its own rules forbid it to). Qt-free; the texts come in as UTF-8.
#include <string>
#include <vector>

namespace skelvora {

struct ShelfItem {
    enum class State { Available, Lent, Overdue };
    std::string Name, Original, Type;
    State Now = State::Available;
    std::string Borrower;  // shown only when the page shows borrowers
    std::string DueBack;   // "20. December 2026", or "" for none
    std::string Cover;     // a "data:image/..." URL, or "" for none
};

struct ShelfPage {
    std::string Title;
    std::string Made;  // the day the page was made, as text
    bool ShowBorrowers = false;
    std::vector<ShelfItem> Items;
};

std::string WebPageOf(const ShelfPage& page);

// Text made safe inside an HTML element or a quoted attribute.
std::string HtmlText(const std::string& text);

}  // namespace skelvora
