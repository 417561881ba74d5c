/*
 * Tests for the main window, each run through AppFixture: a test writes a registry file and
 * catalogue files into the fixture's folder, then calls start() so the program reads them, then
 * checks the grid cells, the status panels, the actions' states and the messages the fixture's
 * dialogs object recorded. Settings and catalogues must be written before start(), because the
 * program reads them as it starts. Tests that start more than once call app.reset() in between,
 * and dialogs.clear() before the next run. Answers to questions are queued in dialogs.answers
 * before the call that asks them.
 */
#include "about_box.h"
#include "app_fixture.h"
#include "main_window.h"
#include "properties_window.h"
#include "record_dialog.h"
#include "rent_dialog.h"
#include "safe_file.h"
#include "settings_dialog.h"

#include "x11_title.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

using namespace skelvora;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {
// A stored RentTime value. Its rendering in the RentTime column is compared as text in the tests
// below, so any change to it changes those expected strings too.
const int kLoan = 779046191;  // 15 March 2003, 9:41:30
}

// Adds startWith to the shared fixture, for tests that need a catalogue open as soon as the
// program starts.
class MainWindow : public AppFixture {
protected:
    // Writes settings with AutoOpen on and LastUsed set, then starts, so the catalogue named by
    // lastUsed is opened during start(). Every other setting keeps its Settings default.
    void startWith(const std::string& lastUsed)
    {
        Settings s;
        s.AutoOpen = true;
        s.LastUsed = lastUsed;
        writeSettings(s);
        start();
    }
};

