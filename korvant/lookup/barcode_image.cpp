#include "barcode_image.h"
#include "cover_image.h"

#include <QImageReader>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace skelvora {

BarcodeReading ReadBarcodeImage(const QString& path)
{
    if (QString problem = PictureFileProblem(path); !problem.isEmpty())
        return {{}, problem};
    QImageReader reader(path);
    // A photo is turned upright as the camera wrote it.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return {{}, QStringLiteral("%1 cannot be read as a picture: %2.").arg(path, reader.errorString())};
    image = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCA |
                     ZXing::BarcodeFormat::UPCE);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                                int(image.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {{}, QStringLiteral("No EAN or UPC barcode was found in %1.").arg(path)};
    return {QString::fromStdString(result.text()), {}};
}

}  // namespace skelvora
