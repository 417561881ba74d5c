#include "return_dialog.h"
#include "korvant_app.h"
#include "loan_texts.h"
#include "main_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace skelvora {

TForm10::TForm10(KorvantApp& a) : SkForm(a, QStringLiteral("Revert CD"), true)
{
    Label1 = new QLabel(QStringLiteral("Enter ID for CD to revert:"), this);
    Edit1 = new QLineEdit(this);
    Explain(Edit1, QStringLiteral("The ID of the item to take back; every lent item with this ID is returned."));
    Label1->setBuddy(Edit1);
    Edit1->setMaxLength(4);
    Edit1->setFixedWidth(70);
    MakeOkCancel(this, btnOKf10, btnCANCELf10);
    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addLayout(ButtonRow({btnOKf10, btnCANCELf10}), 1, 0, 1, 2);
    fixSize();
    app.reporter.connect(btnOKf10, &QPushButton::clicked, this, [this] { btnOKf10Click(); });
    app.reporter.connect(btnCANCELf10, &QPushButton::clicked, this, [this] { btnCANCELf10Click(); });
}

bool TForm10::FormKeyPress(QWidget*, QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnOKf10Click();
        return true;
    }
    return false;
}

void TForm10::OpenForId()
{
    ShowModeless();
    Edit1->setFocus();
}

void TForm10::btnOKf10Click()
{
    auto& cat = app.cat;
    auto& dialogs = app.svc.dialogs;
    if (const auto records = RecordsWithTypedId(cat, Edit1->text().toStdString())) {
        UndoHistory::Step step(app.history, UndoStepOf(&TForm1::Revert1Click));
        for (const TCD* r : *records) {
            if (IsLent(*r))
                cat.EndLoan(*r, app.svc.clock.now());
            else
                dialogs.notify(this, QStringLiteral("Film is no lent"), QStringLiteral("Revert film"),
                               MsgIcon::Information);
        }
        if (records->empty())
            dialogs.notify(this, kIdNotUsedText, QStringLiteral("Revert film"), MsgIcon::Stop);
    } else {
        // The return dialog's own caption for this one, as it always was.
        dialogs.notify(this, kIdInvalidText, QStringLiteral("Rent film"), MsgIcon::Stop);
    }
    Edit1->clear();
    Close();
}

void TForm10::btnCANCELf10Click()
{
    Close();
    Edit1->clear();
}

}  // namespace skelvora
