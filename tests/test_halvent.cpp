/*
 * Tests the setup binary end to end, the command-line reader it shares with the catalogue program,
 * Exec-line quoting, and the reading and writing of settings through Registry. RunHalvent launches
 * the built binary with an environment that points the registry file and the XDG data folders into
 * a temporary folder. Each run therefore writes only there, and the tests can compare the exact
 * bytes it left. The settings tests start no process; they call ReadSettings and WriteSettings on
 * a Registry opened over a file they wrote or read byte for byte. Only the unwritable-registry
 * test builds the setup form inside this process, with scripted dialogs catching its message.
 */
#include "command_line.h"
#include "halvent_form.h"
#include "registry_store.h"
#include "scripted_dialogs.h"
#include "settings.h"
#include "test_support.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <gtest/gtest.h>

using namespace skelvora;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace {

// Result of one child run. finished is false when the 30-second wait ran out, so callers assert
// finished before they trust exitCode.
struct HalventRun {
    int exitCode = -1;
    bool finished = false;
};

// Starts the built setup binary with the given arguments and waits up to 30 seconds.
// SKELVORA_REGISTRY names the registry file the child writes, and XDG_DATA_HOME names the folder
// for its desktop and MIME files, so the run writes into the test's own folder.
HalventRun RunHalvent(const std::string& registry, const std::string& dataHome, const QStringList& arguments = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SKELVORA_REGISTRY", QString::fromStdString(registry));
    env.insert("XDG_DATA_HOME", QString::fromStdString(dataHome));
    // No package of ours installed, unless a test puts its desktop entry there.
    env.insert("XDG_DATA_DIRS", QString::fromStdString(dataHome + " system"));
    // The offscreen platform lets the child's Qt application start without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    // SKELVORA_BIN_DIR is a build-time path joined to the name by string-literal concatenation, so
    // the binary of this same build is run.
    p.start(QStringLiteral(SKELVORA_BIN_DIR "/Halvent"), arguments);
    HalventRun r;
    // exitCode is read even after a timeout; the tests assert finished first.
    r.finished = p.waitForFinished(30000);
    r.exitCode = p.exitCode();
    return r;
}

}  // namespace

