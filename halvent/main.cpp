#include "halvent_form.h"
#include "qt_dialogs.h"
#include "registry_store.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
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
