// A desktop program of today: it fits the screen, Escape and Enter do what a
// user expects in every window, and an installed program keeps its files
// where a Linux desktop wants them.
#include "about_box.h"
#include "app_fixture.h"
#include "borrower_window.h"
#include "borrowers_window.h"
#include "due_date_window.h"
#include "find_bar.h"
#include "import_window.h"
#include "instance_channel.h"
#include "lent_list_window.h"
#include "loan_history.h"
#include "lookup_window.h"
#include "main_window.h"
#include "new_catalogue_dialog.h"
#include "panel_strip.h"
#include "print_list_dialog.h"
#include "program_dir.h"
#include "properties_window.h"
#include "record_dialog.h"
#include "record_info_window.h"
#include "reminders_window.h"
#include "rent_dialog.h"
#include "restore_window.h"
#include "return_dialog.h"
#include "settings_dialog.h"
#include "string_grid.h"
#include "svg_icon.h"
#include "web_page_window.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QResource>
#include <QSet>
#include <QStyle>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <atomic>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

using namespace skelvora;
using testsupport::TempDir;

namespace {
const int kWednesday = PackMoment({2023, 9, 27, 22, 55, 58});
}

class Desktop : public AppFixture {
protected:
    void SetUp() override
    {
        writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Alien", .Occupier = "Eva", .RentTime = kWednesday},
                                     TCD{.ID = 2, .PrimaryName = "Brazil"}});
        start();
        openCatalogue("films.fmd");
        activateMain();
    }
    // Each window of ours as a user opens it, from the main window.
    struct Opener {
        const char* what;
        std::function<QWidget*()> open;
    };
    std::vector<Opener> openers()
    {
        return {
            {"rent",
             [&] {
                 main().Rent1->trigger();
                 return (QWidget*)app->Form3.get();
             }},
            {"revert",
             [&] {
                 select(2);
                 main().Revert1->trigger();
                 return (QWidget*)app->Form10.get();
             }},
            {"record information",
             [&] {
                 main().Recordinformation1->trigger();
                 return (QWidget*)app->Form11.get();
             }},
            {"properties",
             [&] {
                 main().Properties1->trigger();
                 return (QWidget*)app->Form9.get();
             }},
            {"print list",
             [&] {
                 main().Printlist1->trigger();
                 return (QWidget*)app->Form7.get();
             }},
            {"settings",
             [&] {
                 main().Settings1->trigger();
                 return (QWidget*)app->Form6.get();
             }},
            {"about",
             [&] {
                 main().About1->trigger();
                 return (QWidget*)app->AboutBox.get();
             }},
            {"lent list",
             [&] {
                 main().Alllent1->trigger();
                 return (QWidget*)app->Form4.get();
             }},
            {"loan history",
             [&] {
                 main().LoanHistory1->trigger();
                 return (QWidget*)app->LoanHistory.get();
             }},
            {"record dialog",
             [&] {
                 main().InsertItem1->trigger();
                 return (QWidget*)app->Form2.get();
             }},
            {"change due date",
             [&] {
                 select(1);
                 main().ChangeDueDate1->trigger();
                 return (QWidget*)app->DueDate.get();
             }},
            {"borrowers",
             [&] {
                 main().Borrowers1->trigger();
                 return (QWidget*)app->Borrowers.get();
             }},
            {"send reminders",
             [&] {
                 // Alien, lent in 2023, was due back a week later.
                 app->journal.SetDueDate(*app->journal.OpenLoanOf(*app->cat.Table().at(1)),
                                         PackMoment({2023, 10, 4, 0, 0, 0}));
                 app->Reminders->OpenFor();
                 return (QWidget*)app->Reminders.get();
             }},
            {"look up",
             [&] {
                 main().LookUp1->trigger();
                 return (QWidget*)app->Lookup.get();
             }},
            {"export as web page",
             [&] {
                 main().ExportWebPage1->trigger();
                 return (QWidget*)app->WebPage.get();
             }},
        };
    }
};

TEST_F(Desktop, EscapeClosesEveryWindowAsItsCancelOrCloseWould)
{
    const auto cases = openers();
    for (const auto& c : cases) {
        activateMain();
        select(1);
        QWidget* w = c.open();
        ASSERT_TRUE(w->isVisible()) << c.what;
        activate(w);
        QWidget* target =
            QApplication::focusWidget() && QApplication::focusWidget()->window() == w ? QApplication::focusWidget() : w;
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible()) << c.what;
    }
    // The revert dialog's Escape is its Cancel: the ID field is emptied too.
    EXPECT_TRUE(app->Form10->Edit1->text().isEmpty());
}