TEST_F(MainWindow, StartsWithoutCatalogueWhenAutoOpenIsOff)
{
    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien"}});
    // A default Settings leaves AutoOpen off, so the LastUsed written here must be ignored even
    // though the file exists.
    Settings s;
    s.LastUsed = file("films.fmd");
    writeSettings(s);
    start();
    EXPECT_EQ(main().windowTitle(), "Skelvora");
    // Two rows with no catalogue open: the header row and one empty row.
    EXPECT_EQ(main().StringGrid1->RowCount(), 2);
    EXPECT_EQ(cell(1, 1), "");
    EXPECT_EQ(main().panel(3), "Database is not open");
    EXPECT_EQ(main().panel(4), "Autosave is not active");
    EXPECT_FALSE(app->cat.DatabaseOpen());
    // Commands that need an open catalogue are disabled; those below work without one.
    for (QAction* a : {main().Save1, main().Closedatabase1, main().InsertItem1, main().Rent1, main().ToolButton10,
                       main().ToolButton19, main().Properties1})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    for (QAction* a : {main().New1, main().Open1, main().PrintSetup1, main().Settings1, main().About1, main().Exit1})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(MainWindow, AutoOpenShowsTheLastCatalogue)
{
    writeCatalogue(
        "films.fmd",
        {TCD{.ID = 1, .PrimaryName = "Alien", .SecondaryName = "Vetrelec", .Occupier = "Eva", .RentTime = kLoan},
         TCD{.ID = 2, .PrimaryName = "Brazil"}, TCD{.ID = 3, .PrimaryName = "Casablanca"}});
    // Of the three records only the first has an Occupier and a RentTime, which is why LentCount
    // and panel 2 both give 1.
    startWith(file("films.fmd"));
    EXPECT_TRUE(app->cat.DatabaseOpen());
    // One header row plus three records.
    EXPECT_EQ(main().StringGrid1->RowCount(), 4);
    EXPECT_EQ(cell(0, 0), "ID");
    // Header captions and text cells keep a trailing blank; the ID cell in cell(0, 1) has none.
    EXPECT_EQ(cell(1, 0), "Title ");
    EXPECT_EQ(cell(2, 0), "Original ");
    EXPECT_EQ(cell(3, 0), "Occupier");
    EXPECT_EQ(cell(4, 0), "RentTime");
    EXPECT_EQ(cell(0, 1), "1");
    EXPECT_EQ(cell(1, 1), "Alien ");
    EXPECT_EQ(cell(3, 1), "Eva ");
    EXPECT_EQ(cell(4, 1), "Saturday, 15. March 2003, 9:41:30");
    // A record that is not lent shows an empty RentTime cell.
    EXPECT_EQ(cell(4, 2), "");
    EXPECT_EQ(main().panel(3), "Open database is: films.fmd");
    EXPECT_EQ(main().panel(1), "Current Position 1/3");
    EXPECT_EQ(main().ProgressBar1->value(), 3);
    EXPECT_EQ(app->cat.LentCount(), 1);
    EXPECT_TRUE(main().InsertItem1->isEnabled());
    EXPECT_TRUE(main().Recordinformation2->isEnabled());
    // Panels 0, 2 and 8 are checked only after tick(), as they are expected to change on the
    // clock's tick rather than when the catalogue opens.
    tick();
    EXPECT_EQ(main().panel(0), "CD in database: 3");
    EXPECT_EQ(main().panel(2), "Loan CD: 1");
    EXPECT_EQ(main().panel(8), "11.December.2026");
    // Just after opening, nothing is modified, so both the menu item and the Save tool button stay
    // disabled.
    EXPECT_FALSE(main().Save1->isEnabled());  // nothing unsaved yet
    EXPECT_FALSE(main().ToolButton1->isEnabled());
}

TEST_F(MainWindow, DamagedOrMissingLastCatalogueLeavesNoCatalogueOpen)
{
    // Bytes that are not a readable catalogue. The loop also tries gone.fmd, which is never
    // written.
    WriteBytes(file("broken.fmd"), "5 0 1 0 0 1 0 0 0 x \xA4 ");
    for (const std::string& name : {std::string("broken.fmd"), std::string("gone.fmd")}) {
        dialogs.clear();
        startWith(file(name));
        // In both cases, exactly one Stop message naming the full path, and the program continues
        // with no catalogue.
        ASSERT_EQ(dialogs.messages().size(), 1) << name;
        EXPECT_TRUE(dialogs.lastMessage()->text.contains(qfile(name))) << dialogs.lastMessage()->text.toStdString();
        EXPECT_EQ(dialogs.lastMessage()->caption, "Skelvora");
        EXPECT_EQ(dialogs.lastMessage()->icon, MsgIcon::Stop);
        EXPECT_FALSE(app->cat.DatabaseOpen());
        EXPECT_EQ(main().panel(3), "Database is not open");
        EXPECT_FALSE(main().InsertItem1->isEnabled());
        // Ends this run of the program so the next pass of the loop starts afresh.
        app.reset();
    }
}

TEST_F(MainWindow, MissingSettingsAreReportedOnceAndOnlyTheyTakeDefaults)
{
    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien"}});
    // A registry holding only AutoSave, AutoOpen and LastUsed; the message expected below names
    // the three values that are absent.
    WriteBytes(file("registry.reg"), "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Skelvora]\r\n"
                                     "\"AutoSave\"=dword:00000001\r\n\"AutoOpen\"=dword:00000001\r\n"
                                     "\"LastUsed\"=\"" +
                                         file("films.fmd") + "\"\r\n");
    start();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.lastMessage()->text, "The registry values \"Time\", \"Hint\" and \"ShortCut\" of "
                                           "HKEY_LOCAL_MACHINE\\SOFTWARE\\Skelvora are missing or damaged; their "
                                           "defaults are used.");
    // Time falls back to its default, while AutoSave keeps the value that was present.
    EXPECT_EQ(app->settings.Time, 10);
    EXPECT_TRUE(app->settings.AutoSave);
    EXPECT_TRUE(app->cat.DatabaseOpen());  // a good LastUsed is kept and used
    EXPECT_EQ(main().panel(4), "Autosave is active");
    // Closing writes the settings back. An empty result from ReadSettings shows that the values
    // that were missing are now stored, and LastUsed was kept.
    main().close();
    Registry reg(file("registry.reg"));
    Settings s;
    EXPECT_TRUE(ReadSettings(reg, s).empty());
    EXPECT_EQ(s.LastUsed, file("films.fmd"));
}

