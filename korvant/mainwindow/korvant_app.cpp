#include "korvant_app.h"
#include "about_box.h"
#include "borrower_window.h"
#include "borrowers_window.h"
#include "due_date_window.h"
#include "import_window.h"
#include "korvant_application.h"
#include "lent_list_window.h"
#include "loan_history.h"
#include "lookup_window.h"
#include "main_window.h"
#include "new_catalogue_dialog.h"
#include "print_canvas.h"
#include "print_list_dialog.h"
#include "properties_window.h"
#include "record_dialog.h"
#include "record_info_window.h"
#include "reminders_window.h"
#include "rent_dialog.h"
#include "restore_window.h"
#include "return_dialog.h"
#include "settings_dialog.h"
#include "sk_form.h"
#include "web_page_window.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace skelvora {

KorvantApp::KorvantApp(Services services)
    : svc(std::move(services)), reporter(svc.dialogs), journal([this] { return svc.clock.now(); }),
      borrowers(occupierFolder() + "borrowers.db"), Form2(*this), Form4(*this), Form7(*this), AboutBox(*this),
      Form8(*this), Form9(*this), Form10(*this), Form11(*this), LoanHistory(*this), BorrowerDetails(*this),
      DueDate(*this), Borrowers(*this), Reminders(*this), Import(*this), Restore(*this), Lookup(*this), WebPage(*this)
{
    cat.AddObserver(&journal);
    reporter.setDescriber([this](const std::exception& e) -> std::optional<QString> {
        auto* error = dynamic_cast<const CatalogueError*>(&e);
        if (!error || !error->quote())
            return std::nullopt;
        const auto& q = *error->quote();
        return pathText(q.Before) + quotedText(q.Quoted) + pathText(q.After);
    });
    if (auto* a = dynamic_cast<KorvantApplication*>(QCoreApplication::instance()))
        a->program = this;
}

KorvantApp::~KorvantApp()
{
    if (auto* a = dynamic_cast<KorvantApplication*>(QCoreApplication::instance()); a && a->program == this)
        a->program = nullptr;
    cat.RemoveObserver(&journal);
    history.onChanged = nullptr;
    history.onStepDone = nullptr;
    // Windows go in the reverse order of their creation.
    Restore.reset();
    Import.reset();
    Reminders.reset();
    Borrowers.reset();
    DueDate.reset();
    BorrowerDetails.reset();
    LoanHistory.reset();
    Form11.reset();
    Form10.reset();
    Form9.reset();
    Form8.reset();
    AboutBox.reset();
    Form7.reset();
    Form6.reset();
    Form4.reset();
    Form3.reset();
    Form2.reset();
    Form1.reset();
}

void KorvantApp::OpenHandedFile(const std::string& path)
{
    if (!Form1)
        return;
    // Not in the middle of another question: after it.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(300, this, [this, path] { OpenHandedFile(path); });
        return;
    }
    if (Form1->isMinimized())
        Form1->showMaximized();
    Form1->raise();
    Form1->activateWindow();
    reporter.run([&] { Form1->OpenCatalogueFile(path); });
}

void KorvantApp::CreateWindows()
{
    // Each window's creation step is reported on failure; the window stays.
    Form1 = std::make_unique<TForm1>(*this);
    reporter.run([this] { Form1->FormCreate(); });
    Form3 = std::make_unique<TForm3>(*this);
    reporter.run([this] { Form3->FormCreate(); });
    const bool autoOpened = settings.AutoOpen && StartFile.empty();
    // At start-up the last catalogue was read before the lent list existed.
    if (autoOpened)
        SetLentListColors(cat.Header().GridColor, cat.Header().FontColor);
    Form6 = std::make_unique<TForm6>(*this);
    reporter.run([this] { Form6->FormCreate(); });
    // The catalogue opened at start-up was accessed now.
    if (autoOpened)
        AccessedText = ui(nowText(kShortMomentPattern));
    // A file named on the command line opens as Open would open it, once the
    // windows it needs are there.
    if (!StartFile.empty())
        reporter.run([this] { Form1->OpenCatalogueFile(StartFile); });
    history.onChanged = [this] { Form1->UpdateUndoItems(); };
    // The grid follows every command that changed the catalogue, its loans
    // or its covers, once the command's step ends.
    history.onStepDone = [this] { reporter.run([this] { Form1->RefreshGrid(); }); };
    // The status bar is filled before the first paint, not at the clock's next second.
    reporter.run([this] { Form1->ShowStatus(); });
}