TEST_F(Desktop, EnterPressesTheFocusedButton)
{
    select(2);
    main().Revert1->trigger();  // Brazil is not lent: the dialog opens
    TForm10& dlg = *app->Form10;
    activate(&dlg);
    dlg.Edit1->setText("1");
    dlg.btnCANCELf10->setFocus();
    QTest::keyClick(dlg.btnCANCELf10, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(app->cat.Table().at(1)->Occupier, "Eva ");  // cancelled, not returned

    // Anywhere else Enter is the dialog's OK, as it always was.
    activateMain();
    select(2);
    main().Revert1->trigger();
    activate(&dlg);
    dlg.Edit1->setText("1");
    QTest::keyClick(dlg.Edit1, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(app->cat.Table().at(1)->Occupier, "");
}

TEST_F(Desktop, TheNewDialogStartsReadyToTypeOverTheFirstTitle)
{
    main().New1->trigger();
    TForm8& dlg = *app->Form8;
    activate(&dlg);
    EXPECT_TRUE(dlg.Edit1->hasFocus());
    EXPECT_EQ(dlg.Edit1->selectedText(), "Primary name");
}

TEST_F(Desktop, FileDialogsStartInTheCataloguesFolder)
{
    std::filesystem::create_directory(file("sub"));
    writeCatalogue("sub/other.fmd", {TCD{.ID = 1, .PrimaryName = "X"}});
    openCatalogue("sub/other.fmd");
    dialogs.files.push_back(QString());  // cancelled
    main().Open1->trigger();
    const auto& open = dialogs.shown.back();
    EXPECT_EQ(open.kind, ScriptedDialogs::Kind::Open);
    EXPECT_EQ(open.file.directory, qfile("sub/"));
    // With no catalogue open (Open's close step closed it), LastUsed's folder.
    dialogs.files.push_back(QString());
    main().Open1->trigger();
    EXPECT_EQ(dialogs.shown.back().file.directory, qfile("sub/"));
}

TEST_F(Desktop, WithoutACatalogueNoCellIsSelected)
{
    main().Closedatabase1->trigger();
    const auto* m = main().StringGrid1->gridModel();
    EXPECT_EQ(m->flags(m->index(0, 0)), Qt::NoItemFlags);
    EXPECT_FALSE(main().StringGrid1->selectionModel()->hasSelection());
    main().StringGrid1->setFocus();
    QTest::keyClick(main().StringGrid1, Qt::Key_Down);
    EXPECT_FALSE(main().StringGrid1->selectionModel()->hasSelection());
    openCatalogue("films.fmd");
    EXPECT_NE(m->flags(m->index(0, 0)), Qt::NoItemFlags);
    EXPECT_EQ(main().StringGrid1->currentIndex().row() + 1, app->CurrentRow);
}

TEST_F(Desktop, ColumnsWidenToTheirTextsAndTheLastFillsTheWindow)
{
    StringGrid& grid = *main().StringGrid1;
    const QString longest = QString::fromStdString(cell(4, 1));
    ASSERT_EQ(longest, "Wednesday, 27. September 2023, 22:55:58");
    EXPECT_GE(grid.columnWidth(4), grid.fontMetrics().horizontalAdvance(longest));
    const int least[5] = {47, 250, 250, 242, 214};
    for (int c = 0; c < 5; ++c)
        EXPECT_GE(grid.columnWidth(c), least[c]) << c;
    int all = 0;
    for (int c = 0; c < 5; ++c)
        all += grid.columnWidth(c);
    EXPECT_GE(all, grid.viewport()->width());
    // The record information window shows the longest rent time whole.
    main().Recordinformation1->trigger();
    EXPECT_GE(app->Form11->Label13->width(), app->Form11->Label13->fontMetrics().horizontalAdvance(longest));
}

TEST_F(Desktop, StatusPanelsNeitherOverlapNorGetCutOnANarrowWindow)
{
    // Two loans overdue: the eleventh panel is there too.
    main().Panels[size_t(Panel::Overdue)]->setText("Overdue: 2");
    main().Panels[size_t(Panel::Overdue)]->show();
    for (const int width : {1600, 1024, 640}) {
        main().showNormal();
        main().resize(width, 700);
        QApplication::processEvents();
        const PanelStrip& strip = *main().StatusBar1;
        std::vector<QRect> shown;
        for (const QLabel* p : main().Panels)
            if (!p->isHidden()) {
                EXPECT_LE(p->geometry().right(), strip.width()) << width;
                // Its text whole; at 1600 its given width too.
                EXPECT_GE(p->width(), std::min(p->sizeHint().width(), strip.width())) << width;
                if (width == 1600) {
                    EXPECT_GE(p->width(), strip.givenWidth(p)) << width;
                }
                for (const QRect& other : shown)
                    EXPECT_FALSE(other.intersects(p->geometry())) << width;
                shown.push_back(p->geometry());
            }
        // One line down to 1024 pixels, the padding given up; narrower still, the
        // texts wrap rather than overlap or get cut (checked above).
        if (width >= 1024) {
            EXPECT_EQ(strip.rows(), 1) << width;
        }
    }
}

TEST_F(Desktop, PropertiesValuesStartInOneColumn)
{
    main().Properties1->trigger();
    TForm9& w = *app->Form9;
    QApplication::processEvents();
    const int x = w.Label5->geometry().x();
    for (QLabel* value : {w.Label9, w.Label10, w.Label12, w.Label13, w.Label25})
        EXPECT_EQ(value->geometry().x(), x);
    // Past the widest caption, the fixed "Description:" included.
    EXPECT_GT(x, w.Label5->fontMetrics().horizontalAdvance(QStringLiteral("Description:")));
}

TEST_F(Desktop, EveryWindowHasTheProgramsIcon)
{
    for (QWidget* w : std::initializer_list<QWidget*>{&main(), app->Form3.get(), app->Form9.get(), app->AboutBox.get()})
        EXPECT_FALSE(w->windowIcon().isNull());
    EXPECT_FALSE(main().ToolButton11->icon().pixmap(16, 16).isNull());
}

TEST(ProgramFolders, BuildFolderPortableAndInstalled)
{
    TempDir dir;
    const std::string build = dir.file("build/bin"), prefix = dir.file("usr");
    std::filesystem::create_directories(build + "/icons");
    std::filesystem::create_directories(prefix + "/bin");
    std::filesystem::create_directories(prefix + "/share/skelvora/icons");

    ProgramFolders f = FindProgramFolders(build, "", "", "/home/eva");
    EXPECT_FALSE(f.Installed);
    EXPECT_EQ(f.Data, build + "/");
    EXPECT_EQ(f.User, build + "/");

    f = FindProgramFolders(prefix + "/bin", "", "", "/home/eva");
    EXPECT_TRUE(f.Installed);
    EXPECT_EQ(f.Program, prefix + "/bin/");
    EXPECT_EQ(f.Data, prefix + "/share/skelvora/");
    EXPECT_EQ(f.User, "/home/eva/.local/share/Skelvora/");
    EXPECT_EQ(FindProgramFolders(prefix + "/bin", "", "/data", "/home/eva").User, "/data/Skelvora/");

    // SKELVORA_HOME keeps everything in one folder, installed or not.
    f = FindProgramFolders(prefix + "/bin", dir.file("portable"), "/data", "/home/eva");
    EXPECT_FALSE(f.Installed);
    EXPECT_EQ(f.Data, dir.file("portable") + "/");
    EXPECT_EQ(f.User, dir.file("portable") + "/");
}

TEST(FirstStart, WithoutTheSetupUtilityTheDefaultsApplyWithoutAWord)
{
    TempDir dir;
    ScriptedDialogs dialogs;
    FixedClock clock(Moment{2026, 12, 11, 14, 5, 7});
    ScriptedLockKeys locks;
    CodePage codePage("WINDOWS-1252");
    KorvantApp app(Services{dialogs, clock, locks, codePage, LocaleNames::English(), dir.path() + "/",
                            dir.file("config/registry.reg")});
    app.CreateWindows();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(app.settings, Settings{});
}

// The tool-bar pictures drawn at build time are the SVG pictures, pixel for
// pixel, at the sizes a tool bar uses.
TEST(ToolBarIcons, BuiltPicturesAreTheSvgPictures)
{
    for (const char* name : {"new", "open", "save", "rent", "sort-id"})
        for (int size : {24, 48}) {
            const QString svg = QStringLiteral(":/toolbar/%1.svg").arg(name);
            QResource built(QStringLiteral(":/toolbar/%1/%2.argb").arg(size).arg(name));
            ASSERT_TRUE(built.isValid()) << name << size;
            ASSERT_EQ(built.size(), qint64(size) * size * 4) << name << size;
            QImage expected(size, size, QImage::Format_ARGB32_Premultiplied);
            expected.fill(Qt::transparent);
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            QSvgRenderer(svg).render(&p);
            p.end();
            const QImage shown = SvgIcon(svg).pixmap(size, size).toImage().convertToFormat(expected.format());
            EXPECT_EQ(shown, expected) << name << size;
        }
}

// Reading one image file the usual way loads every image format plugin
// Qt has; the main window, shown and painted, needs none of them.
TEST_F(Desktop, TheShownWindowLoadsNoImageFormatPlugin)
{
    main().grab();
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    ASSERT_TRUE(mapped.contains("libQt6Gui"));  // the list is what it claims
    EXPECT_FALSE(mapped.contains("/imageformats/")) << mapped.constData();
}

// A message box shows our own picture of its kind, and, as the window
// before it, loads no image format plugin for it.
TEST_F(Desktop, MessageBoxesShowOurPicturesAndLoadNoImagePlugin)
{
    const std::pair<QMessageBox::Icon, const char*> kinds[] = {{QMessageBox::Information, "information"},
                                                               {QMessageBox::Warning, "warning"},
                                                               {QMessageBox::Critical, "critical"},
                                                               {QMessageBox::Question, "question"}};
    for (const auto& [kind, name] : kinds) {
        QMessageBox box(kind, QStringLiteral("Korvant"), QStringLiteral("A question"), QMessageBox::Ok, &main());
        box.grab();
        const QImage shown = box.iconPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        const QIcon ours = SvgIcon(QStringLiteral(":/messages/") + name + ".svg");
        EXPECT_EQ(shown, ours.pixmap(box.iconPixmap().deviceIndependentSize().toSize())
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32))
            << name;
    }
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("/imageformats/"));
}

