#include "app_fixture.h"
#include "catalogue_file.h"
#include "main_window.h"
#include "rent_dialog.h"

#include <QTimer>

#include <QApplication>
#include <QWindow>

using namespace skelvora;

AppFixture::AppFixture()
{
    writeSettings(Settings{});
}

AppFixture::~AppFixture()
{
    app.reset();
    QApplication::processEvents();
}

void AppFixture::writeSettings(const Settings& s)
{
    Registry reg(file("registry.reg"));
    WriteSettings(reg, s);
}

void AppFixture::start(const std::string& startFile)
{
    Services services{dialogs, clock, locks, codePage, LocaleNames::English(), dir.path() + "/", file("registry.reg")};
    app = std::make_unique<KorvantApp>(services);
    app->StartFile = startFile;
    app->CreateWindows();
    // The status timer ticks when a test says so (tick()), not whenever the
    // test happens to wait: Save's enabled state never depends on timing.
    ASSERT_TRUE(app->Form3->Timer1->isActive());
    app->Form3->Timer1->stop();
    main().show();
    activateMain();
}

void AppFixture::activate(QWidget* w)
{
    if (!w->isVisible())
        w->show();
    // Activations the platform still has queued would land after ours.
    QApplication::processEvents();
    QApplication::setActiveWindow(w);
    // The platform's focus window too: key events and shortcuts go by it.
    if (QWindow* handle = w->windowHandle())
        handle->requestActivate();
    QApplication::processEvents();
}

void AppFixture::activateMain()
{
    activate(&main());
}

void AppFixture::tick()
{
    main().StatusTimerStep();
}

TForm1& AppFixture::main() const
{
    return *app->Form1;
}

void AppFixture::writeCatalogue(const std::string& name, const std::vector<TCD>& records,
                                const std::string& primaryTitle, const std::string& secondaryTitle)
{
    RecordTable t;
    for (size_t i = 0; i < records.size(); ++i)
        t.reset(int(i) + 1) = records[i];
    if (records.empty())
        t.reset(1);
    CatalogueHeader h;
    h.RowCount = int(std::max<size_t>(records.size(), 1)) + 1;
    h.CreatedTime = PackMoment({2025, 3, 14, 10, 0, 0});
    h.LastID = int(records.size());
    WriteCatalogueFile(file(name), h, primaryTitle, secondaryTitle, t);
}

void AppFixture::openCatalogue(const std::string& name)
{
    dialogs.files.push_back(qfile(name));
    main().Open1->trigger();
}

void AppFixture::select(int row, int column)
{
    main().StringGrid1->SelectCell(column, row);
}

std::string AppFixture::cell(int column, int row) const
{
    return main().StringGrid1->Cell(column, row);
}
