#pragma once
#include <QString>
#include <vector>

class QFormLayout;
class QLabel;
class QTabWidget;
class QWidget;

namespace skelvora {

// The large heading and the thin rule of the information windows.
QWidget* MakeHeading(const QString& text, QWidget* parent);
QWidget* MakeRule(QWidget* parent);

// One tab of the information windows, built the same way in both: the
// heading "Skelvora", then rows of a caption and its value.
class InfoPage {
public:
    InfoPage(QTabWidget* tabs, const QString& title);
    // A read-only value the window fills in.
    QLabel* value();
    void row(const QString& caption, QWidget* value);
    void row(QWidget* caption, QWidget* value);
    // A fixed text on a row of its own.
    void text(const QString& fixed);
    void rule();
    QWidget* page() const { return page_; }

private:
    QLabel* caption(const QString& text);
    QWidget* page_;
    QFormLayout* form_;
    std::vector<QLabel*> captions_;
    int captionWidth_ = 0;  // the widest caption of the page, fixed rows' included
};

}  // namespace skelvora