// The overflow arrows of the menu bar and tool bars are fetched when first
// drawn, and look exactly as the style's own.
TEST_F(Desktop, OverflowArrowsAreTheStylesOwn)
{
    QStyle* style = QApplication::style();
    auto* proxy = qobject_cast<QProxyStyle*>(style);
    ASSERT_NE(proxy, nullptr);
    for (auto which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon deferred = style->standardIcon(which);
        const QIcon own = proxy->baseStyle()->standardIcon(which);
        EXPECT_FALSE(deferred.isNull());
        for (int size : {8, 16, 32})
            EXPECT_EQ(deferred.pixmap(size, size).toImage(), own.pixmap(size, size).toImage()) << which << size;
    }
}

// A cell's text is drawn without measuring it only when its letters alone
// show that it fits; that must never be wrong, or a text would run out of
// its cell uncut.
TEST(CellWidths, ATextSaidToFitFits)
{
    const char16_t* letters[] = {u"W", u"i", u"A", u"V", u"f", u"l", u"T",      u"o", u"y", u".", u",",
                                 u" ", u"1", u"é", u"Ž", u"ß", u"ł", u"\u00a0", u"'", u"7", u"-", u"r"};
    std::mt19937 rng(3);
    for (QFont font :
         {QApplication::font(), QFont(QStringLiteral("Serif"), 13), QFont(QStringLiteral("Monospace"), 7)}) {
        CharWidths widths;
        const QFontMetrics fm(font);
        int roomy = 0;
        for (int round = 0; round < 400; ++round) {
            QString text;
            for (int n = 1 + int(rng() % 40); n > 0; --n)
                text += QString::fromUtf16(letters[rng() % std::size(letters)]);
            const int real = fm.horizontalAdvance(text);
            for (int width : {real - 1, real, real + 3, real + 8, real + 30, real + 60}) {
                if (widths.SurelyFits(font, text, width)) {
                    EXPECT_LE(real, width) << text.toStdString();
                }
            }
            // With room to spare the quick answer is given, or it saves nothing.
            roomy += widths.SurelyFits(font, text, real + int(text.size()) + 8);
        }
        EXPECT_GT(roomy, 300);
    }
    // Characters it does not know are measured, never guessed.
    CharWidths widths;
    EXPECT_FALSE(widths.SurelyFits(QApplication::font(), QStringLiteral("\u4e2d\u6587"), 1000));
    EXPECT_FALSE(widths.SurelyFits(QApplication::font(), QStringLiteral("a\tb"), 1000));
}

