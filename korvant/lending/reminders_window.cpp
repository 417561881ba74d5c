/*
 * Shows one editable reminder per borrower with overdue items and sends each through the mail
 * program or the clipboard. OpenFor fetches the reminders and fills the list; a change of row in
 * the list calls choose, which first saves the editors into the borrower being left (keepEdits)
 * and then loads the new one. The mail and copy buttons act on the current reminder, then done
 * records how it went and moves to the next borrower not yet handled. reminders_, done_ and the
 * list rows share indices, and current_ is -1 until a row is chosen.
 */
#include "reminders_window.h"
#include "korvant_app.h"

#include <QClipboard>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace skelvora {

namespace {
// Used both as the window title and as the caption of this window's notices.
const QString kCaption = QStringLiteral("Send reminders");
}

RemindersWindow::RemindersWindow(KorvantApp& a) : SkForm(a, kCaption, true)
{
    BorrowerList = new QListWidget(this);
    BorrowerList->setAccessibleName(QStringLiteral("Borrowers with overdue items"));
    BorrowerList->setMinimumWidth(200);
    ToLabel = new QLabel(this);
    ToLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SubjectEdit = new QLineEdit(this);
    SubjectEdit->setMinimumWidth(420);
    Explain(SubjectEdit, QStringLiteral("The subject of the message to this borrower."));
    BodyEdit = new QPlainTextEdit(this);
    // Lets Tab leave the message, so the tab order set below reaches the mail button.
    BodyEdit->setTabChangesFocus(true);
    // The message area is at least fourteen lines of the current font tall.
    BodyEdit->setMinimumHeight(BodyEdit->fontMetrics().lineSpacing() * 14);
    Explain(BodyEdit, QStringLiteral("The message to this borrower. Changes here are for this message only; the "
                                     "template is in the settings."));
    btnMail = NewButton(QStringLiteral("Send by &mail..."), this);
    Explain(btnMail, QStringLiteral("Opens your mail program with this message, then goes on to the next borrower."));
    btnCopy = NewButton(QStringLiteral("Co&py"), this);
    Explain(btnCopy, QStringLiteral("Copies the subject and the message to the clipboard."));
    btnClose = NewButton(QStringLiteral("&Close"), this);

    auto* listLabel = new QLabel(QStringLiteral("&Borrowers:"), this);
    listLabel->setBuddy(BorrowerList);
    auto* left = new QVBoxLayout;
    left->addWidget(listLabel);
    left->addWidget(BorrowerList, 1);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("To:"), ToLabel);
    auto* subjectLabel = new QLabel(QStringLiteral("&Subject:"), this);
    subjectLabel->setBuddy(SubjectEdit);
    f->addRow(subjectLabel, SubjectEdit);
    auto* bodyLabel = new QLabel(QStringLiteral("M&essage:"), this);
    bodyLabel->setBuddy(BodyEdit);
    f->addRow(bodyLabel, BodyEdit);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(f, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addLayout(ButtonRow({btnMail, btnCopy, btnClose}));
    // Tab order runs list, subject, message, mail button, whatever order the widgets were made in.
    setTabOrder(BorrowerList, SubjectEdit);
    setTabOrder(SubjectEdit, BodyEdit);
    setTabOrder(BodyEdit, btnMail);

    // A change of row is the only way choose is reached apart from OpenFor. Setting a row in code
    // therefore also swaps the editors.
    connect(BorrowerList, &QListWidget::currentRowChanged, this, [this](int row) { choose(row); });
    app.reporter.connect(btnMail, &QPushButton::clicked, this, [this] { btnMailClick(); });
    app.reporter.connect(btnCopy, &QPushButton::clicked, this, [this] { btnCopyClick(); });
    app.reporter.connect(btnClose, &QPushButton::clicked, this, [this] { Close(); });
}

void RemindersWindow::OpenFor(const std::optional<std::string>& occupier)
{
    // Recomputed on each opening, so edits made during an earlier opening are dropped.
    std::vector<OverdueReminder> reminders = OverdueReminders(app);
    if (reminders.empty()) {
        // The notice is parented to this window only while it is visible; otherwise it has no
        // parent.
        app.svc.dialogs.notify(isVisible() ? this : nullptr, QStringLiteral("No overdue items"), kCaption,
                               MsgIcon::Information);
        return;
    }
    // Replaced only after the empty check, so when nothing is overdue the window keeps its old
    // list untouched.
    reminders_ = std::move(reminders);
    // One empty string per reminder; an empty string means the reminder is neither sent nor copied
    // yet.
    done_.assign(reminders_.size(), QString());
    // Reset before choose so that keepEdits does not write the editors' old text into the new
    // list's first reminder.
    current_ = -1;
    // Row 0 is chosen when no occupier is given or none matches.
    int chosen = 0;
    // Blocks currentRowChanged while the list is rebuilt, so choose runs exactly once, explicitly,
    // below.
    const QSignalBlocker quiet(BorrowerList);
    BorrowerList->clear();
    for (size_t i = 0; i < reminders_.size(); ++i) {
        const OverdueReminder& r = reminders_[i];
        // For example "Ann (2 items)" or "Bob (1 item)".
        BorrowerList->addItem(r.Name + " (" + QString::number(r.Items) + (r.Items == 1 ? " item)" : " items)"));
        // Both sides go through BorrowerBook::KeyOf before comparing. If several reminders match,
        // the last of them is chosen.
        if (occupier && BorrowerBook::KeyOf(*occupier) == BorrowerBook::KeyOf(r.Occupier))
            chosen = int(i);
    }
    BorrowerList->setCurrentRow(chosen);
    // Called directly because the blocker swallowed the signal from setCurrentRow.
    choose(chosen);
    ShowModeless();
    BorrowerList->setFocus();
}

