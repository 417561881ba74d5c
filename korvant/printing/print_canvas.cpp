#include "print_canvas.h"
#include "errors.h"

#include <QPainter>
#include <QPrinter>

namespace skelvora {

QString PrintCanvas::elided(const QString& text, int width) const
{
    if (textWidth(text) <= width)
        return text;
    const QString ellipsis = QStringLiteral("\u2026");
    QString cut = text;
    while (!cut.isEmpty() && textWidth(cut + ellipsis) > width)
        cut.chop(1);
    return cut + ellipsis;
}

QtPrintCanvas::QtPrintCanvas(QPrinter& printer) : printer_(printer) {}

QtPrintCanvas::~QtPrintCanvas()
{
    if (painter_ && painter_->isActive())
        painter_->end();
}

void QtPrintCanvas::setTitle(const QString& title)
{
    printer_.setDocName(title);
}

void QtPrintCanvas::beginDoc()
{
    printer_.setResolution(600);
    printer_.setFullPage(false);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer_))
        throw FileError("The printer could not start the print job");
    page_ = 1;
    QPen pen = painter_->pen();
    pen.setWidth(1);
    painter_->setPen(pen);
}

void QtPrintCanvas::endDoc()
{
    if (painter_ && !painter_->end())
        throw FileError("The print job could not be finished");
}

void QtPrintCanvas::newPage()
{
    if (!printer_.newPage())
        throw FileError("The printer could not start a new page");
    ++page_;
}

int QtPrintCanvas::pageWidth() const
{
    return printer_.width();
}

int QtPrintCanvas::pageHeight() const
{
    return printer_.height();
}

void QtPrintCanvas::setPenWidth(int width)
{
    QPen pen = painter_->pen();
    pen.setWidth(width);
    painter_->setPen(pen);
}

void QtPrintCanvas::textOut(int x, int y, const QString& text)
{
    painter_->drawText(x, y + painter_->fontMetrics().ascent(), text);
}

void QtPrintCanvas::hLine(int x1, int x2, int y)
{
    painter_->drawLine(x1, y, x2, y);
}

int QtPrintCanvas::textWidth(const QString& text) const
{
    return painter_ ? painter_->fontMetrics().horizontalAdvance(text) : 0;
}

void QtPrintCanvas::fitFont(int lineHeight, const QString& sample, int width)
{
    QFont font = painter_->font();
    for (qreal size = font.pointSizeF(); size > 4; size -= 0.25) {
        font.setPointSizeF(size);
        const QFontMetrics fm(font, &printer_);
        if (fm.height() <= lineHeight && (sample.isEmpty() || fm.horizontalAdvance(sample) <= width))
            break;
    }
    painter_->setFont(font);
}

QString QtPrintCanvas::elided(const QString& text, int width) const
{
    // A text measured to fit is never cut: elidedText measures a little
    // differently from horizontalAdvance, and cut a date placed by its width.
    if (!painter_ || textWidth(text) <= width)
        return text;
    return painter_->fontMetrics().elidedText(text, Qt::ElideRight, width);
}

}  // namespace skelvora