namespace {

// Alt and a letter as the window gets it from the platform; a button's letter
// clicks it a moment later (Qt shows the press first), so wait for what it does.
bool PressLetter(QWidget* window, Qt::Key key, const std::function<bool()>& done)
{
    QTest::keyClick(window->windowHandle(), key, Qt::AltModifier);
    for (int i = 0; i < 100 && !done(); ++i)
        QTest::qWait(10);
    return done();
}

}  // namespace

TEST_F(Desktop, InADialogItsOwnLettersWinOverTheMainWindows)
{
    select(2);
    main().Rent1->trigger();
    TForm3& rent = *app->Form3;
    activate(&rent);
    rent.ComboBox1->setEditText("Zoe");
    auto known = [&] {
        const auto& entries = app->occupiers.Entries();
        return std::find(entries.begin(), entries.end(), "Zoe") != entries.end();
    };
    EXPECT_TRUE(PressLetter(&rent, Qt::Key_A, known)) << "\"&Add occ\", not Add Record";
    EXPECT_FALSE(app->Form2.made() && app->Form2->isVisible());
    EXPECT_TRUE(PressLetter(&rent, Qt::Key_E, [&] { return app->cat.Table().at(2)->Occupier == "Zoe"; }))
        << "\"R&ent film\", not Edit Record";
    EXPECT_FALSE(app->Form2.made() && app->Form2->isVisible());
    EXPECT_EQ(app->cat.RecordCount(), 2);

    // Restore from backup: Alt+R restores; it removes no record.
    activateMain();
    main().Save1->trigger();
    main().RestoreBackup1->trigger();
    RestoreWindow& restore = *app->Restore;
    ASSERT_TRUE(restore.isVisible());
    activate(&restore);
    EXPECT_TRUE(PressLetter(&restore, Qt::Key_R, [&] { return !restore.isVisible(); }));
    EXPECT_EQ(app->cat.RecordCount(), 2);
    EXPECT_TRUE(app->cat.Modified());

    // The lender's windows by their letters alone: a due date taken away and kept with
    // Enter, and a borrower's loans opened from the borrowers' list.
    activateMain();
    select(1);
    main().ChangeDueDate1->trigger();
    DueDateWindow& due = *app->DueDate;
    activate(&due);
    EXPECT_TRUE(PressLetter(&due, Qt::Key_N, [&] { return due.NoDueDateBox->isChecked(); }));
    QTest::keyClick(due.windowHandle(), Qt::Key_Return);
    EXPECT_FALSE(due.isVisible());
    EXPECT_EQ(app->journal.OpenLoanOf(*app->cat.Table().at(1))->DueDate, 0);
    activateMain();
    main().Borrowers1->trigger();
    activate(app->Borrowers.get());
    EXPECT_TRUE(PressLetter(app->Borrowers.get(), Qt::Key_L, [&] { return app->LoanHistory->isVisible(); }));
    EXPECT_EQ(app->LoanHistory->windowTitle(), "Loan history: Eva");

    // In the main window the letters are its own again.
    activateMain();
    EXPECT_TRUE(PressLetter(&main(), Qt::Key_A, [&] { return app->Form2.made() && app->Form2->isVisible(); }));
    EXPECT_EQ(app->Form2->windowTitle(), "Add Record");
}

