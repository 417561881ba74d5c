#include "halvent_form.h"
#include "program_dir.h"
#include "settings.h"
#include "svg_icon.h"

namespace halvent {

using namespace skelvora;

TForm1::TForm1(Dialogs& dialogs, std::string programDir, std::string registryPath)
    : reporter_(dialogs), programDir_(std::move(programDir)), registryPath_(std::move(registryPath))
{
    setWindowTitle(QStringLiteral("Form1"));
    setWindowIcon(ProgramIcon());
    resize(320, 200);
    abfFileAssociation1.Extension = ".fmd";
    abfFileAssociation1.ExtDescription = "Skelvora file";
    abfFileAssociation1.FileDescription = "Skelvora file";
    abfFileAssociation1.ReadOnly = false;
    abfFileAssociation1.IconIndex = 0;
}

bool TForm1::FormCreate()
{
    return reporter_.run([this] {
        // Every setting at its default, in the order the catalogue program reads them.
        Registry reg(registryPath_);
        WriteSettings(reg, Settings{});

        abfFileAssociation1.IconFile = programDir_ + kKorvantExecutable;
        abfFileAssociation1.OpenCommand = programDir_ + kKorvantExecutable;
        // A failing association is not reported.
        (void)abfFileAssociation1.WriteAssociation(reg);
    });
}

}  // namespace halvent
