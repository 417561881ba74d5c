#pragma once
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace skelvora {

class KorvantApp;
class TCD;

struct ReminderText {
    QString Subject, Body;
};
// What a reminder about a lent record says: the item, when it was lent, and
// when it is or was due back (dueDate 0: none).
ReminderText ReminderFor(const KorvantApp& app, const TCD& record, int32_t dueDate);

// Opens the user's mail program with the reminder to the borrower's address;
// without an address, offers to copy the text to the clipboard instead.
void SendReminder(KorvantApp& app, QWidget* parent, const TCD& record);

// Opens the user's mail program with a message to address; false when none
// could be started.
bool MailTo(KorvantApp& app, const QString& address, const ReminderText& text);
// The text as it goes to the clipboard: the subject, a blank line, the body.
QString ClipboardText(const ReminderText& text);

// The reminder template the settings hold when they hold none.
extern const char* const kDefaultReminderSubject;
extern const char* const kDefaultReminderBody;
// The template with its fields filled: {name}, {items} and {today}.
ReminderText FillReminder(const QString& subject, const QString& body, const QString& name, const QString& items,
                          const QString& today);

// One message to a borrower about every item of theirs that is overdue.
struct OverdueReminder {
    std::string Occupier;  // as stored
    QString Name;          // as shown
    QString Email;         // empty: none known
    int Items = 0;
    ReminderText Text;
};
// A reminder for each borrower with overdue items, in the order of their
// names; the items in each most overdue first.
std::vector<OverdueReminder> OverdueReminders(const KorvantApp& app);

}  // namespace skelvora
