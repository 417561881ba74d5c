#pragma once
#include "string_grid.h"

#include <QColor>
#include <QString>
#include <cstdint>

namespace skelvora {

class KorvantApp;

// The colours of an overdue rent time: of two reds, the one further from the
// grid's background, with black or white text on it, whichever reads better.
// The user's text colour is not used there, so any choice stays readable.
struct OverdueColors {
    QColor background, text;
};
OverdueColors OverdueColorsFor(const QColor& grid);

// "Due back 3. December 2026 (9 days overdue)"
// "Due back 3. January 2027 (in 5 days)" for a loan not overdue yet.
QString DueTip(const KorvantApp& app, int32_t dueDate, int daysLeft);
QString OverdueTip(const KorvantApp& app, int32_t dueDate, int days);
// The mark of an overdue rent-time cell in those colours.
StringGridModel::Mark OverdueMark(const KorvantApp& app, const OverdueColors& colors, int32_t dueDate, int days);
// The mark of a lent item's rent time not overdue yet: its tip alone.
StringGridModel::Mark DueMark(const KorvantApp& app, int32_t dueDate, int daysLeft);

}  // namespace skelvora
