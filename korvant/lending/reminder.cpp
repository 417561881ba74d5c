#include "reminder.h"
#include "due_dates.h"
#include "korvant_app.h"
#include "loan_texts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>
#include <map>

namespace skelvora {

const char* const kDefaultReminderSubject = "Reminder: items due back";
const char* const kDefaultReminderBody = "Hello {name},\n\nthese items you borrowed are overdue:\n\n{items}\n\n"
                                         "Please bring them back when you can.\n\nThank you!\n";

namespace {
QString Shown(const KorvantApp& app, const std::string& text)
{
    return app.ui(BorrowerBook::KeyOf(text));
}

QString DaysText(int days)
{
    return QString::number(days) + (days == 1 ? " day" : " days");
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

QString ClipboardText(const ReminderText& text)
{
    return text.Subject + "\n\n" + text.Body;
}

bool MailTo(KorvantApp& app, const QString& address, const ReminderText& text)
{
    // A mailto link with its subject and body; line breaks as CR LF.
    QString body = text.Body;
    body.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    const QUrl url(QStringLiteral("mailto:") + QString::fromUtf8(QUrl::toPercentEncoding(address, "@")) +
                   "?subject=" + QString::fromUtf8(QUrl::toPercentEncoding(text.Subject)) +
                   "&body=" + QString::fromUtf8(QUrl::toPercentEncoding(body)));
    return app.openLink(url);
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
            QGuiApplication::clipboard()->setText(ClipboardText(text));
        return;
    }
    if (!MailTo(app, QString::fromStdString(borrower->Email), text))
        app.svc.dialogs.notify(parent, QStringLiteral("No mail program could be started for the reminder."), caption,
                               MsgIcon::Stop);
}

ReminderText FillReminder(const QString& subject, const QString& body, const QString& name, const QString& items,
                          const QString& today)
{
    // One pass over the text: a field's value is never read as a field again.
    auto fill = [&](const QString& text) {
        QString out;
        for (qsizetype i = 0; i < text.size();) {
            bool replaced = false;
            for (const auto& [field, value] :
                 {std::pair{QStringLiteral("{name}"), name}, std::pair{QStringLiteral("{items}"), items},
                  std::pair{QStringLiteral("{today}"), today}}) {
                if (QStringView(text).mid(i).startsWith(field)) {
                    out += value;
                    i += field.size();
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                out += text[i++];
        }
        return out;
    };
    return {fill(subject), fill(body)};
}

std::vector<OverdueReminder> OverdueReminders(const KorvantApp& app)
{
    const Moment today = app.svc.clock.now();
    // Each borrower once, whatever blank a name was read back with.
    std::map<std::string, std::vector<OverdueRow>> byBorrower;
    for (const OverdueRow& o : OverdueRows(app.cat, app.journal, today))
        byBorrower[BorrowerBook::KeyOf(app.cat.Table().at(o.Row)->Occupier)].push_back(o);
    const QString subject = app.settings.ReminderSubject.empty() ? QString::fromUtf8(kDefaultReminderSubject)
                                                                 : QString::fromStdString(app.settings.ReminderSubject);
    const QString body = app.settings.ReminderBody.empty() ? QString::fromUtf8(kDefaultReminderBody)
                                                           : QString::fromStdString(app.settings.ReminderBody);
    const QString todayText = DateText(app, PackMoment(today));
    std::vector<OverdueReminder> out;
    for (const auto& [key, rows] : byBorrower) {
        OverdueReminder r;
        r.Occupier = app.cat.Table().at(rows.front().Row)->Occupier;
        r.Name = Shown(app, r.Occupier);
        r.Items = int(rows.size());
        QStringList lines;
        for (const OverdueRow& o : rows) {
            const TCD& record = *app.cat.Table().at(o.Row);
            lines << "- \"" + Shown(app, record.PrimaryName) + "\", lent on " + DateText(app, record.RentTime) +
                         ", due back on " + DateText(app, o.DueDate) + " (" + DaysText(o.Days) + " overdue)";
        }
        r.Text = FillReminder(subject, body, r.Name, lines.join('\n'), todayText);
        if (const auto b = app.borrowers.Find(r.Occupier))
            r.Email = QString::fromStdString(b->Email);
        out.push_back(std::move(r));
    }
    std::stable_sort(out.begin(), out.end(), [](const OverdueReminder& a, const OverdueReminder& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
    return out;
}

}  // namespace skelvora
