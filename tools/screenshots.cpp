// Pictures of the running program for the README and for a look at the
// windows: Korvant on the sample catalogue, in a profile of its own, with a
// fixed clock, some loans overdue. Run it on a display (scripts/screenshots.sh
// starts one with Xvfb): screenshots OUTPUT_FOLDER [only-these-names...]
#include "../tests/http_server.h"
#include "borrowers_window.h"
#include "due_date_window.h"
#include "find_bar.h"
#include "korvant_app.h"
#include "korvant_application.h"
#include "lent_list_window.h"
#include "loan_history.h"
#include "lookup_window.h"
#include "main_window.h"
#include "print_list_dialog.h"
#include "properties_window.h"
#include "record_dialog.h"
#include "record_info_window.h"
#include "reminders_window.h"
#include "rent_dialog.h"
#include "restore_window.h"
#include "scripted_dialogs.h"
#include "settings_dialog.h"
#include "string_grid.h"
#include "web_page_window.h"

#include <QBuffer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QTreeWidget>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>

using namespace skelvora;

namespace {

// A cover of our own: a colour wash and the album's initial.
QByteArray CoverPicture(QColor from, QColor to, const QString& letter)
{
    QImage image(250, 250, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient wash(0, 0, 250, 250);
    wash.setColorAt(0, from);
    wash.setColorAt(1, to);
    p.fillRect(image.rect(), wash);
    QFont f = p.font();
    f.setPixelSize(150);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(image.rect(), Qt::AlignCenter, letter);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray TestData(const char* name)
{
    QFile f(QStringLiteral(SKELVORA_SOURCE_DIR "/tests/data/lookup/") + name);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void Settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(30);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    KorvantApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshots OUTPUT_FOLDER [NAME...]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QStringList only;
    for (int i = 2; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);
    QDir().mkpath(out);

    // A profile of its own: the sample catalogue, its occupiers, the pictures.
    QTemporaryDir home;
    namespace fs = std::filesystem;
    const fs::path source = SKELVORA_SOURCE_DIR, dir = home.path().toStdString();
    fs::copy_file(source / "samples/demo.fmd", dir / "demo.fmd");
    fs::copy_file(source / "samples/database.ocp", dir / "database.ocp");
    fs::create_directory(dir / "icons");
    for (const auto& e : fs::directory_iterator(source / "korvant/icons"))
        if (e.path().extension() == ".bmp")
            fs::copy_file(e.path(), dir / "icons" / e.path().filename());
    {
        Registry reg((dir / "registry.reg").string());
        Settings s;
        s.AutoOpen = true;
        s.LastUsed = (dir / "demo.fmd").string();
        s.OverdueNotice = false;
        WriteSettings(reg, s);
    }
    ScriptedDialogs dialogs;
    FixedClock clock(Moment{2026, 11, 16, 18, 20, 0});
    ScriptedLockKeys locks;
    CodePage codePage("WINDOWS-1252");
    KorvantApp app(Services{dialogs, clock, locks, codePage, LocaleNames::English(), dir.string() + "/",
                            (dir / "registry.reg").string()});
    app.CreateWindows();
    TForm1& main = *app.Form1;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    Settle();
    QApplication::setActiveWindow(&main);
    Settle();

    // A few loans with due dates, two of them overdue by now.
    auto lend = [&](int row, const char* who, QDate due) {
        QApplication::setActiveWindow(&main);
        Settle();
        main.StringGrid1->SelectCell(1, row);
        main.Rent1->trigger();
        app.Form3->ComboBox1->setEditText(QString::fromLatin1(who));
        app.Form3->DueDateEdit->setDate(due);
        app.Form3->btnOKf3->click();
    };
    lend(3, "Jana Dvorakova", QDate(2026, 11, 30));
    lend(6, "Martin Novak", QDate(2026, 12, 4));
    lend(10, "Eva", QDate(2026, 12, 30));
    clock.moment = {2026, 12, 11, 14, 5, 7};
    main.RefreshGrid();
    main.StatusTimerStep();
    main.StringGrid1->SelectCell(1, 5);
    Settle();

    auto wanted = [&](const QString& name) { return only.isEmpty() || only.contains(name); };
    auto screenShot = [&](const QString& name) {
        Settle();
        main.StatusTimerStep();
        Settle();
        QScreen* screen = QGuiApplication::primaryScreen();
        screen->grabWindow(0).save(out + "/" + name + ".png");
    };
    auto windowShot = [&](const QString& name, QWidget* w) {
        Settle();
        w->grab().save(out + "/" + name + ".png");
    };

    if (wanted("main"))
        screenShot("main");
    if (wanted("find")) {
        main.Find1->trigger();
        QTest::keyClicks(main.FindBar1->FindEdit, "the");
        screenShot("find");
        main.FindBar1->CloseBar();
    }
    if (wanted("rent")) {
        QApplication::setActiveWindow(&main);
        Settle();
        main.StringGrid1->SelectCell(1, 12);
        main.Rent1->trigger();
        app.Form3->ComboBox1->setEditText(QStringLiteral("Martin Novak"));
        windowShot("rent", app.Form3.get());

        app.Form3->Close();
    }
    if (wanted("overdue")) {
        QApplication::setActiveWindow(&main);
        Settle();
        main.ShowOverdueItems();
        windowShot("overdue", app.Form4.get());
        app.Form4->btnClosef4Click();
    }
    if (wanted("information")) {
        QApplication::setActiveWindow(&main);
        Settle();
        main.StringGrid1->SelectCell(1, 5);
        main.Recordinformation1->trigger();
        windowShot("information", app.Form11.get());
        app.Form11->PageControl1->setCurrentIndex(1);
        windowShot("history", app.Form11.get());
        app.Form11->Close();
    }
    if (wanted("properties")) {
        QApplication::setActiveWindow(&main);
        Settle();
        main.Properties1->trigger();
        windowShot("properties", app.Form9.get());
        app.Form9->PageControl1->setCurrentIndex(2);
        windowShot("lending", app.Form9.get());
        app.Form9->Close();
    }
    if (wanted("settings")) {
        main.Settings1->trigger();
        windowShot("settings", app.Form6.get());
        app.Form6->Close();
    }
    if (wanted("loans")) {
        QApplication::setActiveWindow(&main);
        Settle();
        main.LoanHistory1->trigger();
        windowShot("loans", app.LoanHistory.get());
        app.LoanHistory->Close();
    }
    if (wanted("restore")) {
        QApplication::setActiveWindow(&main);
        Settle();
        // A few saves, each of another order, leave backups to choose from.
        for (QAction* sort : {main.BySlovakName1, main.ByOrigName1, main.ByOccupier1}) {
            clock.moment.Minute += 7;
            sort->trigger();
            main.Save1->trigger();
        }
        main.RestoreBackup1->trigger();
        windowShot("restore", app.Restore.get());
        app.Restore->Close();
    }
    // A dark desktop: Fusion with a dark palette, as qt6ct's darker scheme gives it.
    const QPalette light = QApplication::palette();
    const QPalette dark = [] {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
        dark.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        dark.setColor(QPalette::HighlightedText, Qt::white);
        dark.setColor(QPalette::ToolTipBase, QColor(0x23, 0x23, 0x23));
        dark.setColor(QPalette::ToolTipText, QColor(0xee, 0xee, 0xee));
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
        return dark;
    }();
    if (wanted("main-dark")) {
        QApplication::setPalette(dark);
        screenShot("main-dark");
        QApplication::setPalette(light);
    }
    if (wanted("lending-dark")) {
        QApplication::setPalette(dark);
        QApplication::setActiveWindow(&main);
        Settle();
        main.Properties1->trigger();
        app.Form9->PageControl1->setCurrentIndex(2);
        windowShot("lending-dark", app.Form9.get());
        app.Form9->Close();
        main.StringGrid1->SelectCell(1, 5);
        main.Recordinformation1->trigger();
        windowShot("information-dark", app.Form11.get());
        app.Form11->Close();
        QApplication::setActiveWindow(&main);
        Settle();
        main.Borrowers1->trigger();
        windowShot("borrowers-dark", app.Borrowers.get());
        app.Borrowers->Close();
        app.Reminders->OpenFor();
        windowShot("reminders-dark", app.Reminders.get());
        app.Reminders->Close();
        QApplication::setActiveWindow(&main);
        Settle();
        main.StringGrid1->SelectCell(1, 3);
        main.ChangeDueDate1->trigger();
        windowShot("due-date-dark", app.DueDate.get());
        app.DueDate->btnCancelClick();
        QApplication::setPalette(light);
    }
    if (wanted("due-date")) {
        QApplication::setActiveWindow(&main);
        Settle();
        main.StringGrid1->SelectCell(1, 3);
        main.ChangeDueDate1->trigger();
        windowShot("due-date", app.DueDate.get());
        app.DueDate->btnCancelClick();
    }
    if (wanted("borrowers")) {
        QApplication::setActiveWindow(&main);
        Settle();
        main.Borrowers1->trigger();
        windowShot("borrowers", app.Borrowers.get());
        app.Borrowers->Close();
    }
    if (wanted("reminders")) {
        app.Reminders->OpenFor();
        windowShot("reminders", app.Reminders.get());
        app.Reminders->Close();
    }
    // The look-up window with matches from a server of our own, and the
    // record dialog the match fills; light, and dark when asked.
    auto lookupShots = [&](const QString& suffix) {
        LocalHttpServer server;
        server.route("/ws/2/release/", {200, TestData("musicbrainz-release-search.json")});
        server.route("/release/5f1c2a9e-0d4b-4c7e-9a61-2b8e3f7d4c10/front-250",
                     {200, CoverPicture(QColor(30, 80, 140), QColor(120, 190, 210), "H"), "image/png"});
        server.route("/release/7a3e9b14-2c6d-4f85-b0e7-6d9c1a4f2e58/front-250",
                     {200, CoverPicture(QColor(150, 60, 40), QColor(230, 170, 90), "H"), "image/png"});
        app.settings.LookupServer = server.base().toStdString();
        QApplication::setActiveWindow(&main);
        Settle();
        main.StringGrid1->SelectCell(1, 2);
        main.LookUp1->trigger();
        app.Lookup->SearchEdit->setText(QStringLiteral("Harbour Lights"));
        app.Lookup->btnSearch->click();
        QTest::qWaitFor([&] { return app.Lookup->Matches->topLevelItemCount() == 3 && app.Lookup->CoverShown(1); });
        windowShot("lookup" + suffix, app.Lookup.get());
        app.Lookup->btnUseClick();
        windowShot("record" + suffix, app.Form2.get());
        app.Form2->btnCANCELf2Click();
        QApplication::setActiveWindow(&main);
        Settle();
        main.ExportWebPage1->trigger();
        windowShot("web-page-window" + suffix, app.WebPage.get());
        app.WebPage->Close();
    };
    if (wanted("lookup"))
        lookupShots({});
    if (wanted("lookup-dark")) {
        QApplication::setPalette(dark);
        lookupShots(QStringLiteral("-dark"));
        QApplication::setPalette(light);
    }
    if (wanted("print")) {
        main.Printlist1->trigger();
        windowShot("print", app.Form7.get());
        app.Form7->Close();
    }
    return 0;
}
