#pragma once
#include <QWidget>
#include <vector>

class QLabel;

namespace skelvora {

// The status bar's panels, left to right, each at least its given width and
// as wide as its text needs. Where the window is too narrow for them all
// (a small screen, a large scale factor), they go on in a second row rather
// than overlap or cut their texts.
class PanelStrip : public QWidget {
    Q_OBJECT
public:
    explicit PanelStrip(QWidget* parent);
    void addPanel(QLabel* panel);
    int rows() const { return rows_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    std::vector<QLabel*> panels_;
    int rows_ = 1;
    int rowHeight_ = 0;
};

}  // namespace skelvora
