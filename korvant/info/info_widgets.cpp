#include "info_widgets.h"
#include "string_grid.h"
#include "svg_icon.h"

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QVBoxLayout>

namespace skelvora {

namespace {
// The heading's blue, or a light one where the window is too dark for it.
class HeadingLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::PaletteChange && !recolouring_)
            recolour();
    }
    void showEvent(QShowEvent* event) override
    {
        recolour();
        QLabel::showEvent(event);
    }

private:
    void recolour()
    {
        const QColor window = palette().color(QPalette::Window);
        const QColor blue(0x2b, 0x4a, 0x7a), lightBlue(0x9d, 0xb8, 0xe8);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, ContrastRatio(blue, window) >= 4.5 ? blue : lightBlue);
        recolouring_ = true;
        setPalette(p);
        recolouring_ = false;
    }
    bool recolouring_ = false;
};
}  // namespace

QWidget* MakeHeading(const QString& text, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 6);
    // The one logo of the program: its icon.
    auto* pic = new QLabel(w);
    pic->setPixmap(ProgramIcon().pixmap(QSize(32, 32), w->devicePixelRatioF()));
    pic->setObjectName(QStringLiteral("logo"));
    auto* title = new HeadingLabel(text, w);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 10);
    f.setBold(true);
    f.setItalic(true);
    title->setFont(f);
    h->addWidget(pic);
    h->addWidget(title);
    h->addStretch();
    return w;
}

QWidget* MakeRule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

InfoPage::InfoPage(QTabWidget* tabs, const QString& title) : page_(new QWidget)
{
    auto* v = new QVBoxLayout(page_);
    v->addWidget(MakeHeading(QStringLiteral("Skelvora"), page_));
    form_ = new QFormLayout;
    v->addLayout(form_);
    v->addStretch();
    tabs->addTab(page_, title);
}

QLabel* InfoPage::value()
{
    auto* l = new QLabel(page_);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QLabel* InfoPage::caption(const QString& text)
{
    auto* l = new QLabel(text, page_);
    l->setMinimumWidth(captionWidth_);
    captions_.push_back(l);
    return l;
}

void InfoPage::row(const QString& text, QWidget* value)
{
    form_->addRow(caption(text), value);
}

void InfoPage::row(QWidget* label, QWidget* value)
{
    form_->addRow(label, value);
}

namespace {
// A fixed row written as one text, "Type of file:   Skelvora file": drawn
// with its value where the values of the other rows start.
class FixedRowLabel : public QLabel {
public:
    FixedRowLabel(const QString& text, QFormLayout* form, QWidget* parent) : QLabel(text, parent), form_(form) {}

    QSize sizeHint() const override
    {
        const auto [caption, value] = parts();
        const QFontMetrics fm = fontMetrics();
        return {std::max(fm.horizontalAdvance(caption), valueX()) + fm.horizontalAdvance(value) + 8,
                QLabel::sizeHint().height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto [caption, value] = parts();
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        const QRect r = contentsRect();
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, caption);
        p.drawText(r.adjusted(valueX(), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, value);
    }

private:
    std::pair<QString, QString> parts() const
    {
        const qsizetype colon = text().indexOf(QLatin1Char(':'));
        return {text().left(colon + 1), text().mid(colon + 1).trimmed()};
    }
    // Where the form's value column starts, from this label's left edge.
    int valueX() const
    {
        for (int row = 0; row < form_->rowCount(); ++row)
            if (QLayoutItem* field = form_->itemAt(row, QFormLayout::FieldRole); field && field->widget())
                if (form_->itemAt(row, QFormLayout::LabelRole))
                    return field->geometry().x() - geometry().x();
        return fontMetrics().horizontalAdvance(parts().first) + 12;
    }
    QFormLayout* form_;
};
}  // namespace

void InfoPage::text(const QString& fixed)
{
    auto* row = new FixedRowLabel(fixed, form_, page_);
    form_->addRow(row);
    // Every caption as wide as this one's, so its value starts with the others.
    const QString part = fixed.left(fixed.indexOf(QLatin1Char(':')) + 1);
    captionWidth_ = std::max(captionWidth_, row->fontMetrics().horizontalAdvance(part) + 8);
    for (QLabel* c : captions_)
        c->setMinimumWidth(captionWidth_);
}

void InfoPage::rule()
{
    form_->addRow(MakeRule(page_));
}

}  // namespace skelvora
