// No change lost and no file trusted blindly: changes that land after a save,
// a catalogue another program rewrote, and paths that name no plain file.
#include "app_fixture.h"
#include "catalogue_file.h"
#include "main_window.h"
#include "occupier_file.h"
#include "record_dialog.h"
#include "registry_store.h"
#include "rent_dialog.h"
#include "return_dialog.h"
#include "safe_file.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace skelvora;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace {
const int kLoan = 779046191;  // 15 March 2003, 9:41:30
}

class FileSafety : public AppFixture {
protected:
    void SetUp() override
    {
        writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien"}, TCD{.ID = 2,
                                                                               .PrimaryName = "Brazil",
                                                                               .Occupier = "Eva ",
                                                                               .RentTime = kLoan,
                                                                               .LastOccupier = "Eva ",
                                                                               .RentCount = 1}});
        start();
        openCatalogue("films.fmd");
    }
    // A second copy of the program on the same folder, its own dialogs.
    std::unique_ptr<KorvantApp> secondCopy(ScriptedDialogs& theirs)
    {
        {
            Registry reg(file("registry2.reg"));
            WriteSettings(reg, Settings{});
        }
        Services services{
            theirs, clock, locks, codePage, LocaleNames::English(), dir.path() + "/", file("registry2.reg")};
        auto other = std::make_unique<KorvantApp>(services);
        other->CreateWindows();
        theirs.files.push_back(qfile("films.fmd"));
        other->Form1->Open1Click();
        return other;
    }
};

// Each change sets Modified when it lands, also when a save came between the
// dialog's opening and its OK.
TEST_F(FileSafety, ChangesThatLandAfterASaveAreUnsavedAgain)
{
    struct Case {
        const char* what;
        std::function<void()> open, land;
    } cases[] = {
        {"add", [&] { main().InsertItem1->trigger(); },
         [&] {
             app->Form2->Edit1->setText("Casablanca");
             app->Form2->btnOKf2->click();
         }},
        {"edit",
         [&] {
             select(1);
             main().EditRecond1->trigger();
         },
         [&] {
             app->Form2->Edit1->setText("Aliens");
             app->Form2->btnOKf2->click();
         }},
        {"rent",
         [&] {
             select(1);
             main().Rent1->trigger();
         },
         [&] {
             app->Form3->ComboBox1->setEditText("Bob");
             app->Form3->btnOKf3->click();
         }},
        {"return by ID",
         [&] {
             select(3);
             main().Revert1->trigger();
         },
         [&] {
             app->Form10->Edit1->setText("2");
             app->Form10->btnOKf10->click();
         }},
    };
    for (const auto& c : cases) {
        activateMain();
        c.open();
        main().Save1->trigger();  // Ctrl+S in the main window, or an autosave
        ASSERT_FALSE(app->cat.Modified()) << c.what;
        c.land();
        EXPECT_TRUE(app->cat.Modified()) << c.what;
        main().Save1->trigger();
    }
    // So the close question protects the last one.
    main().InsertItem1->trigger();
    main().Save1->trigger();
    app->Form2->Edit1->setText("Dune");
    app->Form2->btnOKf2->click();
    dialogs.clear();
    dialogs.answers.push_back(MsgAnswer::Yes);
    EXPECT_TRUE(main().close());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0], "Database films.fmd was changed. Do you want save it?");
    EXPECT_EQ(ReadCatalogueFile(file("films.fmd")).Table.at(4)->PrimaryName, "Dune ");
}

TEST_F(FileSafety, TwoCopiesOnOneCatalogueDoNotOverwriteEachOtherSilently)
{
    ScriptedDialogs theirs;
    auto other = secondCopy(theirs);
    // Copy B adds a record and saves.
    Rename(other->cat, 1, "B's change");
    other->cat.MarkModified();
    other->Form1->Save1Click();
    const std::string bSaved = ReadBytes(file("films.fmd"));
    ASSERT_NE(bSaved.find("B's change"), std::string::npos);

    // Copy A saves after it: asked, and No writes nothing and keeps its changes.
    Rename(app->cat, 2, "A's change");
    app->cat.MarkModified();
    dialogs.answers.push_back(MsgAnswer::No);
    main().Save1->trigger();
    ASSERT_EQ(dialogs.messages().size(), 1);
    const auto* box = dialogs.lastMessage();
    EXPECT_EQ(box->text, "The file films.fmd was changed by another program since it was opened or saved. "
                         "Overwrite it?");
    EXPECT_EQ(box->buttons, MsgButtons::YesNo);
    EXPECT_EQ(box->icon, MsgIcon::Exclamation);
    EXPECT_EQ(ReadBytes(file("films.fmd")), bSaved);
    EXPECT_TRUE(app->cat.Modified());

    // The close question's Yes asks the same; No there keeps the program open.
    dialogs.clear();
    dialogs.answers = {MsgAnswer::Yes, MsgAnswer::No};
    EXPECT_FALSE(main().close());
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(ReadBytes(file("films.fmd")), bSaved);
    // So does the close step of Open.
    dialogs.clear();
    dialogs.answers = {MsgAnswer::Yes, MsgAnswer::No};
    dialogs.files.push_back(qfile("films.fmd"));
    main().Open1->trigger();
    EXPECT_TRUE(app->cat.DatabaseOpen());
    EXPECT_EQ(app->cat.Table().at(2)->PrimaryName, "A's change");
    EXPECT_EQ(ReadBytes(file("films.fmd")), bSaved);

    // Yes overwrites; from then on A's own saves ask nothing.
    dialogs.clear();
    dialogs.answers.push_back(MsgAnswer::Yes);
    main().Save1->trigger();
    EXPECT_NE(ReadBytes(file("films.fmd")).find("A's change"), std::string::npos);
    EXPECT_FALSE(app->cat.Modified());
    app->cat.MarkModified();
    main().Save1->trigger();
    EXPECT_EQ(dialogs.messages().size(), 1);

    // And B, in turn, is asked before it overwrites A's save.
    other->cat.MarkModified();
    theirs.clear();
    theirs.answers.push_back(MsgAnswer::No);
    other->reporter.run([&] { other->Form1->Save1Click(); });
    EXPECT_EQ(theirs.messages().size(), 1);
    EXPECT_NE(ReadBytes(file("films.fmd")).find("A's change"), std::string::npos);
    other.reset();
    QApplication::processEvents();
}

