#include "overdue.h"
#include "korvant_app.h"
#include "loan_texts.h"
#include "string_grid.h"

#include <cmath>

namespace skelvora {

namespace {
double Distance(const QColor& a, const QColor& b)
{
    const double dr = a.red() - b.red(), dg = a.green() - b.green(), db = a.blue() - b.blue();
    return std::sqrt(dr * dr + dg * dg + db * db);
}
}  // namespace

OverdueColors OverdueColorsFor(const QColor& grid)
{
    const QColor deep(0xB7, 0x1C, 0x1C), light(0xFF, 0xCD, 0xD2);
    const QColor background = Distance(deep, grid) >= Distance(light, grid) ? deep : light;
    const QColor black(Qt::black), white(Qt::white);
    return {background, ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white};
}

QString DueTip(const KorvantApp& app, int32_t dueDate, int daysLeft)
{
    return "Due back " + DateText(app, dueDate) + " (" +
           (daysLeft == 0   ? QStringLiteral("today")
            : daysLeft == 1 ? QStringLiteral("in 1 day")
                            : "in " + QString::number(daysLeft) + " days") +
           ")";
}

QString OverdueTip(const KorvantApp& app, int32_t dueDate, int days)
{
    return "Due back " + DateText(app, dueDate) + " (" + QString::number(days) + (days == 1 ? " day" : " days") +
           " overdue)";
}

StringGridModel::Mark OverdueMark(const KorvantApp& app, const OverdueColors& colors, int32_t dueDate, int days)
{
    const KorvantApp* a = &app;
    return {colors.background, colors.text, [a, dueDate, days] { return OverdueTip(*a, dueDate, days); }};
}

StringGridModel::Mark DueMark(const KorvantApp& app, int32_t dueDate, int daysLeft)
{
    const KorvantApp* a = &app;
    return {QColor(), QColor(), [a, dueDate, daysLeft] { return DueTip(*a, dueDate, daysLeft); }};
}

}  // namespace skelvora
