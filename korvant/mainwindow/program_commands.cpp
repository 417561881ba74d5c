// The main window's Program menu commands.
#include "korvant_app.h"
#include "main_window.h"
#include "settings_dialog.h"

#include <QUrl>

namespace skelvora {

void TForm1::Settings1Click()
{
    app.cat.AdoptColors(GridColor(), FontColor());
    app.Form6->OpenSettings(app.settings.AutoSave);
}

void TForm1::Manual1Click()
{
    // The user's browser shows it; nothing leaves the machine.
    const QString manual = app.manualFile();
    if (manual.isEmpty()) {
        app.svc.dialogs.notify(this, QStringLiteral("The manual is not installed with this copy of Korvant."),
                               QStringLiteral("Manual"), MsgIcon::Information);
        return;
    }
    if (!app.openLink(QUrl::fromLocalFile(manual)))
        app.svc.dialogs.notify(this, "No program to show the manual was found. It is the file " + manual + ".",
                               QStringLiteral("Manual"), MsgIcon::Information);
}

}  // namespace skelvora