TEST_F(MainWindow, UnusableSettingsFolderIsReportedWithItsCause)
{
    // start() lets the fixture write its own registry. The program then starts again with a
    // registry path whose folder part is a plain file.
    start();  // leaves the fixture's registry alone; now block its folder
    app.reset();
    dialogs.clear();
    WriteBytes(file("folder"), "a file");
    Services services{
        dialogs, clock, locks, codePage, LocaleNames::English(), dir.path() + "/", file("folder/registry.reg")};
    app = std::make_unique<KorvantApp>(services);
    app->CreateWindows();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.lastMessage()->text, "Cannot open file " + qfile("folder/registry.reg") + ": Not a directory.");
    // With the registry unreadable, every setting keeps its default.
    EXPECT_EQ(app->settings, Settings{});
}

TEST_F(MainWindow, StatusPanelsFollowTheCatalogue)
{
    writeCatalogue("one.fmd", {TCD{.ID = 1, .PrimaryName = "Alien"}});
    writeCatalogue("empty.fmd", {});
    startWith(file("empty.fmd"));
    tick();
    EXPECT_EQ(main().panel(0), "Empty database");
    EXPECT_EQ(main().panel(2), "");
    // Saving an empty catalogue stores a record whose name is a single blank, and the panel still
    // counts it as empty.
    main().Save1Click();  // the placeholder's name is now a single blank
    EXPECT_EQ(app->cat.Table().at(1)->PrimaryName, " ");
    tick();
    EXPECT_EQ(main().panel(0), "Empty database");

    openCatalogue("one.fmd");
    tick();
    EXPECT_EQ(main().panel(0), "CD in database: 1");
    EXPECT_EQ(main().panel(2), "Loan CD: 0");
    EXPECT_FALSE(main().Save1->isEnabled());
    // Marking the catalogue modified enables Save only after the next tick.
    app->cat.MarkModified();
    tick();
    EXPECT_TRUE(main().Save1->isEnabled());
    EXPECT_TRUE(main().ToolButton1->isEnabled());

    std::vector<TCD> full;
    for (int i = 1; i <= kCapacity; ++i)
        full.push_back(TCD{.ID = i, .PrimaryName = "Item " + std::to_string(i)});
    writeCatalogue("full.fmd", full);
    // one.fmd was marked modified above, so opening another catalogue asks whether to save it; No
    // discards the change.
    dialogs.answers.push_back(MsgAnswer::No);
    openCatalogue("full.fmd");
    tick();
    EXPECT_EQ(main().panel(0), "Full database");
    EXPECT_EQ(main().panel(1), "Current Position 1/1999");
}

TEST_F(MainWindow, SelectingACell)
{
    start();
    // With no catalogue open, selecting a cell still moves CurrentRow, but panel 1 stays empty.
    select(1, 2);
    EXPECT_EQ(app->CurrentRow, 1);
    EXPECT_EQ(main().panel(1), "");  // no catalogue: nothing changes

    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "A"}, TCD{.ID = 2, .PrimaryName = "B"},
                                 TCD{.ID = 3, .PrimaryName = "C"}});
    openCatalogue("films.fmd");
    select(3, 2);
    EXPECT_EQ(app->CurrentRow, 3);
    EXPECT_EQ(app->CurrentColumn, 2);
    EXPECT_EQ(main().panel(1), "Current Position 3/3");

    // A smaller catalogue keeps the selection on an existing row.
    writeCatalogue("small.fmd", {TCD{.ID = 1, .PrimaryName = "A"}});
    openCatalogue("small.fmd");
    // The selection was on row 3, so opening a one-record catalogue clamps it to row 1.
    EXPECT_EQ(app->CurrentRow, 1);
}