// A first run on an empty folder must create the registry file inside a config folder that does
// not exist yet, and must create the data-home files, all under paths with blanks.
TEST(Halvent, RunsByItselfAndWritesDefaultsAssociationAndDesktopFiles)
{
    TempDir dir("skelvora halvent");  // a folder with a blank in its path
    const std::string reg = dir.file("config/registry.reg");
    const std::string data = dir.file("data home");
    HalventRun run = RunHalvent(reg, data);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);

    // The association entries point at the catalogue program that sits beside the setup binary in
    // the build folder.
    const std::string program = std::string(SKELVORA_BIN_DIR) + "/Korvant";
    // Exact bytes are compared: CRLF line ends, a blank line between sections, dword values as
    // eight hex digits (Time 0000000a is the 10 checked below), quoted strings, and @ for a key's
    // default value. The settings key comes first and the four file-type keys follow it.
    const std::string expected = "REGEDIT4\r\n\r\n"
                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Skelvora]\r\n"
                                 "\"AutoSave\"=dword:00000000\r\n"
                                 "\"Time\"=dword:0000000a\r\n"
                                 "\"Hint\"=dword:00000001\r\n"
                                 "\"ShortCut\"=dword:00000000\r\n"
                                 "\"AutoOpen\"=dword:00000000\r\n"
                                 "\"LastUsed\"=\"\"\r\n"
                                 "\"LoanPeriod\"=dword:0000000e\r\n"
                                 "\"OverdueNotice\"=dword:00000001\r\n"
                                 "\"BackupsToKeep\"=dword:00000005\r\n"
                                 "\"ReminderSubject\"=\"\"\r\n"
                                 "\"ReminderBody\"=\"\"\r\n"
                                 "\"TmdbApiKey\"=\"\"\r\n"
                                 "\"LookupServer\"=\"\"\r\n\r\n"
                                 "[HKEY_CLASSES_ROOT\\.fmd]\r\n@=\"Skelvora file\"\r\n\r\n"
                                 "[HKEY_CLASSES_ROOT\\Skelvora file]\r\n@=\"Skelvora file\"\r\n\r\n"
                                 "[HKEY_CLASSES_ROOT\\Skelvora file\\DefaultIcon]\r\n@=\"" +
                                 program +
                                 ",0\"\r\n\r\n"
                                 "[HKEY_CLASSES_ROOT\\Skelvora file\\shell\\open]\r\n@=\"\"\r\n\r\n"
                                 "[HKEY_CLASSES_ROOT\\Skelvora file\\shell\\open\\command]\r\n@=\"" +
                                 program + "\"\r\n";
    EXPECT_EQ(ReadBytes(reg), expected);

    // Only four lines of the MIME package are checked here; the whole file is compared with the
    // packaged one further down.
    const std::string mime = ReadBytes(data + "/mime/packages/skelvora.xml");
    EXPECT_NE(mime.find("<mime-type type=\"application/x-skelvora-catalogue\">"), std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.fmd\"/>"), std::string::npos);
    EXPECT_NE(mime.find("<comment>Skelvora catalogue</comment>"), std::string::npos);
    EXPECT_NE(mime.find("<generic-icon name=\"x-office-document\"/>"), std::string::npos);
    const std::string desktop = ReadBytes(data + "/applications/skelvora-korvant.desktop");
    // The program path is quoted in Exec and followed by %f, so one file is passed per launch.
    EXPECT_NE(desktop.find("Exec=\"" + program + "\" %f\n"), std::string::npos) << desktop;
    // The package's own entry and type, but for the program's path.
    std::string packaged = ReadBytes(SKELVORA_TEST_DATA "/../../data/skelvora-korvant.desktop");
    // 12 is the length of "Exec=Korvant". If the packaged entry lacked that text, find would
    // return npos and replace would throw std::out_of_range.
    packaged.replace(packaged.find("Exec=Korvant"), 12, "Exec=\"" + program + "\"");
    EXPECT_EQ(desktop, packaged);
    // The MIME package has no path to substitute, so it must match the packaged file unchanged.
    EXPECT_EQ(mime, ReadBytes(SKELVORA_TEST_DATA "/../../data/skelvora.xml"));

    // A second run gives the same files.
    const std::string firstMime = mime, firstDesktop = desktop;
    // A second run over existing files must not add duplicate keys, and it must leave the data
    // files byte-identical.
    ASSERT_TRUE(RunHalvent(reg, data).finished);
    EXPECT_EQ(ReadBytes(reg), expected);
    EXPECT_EQ(ReadBytes(data + "/mime/packages/skelvora.xml"), firstMime);
    EXPECT_EQ(ReadBytes(data + "/applications/skelvora-korvant.desktop"), firstDesktop);

    // And the catalogue program reads the defaults from it.
    Registry r(reg);
    Settings s;
    // Every field starts away from its default, so each check below proves the field was
    // overwritten with the file's value.
    s.AutoSave = s.ShortCut = s.AutoOpen = true;
    s.Hint = false;
    s.Time = 99;
    s.LastUsed = "x";
    ReadSettings(r, s);
    EXPECT_FALSE(s.AutoSave);
    EXPECT_EQ(s.Time, 10);
    EXPECT_TRUE(s.Hint);
    EXPECT_FALSE(s.ShortCut);
    EXPECT_FALSE(s.AutoOpen);
    EXPECT_EQ(s.LastUsed, "");
}

// Help and version exit with 0, anything unknown exits with 2, and no case rewrites the existing
// registry or creates the data home.
TEST(Halvent, AnswersHelpAndVersionAndRefusesWhatItDoesNotKnowWithoutTouchingASetting)
{
    testsupport::TempDir dir;
    const std::string registry = dir.file("registry.reg");
    // The registry holds only a LastUsed value. After each run the file must still be exactly
    // these bytes, so the child may not even add the missing defaults.
    const std::string mine =
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Skelvora]\r\n\"LastUsed\"=\"/home/me/films.fmd\"\r\n";
    testsupport::WriteBytes(registry, mine);
    struct Case {
        QStringList arguments;
        int exitCode;
    } cases[] = {{{"--help"}, 0},  {{"-h"}, 0},        {{"--version"}, 0},
                 {{"--bogus"}, 2}, {{"films.fmd"}, 2}, {{"-x", "--help"}, 0}};
    // The last case exits with 0: a request for help wins over an unknown option that comes before
    // it.
    for (const auto& c : cases) {
        const HalventRun r = RunHalvent(registry, dir.file("data"), c.arguments);
        ASSERT_TRUE(r.finished) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(testsupport::ReadBytes(registry), mine) << c.arguments.join(' ').toStdString();
        // The data folder never appears, so the association steps did not run either.
        EXPECT_FALSE(std::filesystem::exists(dir.file("data"))) << c.arguments.join(' ').toStdString();
    }
}

