#pragma once
// The table of contents of the audio CD in a drive.
#include <QString>

namespace skelvora {

struct DriveReading {
    QString Toc;      // "first last lead-out offset...", or "" when none was read
    QString Problem;  // why not, in a sentence
};

// The default drive when device is empty.
DriveReading ReadDiscInDrive(const QString& device = {});

}  // namespace skelvora
