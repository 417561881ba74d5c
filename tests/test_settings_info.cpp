#include "about_box.h"
#include "app_fixture.h"
#include "catalogue_file.h"
#include "lent_list_window.h"
#include "main_window.h"
#include "properties_window.h"
#include "record_info_window.h"
#include "safe_file.h"
#include "settings_dialog.h"
#include "string_grid.h"

#include <QAction>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <unistd.h>

using namespace skelvora;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {
const int kLoan = 779046191;  // 15 March 2003, 9:41:30
}

class SettingsDialog : public AppFixture {
protected:
    TForm6& dlg() { return *app->Form6; }
    bool tooltipEaten()
    {
        QHelpEvent e(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        return app->preview(main().ToolBar1, &e);
    }
};

TEST_F(SettingsDialog, StartUpStatesFromTheRegistry)
{
    Settings s;
    s.AutoSave = true;
    s.Time = 25;
    writeSettings(s);
    start();
    EXPECT_TRUE(dlg().CheckBox1->isChecked());
    EXPECT_TRUE(dlg().CSpinEdit1->isEnabled());
    EXPECT_EQ(dlg().CSpinEdit1->value(), 25);
    EXPECT_TRUE(dlg().Timer1->isActive());
    EXPECT_EQ(dlg().Timer1->interval(), 1500000);
    EXPECT_EQ(main().panel(4), "Autosave is active");
    EXPECT_TRUE(dlg().CheckBox2->isChecked());
    EXPECT_TRUE(dlg().CheckBox3->isEnabled());
    EXPECT_FALSE(dlg().CheckBox4->isEnabled());  // no last used catalogue yet
    EXPECT_EQ(dlg().windowTitle(), "Settings");
    EXPECT_EQ(dlg().CSpinEdit1->minimum(), 1);
    EXPECT_EQ(dlg().CSpinEdit1->maximum(), 60);
}

TEST_F(SettingsDialog, OkStoresInMemoryAndTheRegistryGetsItAtTheEnd)
{
    Settings s;
    s.Time = 25;  // autosave off: the spin box shows 10 whatever Time holds
    writeSettings(s);
    start();
    EXPECT_EQ(dlg().CSpinEdit1->value(), 10);
    EXPECT_FALSE(dlg().Timer1->isActive());
    main().Settings1->trigger();
    EXPECT_TRUE(dlg().isVisible());
    EXPECT_FALSE(dlg().CSpinEdit1->isEnabled());
    dlg().CheckBox1->click();
    EXPECT_TRUE(dlg().CSpinEdit1->isEnabled());
    dlg().btnOKf6->click();
    EXPECT_FALSE(dlg().isVisible());
    EXPECT_TRUE(app->settings.AutoSave);
    EXPECT_EQ(app->settings.Time, 10);
    EXPECT_EQ(dlg().Timer1->interval(), 600000);
    EXPECT_TRUE(dlg().Timer1->isActive());
    EXPECT_EQ(main().panel(4), "Autosave is active");
    Registry reg(file("registry.reg"));
    Settings stored;
    ReadSettings(reg, stored);
    EXPECT_FALSE(stored.AutoSave);
    main().close();
    ReadSettings(reg, stored);
    EXPECT_TRUE(stored.AutoSave);
    EXPECT_EQ(stored.Time, 10);
}

TEST_F(SettingsDialog, ColourChangeThenCancel)
{
    start();
    dialogs.colors.push_back(QColor(255, 0, 0));
    main().Settings1->trigger();
    dlg().btnChangef6->click();
    EXPECT_FALSE(app->cat.Modified());  // no catalogue: nothing becomes unsaved
    dlg().btnCANCELf6->click();

    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien"}});
    openCatalogue("films.fmd");
    main().Settings1->trigger();
    dlg().ForegroundItem->setChecked(true);
    dialogs.colors.push_back(QColor(0, 0, 255));
    dlg().btnChangef6->click();
    EXPECT_TRUE(app->cat.Modified());
    dlg().btnCANCELf6->click();
    tick();
    EXPECT_TRUE(main().Save1->isEnabled());
    EXPECT_EQ(main().StringGrid1->FontColor(), int32_t(0xFF000008u));  // the grid keeps its colour
    main().Save1->trigger();
    EXPECT_EQ(ParseCatalogue(ReadBytes(file("films.fmd")), "x").Header.FontColor, 0xFF0000);

    // OK applies the colours to both grids.
    main().Settings1->trigger();
    dlg().BackgroundItem->setChecked(true);
    dialogs.colors.push_back(QColor(0, 128, 0));
    dlg().btnChangef6->click();
    dlg().btnOKf6->click();
    EXPECT_EQ(main().StringGrid1->GridColor(), 0x008000);
    EXPECT_EQ(app->Form4->StringGrid1->GridColor(), 0x008000);
}

TEST_F(SettingsDialog, OpeningItTakesTheGridsColoursWithoutAStep)
{
    start();
    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien"}});
    openCatalogue("films.fmd");
    const int32_t shown = main().StringGrid1->GridColor();
    // A colour changed and the dialog cancelled: the catalogue has it, the grid does not.
    main().Settings1->trigger();
    dlg().BackgroundItem->setChecked(true);
    dialogs.colors.push_back(QColor(0, 0, 255));
    dlg().btnChangef6->click();
    dlg().btnCANCELf6->click();
    ASSERT_NE(app->cat.Header().GridColor, shown);
    ASSERT_EQ(main().Undo1->text(), "&Undo Color Change");

    // Opening the settings again takes the grid's colours back, as no step of its own.
    main().Settings1->trigger();
    EXPECT_EQ(app->cat.Header().GridColor, shown);
    EXPECT_EQ(main().Undo1->text(), "&Undo Color Change");
    EXPECT_TRUE(app->cat.Modified());
    dlg().btnCANCELf6->click();
}

TEST_F(SettingsDialog, HintSwitches)
{
    start();
    EXPECT_FALSE(tooltipEaten());
    main().Settings1->trigger();
    dlg().CheckBox3->click();
    dlg().btnOKf6->click();
    EXPECT_EQ(main().ToolButton1->toolTip(), "Save database (Ctrl+S)");
    EXPECT_EQ(main().ToolButton14->toolTip(), "Remove record (Alt+R)");

    main().Settings1->trigger();
    dlg().CheckBox2->click();  // "Show hint" off disables its companion at once
    EXPECT_FALSE(dlg().CheckBox3->isEnabled());
    dlg().btnOKf6->click();
    EXPECT_FALSE(app->settings.Hint);
    EXPECT_TRUE(tooltipEaten());
}

TEST_F(SettingsDialog, AutoOpenBoxWaitsForALastUsedCatalogue)
{
    start();
    EXPECT_FALSE(dlg().CheckBox4->isEnabled());
    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien"}});
    openCatalogue("films.fmd");
    EXPECT_TRUE(dlg().CheckBox4->isEnabled());
}

TEST_F(SettingsDialog, AutosaveWritesOnEveryTickAndReportsAFailureOnce)
{
    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien"}});
    start();
    dlg().Timer1Timer();  // no catalogue: nothing happens
    EXPECT_TRUE(dialogs.messages().isEmpty());
    openCatalogue("films.fmd");
    ASSERT_FALSE(app->cat.Modified());
    const auto before = std::filesystem::last_write_time(file("films.fmd"));
    dlg().Timer1Timer();  // unchanged, written all the same
    EXPECT_NE(std::filesystem::last_write_time(file("films.fmd")), before);

    app->cat.MarkModified();
    SetWriteFaultsForTesting({0, false});
    dlg().Timer1Timer();
    dlg().Timer1Timer();
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(app->cat.Modified());
    SetWriteFaultsForTesting({});
    dlg().Timer1Timer();
    EXPECT_FALSE(app->cat.Modified());
    SetWriteFaultsForTesting({-1, true});
    dlg().Timer1Timer();
    SetWriteFaultsForTesting({});
    EXPECT_EQ(dialogs.messages().size(), 2);  // a new streak is reported again
}

TEST_F(SettingsDialog, AutosaveLeavesAFileAnotherProgramChangedAlone)
{
    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien"}});
    start();
    openCatalogue("films.fmd");
    app->cat.MarkModified();
    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Written elsewhere"}});
    const std::string theirs = ReadBytes(file("films.fmd"));
    dlg().Timer1Timer();
    dlg().Timer1Timer();
    EXPECT_EQ(ReadBytes(file("films.fmd")), theirs);
    EXPECT_TRUE(app->cat.Modified());
    ASSERT_EQ(dialogs.messages().size(), 1);  // said once for the streak
    EXPECT_TRUE(dialogs.messages()[0].contains("was changed by another program"));

    // A file deleted meanwhile is simply written again.
    std::filesystem::remove(file("films.fmd"));
    dlg().Timer1Timer();
    EXPECT_FALSE(app->cat.Modified());
    EXPECT_EQ(ReadCatalogueFile(file("films.fmd")).Table.at(1)->PrimaryName, "Alien ");
    EXPECT_EQ(dialogs.messages().size(), 1);
}

class RecordInfo : public AppFixture {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(file("icons"));
        for (const auto& e : std::filesystem::directory_iterator(SKELVORA_SOURCE_DIR "/korvant/icons"))
            if (e.path().extension() == ".bmp")
                std::filesystem::copy_file(e.path(), file("icons/" + e.path().filename().string()));
        writeCatalogue("films.fmd",
                       {TCD{.ID = 1,
                            .PrimaryName = "Alien",
                            .SecondaryName = "Vetrelec",
                            .Occupier = "Eva",
                            .RentTime = kLoan,
                            .LastOccupier = "Eva",
                            .MediaType = 2,
                            .RentCount = 3},
                        TCD{.ID = 2,
                            .PrimaryName = "Brazil",
                            .Occupier = " ",
                            .LastOccupier = "Bob",
                            .MediaType = 3,
                            .RentCount = 1},
                        TCD{.ID = 3, .PrimaryName = "Casablanca", .MediaType = 9},
                        TCD{.ID = 4, .PrimaryName = "Dune", .MediaType = 7}},
                       "Film", "Original");
        start();
        openCatalogue("films.fmd");
    }
    TForm11& w() { return *app->Form11; }
    void show(int row)
    {
        select(row);
        main().ToolButton19->trigger();
    }
};

