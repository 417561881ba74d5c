#include "command_line.h"
#include "halvent_form.h"
#include "qt_dialogs.h"
#include "registry_store.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

#ifndef SKELVORA_VERSION
#define SKELVORA_VERSION "0.0.0"
#endif

namespace {

const skelvora::ProgramInfo kHalvent{
    "Halvent", SKELVORA_VERSION,
    "Writes Skelvora's default settings and lets .fmd catalogues open in Korvant, then ends.", false};

int Answer(const skelvora::CommandLine& line)
{
    std::fputs(line.Message.c_str(), line.ExitCode() ? stderr : stdout);
    return line.ExitCode();
}

}  // namespace

int main(int argc, char** argv)
{
    // Anything but a plain start is answered before a setting is touched.
    if (skelvora::AsksOnlyForHelpOrVersion(skelvora::ArgumentsOf(argc, argv)))
        return Answer(skelvora::ReadCommandLine(kHalvent, skelvora::ArgumentsOf(argc, argv)));
    QApplication app(argc, argv);
    const skelvora::CommandLine line = skelvora::ReadCommandLine(kHalvent, skelvora::ArgumentsOf(argc, argv));
    if (line.What != skelvora::CommandLine::Action::Run)
        return Answer(line);
    // The name, not a display name: Qt would append that to every window title.
    QApplication::setApplicationName(skelvora::kProgramCaption);

    std::string dir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    if (dir.empty() || dir.back() != '/')
        dir += '/';

    skelvora::QtDialogs dialogs;
    halvent::TForm1 form(dialogs, dir, skelvora::DefaultRegistryPath());
    if (form.FormCreate())
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    else
        form.show();  // stays until the user closes it
    return app.exec();
}