void RemindersWindow::keepEdits()
{
    // Does nothing before the first choice or for an index beyond the list.
    if (current_ < 0 || current_ >= int(reminders_.size()))
        return;
    reminders_[size_t(current_)].Text = {SubjectEdit->text(), BodyEdit->toPlainText()};
}

void RemindersWindow::choose(int index)
{
    // Runs before current_ changes, so edits go to the borrower being left.
    keepEdits();
    current_ = index;
    // current_ still takes an out-of-range index such as -1, which later makes keepEdits and the
    // buttons do nothing.
    if (index < 0 || index >= int(reminders_.size()))
        return;
    const OverdueReminder& r = reminders_[size_t(index)];
    // Without an address this reads, for example, "Ann (no e-mail address)".
    ToLabel->setText(r.Email.isEmpty() ? r.Name + " (no e-mail address)" : r.Name + " <" + r.Email + ">");
    SubjectEdit->setText(r.Text.Subject);
    BodyEdit->setPlainText(r.Text.Body);
    // When mailing is disabled, FormKeyPress makes Enter click Copy instead.
    btnMail->setEnabled(!r.Email.isEmpty());
    // With an address, the tooltip falls back to the button's What's This text.
    btnMail->setToolTip(r.Email.isEmpty() ? r.Name + " has no e-mail address: copy the message instead."
                                          : btnMail->whatsThis());
}

void RemindersWindow::done(const QString& how)
{
    // Expects a valid current_; both callers return early when it is -1.
    done_[size_t(current_)] = how;
    const OverdueReminder& r = reminders_[size_t(current_)];
    // The row then reads, for example, "Ann (sent)", in place of the item count.
    BorrowerList->item(current_)->setText(r.Name + " (" + how + ")");
    // The search wraps around from the row after the current one. With 3 reminders and current_ 1
    // it tries 2, 0, then 1. The row just marked is never empty again, so once every reminder is
    // done the selection stays where it is.
    for (int i = 1; i <= int(reminders_.size()); ++i) {
        const int next = (current_ + i) % int(reminders_.size());
        if (done_[size_t(next)].isEmpty()) {
            // Goes through currentRowChanged, so choose saves the editors and loads that borrower.
            BorrowerList->setCurrentRow(next);
            return;
        }
    }
}

void RemindersWindow::btnMailClick()
{
    if (current_ < 0)
        return;
    // Saved first so that what is mailed is exactly what the editors show.
    keepEdits();
    const OverdueReminder& r = reminders_[size_t(current_)];
    // Also covers a direct call while the button is disabled.
    if (r.Email.isEmpty())
        return;
    // On failure the reminder is not marked done, so it can be retried or copied.
    if (!MailTo(app, r.Email, r.Text)) {
        app.svc.dialogs.notify(this, QStringLiteral("No mail program could be started for the reminder."), kCaption,
                               MsgIcon::Stop);
        return;
    }
    done(QStringLiteral("sent"));
}

void RemindersWindow::btnCopyClick()
{
    if (current_ < 0)
        return;
    keepEdits();
    // The clipboard gets the subject, a blank line, and then the body.
    QGuiApplication::clipboard()->setText(ClipboardText(reminders_[size_t(current_)].Text));
    done(QStringLiteral("copied"));
}

bool RemindersWindow::FormKeyPress(QWidget* target, QKeyEvent* event)
{
    // Enter in the message is a new line; elsewhere it sends, or copies without an address.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Returns false to leave the key to normal handling: any key but Enter, Enter in the message,
    // and Enter with a modifier such as Ctrl.
    if (!enter || target == BodyEdit || event->modifiers() != Qt::NoModifier)
        return false;
    (btnMail->isEnabled() ? btnMail : btnCopy)->click();
    // Reports Enter as handled, so it does nothing more.
    return true;
}

}  // namespace skelvora
