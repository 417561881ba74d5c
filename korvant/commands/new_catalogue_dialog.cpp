/*
 * Asks for the headings of a new catalogue's two name columns. OK checks both texts with
 * storableText and passes them to the main window's CreateCatalogue, and closes only if a
 * catalogue was created. Cancel and Escape clear both fields and close.
 */
#include "new_catalogue_dialog.h"
#include "korvant_app.h"
#include "main_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace skelvora {

TForm8::TForm8(KorvantApp& a) : SkForm(a, QStringLiteral("New database"), true)
{
    Label1 = new QLabel(QStringLiteral("Primary Name"), this);
    Label2 = new QLabel(QStringLiteral("Secondary Name"), this);
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    Label1->setBuddy(Edit1);
    Explain(Edit1, QStringLiteral("The heading of the catalogue's first name column, for example \"Title\"."));
    Explain(Edit2, QStringLiteral("The heading of its second name column, for example \"Original title\"."));
    Label2->setBuddy(Edit2);
    Edit1->setMinimumWidth(260);
    MakeOkCancel(this, btnOKf8, btnCancelf8);
    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(Label2, 1, 0);
    g->addWidget(Edit2, 1, 1);
    g->addLayout(ButtonRow({btnOKf8, btnCancelf8}), 2, 0, 1, 2);
    fixSize();
    app.reporter.connect(btnOKf8, &QPushButton::clicked, this, [this] { btnOKf8Click(); });
    app.reporter.connect(btnCancelf8, &QPushButton::clicked, this, [this] { btnCancelf8Click(); });
}

// Escape acts as Cancel and is reported as handled; every other key returns false and goes on to
// normal handling.
bool TForm8::FormKeyPress(QWidget*, QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        btnCancelf8Click();
        return true;
    }
    return false;
}

void TForm8::OpenForNew(const QString& primary, const QString& secondary)
{
    Edit1->setText(primary);
    Edit2->setText(secondary);
    ShowModeless();
    // Ready to type over the first title.
    Edit1->setFocus();
    Edit1->selectAll();
}

void TForm8::btnOKf8Click()
{
    // The texts are checked in order. The first one that cannot be stored returns early and leaves
    // the dialog open with what was typed.
    auto primary = app.storableText(this, Edit1->text(), QStringLiteral("The primary name"));
    if (!primary)
        return;
    auto secondary = app.storableText(this, Edit2->text(), QStringLiteral("The secondary name"));
    if (!secondary)
        return;
    // A cancelled save dialog leaves this dialog open and no catalogue open.
    if (app.Form1->CreateCatalogue(*primary, *secondary))
        Close();
}

void TForm8::btnCancelf8Click()
{
    // Clearing here means the next OpenForNew starts from the texts it is given, not from these.
    Edit1->clear();
    Edit2->clear();
    Close();
}

}  // namespace skelvora
