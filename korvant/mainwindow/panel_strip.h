#pragma once
#include <QWidget>
#include <vector>

class QLabel;

namespace skelvora {

// The status bar's panels, left to right, each at its given width or as wide
// as its text needs. Where the window is too narrow for that (1024 pixels, a
// large scale factor), the panels first give up the room they have beyond
// their texts; only where the texts alone do not fit do they go on in a
// second row, rather than overlap or cut a text.
class PanelStrip : public QWidget {
    Q_OBJECT
public:
    explicit PanelStrip(QWidget* parent);
    // givenWidth: the width the panel has where there is room.
    void addPanel(QLabel* panel, int givenWidth);
    int givenWidth(const QLabel* panel) const;
    int rows() const { return rows_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    // What each panel asks for: its text's size, or none while hidden. A new
    // text of the same size needs no new layout.
    std::vector<QSize> needs() const;
    std::vector<QLabel*> panels_;
    std::vector<QSize> laidOutNeeds_;
    std::vector<int> given_;
    int rows_ = 1;
    int rowHeight_ = 0;
};

}  // namespace skelvora
