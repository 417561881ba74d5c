#include "korvant_application.h"
#include "korvant_app.h"
#include "svg_icon.h"

#include <QIconEngine>
#include <QProxyStyle>
#include <optional>

namespace skelvora {

namespace {

// A style's icon fetched when it is first drawn.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(const QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("SkelvoraDeferred"); }

private:
    const QIcon& icon()
    {
        if (!icon_)
            icon_ = style_->standardIcon(which_);
        return *icon_;
    }
    const QStyle* style_;
    QStyle::StandardPixmap which_;
    std::optional<QIcon> icon_;
};

// Our pictures of the message boxes' four kinds; nullptr for any other.
const char* MessagePicture(QStyle::StandardPixmap which)
{
    switch (which) {
    case QStyle::SP_MessageBoxInformation: return "information";
    case QStyle::SP_MessageBoxWarning: return "warning";
    case QStyle::SP_MessageBoxCritical: return "critical";
    case QStyle::SP_MessageBoxQuestion: return "question";
    default: return nullptr;
    }
}

// The desktop's own style, except that the menu bar's and tool bar's
// overflow arrows are looked up when first shown: Qt reads them as image
// files at once, and reading the first image file loads every image format
// plugin, which the program's start need not wait for. The message boxes
// show our own pictures of their kinds, for the same reason.
class ProgramStyle : public QProxyStyle {
public:
    explicit ProgramStyle(QStyle* base) : QProxyStyle(base) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new DeferredIconEngine(baseStyle(), which));
        if (const char* own = MessagePicture(which))
            return SvgIcon(QStringLiteral(":/messages/") + QLatin1String(own) + QStringLiteral(".svg"));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

}  // namespace

KorvantApplication::KorvantApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The name, not a display name: Qt would append that to every window title.
    setApplicationName(kProgramCaption);
    // Docks and task bars match the window to its desktop entry by this.
    setDesktopFileName(QStringLiteral("skelvora-korvant"));
    setStyle(new ProgramStyle(style()));
}

bool KorvantApplication::notify(QObject* receiver, QEvent* event)
{
    if (program && program->preview(receiver, event))
        return true;
    return QApplication::notify(receiver, event);
}

}  // namespace skelvora
