#include "web_page.h"

namespace skelvora {

namespace {

// The page's look: a grid of cards, light or dark as the reader's system is.
const char* const kStyle = R"(
:root { color-scheme: light dark; --bg: #fafafa; --card: #fff; --text: #1d1d1f; --dim: #5f6368;
        --line: #d8d8dc; --free: #1b7f3b; --lent: #8a5a00; --late: #b3261e; }
@media (prefers-color-scheme: dark) {
  :root { --bg: #1c1c1e; --card: #2c2c2e; --text: #f2f2f7; --dim: #aeaeb2; --line: #48484a;
          --free: #5fd38a; --lent: #f5c26b; --late: #ff8a80; } }
body { margin: 0; background: var(--bg); color: var(--text); font: 15px/1.4 system-ui, sans-serif; }
header { position: sticky; top: 0; background: var(--bg); padding: 16px 24px 8px; border-bottom: 1px solid var(--line); }
h1 { margin: 0 0 4px; font-size: 22px; }
.made, #count { margin: 0; color: var(--dim); font-size: 13px; }
#search { width: 100%; max-width: 420px; margin: 10px 0 6px; padding: 8px 10px; font: inherit;
          border: 1px solid var(--line); border-radius: 6px; background: var(--card); color: var(--text); }
ul { list-style: none; margin: 0; padding: 16px 24px; display: grid; gap: 12px;
     grid-template-columns: repeat(auto-fill, minmax(300px, 1fr)); }
li { display: flex; gap: 12px; padding: 10px; background: var(--card); border: 1px solid var(--line); border-radius: 8px; }
li[hidden] { display: none; }
.cover { flex: none; width: 64px; height: 64px; object-fit: contain; border-radius: 4px; }
.cover.none { background: var(--line); }
.name { display: block; font-weight: 600; }
.original, .type { display: block; color: var(--dim); font-size: 13px; }
.state { display: inline-block; margin-top: 4px; font-size: 13px; font-weight: 600; }
.available .state { color: var(--free); } .lent .state { color: var(--lent); } .overdue .state { color: var(--late); }
)";

// Searching: every word typed must be in the item's names, type (or
// borrower, when shown), in any case and with or without accents.
const char* const kScript = R"(
(function () {
  var box = document.getElementById('search');
  var count = document.getElementById('count');
  var items = Array.prototype.slice.call(document.querySelectorAll('#shelf > li'));
  function fold(s) { return s.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase(); }
  var keys = items.map(function (li) { return fold(li.getAttribute('data-search')); });
  function show() {
    var words = fold(box.value).split(/\s+/).filter(Boolean);
    var shown = 0;
    items.forEach(function (li, i) {
      var hit = words.every(function (w) { return keys[i].indexOf(w) >= 0; });
      li.hidden = !hit;
      if (hit) shown++;
    });
    count.textContent = words.length ? shown + ' of ' + items.length + ' items' : items.length + ' items';
  }
  box.addEventListener('input', show);
  show();
})();
)";

std::string StateText(const ShelfItem& item, bool showBorrowers)
{
    using State = ShelfItem::State;
    if (item.Now == State::Available)
        return "available";
    std::string text = item.Now == State::Overdue ? "overdue" : "lent";
    if (showBorrowers && !item.Borrower.empty())
        text += (item.Now == State::Overdue ? ": " : " to ") + item.Borrower;
    if (!item.DueBack.empty())
        text += ", due back " + item.DueBack;
    return text;
}

const char* StateClass(ShelfItem::State state)
{
    switch (state) {
    case ShelfItem::State::Available: return "available";
    case ShelfItem::State::Lent: return "lent";
    case ShelfItem::State::Overdue: return "overdue";
    }
    return "";
}

}  // namespace

std::string HtmlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string WebPageOf(const ShelfPage& page)
{
    const std::string title = HtmlText(page.Title);
    std::string out;
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    // Nothing from elsewhere: no script, style, picture or font but the page's own.
    out += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
           "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "<meta name=\"generator\" content=\"Korvant\">\n";
    out += "<title>" + title + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<header>\n";
    out += "<h1>" + title + "</h1>\n";
    out += "<p class=\"made\">" + std::to_string(page.Items.size()) + (page.Items.size() == 1 ? " item" : " items") +
           ", as of " + HtmlText(page.Made) + "</p>\n";
    out += "<input id=\"search\" type=\"search\" placeholder=\"Search by title or type\" "
           "aria-label=\"Search the items\" autocomplete=\"off\">\n";
    out += "<p id=\"count\" aria-live=\"polite\"></p>\n</header>\n<ul id=\"shelf\">\n";
    for (const ShelfItem& item : page.Items) {
        std::string search = item.Name + " " + item.Original + " " + item.Type;
        if (page.ShowBorrowers)
            search += " " + item.Borrower;
        out += "<li class=\"" + std::string(StateClass(item.Now)) + "\" data-search=\"" + HtmlText(search) + "\">";
        // Only a picture of our own making is put in: a data URL of an image.
        if (item.Cover.rfind("data:image/", 0) == 0)
            out += "<img class=\"cover\" alt=\"\" src=\"" + HtmlText(item.Cover) + "\">";
        else
            out += "<div class=\"cover none\" aria-hidden=\"true\"></div>";
        out += "<div><span class=\"name\">" + HtmlText(item.Name) + "</span>";
        if (!item.Original.empty())
            out += "<span class=\"original\">" + HtmlText(item.Original) + "</span>";
        out += "<span class=\"type\">" + HtmlText(item.Type) + "</span>";
        out += "<span class=\"state\">" + HtmlText(StateText(item, page.ShowBorrowers)) + "</span></div></li>\n";
    }
    out += "</ul>\n<script>" + std::string(kScript) + "</script>\n</body>\n</html>\n";
    return out;
}

}  // namespace skelvora
