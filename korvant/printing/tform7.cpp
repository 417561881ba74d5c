#include "tform7.h"
#include "korvant_app.h"
#include "occupier_field.h"
#include "occupier_file.h"
#include "page_layout.h"
#include "print_canvas.h"
#include "string_grid.h"
#include "tform1.h"
#include "tform4.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace skelvora {

TForm7::TForm7(KorvantApp& a) : SkForm(a, QStringLiteral("Print list"), true)
{
    GroupBox1 = new QGroupBox(QStringLiteral("Choose list"), this);
    RadioButton3 = new QRadioButton(QStringLiteral("Skelvora"), GroupBox1);
    RadioButton1 = new QRadioButton(QStringLiteral("All lent films list"), GroupBox1);
    RadioButton2 = new QRadioButton(QStringLiteral("Occupiers list"), GroupBox1);
    auto* g = new QVBoxLayout(GroupBox1);
    g->addWidget(RadioButton3);
    g->addWidget(RadioButton1);
    g->addWidget(RadioButton2);
    ComboBox1 = new QComboBox(this);
    MakeOccupierField(ComboBox1);
    ComboBox1->setMinimumWidth(240);
    btnPrintf7 = NewButton(QStringLiteral("&Print"), this);
    btnClosef7 = NewButton(QStringLiteral("&Cancel"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(GroupBox1);
    v->addWidget(ComboBox1);
    v->addLayout(ButtonRow({btnPrintf7, btnClosef7}));
    fixSize();

    auto& rep = app.reporter;
    // Only a choice that becomes selected runs its handler.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            app.reporter.run([this] { RadioButton1Click(); });
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            app.reporter.run([this] { RadioButton2Click(); });
    });
    rep.connect(btnPrintf7, &QPushButton::clicked, this, [this] { btnPrintf7Click(); });
    rep.connect(btnClosef7, &QPushButton::clicked, this, [this] { btnClosef7Click(); });
}

void TForm7::RadioButton1Click()
{
    ComboBox1->setEditText(QString());
    ComboBox1->setEnabled(false);
}

void TForm7::RadioButton2Click()
{
    ComboBox1->setEnabled(true);
    ComboBox1->setEditText(EnterOccupierText());
    // This copy of the list keeps the file's order and is never written back.
    auto entries = LoadOccupierFile(app.occupierFilePath());
    ComboBox1->clear();
    for (const auto& e : entries)
        ComboBox1->addItem(app.ui(e), QByteArray::fromStdString(e));
    ComboBox1->setEditText(EnterOccupierText());
}

void TForm7::btnPrintf7Click()
{
    auto& dialogs = app.svc.dialogs;
    TForm4& list = *app.Form4;
    const QString typed = ComboBox1->currentText();
    // An empty occupier would print the items nobody holds as a loan list.
    if (RadioButton2->isChecked() && IsNoOccupier(typed)) {
        dialogs.notify(this, QStringLiteral("Occupier is not enter, please select him"), QStringLiteral("Print list"),
                       MsgIcon::Stop);
        Close();
        return;
    }
    if (RadioButton3->isChecked()) {
        Close();
        PrintCatalogueList();
        return;
    }
    int taken = 0;
    try {
        if (RadioButton1->isChecked()) {
            taken = list.FillList(QStringLiteral("All lent CD"), [](const TCD& r) { return IsLent(r); });
            if (taken == 0)
                dialogs.notify(this, QStringLiteral("No loan CD."), QStringLiteral("Print list"), MsgIcon::Information);
        } else if (RadioButton2->isChecked()) {
            auto bytes = app.svc.codePage.fromUnicode(typed);
            const std::string occupier = bytes ? *bytes : std::string();
            taken = list.FillList("Occupier: " + typed, [&](const TCD& r) {
                return bytes && (r.Occupier == occupier || r.Occupier == occupier + " ");
            });
            if (taken == 0)
                dialogs.notify(this, QStringLiteral("No loan CD for select occupier."), QStringLiteral("Print list"),
                               MsgIcon::Information);
        }
        Close();
        if (taken > 0)
            app.Form1->PrintLentList();
    } catch (...) {
        list.RestState();
        Close();
        throw;
    }
    list.RestState();
}

void TForm7::PrintCatalogueList()
{
    auto& cat = app.cat;
    QPrinter& printer = app.printer();
    if (!app.svc.dialogs.printDialog(app.Form1.get(), printer))
        return;
    PrintedList l = CatalogueListLayout();
    const QString file = KorvantApp::pathText(cat.DatabaseName);
    l.jobTitle = "Skelvora - " + file;
    l.name = "Database: " + file;
    l.printedAt = app.ui(app.nowText(kLongMomentPattern));  // after the dialog was confirmed
    const auto titles = app.Form1->TitleRow();
    l.titles = {QStringLiteral("ID"), app.ui(titles[1]), app.ui(titles[2])};
    for (int k = 1; k < cat.Header.RowCount; ++k) {
        const TCD& r = cat.Table.ensure(k);
        l.rows.push_back({QString::number(r.ID), app.ui(r.PrimaryName), app.ui(r.SecondaryName)});
    }
    auto canvas = app.makeCanvas(printer);
    PrintList(*canvas, l);
}

void TForm1::PrintLentList()
{
    TForm4& list = *app.Form4;
    QPrinter& printer = app.printer();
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
    if (!app.svc.dialogs.printDialog(this, printer))
        return;
    PrintedList l = LentListLayout();
    l.jobTitle = "Skelvora - " + KorvantApp::pathText(app.cat.DatabaseName);
    l.name = list.windowTitle();
    l.printedAt = app.ui(app.nowText(kLongMomentPattern));
    for (const auto& row : list.Rows())
        l.rows.push_back({app.ui(row[0]), app.ui(row[1]), app.ui(row[3]), app.ui(row[4])});
    auto canvas = app.makeCanvas(printer);
    PrintList(*canvas, l);
}

void TForm4::btnPrintf4Click()
{
    app.Form1->PrintLentList();
}

void TForm7::OpenForPrint()
{
    ShowModeless();
    RadioButton1->setChecked(true);
    ComboBox1->setEnabled(false);
}

void TForm1::Printlist1Click()
{
    app.Form7->OpenForPrint();
}

void TForm1::PrintSetup1Click()
{
    app.svc.dialogs.printerSetup(this, app.printer());
}

}  // namespace skelvora
