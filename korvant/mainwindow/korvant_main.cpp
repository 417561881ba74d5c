#include "korvant_main.h"
#include "instance_channel.h"
#include "korvant_app.h"
#include "korvant_application.h"
#include "main_window.h"
#include "program_dir.h"
#include "qt_dialogs.h"

#include <QScreen>
#include <QTimer>
#include <filesystem>

namespace skelvora {

int KorvantMain(KorvantApplication& application, const std::function<void()>& whenShown, const std::string& startFile)
{
    // The main window ends the program; dialogs left open do not keep it.
    QApplication::setQuitOnLastWindowClosed(false);

    QtDialogs dialogs;
    SystemClock clock;
    SystemLockKeys lockKeys;
    CodePage codePage(CodePage::ForUserLocale());
    const ProgramFolders folders = ThisProgramFolders();
    // Installed, the occupier list and the borrowers' details live per user.
    if (folders.Installed) {
        std::error_code ec;
        std::filesystem::create_directories(folders.User, ec);
    }
    // A file for a program already running goes to that one.
    const std::string registryPath = DefaultRegistryPath();
    const QString channelName = InstanceChannel::NameFor(registryPath);
    if (!startFile.empty() && InstanceChannel::HandOver(channelName, QString::fromStdString(startFile)))
        return 0;

    Services services{dialogs,         clock,        lockKeys,     codePage,    SystemLocaleNames(codePage),
                      folders.Program, registryPath, folders.Data, folders.User};

    KorvantApp app(services);
    app.StartFile = startFile;
    QObject::connect(&app, &KorvantApp::programEnds, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    app.CreateWindows();
    InstanceChannel channel(channelName);
    channel.onFile = [&app](const QString& path) { app.OpenHandedFile(KorvantApp::pathBytes(path)); };
    channel.Listen();
    // Without a window manager a maximize request is not heard: fill the screen first.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        app.Form1->setGeometry(screen->availableGeometry());
    app.Form1->showMaximized();
    if (whenShown)
        QTimer::singleShot(0, &application, whenShown);
    app.reporter.run([&] { application.exec(); });
    return 0;
}

}  // namespace skelvora