// ReadCommandLine only classifies the arguments and runs nothing. Each case checks the action, the
// file, only the start of the message, and that the exit code is 2 exactly when the action is
// Wrong.
TEST(CommandLine, KnowsHelpVersionAndOneFile)
{
    // Of the two infos, the one with false in its last field is the one that answers a file with
    // Wrong.
    const ProgramInfo korvant{"Korvant", "1.2.3", "A purpose.", true};
    const ProgramInfo halvent{"Halvent", "1.2.3", "Another purpose.", false};
    using A = CommandLine::Action;
    struct Case {
        const ProgramInfo& program;
        std::vector<std::string> arguments;
        A what;
        std::string file;
        std::string says;  // the start of the message
    } cases[] = {
        {korvant, {}, A::Run, "", ""},
        {korvant, {"films.fmd"}, A::Run, "films.fmd", ""},
        {korvant, {"--", "-odd name.fmd"}, A::Run, "-odd name.fmd", ""},
        {korvant, {"--help"}, A::Help, "", "Usage: Korvant [OPTION] [FILE]\nA purpose.\n"},
        {korvant, {"films.fmd", "--version"}, A::Version, "", "Korvant 1.2.3 (Skelvora)\nA purpose.\n"},
        {korvant, {"a.fmd", "b.fmd"}, A::Wrong, "", "Korvant: one file at a time: b.fmd\nUsage:"},
        {korvant, {"--bogus"}, A::Wrong, "", "Korvant: unknown option --bogus\n"},
        {halvent, {"--bogus"}, A::Wrong, "", "Halvent: unknown option --bogus\nUsage: Halvent [OPTION]\n"},
        {halvent, {"films.fmd"}, A::Wrong, "", "Halvent: takes no file: films.fmd\n"},
        {halvent, {"-v"}, A::Version, "", "Halvent 1.2.3 (Skelvora)\n"},
    };
    // Traced: "--" ends the options, so "-odd name.fmd" is a file. --version after a file wins and
    // drops the file. A second file is Wrong, and the message names that second file.
    for (const auto& c : cases) {
        const CommandLine line = ReadCommandLine(c.program, c.arguments);
        EXPECT_EQ(line.What, c.what) << c.program.Name << " " << c.arguments.size();
        EXPECT_EQ(line.File, c.file);
        EXPECT_EQ(line.Message.substr(0, c.says.size()), c.says);
        EXPECT_EQ(line.ExitCode(), c.what == A::Wrong ? 2 : 0);
    }
    // A stray word does not hide --version, while --help after "--" counts as a file name and not
    // as a request for help.
    EXPECT_TRUE(AsksOnlyForHelpOrVersion({"x", "--version"}));
    EXPECT_FALSE(AsksOnlyForHelpOrVersion({"--", "--help"}));
}

