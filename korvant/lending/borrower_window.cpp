#include "borrower_window.h"
#include "korvant_app.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace skelvora {

BorrowerWindow::BorrowerWindow(KorvantApp& a) : SkForm(a, QStringLiteral("Borrower details"), true)
{
    NameLabel = new QLabel(this);
    QFont bold = NameLabel->font();
    bold.setBold(true);
    NameLabel->setFont(bold);
    EmailEdit = new QLineEdit(this);
    EmailEdit->setMinimumWidth(300);
    PhoneEdit = new QLineEdit(this);
    NoteEdit = new QPlainTextEdit(this);
    NoteEdit->setTabChangesFocus(true);
    NoteEdit->setFixedHeight(NoteEdit->fontMetrics().lineSpacing() * 4 + 12);
    MakeOkCancel(this, btnOK, btnCancel);

    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Occupier:"), NameLabel);
    f->addRow(QStringLiteral("&E-mail address:"), EmailEdit);
    f->addRow(QStringLiteral("&Telephone:"), PhoneEdit);
    f->addRow(QStringLiteral("&Note:"), NoteEdit);
    v->addLayout(f);
    v->addLayout(ButtonRow({btnOK, btnCancel}));
    app.reporter.connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    app.reporter.connect(btnCancel, &QPushButton::clicked, this, [this] { Close(); });
}

void BorrowerWindow::OpenFor(const std::string& occupier)
{
    occupier_ = occupier;
    NameLabel->setText(app.ui(BorrowerBook::KeyOf(occupier)));
    EmailEdit->clear();
    PhoneEdit->clear();
    NoteEdit->clear();
    // What cannot be read is reported before the window shows: nothing half filled.
    if (const auto b = app.borrowers.Find(occupier)) {
        EmailEdit->setText(QString::fromStdString(b->Email));
        PhoneEdit->setText(QString::fromStdString(b->Phone));
        NoteEdit->setPlainText(QString::fromStdString(b->Note));
    }
    ShowModeless();
    EmailEdit->setFocus();
}

void BorrowerWindow::btnOKClick()
{
    Borrower b;
    b.Email = EmailEdit->text().trimmed().toStdString();
    b.Phone = PhoneEdit->text().trimmed().toStdString();
    b.Note = NoteEdit->toPlainText().toStdString();
    if (!b.Email.empty() && !BorrowerBook::LooksLikeEmail(b.Email)) {
        app.svc.dialogs.notify(this, "\"" + EmailEdit->text().trimmed() + "\" is not an e-mail address.", windowTitle(),
                               MsgIcon::Stop);
        EmailEdit->setFocus();
        return;
    }
    app.borrowers.Store(occupier_, b);
    Close();
}

bool BorrowerWindow::FormKeyPress(QWidget*, QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return false;
}

}  // namespace skelvora
