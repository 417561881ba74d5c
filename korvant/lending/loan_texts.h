#pragma once
#include "loan_journal.h"

#include <QString>

namespace skelvora {

class KorvantApp;

// How the windows and lists show a loan of the journal.
struct LoanTexts {
    QString Occupier;
    QString Lent;      // the moment it began, or "unknown"
    QString Returned;  // the moment, "still out", or how it ended
    QString Days;      // whole days out, empty when the beginning is not known
    int DaysValue = -1;
    // The due date, with how late the loan is or was: "3. December 2026
    // (2 days overdue)", "... (returned 1 day late)"; empty without one.
    QString DueBack;
};
LoanTexts TextsOf(const KorvantApp& app, const Loan& loan);

// A packed date as "3. December 2026".
QString DateText(const KorvantApp& app, int32_t packed);

// What the rent and return dialogs say of a typed ID.
inline const QString kIdNotUsedText = QStringLiteral("No enter ID for CD or ID is not used");
inline const QString kIdInvalidText = QStringLiteral("Invalid format ID for CD");
// Why a command that needs the loan journal does nothing.
inline const QString kJournalUnreadableText = QStringLiteral("The loan journal of this catalogue cannot be read.");

}  // namespace skelvora
