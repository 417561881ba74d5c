#include "loan_texts.h"
#include "errors.h"
#include "korvant_app.h"
#include "lending_figures.h"

namespace skelvora {

namespace {
QString MomentText(const KorvantApp& app, int32_t packed, std::string_view pattern)
{
    if (packed == 0)
        return {};
    try {
        return app.ui(FormatMoment(UnpackMoment(packed), pattern, app.svc.names));
    } catch (const InvalidMoment&) {
        return {};
    }
}

// A name as the lists show it: without the blank a catalogue file leaves after it.
QString Trimmed(const KorvantApp& app, const std::string& text)
{
    std::string n = NormaliseText(text);
    if (!n.empty())
        n.pop_back();
    return app.ui(n);
}
}  // namespace

QString DateText(const KorvantApp& app, int32_t packed)
{
    return MomentText(app, packed, "d. mmmm yyyy");
}

LoanTexts TextsOf(const KorvantApp& app, const Loan& loan)
{
    LoanTexts t;
    t.Occupier = Trimmed(app, loan.Occupier);
    t.Lent = MomentText(app, loan.RentTime, kShortMomentPattern);
    if (t.Lent.isEmpty())
        t.Lent = QStringLiteral("unknown");
    switch (loan.End) {
    case LoanEnd::Out: t.Returned = QStringLiteral("still out"); break;
    case LoanEnd::Returned: t.Returned = MomentText(app, loan.ReturnTime, kShortMomentPattern); break;
    case LoanEnd::Unknown: t.Returned = "back, moment unknown (noticed " + DateText(app, loan.ReturnTime) + ")"; break;
    case LoanEnd::Removed: t.Returned = "removed with its record (" + DateText(app, loan.ReturnTime) + ")"; break;
    }
    // Only a return seen here ends a loan at a known moment.
    if (loan.IsOut() || loan.End == LoanEnd::Returned)
        t.DaysValue = LoanDays(loan, app.svc.clock.now());
    if (t.DaysValue >= 0)
        t.Days = QString::number(t.DaysValue);
    if (loan.DueDate != 0) {
        t.DueBack = DateText(app, loan.DueDate);
        auto days = [](int n) { return QString::number(n) + (n == 1 ? " day" : " days"); };
        try {
            const int due = DayNumber(UnpackMoment(loan.DueDate));
            if (loan.IsOut()) {
                if (const int late = DayNumber(app.svc.clock.now()) - due; late > 0)
                    t.DueBack += " (" + days(late) + " overdue)";
            } else if (loan.End == LoanEnd::Returned && loan.ReturnTime != 0) {
                if (const int late = DayNumber(UnpackMoment(loan.ReturnTime)) - due; late > 0)
                    t.DueBack += " (returned " + days(late) + " late)";
            }
        } catch (const InvalidMoment&) {
        }
    }
    return t;
}

}  // namespace skelvora
