#include "page_layout.h"
#include "print_canvas.h"

#include <algorithm>

namespace skelvora {

const char* const kCreditLines[3] = {
    "Skelvora media catalogue - the Skelvora team",
    "dev@skelvora.eu",
    "Tel. 555 0147",
};

PrintedList LentListLayout(bool withDueDates)
{
    PrintedList l;
    l.kind = QStringLiteral("Loan film list");
    l.titles = {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Occupier"), QStringLiteral("Rent time")};
    l.titleX = {180, 450, 2250, 3600};
    l.rowX = {150, 400, 2150, 3400};
    if (withDueDates) {
        // The names give up room to the due date.
        l.titles << QStringLiteral("Due back");
        l.titleX = {180, 450, 1600, 2400, 3550};
        l.rowX = {150, 400, 1550, 2350, 3500};
    }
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
    auto within = [&](const std::vector<int>& xs, size_t i) {
        return (i + 1 < xs.size() ? xs[i + 1] - kGap : w - kMargin) - xs[i];
    };
    // One font for the whole list: lines lower than the layout's gaps, and the
    // widest rent time (and due date) in its column.
    const size_t rentColumn = 3, dueColumn = 4;
    c.fitFont(kLineHeight, l.widestRentTime, l.rowX.size() > rentColumn ? within(l.rowX, rentColumn) : w);
    if (l.rowX.size() > dueColumn)
        c.fitFont(kLineHeight, l.widestDueBack, within(l.rowX, dueColumn));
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

void PrintLoanSlips(PrintCanvas& c, const QString& jobTitle, const std::vector<LoanSlip>& slips)
{
    c.setTitle(jobTitle);
    c.beginDoc();
    const int w = c.pageWidth();
    const QString labels[] = {QStringLiteral("Item:"), QStringLiteral("ID:"), QStringLiteral("Borrower:"),
                              QStringLiteral("Lent:"), QStringLiteral("Due back:")};
    for (size_t i = 0; i < slips.size(); ++i) {
        const LoanSlip& s = slips[i];
        if (i > 0)
            c.newPage();
        // The values start after the widest label; the moments fit the rest
        // whole, a title longer than that is cut.
        c.fitFont(kLineHeight, s.lent, w - kMargin - 700);
        c.fitFont(kLineHeight, s.dueBack, w - kMargin - 700);
        int labelWidth = 0;
        for (const QString& label : labels)
            labelWidth = std::max(labelWidth, c.textWidth(label));
        const int valueX = std::min(700, kMargin + labelWidth + kGap);
        c.textOut(kMargin, 100, c.elided(QStringLiteral("Loan slip"), w - 2 * kMargin));
        c.setPenWidth(3);
        c.hLine(kMargin, w - kMargin, 180);
        c.hLine(kMargin, w - kMargin, 188);
        int y = 300;
        auto line = [&](const QString& label, const QString& value) {
            c.textOut(kMargin, y, c.elided(label, valueX - kGap - kMargin));
            c.textOut(valueX, y, c.elided(value, w - kMargin - valueX));
            y += 150;
        };
        line(labels[0], s.item);
        if (!s.secondary.isEmpty())
            line(QString(), s.secondary);
        line(labels[1], s.id);
        line(labels[2], s.occupier);
        line(labels[3], s.lent);
        line(labels[4], s.dueBack);
        c.setPenWidth(2);
        c.hLine(kMargin, w - kMargin, y);
        y += 70;
        c.textOut(kMargin, y, c.elided(s.catalogue, w - 2 * kMargin));
        c.textOut(kMargin, y + 150, c.elided("Printed " + s.printedAt, w - 2 * kMargin));
    }
    c.endDoc();
}

}  // namespace skelvora