TEST_F(FileSafety, AFileTouchedFromOutsideIsNoticedAndADeletedOneSimplyWritten)
{
    // Same bytes, new modification time: another program wrote it.
    const std::string bytes = ReadBytes(file("films.fmd"));
    struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, file("films.fmd").c_str(), times, 0), 0);
    app->cat.MarkModified();
    dialogs.answers.push_back(MsgAnswer::No);
    main().Save1->trigger();
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(app->cat.Modified());

    dialogs.clear();
    std::filesystem::remove(file("films.fmd"));
    main().Save1->trigger();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_FALSE(app->cat.Modified());
    EXPECT_TRUE(std::filesystem::exists(file("films.fmd")));
}

// Whatever a path names, reading it never blocks, never takes more than a
// file of ours can be, and says what was found.
TEST(FileReading, RefusesWhatIsNotAPlainFileAndWhatIsTooLarge)
{
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    {
        // A sparse file just over the limit: refused before a byte is read.
        int fd = ::open(dir.file("huge").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, kMaxFileBytes + 1), 0);
        ::close(fd);
    }
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", dir.file("socket").c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    std::filesystem::create_symlink(dir.file("loop"), dir.file("loop"));

    struct Case {
        std::string path, reason;
    } cases[] = {
        {dir.file("pipe"), "it is a named pipe, not a file"},
        {"/dev/zero", "it is a device, not a file"},
        {dir.file("socket"), "it is a socket, not a file"},
        {dir.file("folder"), "it is a folder, not a file"},
        {dir.file("huge"), "it is larger than 64 MiB, far more than a file of Skelvora holds"},
        {dir.file("loop"), "Too many levels of symbolic links"},
        {dir.file("missing"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        const std::string expected = "Cannot open file " + c.path + ": " + c.reason;
        try {
            ReadWholeFile(c.path);
            ADD_FAILURE() << c.path;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), expected);
        }
        // The occupier file and the registry refuse the same way (a missing
        // occupier file is an empty list, a missing registry an empty one).
        if (c.reason != "No such file or directory") {
            EXPECT_THROW(LoadOccupierFile(c.path), FileError) << c.path;
            Registry reg(c.path);
            EXPECT_THROW(reg.OpenKey(RegistryRoot::LocalMachine, "SOFTWARE\\Skelvora", true), RegistryError) << c.path;
        }
    }
    ::close(sock);
}

TEST(FileReading, APipeAsTheLastCatalogueDoesNotHoldUpTheStart)
{
    testsupport::TempDir dir("skelvora-pipe");
    ASSERT_EQ(mkfifo(dir.file("films.fmd").c_str(), 0600), 0);
    {
        Registry reg(dir.file("registry.reg"));
        Settings s;
        s.AutoOpen = true;
        s.LastUsed = dir.file("films.fmd");
        WriteSettings(reg, s);
    }
    ScriptedDialogs dialogs;
    FixedClock clock(Moment{2026, 12, 11, 14, 5, 7});
    ScriptedLockKeys locks;
    CodePage codePage("WINDOWS-1252");
    KorvantApp app(
        Services{dialogs, clock, locks, codePage, LocaleNames::English(), dir.path() + "/", dir.file("registry.reg")});
    app.CreateWindows();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0], QString::fromStdString("Cannot open file " + dir.file("films.fmd") +
                                                            ": it is a named pipe, not a file."));
    EXPECT_FALSE(app.cat.DatabaseOpen());
}

// A word quoted from a damaged file is shown in the catalogue's code page,
// and bytes that are no characters are shown escaped.
TEST(FileReading, QuotedBytesOfADamagedFileShowInTheCodePage)
{
    TempDir dir;
    WriteBytes(dir.file("bad.fmd"), "t\xF8icet 0 1 0 0 ");
    WriteBytes(dir.file("esc.fmd"), "2 0 1 \x1B[2J 0 ");
    Settings s;
    {
        Registry reg(dir.file("registry.reg"));
        WriteSettings(reg, s);
    }
    ScriptedDialogs dialogs;
    FixedClock clock(Moment{2026, 12, 11, 14, 5, 7});
    ScriptedLockKeys locks;
    CodePage codePage("WINDOWS-1250");
    KorvantApp app(
        Services{dialogs, clock, locks, codePage, LocaleNames::English(), dir.path() + "/", dir.file("registry.reg")});
    app.CreateWindows();
    for (const char* name : {"bad.fmd", "esc.fmd"}) {
        dialogs.files.push_back(QString::fromStdString(dir.file(name)));
        app.reporter.run([&] { app.Form1->Open1Click(); });
    }
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages()[0],
              QString::fromStdString("Cannot read the catalogue " + dir.file("bad.fmd")) +
                  QStringLiteral(": the row count \"t\u0159icet\" is not a whole number in range."));
    EXPECT_EQ(dialogs.messages()[1],
              QString::fromStdString("Cannot read the catalogue " + dir.file("esc.fmd")) +
                  QStringLiteral(": the background colour \"\\x1B[2J\" is not a whole number in range."));
}
