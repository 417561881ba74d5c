#pragma once
#include <QIcon>
#include <QString>

namespace skelvora {

// An icon drawn from one of our SVG pictures (compiled in with Qt's resource
// system) at whatever size it is shown, sharp at 16 pixels and at 48. No icon
// theme is asked, and no plugin is loaded for it.
QIcon SvgIcon(const QString& resource);

// The programs' own icon, for their windows.
QIcon ProgramIcon();

}  // namespace skelvora