// Every input and table of every window says what it is to a screen reader:
// its own accessible name, its text, or the label it is the buddy of.
TEST_F(Desktop, EveryInputOfEveryWindowHasAnAccessibleName)
{
    main().Find1->trigger();        // the find bar is built when first opened
    main().InsertItem1->trigger();  // the record dialog's labels are the catalogue's titles
    const std::vector<QWidget*> windows = {&main(),
                                           app->Form2.get(),
                                           app->Form3.get(),
                                           app->Form4.get(),
                                           app->Form6.get(),
                                           app->Form7.get(),
                                           app->Form8.get(),
                                           app->Form9.get(),
                                           app->Form10.get(),
                                           app->Form11.get(),
                                           app->AboutBox.get(),
                                           app->LoanHistory.get(),
                                           app->BorrowerDetails.get(),
                                           app->DueDate.get(),
                                           app->Borrowers.get(),
                                           app->Reminders.get(),
                                           app->Import.get(),
                                           app->Restore.get(),
                                           app->Lookup.get(),
                                           app->WebPage.get()};
    auto isInput = [](QWidget* w) {
        return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
               qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractButton*>(w) ||
               qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
    };
    // Parts of another input (a combo box's line, a date field's) are named by it.
    auto partOfAnother = [&](QWidget* w) {
        for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
            if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) ||
                qobject_cast<QAbstractItemView*>(p) || qobject_cast<QTabBar*>(p))
                return true;
        return false;
    };
    QStringList missing;
    for (QWidget* window : windows)
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!isInput(w) || w->focusPolicy() == Qt::NoFocus || partOfAnother(w) || w->window() != window)
                continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
                missing << window->windowTitle() + ": " + w->metaObject()->className() + " " + w->objectName() + " " +
                               w->toolTip();
        }
    EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
}

