#include "panel_strip.h"

#include <QEvent>
#include <QLabel>

namespace skelvora {

namespace {
constexpr int kGap = 2;

int WidthOf(const QLabel* panel)
{
    return std::max(panel->minimumWidth(), panel->sizeHint().width());
}
}  // namespace

PanelStrip::PanelStrip(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PanelStrip::addPanel(QLabel* panel)
{
    panel->setParent(this);
    panels_.push_back(panel);
    relayout();
}

QSize PanelStrip::sizeHint() const
{
    int width = 0;
    for (const QLabel* p : panels_)
        if (!p->isHidden())
            width += WidthOf(p) + kGap;
    return {width, rows_ * (rowHeight_ + kGap)};
}

QSize PanelStrip::minimumSizeHint() const
{
    return {0, rows_ * (rowHeight_ + kGap)};
}

bool PanelStrip::event(QEvent* event)
{
    // A panel whose text grew asks for room; so does one shown or hidden.
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::event(event);
}

void PanelStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void PanelStrip::relayout()
{
    rowHeight_ = fontMetrics().height() + 6;
    for (const QLabel* p : panels_)
        rowHeight_ = std::max(rowHeight_, p->sizeHint().height());
    const int room = std::max(width(), 1);
    int x = 0, y = 0, rows = 1;
    for (QLabel* p : panels_) {
        if (p->isHidden())
            continue;
        const int w = std::min(WidthOf(p), room);
        if (x > 0 && x + w > room) {
            x = 0;
            y += rowHeight_ + kGap;
            ++rows;
        }
        p->setGeometry(x, y, w, rowHeight_);
        x += w + kGap;
    }
    if (rows != rows_ || height() != rows * (rowHeight_ + kGap)) {
        rows_ = rows;
        setFixedHeight(rows_ * (rowHeight_ + kGap));
    }
}

}  // namespace skelvora
