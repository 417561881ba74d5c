#include "disc_drive.h"

#include <discid/discid.h>
#include <memory>

namespace skelvora {

DriveReading ReadDiscInDrive(const QString& device)
{
    std::unique_ptr<DiscId, decltype(&discid_free)> disc(discid_new(), &discid_free);
    if (!disc)
        return {{}, QStringLiteral("The disc cannot be read: out of memory.")};
    const QByteArray name = device.toLocal8Bit();
    // Only the table of contents: the disc's catalogue number and track codes are not needed.
    if (!discid_read_sparse(disc.get(), device.isEmpty() ? nullptr : name.constData(), 0))
        return {{},
                QStringLiteral("No audio CD could be read: %1.")
                    .arg(QString::fromLocal8Bit(discid_get_error_msg(disc.get())))};
    return {QString::fromLatin1(discid_get_toc_string(disc.get())), {}};
}

}  // namespace skelvora
