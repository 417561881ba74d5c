#pragma once
#include <QString>
#include <cstdint>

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

}  // namespace skelvora
