#pragma once
#include "borrower_book.h"
#include "catalogue.h"
#include "catalogue_file.h"
#include "clock.h"
#include "code_page.h"
#include "dialogs.h"
#include "error_report.h"
#include "errors.h"
#include "loan_journal.h"
#include "lock_keys.h"
#include "occupier_file.h"
#include "occupier_list.h"
#include "settings.h"
#include "undo_history.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QPrinter;
class QUrl;
class QWidget;

namespace skelvora {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm6;
class TForm7;
class TForm8;
class TForm9;
class TForm10;
class TForm11;
class TAboutBox;
class LoanHistoryWindow;
class BorrowerWindow;
class DueDateWindow;
class BorrowersWindow;
class RemindersWindow;
class ImportWindow;
class RestoreWindow;
class LookupWindow;
class WebPageWindow;
class PrintCanvas;

class KorvantApp;

// A window made the first time it is wanted: most windows are never opened
// in a session, and each one made costs start-up time. Its FormCreate, if
// it has one, runs as it is made.
template <class T>
class LazyWindow {
public:
    explicit LazyWindow(KorvantApp& app) : app_(app) {}
    T* get()
    {
        if (!window_) {
            window_ = std::make_unique<T>(app_);
            if constexpr (requires(T & w) { w.FormCreate(); })
                window_->FormCreate();
        }
        return window_.get();
    }
    T* operator->() { return get(); }
    T& operator*() { return *get(); }
    // The window if it was made already, else nullptr: for steps that only
    // concern a window that is there (closing it, letting a record go).
    T* made() const { return window_.get(); }
    void reset() { window_.reset(); }

private:
    KorvantApp& app_;
    std::unique_ptr<T> window_;
};

// What the program takes from its surroundings; tests pass scripted ones.
struct Services {
    Dialogs& dialogs;
    Clock& clock;
    LockKeys& lockKeys;
    CodePage& codePage;
    LocaleNames names;
    std::string programDir;  // with its trailing separator
    std::string registryPath;
    // Installed, the pictures and the occupier list live apart from the
    // program (see ProgramFolders); empty means the program folder.
    std::string dataDir = {};
    std::string userDir = {};
};

// The process-wide state of the catalogue program and its eleven windows,
// created once in a fixed order and kept until the program ends.
class KorvantApp : public QObject {
    Q_OBJECT
public:
    explicit KorvantApp(Services services);
    ~KorvantApp() override;

    void CreateWindows();
    // A catalogue another start of the program was asked to open: the main
    // window comes to the front and opens it as File > Open would.
    void OpenHandedFile(const std::string& path);

    Services svc;
    ErrorReporter reporter;

    Catalogue cat;
    // Every loan of the open catalogue, in its side file; it listens to cat.
    LoanJournal journal;
    CoverStore covers;
    // Undo and redo of the commands that change cat and journal.
    UndoHistory history{cat, journal, covers};
    // The borrowers the rent dialog offers (database.ocp), for every catalogue.
    OccupierList occupiers;
    // How to reach the borrowers, beside the occupier list.
    BorrowerBook borrowers;
    Settings settings;
    bool MainWindowActive = false;
    // The catalogue named on the command line, opened at start-up instead of
    // the last one used.
    std::string StartFile;
    bool LentListActive = false;
    bool CloseCancelled = false;
    int CurrentRow = 1;
    int CurrentColumn = 0;
    bool ShowHints = true;

    // The windows the start needs are made at once; the others when first wanted.
    std::unique_ptr<TForm1> Form1;
    LazyWindow<TForm2> Form2;
    std::unique_ptr<TForm3> Form3;
    LazyWindow<TForm4> Form4;
    std::unique_ptr<TForm6> Form6;
    LazyWindow<TForm7> Form7;
    LazyWindow<TAboutBox> AboutBox;
    LazyWindow<TForm8> Form8;
    LazyWindow<TForm9> Form9;
    LazyWindow<TForm10> Form10;
    LazyWindow<TForm11> Form11;
    // Windows of our own, after the eleven.
    LazyWindow<LoanHistoryWindow> LoanHistory;
    LazyWindow<BorrowerWindow> BorrowerDetails;
    LazyWindow<DueDateWindow> DueDate;
    LazyWindow<BorrowersWindow> Borrowers;
    LazyWindow<RemindersWindow> Reminders;
    LazyWindow<ImportWindow> Import;
    LazyWindow<RestoreWindow> Restore;
    LazyWindow<LookupWindow> Lookup;
    LazyWindow<WebPageWindow> WebPage;
    // The colours the lent-list window's grid was last given, if any.
    std::optional<std::pair<int32_t, int32_t>> LentListColors;
    void SetLentListColors(int32_t gridColor, int32_t fontColor);
    // When the open catalogue was opened, as the properties window shows it.
    QString AccessedText;
    void SetAccessed(const QString& text);

    // The one printer object; Print Setup chooses it for later jobs.
    QPrinter& printer();
    // The canvas a print job draws on; tests record the calls instead.
    std::function<std::unique_ptr<PrintCanvas>(QPrinter&)> canvasFactory;
    // Hands a link (a mail to send) to the desktop; tests record it instead.
    std::function<bool(const QUrl&)> openUrl;
    bool openLink(const QUrl& url) const;
    // The manual's first page: installed (share/doc/skelvora/manual) or
    // beside the program in the build folder; "" when there is none.
    QString manualFile() const;
    std::unique_ptr<PrintCanvas> makeCanvas(QPrinter& printer);

    // Record texts to and from the widgets.
    QString ui(std::string_view bytes) const { return svc.codePage.toUnicode(bytes); }
    // A typed text as code-page bytes for the catalogue file. A text the
    // file cannot hold is refused with a message (and nullopt).
    std::optional<std::string> storableText(QWidget* parent, const QString& text, const QString& what);
    // "Database films.fmd is full...": no record can be added.
    void sayCatalogueFull(QWidget* parent);
    // Bytes quoted from a file: in the code page, control bytes as \xNN.
    QString quotedText(std::string_view bytes) const;
    // A path as the file system spells it, and back.
    static QString pathText(const std::string& path);
    static std::string pathBytes(const QString& path);

    std::string occupierFilePath() const { return occupierFolder() + kOccupierFileName; }
    std::string occupierFolder() const { return svc.userDir.empty() ? svc.programDir : svc.userDir; }
    // The folder that holds "icons/", with its trailing separator.
    std::string picturesDir() const { return svc.dataDir.empty() ? svc.programDir : svc.dataDir; }
    std::string nowText(std::string_view pattern) const;
    // The widest a rent time can be: the longest weekday and month names of
    // the user's language, two-digit day and hour.
    QString longestRentTimeText() const;

    // The one key-down step of every window.
    void UpdateLockIndicators();

    // Sees every event once before its receiver; true when it used it up.
    // Whether receiver is in the main window (not in one of the dialogs).
    bool InMainWindow(QObject* receiver) const;
    bool preview(QObject* receiver, QEvent* event);

signals:
    // The main window was closed: the program ends.
    void programEnds();

private:
    // The status bar's step once the events at hand are done: after a key or
    // a click, not at the clock's next second.
    void statusSoon();
    bool statusPending_ = false;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace skelvora
