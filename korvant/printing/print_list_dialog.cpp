#include "print_list_dialog.h"
#include "korvant_app.h"
#include "lent_list_window.h"
#include "main_window.h"
#include "occupier_field.h"
#include "occupier_file.h"
#include "page_layout.h"
#include "print_canvas.h"
#include "string_grid.h"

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
    Explain(RadioButton3, QStringLiteral("Every item of the catalogue."));
    Explain(RadioButton1, QStringLiteral("Every lent item, with its occupier and rent time."));
    Explain(RadioButton2, QStringLiteral("The items lent to the occupier chosen below."));
    Explain(ComboBox1, QStringLiteral("The occupier whose items are printed."));
    MakeOccupierField(ComboBox1);
    ComboBox1->setMinimumWidth(240);
    btnPrintf7 = NewButton(QStringLiteral("&Print"), this);
    btnClosef7 = NewButton(QStringLiteral("&Cancel"), this);
    btnPreviewf7 = NewButton(QStringLiteral("Pre&view"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(GroupBox1);
    v->addWidget(ComboBox1);
    v->addLayout(ButtonRow({btnPreviewf7, btnPrintf7, btnClosef7}));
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
    rep.connect(btnPreviewf7, &QPushButton::clicked, this, [this] { btnPreviewf7Click(); });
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
    Run(Output::Printer);
}

void TForm7::btnPreviewf7Click()
{
    Run(Output::Preview);
}

void TForm7::Run(Output output)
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
        app.Form1->Print(CatalogueList(), output);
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
        if (taken > 0 && output == Output::Printer)
            app.Form1->PrintLentList();
        else if (taken > 0)
            app.Form1->Print(app.Form1->LentListFromTable(), Output::Preview);
    } catch (...) {
        list.RestState();
        Close();
        throw;
    }
    list.RestState();
}

PrintedList TForm7::CatalogueList() const
{
    const auto& cat = app.cat;
    PrintedList l = CatalogueListLayout();
    const QString file = KorvantApp::pathText(cat.DatabaseName());
    l.jobTitle = "Skelvora - " + file;
    l.name = "Database: " + file;
    const auto titles = app.Form1->TitleRow();
    l.titles = {QStringLiteral("ID"), app.ui(titles[1]), app.ui(titles[2])};
    for (int k = 1; k < cat.Header().RowCount; ++k) {
        const TCD* r = cat.Table().at(k);
        if (r)
            l.rows.push_back({QString::number(r->ID), app.ui(r->PrimaryName), app.ui(r->SecondaryName)});
    }
    return l;
}

void TForm7::OpenForPrint(Output output)
{
    ShowModeless();
    RadioButton1->setChecked(true);
    ComboBox1->setEnabled(false);
    // Print preview opens the same dialog with its Preview button first.
    (output == Output::Preview ? btnPreviewf7 : btnPrintf7)->setDefault(true);
    (output == Output::Preview ? btnPrintf7 : btnPreviewf7)->setDefault(false);
}

}  // namespace skelvora