TEST_F(RecordInfo, ShowsTheRecordsRows)
{
    show(1);
    ASSERT_TRUE(w().isVisible());
    EXPECT_EQ(w().windowTitle(), "Record information");
    EXPECT_EQ(w().Label3->text(), "1");
    EXPECT_EQ(w().Label4->text(), "Film :");
    EXPECT_EQ(w().Label5->text(), "Alien ");
    EXPECT_EQ(w().Label6->text(), "Original :");
    EXPECT_EQ(w().Label7->text(), "Vetrelec ");
    EXPECT_EQ(w().Label9->text(), "DVD");
    EXPECT_EQ(w().Label11->text(), "Eva ");
    EXPECT_EQ(w().Label13->text(), "Saturday, 15. March 2003, 9:41:30");
    EXPECT_EQ(w().Label15->text(), "Eva ");
    EXPECT_EQ(w().Label17->text(), "3");
    ASSERT_FALSE(w().Image3->pixmap().isNull());
    EXPECT_EQ(w().Image3->pixmap().size(), QSize(33, 33));
    EXPECT_FALSE(w().Image3->pixmap().mask().isNull());  // the background is transparent

    show(2);  // returned: " " is not lent
    EXPECT_EQ(w().Label9->text(), "VHS casette");
    EXPECT_EQ(w().Label11->text(), "Film is no lent");
    EXPECT_EQ(w().Label13->text(), "Film is no lent");
    EXPECT_EQ(w().Label15->text(), "Bob ");
    EXPECT_EQ(w().Label17->text(), "1");

    show(3);  // never lent, and a media type outside the list
    EXPECT_EQ(w().Label15->text(), "Film was not lent yet");
    EXPECT_EQ(w().Label17->text(), "0");
    EXPECT_EQ(w().Label9->text(), "VHS casette");  // kept from before

    show(4);
    EXPECT_EQ(w().Label9->text(), "LP desk");
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(RecordInfo, PicturesComeFromTheProgramFolderWhateverTheWorkingFolder)
{
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path("/");
    show(4);
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(w().Image3->pixmap().isNull());
    EXPECT_TRUE(dialogs.messages().isEmpty());

    std::filesystem::remove(file("icons/dvd.bmp"));
    show(1);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.lastMessage()->text.contains(qfile("icons/dvd.bmp")));
    EXPECT_EQ(w().Label11->text(), "Eva ");  // the text rows were filled all the same
    EXPECT_EQ(w().Label17->text(), "3");
}

