#pragma once
// Pictures made fit to keep as covers: whatever came in (a file, the
// clipboard, a server) is decoded and encoded again at most 600 pixels on
// its long side, so that no file is ever kept as it came.
#include "cover_store.h"

#include <QImage>
#include <QString>

namespace skelvora {

constexpr int kCoverSide = 600;

// JPEG, or PNG for a picture with transparency; null for a null image.
CoverPtr CoverFromImage(const QImage& image);

// Why the file at path is no picture to read ("" when it may be one): no
// regular file, or larger than 20 MB.
QString PictureFileProblem(const QString& path);

struct CoverReading {
    CoverPtr Picture;
    QString Problem;  // why not, in a sentence
};
CoverReading ReadCoverFile(const QString& path);

QImage ImageOf(const Cover& cover);

// The cover made to fit side x side pixels, as a "data:" URL: for a tool
// tip's rich text and a web page, with no file to point at.
QString CoverDataUrl(const Cover& cover, int side);

}  // namespace skelvora
