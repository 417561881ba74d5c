#include "page_layout.h"
#include "print_canvas.h"

#include <algorithm>

namespace skelvora {

const char* const kCreditLines[3] = {
    "Skelvora media catalogue - the Skelvora team",
    "dev@skelvora.eu",
    "Tel. 555 0147",
};

PrintedList LentListLayout()
{
    PrintedList l;
    l.kind = QStringLiteral("Loan film list");
    l.titles = {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Occupier"), QStringLiteral("Rent time")};
    l.titleX = {180, 450, 2250, 3600};
    l.rowX = {150, 400, 2150, 3400};
    return l;
}

PrintedList CatalogueListLayout()
{
    PrintedList l;
    l.kind = QStringLiteral("Skelvora list");
    l.titleX = {180, 450, 2250};
    l.rowX = {150, 400, 2150};
    return l;
}

namespace {
// Every text keeps to the space from its x to the next column's (or the
// right margin), less a small gap.
constexpr int kGap = 40;
constexpr int kMargin = 100;
// The layout's lines are 80 units apart (the header at 100 above its rule
// at 180, the footer's three lines): a line of text must be lower than that.
constexpr int kLineHeight = 76;
}  // namespace

void PrintPageFooter(PrintCanvas& c)
{
    const int w = c.pageWidth(), h = c.pageHeight();
    c.textOut(w - 2052, h - 400, c.elided(QString::fromLatin1(kCreditLines[0]), 2052 - kMargin));
    c.textOut(w - 682, h - 320, c.elided(QString::fromLatin1(kCreditLines[1]), 682 - kMargin));
    c.textOut(w - 637, h - 240, c.elided(QString::fromLatin1(kCreditLines[2]), 637 - kMargin));
    c.textOut(w / 2 - 200, h - 320, "Page " + QString::number(c.pageNumber()));
}

void PrintList(PrintCanvas& c, const PrintedList& l)
{
    c.setTitle(l.jobTitle);
    c.beginDoc();
    const int w = c.pageWidth();
    // One font for the whole list: lines lower than the layout's gaps, and the
    // widest rent time between its column and the right margin.
    const int lastX = l.rowX.empty() ? 0 : l.rowX.back();
    c.fitFont(kLineHeight, l.widestRentTime, w - kMargin - lastX);
    auto within = [&](const std::vector<int>& xs, size_t i) {
        return (i + 1 < xs.size() ? xs[i + 1] - kGap : w - kMargin) - xs[i];
    };
    // The long date would run off a narrow page at 3800: there it moves left
    // just enough to end inside the right margin.
    const int dateX = std::max(1800 + kGap, std::min(3800, w - kMargin - c.textWidth(l.printedAt)));
    c.textOut(150, 100, c.elided(l.name, 1800 - kGap - 150));
    c.textOut(1800, 100, c.elided(l.kind, dateX - kGap - 1800));
    c.textOut(dateX, 100, c.elided(l.printedAt, w - kMargin - dateX));
    c.setPenWidth(3);
    c.hLine(100, w - 100, 180);
    c.hLine(100, w - 100, 188);
    for (qsizetype i = 0; i < l.titles.size() && i < qsizetype(l.titleX.size()); ++i)
        c.textOut(l.titleX[size_t(i)], 300, c.elided(l.titles[i], within(l.titleX, size_t(i))));
    c.setPenWidth(2);
    c.hLine(100, w - 100, 380);

    int y = 450;
    for (const QStringList& row : l.rows) {
        for (qsizetype i = 0; i < row.size() && i < qsizetype(l.rowX.size()); ++i)
            c.textOut(l.rowX[size_t(i)], y, c.elided(row[i], within(l.rowX, size_t(i))));
        y += 150;
        if (y > 6150) {
            y = 100;
            PrintPageFooter(c);
            c.newPage();
        }
    }
    PrintPageFooter(c);
    c.endDoc();
}

}  // namespace skelvora