// Tab goes through a window's fields in reading order: down the window, and
// along a line from left to right.
TEST_F(Desktop, TabFollowsTheLayoutInEveryWindow)
{
    auto cases = openers();
    // New closes the catalogue: last.
    cases.push_back({"new", [&] {
                         main().New1->trigger();
                         return (QWidget*)app->Form8.get();
                     }});
    for (const auto& c : cases) {
        activateMain();
        QWidget* w = c.open();
        ASSERT_TRUE(w->isVisible()) << c.what;
        activate(w);
        // The chain from the first field, as Tab walks it.
        std::vector<QWidget*> chain;
        for (QWidget* f = w->nextInFocusChain(); f != w && chain.size() < 100; f = f->nextInFocusChain())
            if (f->window() == w && f->isVisible() && f->isEnabled() && (f->focusPolicy() & Qt::TabFocus) &&
                !f->focusProxy() && std::find(chain.begin(), chain.end(), f) == chain.end())
                chain.push_back(f);
        QStringList wrong;
        for (size_t i = 1; i < chain.size(); ++i) {
            const QRect a(chain[i - 1]->mapTo(w, QPoint()), chain[i - 1]->size());
            const QRect b(chain[i]->mapTo(w, QPoint()), chain[i]->size());
            const bool sameLine = b.top() < a.bottom() && a.top() < b.bottom();
            const bool forward = sameLine ? b.left() >= a.left() || b.top() > a.top() + a.height() / 2
                                          : b.top() >= a.bottom() - 2 || b.left() >= a.right();
            if (!forward)
                wrong << QString("%1 (%2,%3) then %4 (%5,%6)")
                             .arg(chain[i - 1]->metaObject()->className())
                             .arg(a.left())
                             .arg(a.top())
                             .arg(chain[i]->metaObject()->className())
                             .arg(b.left())
                             .arg(b.top());
        }
        EXPECT_TRUE(wrong.isEmpty()) << c.what << ":\n" << wrong.join("\n").toStdString();
        if (QWidget* close = w)
            close->hide();
    }
    // The rent dialog starts in the field a user fills first: the occupier.
    app->Form8->hide();
    openCatalogue("films.fmd");
    activateMain();
    select(2);
    main().Rent1->trigger();
    activate(app->Form3.get());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(QApplication::focusWidget() == app->Form3->ComboBox1 ||
                QApplication::focusWidget() == app->Form3->ComboBox1->lineEdit())
        << QApplication::focusWidget()->metaObject()->className();
}

TEST(Contrast, TextTooCloseToItsBackgroundIsDrawnBlackOrWhite)
{
    struct Case {
        const char* what;
        QColor text, background, drawn;
    } cases[] = {
        {"dark text on white stays", QColor("#202020"), Qt::white, QColor("#202020")},
        {"a dark palette's light text on a stored white", QColor("#eeeeee"), Qt::white, Qt::black},
        {"black on black", Qt::black, Qt::black, Qt::white},
        {"white on a dark palette's base stays", Qt::white, QColor("#2a2a2a"), Qt::white},
        {"grey on grey: the better of the two", QColor("#808080"), QColor("#707070"), Qt::white},
        {"yellow on white", Qt::yellow, Qt::white, Qt::black},
        {"navy on blue", QColor("#000080"), QColor("#0000ff"), Qt::white},
    };
    for (const auto& c : cases) {
        const QColor drawn = ReadableTextColor(c.text, c.background);
        EXPECT_EQ(drawn, c.drawn) << c.what;
        EXPECT_GE(ContrastRatio(drawn, c.background), 4.5) << c.what;
    }
}

