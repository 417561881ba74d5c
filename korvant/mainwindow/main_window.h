#pragma once
#include "catalogue.h"
#include "catalogue_save.h"
#include "dialogs.h"
#include "loan_journal.h"
#include "lock_keys.h"
#include "packed_time.h"
#include "page_layout.h"
#include "string_grid.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;

namespace skelvora {

class FindBar;
class PanelStrip;
class KorvantApp;
struct ImportRow;

enum class ReadMode { Open, StartUp };

// The status bar's panels, left to right.
enum class Panel { Count, Position, Loans, Database, Autosave, Caps, Num, Scroll, Date, Time, Overdue };
constexpr int kPanelCount = 11;
// Autosave never overwrites a file another program changed; a command asks.
enum class WriteMode { Command, Autosave };
class TForm1;
// What undo and redo call the changes a command of the menus makes, from
// the command table: "Rent" for &TForm1::Rent1Click.
std::string UndoStepOf(void (TForm1::*command)());
// What undo and redo call a sort: "Sort by Primary Name".
std::string SortStepName(SortKey key);

// The main window: the catalogue grid, its menus, tool bar and status bar.
// Its commands are defined beside the subsystem they belong to.
class TForm1 : public QMainWindow, public CatalogueObserver {
    Q_OBJECT
public:
    explicit TForm1(KorvantApp& app);
    ~TForm1() override;

    // Lifecycle.
    void FormCreate();
    void FormActivate();
    void FormDeactivate();
    bool FormCloseQuery();
    void FormClose();
    void Exit1Click();
    void About1Click();

    // The grid and the status bar.
    void RefreshGrid();
    void StringGrid1SelectCell(int column, int row);
    void StatusTimerStep();
    // The status bar's texts alone, as the window first shows.
    void ShowStatus();
    void SetCatalogueCommands(bool enabled);
    void PopupMenu1Popup();
    void ShowPosition();
    void ApplyHints(bool hints, bool withShortcuts);

    // What other windows ask of the main window.
    void ShowDatabaseName();
    void ShowNoDatabase();
    void ShowAutosave(bool active);
    void ShowLocks(const LockState& state);
    void SetFillGauge(int records);
    void FocusGrid();
    void ApplyColors(int32_t gridColor, int32_t fontColor);
    // The grid's current colours (white and window text before any catalogue).
    int32_t GridColor() const;
    int32_t FontColor() const;
    // The five titles of the grid's columns, as code-page bytes: the two
    // names' titles are the catalogue's, the others the program's own.
    std::array<std::string, 5> TitleRow() const;
    // The title row shows TitleRow(), with this title over the rent times.
    void ShowTitleRow(std::string rentTimeTitle);
    // "Primary name:" and "Secondary name:" for the record dialogs and windows.
    QString TitleLabel(int column) const;
    void PopUpAt(const QPoint& globalPos);
    // Where the file dialogs start: the open catalogue's folder, else LastUsed's.
    QString DialogFolder() const;
    // Selects, as a click would, the record a loan of the journal belongs to.
    void SelectRecordOf(const Loan& loan);

    // Reads the catalogue file, with its journal and covers, and shows it.
    void ReadCatalogue(ReadMode mode);
    // The loan journal of the catalogue just read, reconciled with it; one
    // that cannot be read is reported and the catalogue stays open without it.
    void OpenJournal();
    // False when autosave left alone a file another program changed. Throws
    // Declined when the user chose not to overwrite such a file.
    bool WriteCatalogue(WriteMode mode = WriteMode::Command);

    // The save question: SavePrompt with Yes, No and Cancel; Yes writes first.
    MsgAnswer AskToSave();
    // New's OK: runs the save dialog and creates the catalogue there with
    // these titles. False when the dialog was cancelled.
    bool CreateCatalogue(const std::string& primaryTitle, const std::string& secondaryTitle);

    // File commands.
    void Newdatabase1Click();
    void Open1Click();
    // Opens the catalogue at path as Open does once a file is chosen (the
    // save question first): a file named on the command line.
    void OpenCatalogueFile(const std::string& path);
    void Closedatabase1Click();
    bool CloseStep();
    void Save1Click();
    void SaveAs1Click();
    // Record commands.
    void InsertItem1Click();
    void EditRecond1Click();
    void RemoveRecord1Click();
    void ByOrigName1Click();
    void BySlovakName1Click();
    void ByOccupier1Click();
    void SortByOccupier1Click();
    void Manual1Click();
    void SortByRentTime1Click();
    // A click on a column header: that column's sort, the other way round
    // when it is clicked again.
    void HeaderSort(int column);
    void ClearSortIndicator();
    void Find1Click();
    void FindNext1Click();
    void FindPrevious1Click();
    // Lending.
    void Rent1Click();
    void Revert1Click();
    void Alllent1Click();
    void Occupierslist1Click();
    void Overdueitems1Click();
    // The overdue items in the lent-list window, most overdue first.
    void ShowOverdueItems();
    // After a catalogue opened: "3 items are overdue", when the setting wants it.
    void NoticeOverdue();
    // Runs then once widget has painted for the first time.
    static void AfterFirstPaint(QWidget* widget, std::function<void()> then);
    // The overdue rent times marked in the grid, and the count in the status bar.
    void RefreshOverdue();
    int OverdueCount = 0;
    void LoanHistory1Click();
    void ExportDueDates1Click();
    void ChangeDueDate1Click();
    void Borrowers1Click();
    void LookUp1Click();
    // Information, printing, settings.
    void ToolButton19Click();
    void Properties1Click();
    void Printlist1Click();
    void PrintLentList();
    // The lent-list window's table as a printed list.
    PrintedList LentListFromTable() const;
    void Print(PrintedList list, Output output);
    // A loan slip for each loan, one a page, through the print dialog.
    void PrintLoanSlips(QWidget* parent, const std::vector<Loan>& loans);
    void Printpreview1Click();
    void Import1Click();
    void Export1Click();
    void ExportWebPage1Click();
    // Writes the shelf as a web page to a file the user chooses; false when
    // no file was chosen.
    bool ExportWebPage(const QString& title, bool showBorrowers);
    // The import's rows, added as records as Add adds them; a report says
    // what came in and what did not.
    // note: what the report adds about the file (rows or cells not read).
    void ImportRecords(const std::vector<ImportRow>& rows, const QString& note = {});
    void PrintSetup1Click();
    void Settings1Click();
    // Undo, redo and backups.
    void Undo1Click();
    void Redo1Click();
    // The two menu items name what they would do.
    void UpdateUndoItems();
    void RestoreBackup1Click();
    // The catalogue's contents become the backup's at path, with its journal,
    // as one step to undo; the catalogue is then modified.
    // Whose loan history the restored catalogue goes on with: the backup's,
    // or today's when the backup's is damaged.
    enum class RestoreJournal { FromBackup, KeepToday };
    void RestoreBackup(const std::string& path, RestoreJournal journal = RestoreJournal::FromBackup);