TEST_F(MainWindow, CloseQuestionAnswers)
{
    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien"}});
    const std::string before = ReadBytes(file("films.fmd"));

    startWith(file("films.fmd"));
    // With nothing modified, closing asks no question.
    main().close();
    EXPECT_TRUE(dialogs.messages().isEmpty());  // nothing unsaved: nothing asked
    app.reset();

    // Cancel keeps the window open; No closes and leaves the file byte for byte as before; Yes
    // saves the renamed record before closing.
    for (MsgAnswer answer : {MsgAnswer::Cancel, MsgAnswer::No, MsgAnswer::Yes}) {
        dialogs.clear();
        startWith(file("films.fmd"));
        Rename(app->cat, 1, "Changed");
        app->cat.MarkModified();
        dialogs.answers.push_back(answer);
        const bool closed = main().close();
        ASSERT_EQ(dialogs.messages().size(), 1);
        const auto* box = dialogs.lastMessage();
        EXPECT_EQ(box->text, "Database films.fmd was changed. Do you want save it?");
        EXPECT_EQ(box->buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(box->icon, MsgIcon::Exclamation);
        EXPECT_EQ(box->defaultButton, MsgAnswer::Yes);
        EXPECT_EQ(closed, answer != MsgAnswer::Cancel);
        if (answer == MsgAnswer::Yes)
            EXPECT_NE(ReadBytes(file("films.fmd")).find("Changed"), std::string::npos);
        else
            EXPECT_EQ(ReadBytes(file("films.fmd")), before);
        app.reset();
    }
}

TEST_F(MainWindow, YesWithAFailingSaveKeepsTheProgramOpen)
{
    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien"}});
    startWith(file("films.fmd"));
    app->cat.MarkModified();
    // Makes the save fail. The faults are cleared right after close, so later file writes in the
    // fixture are not affected.
    SetWriteFaultsForTesting({3, false});
    dialogs.answers.push_back(MsgAnswer::Yes);
    EXPECT_FALSE(main().close());
    SetWriteFaultsForTesting({});
    EXPECT_TRUE(app->cat.Modified());
    // Two messages: the save question, then the failed file creation. Close returns false and the
    // catalogue stays modified.
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_TRUE(dialogs.messages()[1].startsWith("Cannot create file " + qfile("films.fmd")));
    EXPECT_TRUE(main().isVisible());
}

TEST_F(MainWindow, SettingsAreWrittenAtTheEnd)
{
    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien"}});
    start();
    openCatalogue("films.fmd");
    // Set directly on app->settings; close() is expected to write it to the registry together with
    // LastUsed.
    app->settings.Time = 25;
    main().close();
    Registry reg(file("registry.reg"));
    Settings s;
    ReadSettings(reg, s);
    EXPECT_EQ(s.LastUsed, file("films.fmd"));
    EXPECT_EQ(s.Time, 25);
    // After close the records are released, so looking up ID 1 gives null.
    EXPECT_EQ(app->cat.Table().at(1), nullptr);  // records discarded
}

TEST_F(MainWindow, GuardedShortcutDoesNothingWhileADialogIsActive)
{
    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien"}});
    startWith(file("films.fmd"));
    // Alt+A in the grid opens the record dialog in Add mode.
    QTest::keyClick(main().StringGrid1, Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(app->Form2->isVisible());
    EXPECT_EQ(app->Form2->windowTitle(), "Add Record");
    activate(app->Form2.get());
    EXPECT_FALSE(app->MainWindowActive);
    app->Form2->Edit1->setText("typed");
    // With the dialog active, Alt+A must not restart Add, which would clear the typed text.
    QTest::keyClick(app->Form2->Edit1, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(app->Form2->Edit1->text(), "typed");  // not a second, fresh Add
    // Ctrl+1 from the dialog does not sort either.
    app->cat.MarkSaved();
    QTest::keyClick(app->Form2->Edit1, Qt::Key_1, Qt::ControlModifier);
    EXPECT_FALSE(app->cat.Modified());
    activateMain();
    EXPECT_TRUE(app->MainWindowActive);
    QTest::keyClick(main().StringGrid1, Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(app->cat.Modified());
}

TEST_F(MainWindow, LockIndicatorsFollowPreviewedKeys)
{
    start();
    EXPECT_EQ(main().panel(5), "");
    // The three lock flags drive panels 5, 6 and 7 ("ABC", "123", "SCRL"). They are read only when
    // a key is seen, so a key is pressed after each change.
    locks.current = {true, true, false};
    QTest::keyClick(main().StringGrid1, Qt::Key_Down);
    EXPECT_EQ(main().panel(5), "ABC");
    EXPECT_EQ(main().panel(6), "123");
    EXPECT_EQ(main().panel(7), "");

    // The record dialog previews: a key in its edit box counts.
    locks.current = {false, false, true};
    app->Form2->show();
    QTest::keyClick(app->Form2->Edit1, Qt::Key_X);
    EXPECT_EQ(main().panel(7), "SCRL");
    EXPECT_EQ(main().panel(5), "");

    // The settings dialog does not: a key its spin box takes is not seen.
    locks.current = {true, false, false};
    app->Form6->show();
    app->Form6->CSpinEdit1->setEnabled(true);
    // The spin box takes Up and the panels stay unchanged, but F5 sent to the settings dialog
    // itself does update them.
    QTest::keyClick(app->Form6->CSpinEdit1, Qt::Key_Up);
    EXPECT_EQ(main().panel(5), "");
    QTest::keyClick(app->Form6.get(), Qt::Key_F5);
    EXPECT_EQ(main().panel(5), "ABC");
}

TEST_F(MainWindow, LockIndicatorsClearWhenTheLockKeyComesUp)
{
    start();
    // X turns Caps Lock off only as the key is released.
    locks.current = {true, false, false};
    // Pressing Caps Lock reads the flags as they are at that moment; the release reads them again.
    QTest::keyPress(main().StringGrid1, Qt::Key_CapsLock);
    EXPECT_EQ(main().panel(5), "ABC");
    locks.current = {false, false, false};
    QTest::keyRelease(main().StringGrid1, Qt::Key_CapsLock);
    EXPECT_EQ(main().panel(5), "");
    locks.current = {false, true, false};
    // Releasing a key other than a lock key leaves the panels as they were, even though the flags
    // have changed.
    QTest::keyRelease(main().StringGrid1, Qt::Key_X);  // other keys coming up change nothing
    EXPECT_EQ(main().panel(6), "");
    // Releasing Num Lock reads the flags again and shows the change.
    QTest::keyRelease(main().StringGrid1, Qt::Key_NumLock);
    EXPECT_EQ(main().panel(6), "123");
}

// What the window manager shows is the caption alone, not "Rent film —
// Skelvora". Only a real X display shows it: the run under Xvfb checks it.
TEST_F(MainWindow, WindowTitlesAreTheCaptionsAlone)
{
#ifdef SKELVORA_HAVE_X11
    // Titles are read from X, so the test needs the xcb platform and skips on any other.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "the window manager's title needs an X display (run under xvfb-run)";
    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien"}});
    startWith(file("films.fmd"));
    // Rent opens Form3, whose title is checked below.
    main().Rent1->trigger();
    app->Form9->show();
    app->AboutBox->show();
    QApplication::processEvents();
    auto shownTitle = [](QWidget* w) { return X11WindowTitle(w->winId()); };
    EXPECT_EQ(shownTitle(&main()), "Skelvora");
    EXPECT_EQ(shownTitle(app->Form3.get()), "Rent film");
    EXPECT_EQ(shownTitle(app->Form9.get()), "Skelvora Properties");
    EXPECT_EQ(shownTitle(app->AboutBox.get()), "About");
#else
    GTEST_SKIP() << "built without X11";
#endif
}

TEST_F(MainWindow, AnIdleProgramRepaintsNoStatusPanel)
{
    std::vector<TCD> full;
    // A catalogue filled to kCapacity, so that panel 0 shows "Full database".
    for (int i = 1; i <= kCapacity; ++i)
        full.push_back(TCD{.ID = i, .PrimaryName = "Item " + std::to_string(i)});
    writeCatalogue("full.fmd", full);
    startWith(file("full.fmd"));
    tick();
    QApplication::processEvents();
    // Counts Paint events reaching panel 0. eventFilter returns false, so the panel still receives
    // each event.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    QLabel* panel0 = main().Panels[0];
    panel0->installEventFilter(&counter);
    // Five ticks that change nothing must not repaint the panel, which shows it is redrawn only
    // when its text changes.
    for (int i = 0; i < 5; ++i) {
        tick();
        QApplication::processEvents();
    }
    EXPECT_EQ(main().panel(0), "Full database");
    EXPECT_EQ(counter.paints, 0);
    panel0->removeEventFilter(&counter);
}

TEST_F(MainWindow, TheClockSleepsWhileTheWindowIsMinimized)
{
    start();
    QTimer* clockTimer = app->Form3->Timer1;
    clockTimer->start();
    // Minimizing stops Form3's clock timer, and a second request to minimize leaves it stopped.
    main().showMinimized();
    EXPECT_FALSE(clockTimer->isActive());
    main().setWindowState(Qt::WindowMinimized);  // minimized again: still asleep
    EXPECT_FALSE(clockTimer->isActive());

    // Back on the screen, it shows the time at once, not at the next second.
    clock.moment = Moment{2026, 12, 11, 15, 30, 0};
    const QString before = main().panel(9);
    // Restoring the window restarts the timer and updates panel 9 at once, without waiting for the
    // next tick.
    main().showMaximized();
    EXPECT_TRUE(clockTimer->isActive());
    EXPECT_NE(main().panel(9), before);
    EXPECT_TRUE(main().panel(9).contains("30"));
    clockTimer->stop();
}

TEST_F(MainWindow, EveryCommandIsInItsMenuWithItsShortcut)
{
    start();
    struct Item {
        QAction* action;
        const char* caption;
        const char* shortcut;
    } items[] = {
        {main().New1, "&New...", "Ctrl+N"},
        {main().Open1, "&Open...", "Ctrl+O"},
        {main().Closedatabase1, "&Close...", ""},
        {main().Save1, "&Save...", "Ctrl+S"},
        {main().SaveAs1, "S&ave As...", ""},
        {main().Printlist1, "&Print...", "Ctrl+P"},
        {main().PrintSetup1, "P&rint Setup", ""},
        {main().Properties1, "Prop&erties", "Alt+Return"},
        {main().Exit1, "E&xit", "Alt+F4"},
        {main().InsertItem1, "&Add Record", "Alt+A"},
        {main().EditRecond1, "&Edit Record", "Alt+E"},
        {main().RemoveRecord1, "&Remove Record", "Alt+R"},
        {main().ByOrigName1, "By &Primary Name", "Ctrl+1"},
        {main().BySlovakName1, "By &Secondary Name", "Ctrl+2"},
        {main().ByOccupier1, "By &ID", "Ctrl+3"},
        {main().Alllent1, "A&ll Lent Flims", "F11"},
        {main().Occupierslist1, "&Occupiers List", "F12"},
        {main().Recordinformation1, "Record &Information", "Ctrl+I"},
        {main().Rent1, "R&ent", "F9"},
        {main().Revert1, "Re&vert", "F10"},
        {main().Settings1, "&Settings", "F2"},
        {main().About1, "&About...", "F1"},
    };
    for (const auto& i : items) {
        EXPECT_EQ(i.action->text(), i.caption);
        EXPECT_EQ(i.action->shortcut().toString(), i.shortcut) << i.caption;
        // Alt and a letter is the main window's own; a dialog's letters win there.
        if (*i.shortcut) {
            // A shortcut counts as Alt plus one letter when it is exactly five characters long:
            // "Alt+A" is (WindowShortcut), while "Alt+Return" (10 characters) and "Alt+F4" (6
            // characters) are not (ApplicationShortcut).
            const bool letter = QString(i.shortcut).startsWith("Alt+") && QString(i.shortcut).size() == 5;
            EXPECT_EQ(i.action->shortcutContext(), letter ? Qt::WindowShortcut : Qt::ApplicationShortcut) << i.caption;
        }
    }
    QStringList menus;
    for (QAction* a : main().menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Action", "&Program"}));

    QStringList tools;
    for (QAction* a : main().ToolBar1->actions())
        tools << (a->isSeparator() ? "|" : a->toolTip().isEmpty() ? "_" : a->toolTip());
    EXPECT_EQ(tools, QStringList({"New database", "Open database", "Save database", "_", "Print...", "|", "Add record",
                                  "Remove record", "|", "Sort by primary name", "Sort by secondary name", "Sort by ID",
                                  "|", "Rent film", "Revert film", "_", "All lent films", "Record information"}));

    QStringList popup;
    // Separators are skipped. Popup captions carry the shortcut after a tab, and the due-date item
    // comes after the menu's own items.
    for (QAction* a : main().PopupMenu1->actions())
        if (!a->isSeparator())
            popup << a->text();
    EXPECT_EQ(popup, QStringList({"&Add Record\tAlt+A", "&Edit Record\tAlt+E", "&Remove Record\tAlt+R", "&Sort Title",
                                  "R&ent\tF9", "Re&vert\tF10", "&View lent films", "Record &information\tCtrl+I",
                                  // ours, after the menu's own
                                  "Change d&ue date..."}));
    EXPECT_EQ(main().ProgressBar1->toolTip(), "Status indicator");
}

TEST_F(MainWindow, PopupItemsFollowTheOpenCatalogue)
{
    start();
    // PopupMenu1Popup enables or disables the items when the menu is about to open; with no
    // catalogue open they are disabled.
    main().PopupMenu1Popup();
    EXPECT_FALSE(main().AddRecond1->isEnabled());
    EXPECT_FALSE(main().Alllentflims1->isEnabled());
    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "A"}});
    openCatalogue("films.fmd");
    main().PopupMenu1Popup();
    EXPECT_TRUE(main().AddRecond1->isEnabled());
    EXPECT_TRUE(main().ByID2->isEnabled());
    // While another window is active the items keep their state.
    main().CloseStep();
    // With another window marked active, PopupMenu1Popup leaves the items as they were, so they
    // stay enabled even though the catalogue is closed.
    app->MainWindowActive = false;
    main().PopupMenu1Popup();
    EXPECT_TRUE(main().AddRecond1->isEnabled());
}

TEST_F(MainWindow, DamagedStoredDateShowsEmptyWithoutFailingTheGrid)
{
    // Record 1 has a RentTime the grid cannot show, and record 2 has a good one, to check that one
    // bad row does not affect the next.
    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien", .Occupier = "Eva", .RentTime = 1},
                                 TCD{.ID = 2, .PrimaryName = "Brazil", .Occupier = "Bob", .RentTime = kLoan}});
    startWith(file("films.fmd"));
    // A RentTime that cannot be shown produces no message: its cell is just empty, and the next
    // row still shows its date.
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(cell(4, 1), "");
    EXPECT_EQ(cell(4, 2), "Saturday, 15. March 2003, 9:41:30");
}