bool KorvantApp::openLink(const QUrl& url) const
{
    return openUrl ? openUrl(url) : QDesktopServices::openUrl(url);
}

QString KorvantApp::manualFile() const
{
    const std::string data = svc.dataDir.empty() ? svc.programDir : svc.dataDir;
    for (const std::string& candidate :
         {data + "../doc/skelvora/manual/index.html", svc.programDir + "manual/index.html"}) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(candidate));
        if (QFileInfo(path).isFile())
            return QFileInfo(path).canonicalFilePath();
    }
    return {};
}

void KorvantApp::SetLentListColors(int32_t gridColor, int32_t fontColor)
{
    LentListColors = {gridColor, fontColor};
    if (TForm4* list = Form4.made())
        list->SetColors(gridColor, fontColor);
}

void KorvantApp::SetAccessed(const QString& text)
{
    AccessedText = text;
    if (TForm9* properties = Form9.made())
        properties->SetAccessed(text);
}

QPrinter& KorvantApp::printer()
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setResolution(600);
    }
    return *printer_;
}

std::unique_ptr<PrintCanvas> KorvantApp::makeCanvas(QPrinter& p)
{
    if (canvasFactory)
        return canvasFactory(p);
    return std::make_unique<QtPrintCanvas>(p);
}

std::optional<std::string> KorvantApp::storableText(QWidget* parent, const QString& text, const QString& what)
{
    auto bytes = svc.codePage.fromUnicode(text);
    if (!bytes) {
        svc.dialogs.notify(parent,
                           what + " holds the character \"" + svc.codePage.firstUnrepresentable(text) +
                               "\", which a catalogue in the code page " + QString::fromStdString(svc.codePage.name()) +
                               " cannot hold. Please change the text.",
                           kProgramCaption, MsgIcon::Stop);
        return std::nullopt;
    }
    if (!CanStoreText(*bytes)) {
        svc.dialogs.notify(parent,
                           what + " holds the sign \u00A4 standing alone as a word. A catalogue file "
                                  "uses it to separate its fields, so it cannot be stored that way. "
                                  "Please change the text.",
                           kProgramCaption, MsgIcon::Stop);
        return std::nullopt;
    }
    return bytes;
}