TEST_F(RecordInfo, TitlesFollowTheOpenCatalogue)
{
    show(1);
    writeCatalogue("other.fmd", {TCD{.ID = 1, .PrimaryName = "X"}}, "Album", "Artist");
    openCatalogue("other.fmd");
    show(1);
    EXPECT_EQ(w().Label4->text(), "Album :");
    EXPECT_EQ(w().Label6->text(), "Artist :");
}

TEST(Properties, CapacityAndSizeTexts)
{
    EXPECT_EQ(FreeCapacityText(1), "1998/1999 (99%)");
    EXPECT_EQ(FreeCapacityText(20), "1979/1999 (98%)");
    EXPECT_EQ(FreeCapacityText(1000), "999/1999 (49%)");
    EXPECT_EQ(FreeCapacityText(1980), "19/1999 (0%)");
    EXPECT_EQ(FreeCapacityText(1999), "0/1999 (0%)");
    EXPECT_EQ(SizeText(700), "0 KB (700 bytes)");
    EXPECT_EQ(SizeText(2048), "2 KB (2048 bytes)");
}

class PropertiesWindow : public AppFixture {};

TEST_F(PropertiesWindow, DescribesTheFileAndTheCollection)
{
    writeCatalogue("films.fmd",
                   {TCD{.ID = 1, .PrimaryName = "Alien", .Occupier = "Eva"}, TCD{.ID = 2, .PrimaryName = "Brazil"}});
    start();
    openCatalogue("films.fmd");
    TForm9& w = *app->Form9;
    EXPECT_EQ(w.Label25->text(), "11. December 2026, 14:05:07");  // accessed when opened
    const auto size = std::filesystem::file_size(file("films.fmd"));
    Rename(app->cat, 1, "A much longer name that is not saved yet");
    main().Properties1->trigger();
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Skelvora Properties");
    EXPECT_EQ(w.Label5->text(), "films.fmd");
    EXPECT_EQ(w.Label16->text(), "films.fmd");
    EXPECT_EQ(w.Label9->text(), QString::fromStdString(dir.path() + "/"));
    EXPECT_EQ(w.Label10->text(), SizeText(qint64(size)));  // unsaved changes are not counted
    EXPECT_EQ(w.Label12->text(), "14. March 2025, 10:00:00");
    EXPECT_FALSE(w.Label13->text().isEmpty());
    EXPECT_EQ(w.Label18->text(), "2");
    EXPECT_EQ(w.Label20->text(), "1");
    EXPECT_EQ(w.Label23->text(), "1997/1999 (99%)");

    dialogs.files.push_back(qfile("copy.fmd"));
    main().SaveAs1->trigger();
    main().Properties1->trigger();
    EXPECT_EQ(w.Label12->text(), "11. December 2026, 14:05:06");  // packed to even seconds

    std::filesystem::remove(file("copy.fmd"));
    main().Properties1->trigger();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.lastMessage()->text.contains(qfile("copy.fmd")));
}

TEST_F(PropertiesWindow, DamagedCreationTimeShowsEmptyAndTheRest)
{
    writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien"}});
    std::string bytes = ReadBytes(file("films.fmd"));
    bytes.replace(bytes.find(' '), bytes.find(' ', 2) - bytes.find(' '), " 1");  // CreatedTime 1: day 0
    WriteBytes(file("films.fmd"), bytes);
    start();
    openCatalogue("films.fmd");
    main().Properties1->trigger();
    EXPECT_TRUE(app->Form9->isVisible());
    EXPECT_EQ(app->Form9->Label12->text(), "");
    EXPECT_EQ(app->Form9->Label18->text(), "1");
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(PropertiesWindow, AboutBox)
{
    start();
    main().About1->trigger();
    TAboutBox& about = *app->AboutBox;
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.ProductName->text(), "Skelvora");
    EXPECT_EQ(about.Copyright->text(), "Freeware");
    EXPECT_TRUE(about.Version->text().contains(SKELVORA_VERSION_TEXT));
    EXPECT_TRUE(about.Comments->text().contains("mailto:"));
    about.OKButton->click();
    EXPECT_FALSE(about.isVisible());
}
