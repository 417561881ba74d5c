// The module: the chart drawn with Qt Charts.
#include "loans_chart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <algorithm>

namespace skelvora {
namespace {

const char* const kTitle = "Loans begun per month, the last 24 months";
// The widest label a quarter gets: a short month name and a year.
const char* const kWidestLabel = "May \u201999";

// The chart in the colours and the font of the window around it, whatever
// the desktop's palette and font size.
class LoansView : public QChartView {
public:
    using QChartView::QChartView;
    void restyle()
    {
        QChart* c = chart();
        const bool dark = palette().color(QPalette::Window).lightness() < 128;
        // A theme sets its own fonts and colours: ours come after it.
        c->setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
        c->setBackgroundBrush(palette().color(QPalette::Base));
        const QColor text = palette().color(QPalette::Text);
        QFont titleFont = font();
        titleFont.setBold(true);
        c->setTitleFont(titleFont);
        c->setTitleBrush(text);
        for (QAbstractAxis* axis : c->axes()) {
            axis->setLabelsFont(font());
            axis->setLabelsColor(text);
        }
        // Eight quarters side by side, each label whole, and the counts beside them.
        const QFontMetrics fm(font());
        const int label = fm.horizontalAdvance(QString::fromUtf8(kWidestLabel)) + 2 * fm.averageCharWidth();
        setMinimumSize(std::max(600, 8 * label + fm.horizontalAdvance(QStringLiteral("9999")) + 80),
                       std::max(300, 14 * fm.height()));
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QChartView::changeEvent(event);
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
            restyle();
    }
};

QWidget* Make(QWidget* parent)
{
    auto* set = new QBarSet(QStringLiteral("Loans begun"));
    auto* series = new QBarSeries;
    series->append(set);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(QString::fromLatin1(kTitle));
    chart->legend()->hide();
    // Bars at 0 to 23; a label a quarter, since 24 month names do not fit.
    auto* months = new QCategoryAxis;
    months->setRange(-0.5, 23.5);
    months->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    chart->addAxis(months, Qt::AlignBottom);
    series->attachAxis(months);
    auto* loans = new QValueAxis;
    loans->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(loans, Qt::AlignLeft);
    series->attachAxis(loans);
    auto* view = new LoansView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->restyle();
    return view;
}

QBarSet* BarsOf(QWidget* widget)
{
    auto* view = static_cast<QChartView*>(widget);
    auto* series = static_cast<QBarSeries*>(view->chart()->series().first());
    return series->barSets().first();
}

void Show(QWidget* widget, const std::vector<int>& perMonth, const std::vector<std::pair<QString, double>>& labels)
{
    QChart* chart = static_cast<QChartView*>(widget)->chart();
    auto* months = static_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).first());
    for (const QString& label : months->categoriesLabels())
        months->remove(label);
    for (const auto& [label, end] : labels)
        months->append(label, end);
    QBarSet* bars = BarsOf(widget);
    bars->remove(0, bars->count());
    int most = 0;
    for (int n : perMonth) {
        *bars << n;
        most = std::max(most, n);
    }
    auto* loans = static_cast<QValueAxis*>(chart->axes(Qt::Vertical).first());
    loans->setRange(0, std::max(most, 4));
    loans->setTickCount(std::min(std::max(most, 4), 8) + 1);
}

std::vector<int> Bars(QWidget* widget)
{
    QBarSet* bars = BarsOf(widget);
    std::vector<int> out;
    for (int i = 0; i < bars->count(); ++i)
        out.push_back(int(bars->at(i)));
    return out;
}

const LoansChartApi kApi{LoansChartApi::kVersion, &Make, &Show, &Bars};

}  // namespace
}  // namespace skelvora

extern "C" Q_DECL_EXPORT const skelvora::LoansChartApi* skelvora_loans_chart()
{
    return &skelvora::kApi;
}