// A catalogue keeps a white background and the system's text colour; in a
// dark palette that text is light, and would vanish.
TEST_F(Desktop, TheCatalogueStaysReadableInADarkPalette)
{
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Base, QColor("#1e1e1e"));
    dark.setColor(QPalette::Window, QColor("#2d2d2d"));
    dark.setColor(QPalette::Text, QColor("#eeeeee"));
    dark.setColor(QPalette::WindowText, QColor("#eeeeee"));
    QApplication::setPalette(dark);
    main().ApplyColors(0x00FFFFFF, int32_t(0xFF000008u));  // as the file stores them
    const auto* m = main().StringGrid1->gridModel();
    const QColor text = m->data(m->index(1, 1), Qt::ForegroundRole).value<QColor>();
    const QColor background = m->data(m->index(1, 1), Qt::BackgroundRole).value<QColor>();
    QApplication::setPalette(light);
    EXPECT_EQ(background, QColor(Qt::white));
    EXPECT_EQ(text, QColor(Qt::black));
    EXPECT_EQ(app->cat.Header().FontColor, int32_t(0xFF000008u)) << "the stored colour stays";
}

// Under a dark palette the tool bar's outlines turn light, the heading's blue
// lightens, and the chart takes the window's colours; its labels fit a larger font.
TEST_F(Desktop, IconsHeadingAndChartFollowTheDesktopsPalette)
{
    auto colours = [](const QIcon& icon) {
        const QImage image = icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
        QSet<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixel(x, y));
        return seen;
    };
    const QRgb outline = qRgb(0x2E, 0x3A, 0x4D), outlineOnDark = qRgb(0xD6, 0xDE, 0xEA);
    auto average = [](QWidget* w) {
        const QImage image = w->grab().toImage();
        qint64 sum = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                sum += qGray(image.pixel(x, y));
        return sum / ((image.height() + 3) / 4 * ((image.width() + 3) / 4));
    };
    main().Properties1->trigger();
    TForm9& properties = *app->Form9;
    properties.PageControl1->setCurrentIndex(2);
    ASSERT_NE(properties.Chart, nullptr);
    main().Recordinformation1->trigger();
    QLabel* heading = nullptr;
    for (QLabel* l : app->Form11->findChildren<QLabel*>())
        if (l->text() == "Skelvora")
            heading = l;
    ASSERT_NE(heading, nullptr);
    auto headingContrast = [&] {
        return ContrastRatio(heading->palette().color(QPalette::WindowText),
                             heading->palette().color(QPalette::Window));
    };

    EXPECT_TRUE(colours(SvgIcon(":/toolbar/save.svg")).contains(outline));
    EXPECT_GE(headingContrast(), 4.5);
    EXPECT_GT(average(properties.Chart), 128);

    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor("#353535"));
    dark.setColor(QPalette::Base, QColor("#232323"));
    dark.setColor(QPalette::WindowText, QColor("#eeeeee"));
    dark.setColor(QPalette::Text, QColor("#eeeeee"));
    QApplication::setPalette(dark);
    QApplication::processEvents();
    const auto darkIcon = colours(SvgIcon(":/toolbar/save.svg"));
    const qint64 darkChart = average(properties.Chart);
    const double darkHeading = headingContrast();
    QApplication::setPalette(light);
    EXPECT_FALSE(darkIcon.contains(outline));
    EXPECT_TRUE(darkIcon.contains(outlineOnDark));
    EXPECT_LT(darkChart, 128);
    EXPECT_GE(darkHeading, 4.5);

    // A font half as large again: each quarter's label still has its room.
    QFont big = properties.font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    properties.setFont(big);
    QApplication::processEvents();
    EXPECT_GE(properties.Chart->minimumWidth(),
              8 * QFontMetrics(big).horizontalAdvance(QString::fromUtf8("May \u201925")));
}