    QString panel(int index) const;
    void setPanel(int index, const QString& text);
    void setPanel(Panel panel, const QString& text) { setPanel(int(panel), text); }

    StringGrid* StringGrid1;
    FindBar* FindBar1;
    QProgressBar* ProgressBar1;
    QLabel* ProgressLabel;
    std::array<QLabel*, kPanelCount> Panels{};
    PanelStrip* StatusBar1;

    QMenu *File1, *Database1, *RentRevert1, *Program1, *SortTitle1, *ViewLentFilms1;
    QAction *New1, *Open1, *Closedatabase1, *Save1, *SaveAs1, *Printlist1, *PrintSetup1, *Properties1, *Exit1;
    QAction *SortByOccupier1 = nullptr, *SortByRentTime1 = nullptr, *Manual1 = nullptr;
    QAction *InsertItem1, *EditRecond1, *RemoveRecord1, *ByOrigName1, *BySlovakName1, *ByOccupier1, *Alllent1,
        *Occupierslist1, *Overdueitems1, *Recordinformation1;
    QAction *Rent1, *Revert1, *Settings1, *About1;
    QAction *LoanHistory1, *ExportDueDates1, *ChangeDueDate1, *Borrowers1, *ChangeDueDate2, *LookUp1;
    QAction *Import1, *Export1, *Printpreview1, *ExportWebPage1;
    QAction *Find1, *FindNext1, *FindPrevious1;
    QAction *Undo1, *Redo1, *RestoreBackup1;

    QMenu *PopupMenu1, *SortTitle3, *Viewlentfilms2;
    QAction *AddRecond1, *EditRecord1, *RemoveRecord3, *ByOrigName2, *BySlovakName2, *ByID2, *Rent3, *Revert3,
        *Alllentflims1, *Occupierslist2, *Overdueitems2, *Recordinformation2;

    QToolBar* ToolBar1;
    QAction *ToolButton11, *ToolButton12, *ToolButton1, *ToolButton2, *ToolButton10, *ToolButton14, *ToolButton5,
        *ToolButton7, *ToolButton9, *ToolButton15, *ToolButton16, *ToolButton3, *ToolButton19;

    // The pop-up menu opens by itself only while the main window is active.
    bool PopupAutoPopup = false;
    // The save dialog remembers the name it last held.
    QString SaveDialog1FileName;
    // Counts the catalogue files written, so a caller can tell which step of
    // a failed write failed.
    unsigned CataloguesWritten = 0;

protected:
    // Dialogs working on a record that goes let it go.
    void RowRemoved(int row, const TCD& record) override;
    // A change of the order by anything but a header click takes the sort
    // indicator away.
    void RowsMoved(const std::vector<int>& order) override;
    void RowAdded(int row, const TCD& record) override;
    void RecordChanged(int row, const TCD& before, const TCD& after) override;
    // A restore or its undo: the titles, colours and rows follow.
    void CatalogueReplaced() override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void showPopup(const QPoint& globalPos);
    void clampCurrentRow();
    // Whether the file at the catalogue's path is still the one last read or written.
    bool ChangedOnDisk() const;
    void RowSort(SortKey key);
    // The grid's text of a packed rent time, remembered.
    const std::string& rentTimeText(int32_t packed);
    std::unordered_map<int32_t, std::string> rentTimeTexts_;
    // "RentTime" over a catalogue read from its file, "Rent time" over a new one.
    std::string rentTimeTitle_;
    void ReadChosenCatalogue(const std::string& path);
    // What undo and redo changed, shown.
    void ShowReplayed();

    KorvantApp& app;
    std::vector<QAction*> catalogueCommands_;
    std::vector<std::pair<QAction*, QString>> toolHints_;  // tool button, its hint
    std::vector<QAction*> popupCommands_;  // the pop-up's items and submenus that follow the catalogue as it opens
    // The date and time last shown, so the status timer formats them only when they change.
    Moment shownMoment_{0, 0, 0, -1, -1, -1};
    int overdueDay_ = 0;   // the day the overdue marks are for
    int sortColumn_ = -1;  // the header sort the indicator shows; -1: none
    bool sortDescending_ = false;
    bool headerSorting_ = false;
    // The save itself; WriteCatalogue asks its questions and shows what failed.
    CatalogueSave save_;
};

}  // namespace skelvora
