#include "overdue.h"
#include "korvant_app.h"
#include "loan_texts.h"

#include <cmath>

namespace skelvora {

namespace {
double Luminance(const QColor& c)
{
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Distance(const QColor& a, const QColor& b)
{
    const double dr = a.red() - b.red(), dg = a.green() - b.green(), db = a.blue() - b.blue();
    return std::sqrt(dr * dr + dg * dg + db * db);
}
}  // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

OverdueColors OverdueColorsFor(const QColor& grid)
{
    const QColor deep(0xB7, 0x1C, 0x1C), light(0xFF, 0xCD, 0xD2);
    const QColor background = Distance(deep, grid) >= Distance(light, grid) ? deep : light;
    const QColor black(Qt::black), white(Qt::white);
    return {background, ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white};
}

QString OverdueTip(const KorvantApp& app, int32_t dueDate, int days)
{
    return "Due back " + DateText(app, dueDate) + " (" + QString::number(days) + (days == 1 ? " day" : " days") +
           " overdue)";
}

StringGridModel::Mark OverdueMark(const KorvantApp& app, const QColor& grid, int32_t dueDate, int days)
{
    const OverdueColors c = OverdueColorsFor(grid);
    return {c.background, c.text, OverdueTip(app, dueDate, days)};
}

}  // namespace skelvora
