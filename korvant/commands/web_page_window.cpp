#include "web_page_window.h"
#include "korvant_app.h"
#include "main_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace skelvora {

WebPageWindow::WebPageWindow(KorvantApp& a) : SkForm(a, QStringLiteral("Export as web page"), true)
{
    TitleEdit = new QLineEdit(this);
    TitleEdit->setMinimumWidth(TitleEdit->fontMetrics().averageCharWidth() * 40);
    Explain(TitleEdit, QStringLiteral("The heading of the page and its title in the browser."));
    BorrowersBox = new QCheckBox(QStringLiteral("Show &borrowers' names"), this);
    Explain(BorrowersBox, QStringLiteral("Names who has each lent item. Without it, the page says only whether an "
                                         "item is available, lent or overdue."));
    auto* note = new QLabel(QStringLiteral("One HTML file with every item, its cover and a search box, to send to "
                                           "friends. It loads nothing from the internet."),
                            this);
    note->setWordWrap(true);
    btnExport = NewButton(QStringLiteral("&Export..."), this);
    btnCancel = NewButton(QStringLiteral("&Cancel"), this);

    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    auto* titleLabel = new QLabel(QStringLiteral("Page &title:"), this);
    titleLabel->setBuddy(TitleEdit);
    f->addRow(titleLabel, TitleEdit);
    f->addRow(QString(), BorrowersBox);
    v->addLayout(f);
    v->addWidget(note);
    v->addLayout(ButtonRow({btnExport, btnCancel}));
    app.reporter.connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Close(); });
    fixSize();
}

void WebPageWindow::OpenFor(const QString& title)
{
    TitleEdit->setText(title);
    BorrowersBox->setChecked(false);
    ShowModeless();
    TitleEdit->setFocus();
    TitleEdit->selectAll();
}

void WebPageWindow::btnExportClick()
{
    if (app.Form1->ExportWebPage(TitleEdit->text().trimmed(), BorrowersBox->isChecked()))
        Close();
}

bool WebPageWindow::FormKeyPress(QWidget* target, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (target == btnCancel)
        Close();
    else
        btnExportClick();
    return true;
}

}  // namespace skelvora
