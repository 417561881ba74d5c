// The main window's printing commands: the lists, their preview and the printer setup.
#include "korvant_app.h"
#include "lent_list_window.h"
#include "loan_texts.h"
#include "main_window.h"
#include "page_layout.h"
#include "print_canvas.h"
#include "print_list_dialog.h"

#include <QPrinter>
#include <algorithm>

namespace skelvora {

PrintedList TForm1::LentListFromTable() const
{
    const TForm4& list = *app.Form4;
    const auto rows = list.Rows();
    // Due dates are printed when the list shows any.
    const bool due = std::any_of(rows.begin(), rows.end(), [](const auto& row) { return !row[5].empty(); });
    PrintedList l = LentListLayout(due);
    l.jobTitle = "Skelvora - " + KorvantApp::pathText(app.cat.DatabaseName());
    l.name = list.windowTitle();
    for (const auto& row : rows) {
        l.rows.push_back({app.ui(row[0]), app.ui(row[1]), app.ui(row[3]), app.ui(row[4])});
        if (due) {
            l.rows.back() << app.ui(row[5]);
            if (l.rows.back().back().size() > l.widestDueBack.size())
                l.widestDueBack = l.rows.back().back();
        }
    }
    return l;
}

void TForm1::Print(PrintedList list, Output output)
{
    QPrinter& printer = app.printer();
    list.widestRentTime = app.longestRentTimeText();
    if (output == Output::Printer) {
        if (!app.svc.dialogs.printDialog(this, printer))
            return;
        // The time of printing is read once the print dialog was confirmed.
        list.printedAt = app.ui(app.nowText(kLongMomentPattern));
        auto canvas = app.makeCanvas(printer);
        PrintList(*canvas, list);
        return;
    }
    // The preview draws through the same layout, on the printer's own pages.
    list.printedAt = app.ui(app.nowText(kLongMomentPattern));
    app.svc.dialogs.printPreview(this, printer, [&](QPrinter& target) {
        app.reporter.run([&] {
            auto canvas = app.makeCanvas(target);
            PrintList(*canvas, list);
        });
    });
}

void TForm1::PrintLentList()
{
    TForm4& list = *app.Form4;
    // The print dialog over the list window must not empty it.
    list.HoldOpen = true;
    struct Release {
        TForm4& list;
        ~Release()
        {
            list.HoldOpen = false;
            list.btnClosef4Click();
        }
    } release{list};
    Print(LentListFromTable(), Output::Printer);
}

void TForm1::PrintLoanSlips(QWidget* parent, const std::vector<Loan>& loans)
{
    if (loans.empty())
        return;
    std::vector<LoanSlip> slips;
    for (const Loan& loan : loans) {
        const LoanTexts t = TextsOf(app, loan);
        LoanSlip s;
        s.item = app.ui(BorrowerBook::KeyOf(loan.PrimaryName));
        s.secondary = app.ui(BorrowerBook::KeyOf(loan.SecondaryName));
        s.id = QString::number(loan.RecordId);
        s.occupier = t.Occupier;
        s.lent = t.Lent;
        s.dueBack = loan.DueDate ? DateText(app, loan.DueDate) : QStringLiteral("no due date");
        s.catalogue = KorvantApp::pathText(app.cat.DatabaseName());
        slips.push_back(s);
    }
    // A slip is small: A6 is offered, and the lists keep their paper after.
    QPrinter& printer = app.printer();
    const QPageLayout lists = printer.pageLayout();
    struct PutBack {
        QPrinter& printer;
        QPageLayout layout;
        ~PutBack() { printer.setPageLayout(layout); }
    } putBack{printer, lists};
    printer.setPageSize(QPageSize(QPageSize::A6));
    printer.setPageOrientation(QPageLayout::Portrait);
    if (!app.svc.dialogs.printDialog(parent, printer))
        return;
    const QString printedAt = app.ui(app.nowText(kLongMomentPattern));
    for (LoanSlip& s : slips)
        s.printedAt = printedAt;
    auto canvas = app.makeCanvas(printer);
    skelvora::PrintLoanSlips(*canvas, "Skelvora - loan slip", slips);
}

void TForm1::Printlist1Click()
{
    app.Form7->OpenForPrint(Output::Printer);
}

void TForm1::Printpreview1Click()
{
    app.Form7->OpenForPrint(Output::Preview);
}

void TForm1::PrintSetup1Click()
{
    app.svc.dialogs.printerSetup(this, app.printer());
}

}  // namespace skelvora
