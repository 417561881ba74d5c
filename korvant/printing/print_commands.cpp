// The main window's printing commands: the lists, their preview and the printer setup.
#include "korvant_app.h"
#include "lent_list_window.h"
#include "main_window.h"
#include "page_layout.h"
#include "print_canvas.h"
#include "print_list_dialog.h"

#include <QPrinter>

namespace skelvora {

PrintedList TForm1::LentListFromTable() const
{
    const TForm4& list = *app.Form4;
    PrintedList l = LentListLayout();
    l.jobTitle = "Skelvora - " + KorvantApp::pathText(app.cat.DatabaseName);
    l.name = list.windowTitle();
    for (const auto& row : list.Rows())
        l.rows.push_back({app.ui(row[0]), app.ui(row[1]), app.ui(row[3]), app.ui(row[4])});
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
