#include "panel_strip.h"

#include <QEvent>
#include <QLabel>

namespace skelvora {

namespace {
constexpr int kGap = 2;
}  // namespace

PanelStrip::PanelStrip(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PanelStrip::addPanel(QLabel* panel, int givenWidth)
{
    panel->setParent(this);
    panels_.push_back(panel);
    given_.push_back(givenWidth);
    relayout();
}

int PanelStrip::givenWidth(const QLabel* panel) const
{
    for (size_t i = 0; i < panels_.size(); ++i)
        if (panels_[i] == panel)
            return given_[i];
    return 0;
}

QSize PanelStrip::sizeHint() const
{
    int width = 0;
    for (size_t i = 0; i < panels_.size(); ++i)
        if (!panels_[i]->isHidden())
            width += std::max(given_[i], panels_[i]->sizeHint().width()) + kGap;
    return {width, rows_ * (rowHeight_ + kGap)};
}

QSize PanelStrip::minimumSizeHint() const
{
    return {0, rows_ * (rowHeight_ + kGap)};
}

bool PanelStrip::event(QEvent* event)
{
    // A panel whose text grew asks for room; so does one shown or hidden. The
    // clock asks every second, with a text as wide as before.
    if (event->type() == QEvent::LayoutRequest && needs() != laidOutNeeds_)
        relayout();
    return QWidget::event(event);
}

void PanelStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

std::vector<QSize> PanelStrip::needs() const
{
    std::vector<QSize> n;
    n.reserve(panels_.size());
    for (const QLabel* p : panels_)
        n.push_back(p->isHidden() ? QSize() : p->sizeHint());
    return n;
}

void PanelStrip::relayout()
{
    laidOutNeeds_ = needs();
    rowHeight_ = fontMetrics().height() + 6;
    for (const QLabel* p : panels_)
        rowHeight_ = std::max(rowHeight_, p->sizeHint().height());
    const int room = std::max(width(), 1);
    // What each shown panel wants (its given width, or its text's if wider)
    // and needs (its text).
    std::vector<QLabel*> shown;
    std::vector<int> want, need;
    int wantAll = 0, needAll = 0;
    for (size_t i = 0; i < panels_.size(); ++i) {
        if (panels_[i]->isHidden())
            continue;
        shown.push_back(panels_[i]);
        need.push_back(panels_[i]->sizeHint().width());
        want.push_back(std::max(given_[i], need.back()));
        wantAll += want.back() + kGap;
        needAll += need.back() + kGap;
    }
    // Too narrow for the given widths but wide enough for the texts: each
    // panel gives up its room beyond its text in the same proportion.
    std::vector<int> widths = want;
    if (wantAll > room && needAll <= room) {
        const double keep = double(room - needAll) / double(wantAll - needAll);
        for (size_t i = 0; i < shown.size(); ++i)
            widths[i] = need[i] + int((want[i] - need[i]) * keep);
    }
    int x = 0, y = 0, rows = 1;
    for (size_t i = 0; i < shown.size(); ++i) {
        const int w = std::min(widths[i], room);
        if (x > 0 && x + w > room) {
            x = 0;
            y += rowHeight_ + kGap;
            ++rows;
        }
        shown[i]->setGeometry(x, y, w, rowHeight_);
        x += w + kGap;
    }
    if (rows != rows_ || height() != rows * (rowHeight_ + kGap)) {
        rows_ = rows;
        setFixedHeight(rows_ * (rowHeight_ + kGap));
    }
}

}  // namespace skelvora
