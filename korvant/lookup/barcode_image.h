#pragma once
// The EAN or UPC number printed on a box, read from a photo of it.
#include <QString>

namespace skelvora {

struct BarcodeReading {
    QString Digits;   // "" when none was read
    QString Problem;  // why not, in a sentence
};

// Refuses what is no regular file, a file over 20 MB and one that is no image.
BarcodeReading ReadBarcodeImage(const QString& path);

}  // namespace skelvora
