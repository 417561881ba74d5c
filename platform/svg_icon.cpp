#include "svg_icon.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <memory>

namespace skelvora {

namespace {

// Our pictures' outline colour, and what takes its place on a dark window
// background, where the dark outline would vanish.
const QByteArray kOutline = "#2E3A4D";
const QByteArray kOutlineOnDark = "#D6DEEA";

bool DarkPalette()
{
    return qApp && QApplication::palette().color(QPalette::Window).lightness() < 128;
}

// The bare pixels of a picture drawn at build time (see render_icon), or a
// null pixmap when there are none of that size.
QPixmap BuiltPixels(const QString& resource, int pixels)
{
    QResource data(resource);
    const qint64 bytes = qint64(pixels) * pixels * 4;
    if (!data.isValid() || data.compressionAlgorithm() != QResource::NoCompression || data.size() != bytes)
        return {};
    return QPixmap::fromImage(
        QImage(data.data(), pixels, pixels, pixels * 4, QImage::Format_ARGB32_Premultiplied).copy());
}

// Parses its picture only when first drawn (a window never shown costs
// nothing), and keeps each size it drew.
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(const QString& resource) : shared_(std::make_shared<Shared>(resource)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pm);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        // The palette is asked at each drawing: a desktop may turn dark while we run.
        const bool dark = DarkPalette();
        const QString key = QString::number(size.width()) + 'x' + QString::number(size.height()) + '/' +
                            QString::number(int(mode)) + (dark ? "/dark" : "");
        if (auto it = shared_->drawn.constFind(key); it != shared_->drawn.cend())
            return *it;
        QPixmap pm;
        // Drawn when the program was built, at the sizes a tool bar uses, for a light background.
        if (size.width() == size.height() && !dark)
            pm = BuiltPixels(shared_->drawnAt(size.width()), size.width());
        if (pm.size() != size) {
            std::unique_ptr<QSvgRenderer>& renderer = dark ? shared_->darkRenderer : shared_->renderer;
            if (!renderer) {
                QResource data(shared_->resource);
                QByteArray svg = data.uncompressedData();
                if (dark)
                    svg.replace(kOutline, kOutlineOnDark);
                renderer = std::make_unique<QSvgRenderer>(svg);
            }
            pm = QPixmap(size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            renderer->render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
        }
        // Only a disabled icon looks disabled, as the style draws it.
        if (mode == QIcon::Disabled && qApp) {
            QStyleOption opt;
            opt.palette = QApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, &opt);
        }
        shared_->drawn.insert(key, pm);
        return pm;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new SvgIconEngine(*this); }
    QString key() const override { return QStringLiteral("SkelvoraSvg"); }

private:
    struct Shared {
        explicit Shared(const QString& r) : resource(r) {}
        // ":/toolbar/open.svg" drawn at 24 pixels: ":/toolbar/24/open.argb".
        QString drawnAt(int pixels) const
        {
            const qsizetype slash = resource.lastIndexOf('/') + 1;
            const QString name = resource.mid(slash).chopped(resource.endsWith(QLatin1String(".svg")) ? 4 : 0);
            return resource.left(slash) + QString::number(pixels) + '/' + name + QStringLiteral(".argb");
        }
        QString resource;
        std::unique_ptr<QSvgRenderer> renderer, darkRenderer;
        QHash<QString, QPixmap> drawn;
    };
    std::shared_ptr<Shared> shared_;
};

}  // namespace

QIcon SvgIcon(const QString& resource)
{
    return QIcon(new SvgIconEngine(resource));
}

QIcon ProgramIcon()
{
    return SvgIcon(QStringLiteral(":/skelvora.svg"));
}

}  // namespace skelvora
