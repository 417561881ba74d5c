#pragma once
#include "reminder.h"
#include "sk_form.h"

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace skelvora {

// "Send reminders": one message a borrower listing every overdue item of
// theirs, each editable before it goes, sent through the mail program one
// borrower at a time or copied to the clipboard.
class RemindersWindow : public SkForm {
    Q_OBJECT
public:
    explicit RemindersWindow(KorvantApp& app);

    // Shows a reminder for every borrower with overdue items, occupier's
    // chosen when given; says so when nothing is overdue.
    void OpenFor(const std::optional<std::string>& occupier = std::nullopt);
    void btnMailClick();
    void btnCopyClick();
    bool FormKeyPress(QWidget* target, QKeyEvent* event) override;

    QListWidget* BorrowerList;
    QLabel* ToLabel;
    QLineEdit* SubjectEdit;
    QPlainTextEdit* BodyEdit;
    QPushButton *btnMail, *btnCopy, *btnClose;

private:
    void choose(int index);
    void keepEdits();
    // Marks the current borrower done ("sent", "copied") and goes to the next not done.
    void done(const QString& how);
    std::vector<OverdueReminder> reminders_;
    std::vector<QString> done_;
    int current_ = -1;
};

}  // namespace skelvora
