#pragma once
#include "sk_form.h"

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace skelvora {

// "Borrower details": how to reach one occupier (e-mail, telephone, a note),
// kept beside the occupier list for every catalogue.
class BorrowerWindow : public SkForm {
    Q_OBJECT
public:
    explicit BorrowerWindow(KorvantApp& app);

    // Shows the details kept for this occupier (code-page bytes as stored).
    void OpenFor(const std::string& occupier);
    void btnOKClick();
    bool FormKeyPress(QWidget* target, QKeyEvent* event) override;

    QLabel* NameLabel;
    QLineEdit *EmailEdit, *PhoneEdit;
    QPlainTextEdit* NoteEdit;
    QPushButton *btnOK, *btnCancel;

private:
    std::string occupier_;
};

}  // namespace skelvora
