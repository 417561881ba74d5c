#pragma once
#include <QColor>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;
class QPrinter;

namespace skelvora {

// The programs' name: the main window's caption and the caption of their
// messages and of the general error report.
inline constexpr QLatin1String kProgramCaption("Skelvora");

enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgIcon { Stop, Information, Exclamation };
enum class MsgAnswer { Ok, Yes, No, Cancel };

struct FileDialogOptions {
    QString title;          // empty: the platform's own title
    QString filter;         // "Film database (*.fmd);;All files (*)"
    QString defaultSuffix;  // "fmd"
    QString initialName;    // file name or path to start with
    QString directory;      // the folder to start in; empty: the platform's choice
    bool confirmOverwrite = false;
};

// Every box and standard dialog the programs show goes through here, so that
// tests can answer them from a script.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgAnswer messageBox(QWidget* parent, const QString& text, const QString& caption, MsgButtons buttons,
                                 MsgIcon icon, MsgAnswer defaultButton) = 0;
    virtual std::optional<QString> openFile(QWidget* parent, const FileDialogOptions& options) = 0;
    virtual std::optional<QString> saveFile(QWidget* parent, const FileDialogOptions& options) = 0;
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
    // Confirmed: the printer holds the user's choices.
    virtual bool printDialog(QWidget* parent, QPrinter& printer) = 0;
    virtual bool printerSetup(QWidget* parent, QPrinter& printer) = 0;
    // The print preview: paint draws the document on the printer it is given,
    // as often as the preview needs it.
    virtual void printPreview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter&)>& paint) = 0;
    // A message with buttons of its own; returns the index of the one
    // pressed, or -1 when the box was closed.
    virtual int choice(QWidget* parent, const QString& text, const QString& caption, MsgIcon icon,
                       const QStringList& buttons) = 0;

    void notify(QWidget* parent, const QString& text, const QString& caption, MsgIcon icon)
    {
        messageBox(parent, text, caption, MsgButtons::Ok, icon, MsgAnswer::Ok);
    }
};

}  // namespace skelvora
