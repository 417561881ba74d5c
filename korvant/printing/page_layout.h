#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace skelvora {

class PrintCanvas;

// Where a list goes: the printer (through the print dialog) or a preview.
enum class Output { Printer, Preview };

// One printed list: the first page's header, the column titles and the rows.
struct PrintedList {
    QString jobTitle;        // "Skelvora - " + file name
    QString name;            // x 150
    QString kind;            // x 1800: "Loan film list" or "Skelvora list"
    QString printedAt;       // x 3800
    QString widestRentTime;  // the font is chosen so that this fits its column
    QString widestDueBack;   // and this the due date's, when there is one
    QStringList titles;
    std::vector<int> titleX;
    std::vector<int> rowX;
    std::vector<QStringList> rows;
};

// Column positions of the two kinds of list; a lent list whose items have
// due dates gets a fifth column for them.
PrintedList LentListLayout(bool withDueDates = false);
PrintedList CatalogueListLayout();

// The footer's three credit lines.
extern const char* const kCreditLines[3];

// Draws the whole document: header on page 1, rows from y = 450 (100 on
// later pages) 150 apart, a new page once y passes 6150, a footer on every page.
void PrintList(PrintCanvas& canvas, const PrintedList& list);
void PrintPageFooter(PrintCanvas& canvas);

// What a borrower takes home with a loan: the item, who has it, since when
// and until when.
struct LoanSlip {
    QString item;       // the title
    QString secondary;  // the other title; may be empty
    QString id;
    QString occupier;
    QString lent;
    QString dueBack;  // a date, or "no due date"
    QString catalogue;
    QString printedAt;
};
// One slip a page, on whatever paper the canvas has (A6 at first).
void PrintLoanSlips(PrintCanvas& canvas, const QString& jobTitle, const std::vector<LoanSlip>& slips);

}  // namespace skelvora