// The one logo of the program, its icon, heads About and Record information.
TEST_F(Desktop, AboutAndRecordInformationShowTheProgramsIcon)
{
    main().About1->trigger();
    main().Recordinformation1->trigger();
    const QImage icon = ProgramIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    for (QWidget* w : {(QWidget*)app->AboutBox.get(), (QWidget*)app->Form11.get()}) {
        const QList<QLabel*> logos = w->findChildren<QLabel*>("logo");
        ASSERT_FALSE(logos.isEmpty()) << w->windowTitle().toStdString();
        for (QLabel* logo : logos)
            EXPECT_EQ(logo->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), icon)
                << w->windowTitle().toStdString();
    }
}

// A file manager's double click while the program runs: the file goes to the
// window the user has, through its save question, as File > Open would.
TEST_F(Desktop, AFileForTheRunningProgramOpensThereAfterTheSaveQuestion)
{
    writeCatalogue("second.fmd", {TCD{.ID = 7, .PrimaryName = "Dune"}});
    const QString name = qfile("channel");
    InstanceChannel channel(name);
    ASSERT_TRUE(channel.Listen());
    channel.onFile = [&](const QString& path) { app->OpenHandedFile(KorvantApp::pathBytes(path)); };
    // The second start, as its own program would run it, while this one goes on.
    auto handOver = [&](const QString& path) {
        std::atomic<bool> done = false, taken = false;
        std::thread second([&] {
            taken = InstanceChannel::HandOver(name, path);
            done = true;
        });
        while (!done)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        second.join();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        return bool(taken);
    };
    app->cat.MarkModified();
    dialogs.answers.push_back(MsgAnswer::Cancel);
    EXPECT_TRUE(handOver(qfile("second.fmd")));
    ASSERT_NE(dialogs.lastMessage(), nullptr);
    EXPECT_EQ(dialogs.lastMessage()->buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(app->cat.DatabasePath(), file("films.fmd")) << "cancelled: the catalogue stays";

    dialogs.answers.push_back(MsgAnswer::No);
    EXPECT_TRUE(handOver(qfile("second.fmd")));
    EXPECT_EQ(app->cat.DatabasePath(), file("second.fmd"));
    EXPECT_EQ(cell(1, 1), "Dune ");  // as a name is read back

    // One program listens; a channel left behind by one that ended is taken over.
    InstanceChannel another(name);
    EXPECT_FALSE(another.Listen());
    const QString stale = qfile("stale");
    testsupport::WriteBytes(stale.toStdString(), "");
    InstanceChannel heir(stale);
    EXPECT_TRUE(heir.Listen());
    // Nobody there: the file stays with the program that was asked.
    EXPECT_FALSE(InstanceChannel::HandOver(qfile("nobody"), qfile("second.fmd"), 200));
}

TEST_F(Desktop, TheManualOpensInTheUsersBrowser)
{
    EXPECT_EQ(main().Manual1->text(), "&Manual");
    EXPECT_TRUE(main().Manual1->shortcut().isEmpty());
    EXPECT_EQ(main().About1->shortcut().toString(), "F1");
    std::vector<QUrl> opened;
    app->openUrl = [&](const QUrl& u) {
        opened.push_back(u);
        return true;
    };
    main().Manual1->trigger();
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0], "The manual is not installed with this copy of Korvant.");

    std::filesystem::create_directories(file("manual"));
    testsupport::WriteBytes(file("manual/index.html"), "<html></html>");
    main().Manual1->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(qfile("manual/index.html")));
}

// What a field or a choice of a dialog is for is said in its tool tip and
// its What's This text (Shift+F1).
TEST_F(Desktop, EveryFieldOfTheDialogsSaysWhatItIsFor)
{
    const std::vector<QWidget*> dialogs = {app->Form2.get(),     app->Form3.get(),       app->Form6.get(),
                                           app->Form7.get(),     app->Form8.get(),       app->Form10.get(),
                                           app->Import.get(),    app->LoanHistory.get(), app->DueDate.get(),
                                           app->Borrowers.get(), app->Reminders.get()};
    QStringList silent;
    for (QWidget* dialog : dialogs)
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            // Choices whose own text says it all (a media type, a colour) need no more.
            const bool field =
                qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w);
            if (!field || qobject_cast<QComboBox*>(w->parentWidget()) ||
                qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                continue;
            if (w->whatsThis().isEmpty() || w->toolTip() != w->whatsThis())
                silent << dialog->windowTitle() + ": " + w->metaObject()->className();
        }
    EXPECT_TRUE(silent.isEmpty()) << silent.join("\n").toStdString();
}
