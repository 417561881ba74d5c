// The main window's Program menu commands.
#include "korvant_app.h"
#include "main_window.h"
#include "settings_dialog.h"

namespace skelvora {

void TForm1::Settings1Click()
{
    app.cat.Header.GridColor = GridColor();
    app.cat.Header.FontColor = FontColor();
    app.Form6->OpenSettings(app.settings.AutoSave);
}

}  // namespace skelvora