// When the installed data folders already hold the desktop entry, the setup still writes the
// registry defaults but writes no desktop entry or MIME package of its own.
TEST(Halvent, WritesNoEntryOfItsOwnOverTheInstalledPackages)
{
    TempDir dir;
    const std::string data = dir.file("data");
    // data + " system" is exactly the folder that RunHalvent puts in XDG_DATA_DIRS.
    std::filesystem::create_directories(data + " system/applications");
    testsupport::WriteBytes(data + " system/applications/skelvora-korvant.desktop", "[Desktop Entry]\n");
    const HalventRun run = RunHalvent(dir.file("registry.reg"), data);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // The LoanPeriod default being present shows that the registry step still ran.
    EXPECT_NE(ReadBytes(dir.file("registry.reg")).find("\"LoanPeriod\"=dword:0000000e"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(data + "/applications/skelvora-korvant.desktop"));
    EXPECT_FALSE(std::filesystem::exists(data + "/mime/packages/skelvora.xml"));
}

TEST(Halvent, DesktopExecQuotesAwkwardPaths)
{
    // A blank only needs the surrounding quotes.
    EXPECT_EQ(QuoteDesktopExec("/opt/my apps/Korvant"), "\"/opt/my apps/Korvant\"");
    // Inside the quotes, a double quote and a dollar sign each get a backslash that is itself
    // doubled, so two backslashes reach the file. A percent sign is doubled so that it is not read
    // as a field code.
    EXPECT_EQ(QuoteDesktopExec("/a\"b/$x/100%/K"), "\"/a\\\\\"b/\\\\$x/100%%/K\"");
}

// The registry path lies under a plain file, so opening it fails with "Not a directory".
TEST(Halvent, UnwritableRegistryIsReportedAndNothingIsHalfWritten)
{
    TempDir dir;
    WriteBytes(dir.file("blocker"), "a file where a folder should be");
    // Set so that any data files would land in the temporary folder, where the test later checks
    // that none did.
    setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    ScriptedDialogs dialogs;
    halvent::TForm1 form(dialogs, dir.path() + "/", dir.file("blocker/registry.reg"));
    // FormCreate returns false after showing exactly one Stop message.
    EXPECT_FALSE(form.FormCreate());
    ASSERT_EQ(dialogs.messages().size(), 1);
    const auto* box = dialogs.lastMessage();
    EXPECT_EQ(box->caption, "Skelvora");
    EXPECT_EQ(box->icon, MsgIcon::Stop);
    // The text carries the system's wording for the failed open and ends with a full stop.
    EXPECT_EQ(box->text,
              "Cannot open file " + QString::fromStdString(dir.file("blocker/registry.reg")) + ": Not a directory.");
    EXPECT_TRUE(box->text.endsWith("."));
    EXPECT_EQ(form.windowTitle(), "Form1");
    // The association steps did not run.
    EXPECT_FALSE(std::filesystem::exists(dir.file("data")));
    // The blocking file is left byte for byte as it was.
    EXPECT_EQ(ReadBytes(dir.file("blocker")), "a file where a folder should be");
    unsetenv("XDG_DATA_HOME");
}

TEST(SettingsStore, ReadingRules)
{
    TempDir dir;
    // Time is dword 0x19, the 25 checked below; AutoOpen is 2. LastUsed and all later values are
    // absent.
    WriteBytes(dir.file("r.reg"),
               "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Skelvora]\r\n"
               "\"AutoSave\"=dword:00000001\r\n\"Time\"=dword:00000019\r\n\"Hint\"=dword:00000000\r\n"
               "\"ShortCut\"=dword:00000001\r\n\"AutoOpen\"=dword:00000002\r\n");
    Registry reg(dir.file("r.reg"));
    Settings s;
    s.LastUsed = "stale";
    // ReadSettings overwrites each field it finds and gives an absent string its empty value,
    // which replaces the stale LastUsed.
    ReadSettings(reg, s);
    EXPECT_TRUE(s.AutoSave);
    EXPECT_EQ(s.Time, 25);
    EXPECT_FALSE(s.Hint);
    EXPECT_TRUE(s.ShortCut);
    EXPECT_TRUE(s.AutoOpen);    // any non-zero is true
    EXPECT_EQ(s.LastUsed, "");  // missing string reads empty

    // Each value is read on its own: the missing and the damaged ones take
    // their defaults and are named; the good ones stay.
    WriteBytes(dir.file("r.reg"),
               "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Skelvora]\r\n"
               "\"AutoSave\"=dword:00000001\r\n\"Hint\"=\"yes\"\r\n\"LastUsed\"=\"/films/a.fmd\"\r\n");
    // Defaults are restored, then Time is set away from its default, so a 10 read back shows that
    // the missing value took its default and did not keep the field's earlier value.
    s = Settings{};
    s.Time = 55;
    // Only four names come back, in the order the values are written. Time, ShortCut and AutoOpen
    // are absent, and Hint holds a string where a dword belongs. LoanPeriod and the later values
    // are absent as well but are not named.
    EXPECT_EQ(ReadSettings(reg, s), (std::vector<std::string>{"Time", "Hint", "ShortCut", "AutoOpen"}));
    EXPECT_TRUE(s.AutoSave);
    EXPECT_EQ(s.Time, 10);
    EXPECT_TRUE(s.Hint);
    EXPECT_EQ(s.LastUsed, "/films/a.fmd");
    // A single name takes "is" and "its". Several names are joined by commas with "and" before the
    // last, and take "are" and "their".
    EXPECT_EQ(SettingsProblemText({"Time"}), "The registry value \"Time\" of HKEY_LOCAL_MACHINE\\SOFTWARE\\Skelvora "
                                             "is missing or damaged; its default is used");
    EXPECT_EQ(SettingsProblemText({"Time", "Hint", "ShortCut"}),
              "The registry values \"Time\", \"Hint\" and \"ShortCut\" of HKEY_LOCAL_MACHINE\\SOFTWARE\\Skelvora "
              "are missing or damaged; their defaults are used");
}

TEST(SettingsStore, WritesTheValuesInOrder)
{
    TempDir dir;
    Registry reg(dir.file("r.reg"));
    Settings s;
    s.AutoSave = true;
    s.Time = 25;
    s.LastUsed = "/films/a.fmd";
    // Only AutoSave, Time and LastUsed differ from the Settings defaults. All thirteen values are
    // written under the one settings key in a fixed order, each of the others with its default,
    // and no file-type keys are written.
    WriteSettings(reg, s);
    EXPECT_EQ(ReadBytes(dir.file("r.reg")),
              "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Skelvora]\r\n"
              "\"AutoSave\"=dword:00000001\r\n\"Time\"=dword:00000019\r\n\"Hint\"=dword:00000001\r\n"
              "\"ShortCut\"=dword:00000000\r\n\"AutoOpen\"=dword:00000000\r\n\"LastUsed\"=\"/films/a.fmd\"\r\n"
              "\"LoanPeriod\"=dword:0000000e\r\n\"OverdueNotice\"=dword:00000001\r\n"
              "\"BackupsToKeep\"=dword:00000005\r\n\"ReminderSubject\"=\"\"\r\n\"ReminderBody\"=\"\"\r\n"
              "\"TmdbApiKey\"=\"\"\r\n\"LookupServer\"=\"\"\r\n");
}
