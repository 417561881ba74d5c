#include "cover_image.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace skelvora {

constexpr qint64 kLargestPicture = 20 * 1000 * 1000;

CoverPtr CoverFromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    QImage fit = image;
    if (std::max(fit.width(), fit.height()) > kCoverSide)
        fit = fit.scaled(kCoverSide, kCoverSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const bool png = fit.hasAlphaChannel();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!(png ? fit.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG")
              : fit.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 85)))
        return nullptr;
    return std::make_shared<const Cover>(Cover{bytes.toStdString(), png ? "png" : "jpg"});
}

QString PictureFileProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("%1 is no file.").arg(path);
    if (info.size() > kLargestPicture)
        return QStringLiteral("%1 is larger than 20 MB, too large for a picture of an item.").arg(path);
    return {};
}

CoverReading ReadCoverFile(const QString& path)
{
    if (QString problem = PictureFileProblem(path); !problem.isEmpty())
        return {nullptr, problem};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return {nullptr, QStringLiteral("%1 cannot be read as a picture: %2.").arg(path, reader.errorString())};
    CoverPtr cover = CoverFromImage(image);
    if (!cover)
        return {nullptr, QStringLiteral("%1 cannot be kept as a cover.").arg(path)};
    return {cover, {}};
}

QImage ImageOf(const Cover& cover)
{
    return QImage::fromData(QByteArray::fromStdString(cover.Bytes));
}

QString CoverDataUrl(const Cover& cover, int side)
{
    const QImage image = ImageOf(cover);
    if (image.isNull())
        return {};
    const QImage small = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool png = small.hasAlphaChannel();
    small.save(&buffer, png ? "PNG" : "JPEG", 80);
    return QStringLiteral("data:image/%1;base64,").arg(png ? "png" : "jpeg") + QString::fromLatin1(bytes.toBase64());
}

}  // namespace skelvora