QString KorvantApp::quotedText(std::string_view bytes) const
{
    QString out;
    for (unsigned char c : bytes) {
        const QString ch = svc.codePage.toUnicode(std::string_view(reinterpret_cast<const char*>(&c), 1));
        if (c < 0x20 || c == 0x7F || (ch.size() == 1 && ch[0].category() == QChar::Other_Control))
            out += QStringLiteral("\\x") + QString::number(c, 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            out += ch;
    }
    return out;
}

void KorvantApp::sayCatalogueFull(QWidget* parent)
{
    svc.dialogs.notify(parent, "Database " + pathText(cat.DatabaseName()) + " is full. Please create new database",
                       kProgramCaption, MsgIcon::Stop);
}

QString KorvantApp::pathText(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string KorvantApp::pathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

std::string KorvantApp::nowText(std::string_view pattern) const
{
    return FormatMoment(svc.clock.now(), pattern, svc.names);
}

QString KorvantApp::longestRentTimeText() const
{
    auto longest = [this](const auto& names) {
        QString best;
        for (const auto& n : names)
            if (ui(n).size() > best.size())
                best = ui(n);
        return best;
    };
    return longest(svc.names.Weekdays) + ", 27. " + longest(svc.names.Months) + " 2023, 22:55:58";
}

void KorvantApp::UpdateLockIndicators()
{
    if (!Form1)
        return;
    Form1->ShowLocks(svc.lockKeys.state());
}

bool KorvantApp::InMainWindow(QObject* receiver) const
{
    auto* w = qobject_cast<QWidget*>(receiver);
    return w && w->window() == Form1.get();
}

void KorvantApp::statusSoon()
{
    if (statusPending_ || !Form1)
        return;
    statusPending_ = true;
    QTimer::singleShot(0, this, [this] {
        statusPending_ = false;
        if (Form1)
            reporter.run([this] { Form1->StatusTimerStep(); });
    });
}

bool KorvantApp::preview(QObject* receiver, QEvent* event)
{
    // A key or a click may have run a command: the status bar and Save show
    // its outcome now, not at the clock's next second.
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease)
        statusSoon();
    switch (event->type()) {
    case QEvent::ToolTip:
        // "Show hint" off: no tool tip anywhere in the program.
        return !ShowHints;
    case QEvent::ShortcutOverride: {
        // In the main window, Alt+A and Alt+E belong to the record commands,
        // not to the menu bar's mnemonics of "&Action" and "&Edit": taking
        // the override here lets the key arrive as a key press below. In a
        // dialog they are the dialog's own letters.
        auto* ke = static_cast<QKeyEvent*>(event);
        if (Form1 && InMainWindow(receiver) && ke->modifiers() == Qt::AltModifier &&
            (ke->key() == Qt::Key_A || ke->key() == Qt::Key_E)) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        // X clears a lock when its key comes up, so the indicators look again then.
        auto* ke = static_cast<QKeyEvent*>(event);
        const int key = ke->key();
        if (key != Qt::Key_CapsLock && key != Qt::Key_NumLock && key != Qt::Key_ScrollLock)
            return false;
        auto* w = qobject_cast<QWidget*>(receiver);
        auto* form = w ? qobject_cast<SkForm*>(w->window()) : nullptr;
        if (w && Form1 && (w->window() == Form1.get() || (form && form->previewsKeys())))
            UpdateLockIndicators();
        return false;
    }
    case QEvent::KeyPress: {
        auto* w = qobject_cast<QWidget*>(receiver);
        if (!w || !Form1)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        QWidget* win = w->window();
        if (win == Form1.get() && ke->modifiers() == Qt::AltModifier &&
            (ke->key() == Qt::Key_A || ke->key() == Qt::Key_E)) {
            UpdateLockIndicators();
            QAction* a = ke->key() == Qt::Key_A ? Form1->InsertItem1 : Form1->EditRecond1;
            if (a->isEnabled())
                a->trigger();
            return true;
        }
        if (win == Form1.get()) {
            UpdateLockIndicators();
            return false;
        }
        // Alt and a letter that is none of this window's own letters reaches
        // no command here, and types nothing either.
        if (ke->modifiers() == Qt::AltModifier && ke->key() >= Qt::Key_A && ke->key() <= Qt::Key_Z)
            return true;
        auto* form = qobject_cast<SkForm*>(win);
        if (!form || !form->previewsKeys())
            return false;
        UpdateLockIndicators();
        // Enter on a focused button presses that button, whatever the form does with Enter.
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && qobject_cast<QPushButton*>(w))
            return false;
        bool used = false;
        reporter.run([&] { used = form->FormKeyPress(w, ke); });
        if (!used && ke->key() == Qt::Key_Escape && ke->modifiers() == Qt::NoModifier) {
            reporter.run([&] { form->EscapePressed(); });
            used = true;
        }
        return used;
    }
    default: return false;
    }
}

}  // namespace skelvora
