#include "reminder.h"
#include "korvant_app.h"
#include "loan_texts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

namespace skelvora {

namespace {
QString Shown(const KorvantApp& app, const std::string& text)
{
    return app.ui(BorrowerBook::KeyOf(text));
}
}  // namespace

ReminderText ReminderFor(const KorvantApp& app, const TCD& record, int32_t dueDate)
{
    const QString title = Shown(app, record.PrimaryName);
    ReminderText r;
    r.Subject = "Reminder: \"" + title + "\"";
    QString when;
    if (const QString lent = DateText(app, record.RentTime); !lent.isEmpty())
        when = " on " + lent;
    QString due;
    if (dueDate != 0) {
        const Moment today = app.svc.clock.now();
        const bool passed = DayNumber(today) > DayNumber(UnpackMoment(dueDate));
        due = (passed ? " It was due back on " : " It is due back on ") + DateText(app, dueDate) + ".";
    }
    r.Body = "Hello " + Shown(app, record.Occupier) + ",\n\nyou borrowed \"" + title + "\"" + when + "." + due +
             "\nPlease bring it back when you can.\n\nThank you!\n";
    return r;
}

void SendReminder(KorvantApp& app, QWidget* parent, const TCD& record)
{
    const Loan* loan = app.journal.OpenLoanOf(record);
    const ReminderText text = ReminderFor(app, record, loan ? loan->DueDate : 0);
    const auto borrower = app.borrowers.Find(record.Occupier);
    const QString caption = QStringLiteral("Send reminder");
    if (!borrower || borrower->Email.empty()) {
        const QString question =
            Shown(app, record.Occupier) + " has no e-mail address. Copy the reminder to the clipboard instead?";
        if (app.svc.dialogs.messageBox(parent, question, caption, MsgButtons::YesNo, MsgIcon::Information,
                                       MsgAnswer::Yes) == MsgAnswer::Yes)
            QGuiApplication::clipboard()->setText(text.Subject + "\n\n" + text.Body);
        return;
    }
    // A mailto link with its subject and body; line breaks as CR LF.
    QString body = text.Body;
    body.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    const QUrl url(QStringLiteral("mailto:") +
                   QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(borrower->Email), "@")) +
                   "?subject=" + QString::fromUtf8(QUrl::toPercentEncoding(text.Subject)) +
                   "&body=" + QString::fromUtf8(QUrl::toPercentEncoding(body)));
    const bool opened = app.openLink(url);
    if (!opened)
        app.svc.dialogs.notify(parent, QStringLiteral("No mail program could be started for the reminder."), caption,
                               MsgIcon::Stop);
}

}  // namespace skelvora
