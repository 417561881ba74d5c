// Covers: kept beside the catalogue, one a record by its ID, written with the
// save and never before it, and following their record wherever it goes.
#include "app_fixture.h"
#include "backups.h"
#include "cover_store.h"
#include "lent_list_window.h"
#include "main_window.h"
#include "record_dialog.h"
#include "record_info_window.h"
#include "string_grid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <sys/stat.h>

using namespace skelvora;
using testsupport::ReadBytes;
namespace fs = std::filesystem;

class Covers : public AppFixture {
protected:
    void SetUp() override
    {
        writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Cello"}, TCD{.ID = 2, .PrimaryName = "Alpha"},
                                     TCD{.ID = 3, .PrimaryName = "Brazil", .Occupier = "Eva", .RentTime = 1}});
        start();
        openCatalogue("films.fmd");
    }
    // A picture file of one colour.
    std::string picture(const std::string& name, QColor colour, QSize size = {120, 160})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(qfile(name)));
        return file(name);
    }
    // Edit > Edit Record on row, the cover chosen from a file, OK.
    void giveCover(int row, const std::string& path)
    {
        activateMain();
        select(row);
        main().EditRecond1->trigger();
        dialogs.files.push_back(QString::fromStdString(path));
        app->Form2->btnCoverf2->click();
        app->Form2->btnOKf2->click();
    }
    // The colour in the middle of the record's cover; invalid without one.
    QColor coverColour(int32_t id) const
    {
        const CoverPtr cover = app->covers.CoverOf(id);
        if (!cover)
            return {};
        const QImage image = QImage::fromData(QByteArray::fromStdString(cover->Bytes));
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
    std::string titleTip(int row) const
    {
        const auto* m = main().StringGrid1->gridModel();
        return m->data(m->index(row - 1, 1), Qt::ToolTipRole).toString().toStdString();
    }
    std::string coverFile(const std::string& catalogue, int id) const
    {
        return CoverStore::FolderFor(file(catalogue)) + "/" + std::to_string(id) + ".jpg";
    }
    void save()
    {
        activateMain();
        main().Save1->trigger();
        ASSERT_FALSE(app->cat.Modified());
    }
};

static bool Near(QColor a, QColor b)
{
    return a.isValid() && std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12;
}

TEST_F(Covers, AreWrittenWithTheSaveAndFollowTheirRecord)
{
    save();
    const std::string fmdBefore = ReadBytes(file("films.fmd"));
    giveCover(1, picture("red.png", Qt::red, {1200, 800}));
    EXPECT_TRUE(Near(coverColour(1), Qt::red));
    EXPECT_FALSE(fs::exists(CoverStore::FolderFor(file("films.fmd"))));  // not before the save
    save();
    ASSERT_TRUE(fs::exists(coverFile("films.fmd", 1)));
    EXPECT_EQ(ReadBytes(file("films.fmd")), fmdBefore);  // the catalogue file knows nothing of it
    // Kept as a JPEG of its own making, 600 pixels on the long side.
    QImageReader kept(QString::fromStdString(coverFile("films.fmd", 1)));
    EXPECT_EQ(kept.format(), "jpeg");
    EXPECT_EQ(kept.size(), QSize(600, 400));

    // Sorted, the cover goes with Cello: the tool tip of its title shows it.
    main().ByOrigName1->trigger();
    EXPECT_EQ(cell(1, 3), "Cello ");
    EXPECT_NE(titleTip(3).find("<img src=\"data:image/jpeg;base64,"), std::string::npos);
    EXPECT_EQ(titleTip(1), "");
    select(3);
    main().Recordinformation1->trigger();
    EXPECT_TRUE(app->Form11->CoverImage->isVisibleTo(app->Form11.get()));
    app->Form11->Close();

    // Removed and saved, the file goes; undo brings the record back with it,
    // and the next save writes it again.
    select(3);
    dialogs.answers.push_back(MsgAnswer::Yes);
    main().RemoveRecord1->trigger();
    save();
    EXPECT_FALSE(fs::exists(coverFile("films.fmd", 1)));
    main().Undo1->trigger();
    EXPECT_TRUE(Near(coverColour(1), Qt::red));
    save();
    EXPECT_TRUE(fs::exists(coverFile("films.fmd", 1)));

    // A cover change is undone and redone like the names.
    giveCover(3, picture("blue.png", Qt::blue));
    EXPECT_EQ(app->history.UndoText(), "Edit Record");
    main().Undo1->trigger();
    EXPECT_TRUE(Near(coverColour(1), Qt::red));
    main().Redo1->trigger();
    EXPECT_TRUE(Near(coverColour(1), Qt::blue));
    save();

    // Save As takes the covers along.
    dialogs.files.push_back(qfile("copy.fmd"));
    main().SaveAs1->trigger();
    EXPECT_EQ(ReadBytes(coverFile("copy.fmd", 1)), ReadBytes(coverFile("films.fmd", 1)));
}

TEST_F(Covers, BackupsKeepTheCoversTheirCatalogueHad)
{
    giveCover(1, picture("red.png", Qt::red));
    save();
    giveCover(1, picture("blue.png", Qt::blue));
    save();
    const auto kept = ListBackups(file("films.fmd"));
    ASSERT_EQ(kept.size(), 2u);
    // The second save's backup holds the red cover, on disk beside it.
    EXPECT_TRUE(fs::exists(CoverStore::FolderFor(kept[1].Path) + "/1.jpg"));
    main().RestoreBackup(kept[1].Path);
    EXPECT_TRUE(Near(coverColour(1), Qt::red));
    main().Undo1->trigger();
    EXPECT_TRUE(Near(coverColour(1), Qt::blue));
    main().Redo1->trigger();
    save();
    dialogs.answers.push_back(MsgAnswer::No);
    main().Closedatabase1->trigger();
    openCatalogue("films.fmd");
    EXPECT_TRUE(Near(coverColour(1), Qt::red));
    // A pruned backup takes its covers along.
    PruneBackups(file("films.fmd"), 1);
    EXPECT_FALSE(fs::exists(CoverStore::FolderFor(kept[0].Path)));
}

TEST_F(Covers, ComeFromAFileTheClipboardOrNowhereAndRefuseWhatIsNoPicture)
{
    // What is no picture is refused with a message naming it, and nothing changes.
    testsupport::WriteBytes(file("notes.png"), "just text");
    ASSERT_EQ(::mkfifo(file("pipe.png").c_str(), 0600), 0);
    const std::string huge = file("huge.png");
    fs::resize_file(picture("huge.png", Qt::green), 21 * 1000 * 1000);
    select(2);
    main().EditRecond1->trigger();
    for (const std::string& bad : {file("notes.png"), file("pipe.png"), huge}) {
        dialogs.clear();
        dialogs.files.push_back(QString::fromStdString(bad));
        app->Form2->btnCoverf2->click();
        ASSERT_EQ(dialogs.messages().size(), 1) << bad;
        EXPECT_TRUE(dialogs.messages()[0].contains(QString::fromStdString(bad))) << dialogs.messages()[0].toStdString();
    }
    EXPECT_EQ(app->Form2->CoverLabel->text(), "No cover");

    // The clipboard's picture; without one, a message.
    QGuiApplication::clipboard()->setText("words");
    dialogs.clear();
    app->Form2->btnPasteCoverf2->click();
    EXPECT_EQ(dialogs.messages(), QStringList{"The clipboard holds no picture."});
    QImage green(50, 50, QImage::Format_ARGB32);
    green.fill(QColor(0, 200, 0, 128));
    QGuiApplication::clipboard()->setImage(green);
    app->Form2->btnPasteCoverf2->click();
    app->Form2->btnOKf2->click();
    EXPECT_EQ(app->covers.CoverOf(2)->Suffix, "png");  // its transparency kept

    // Cancel keeps what was; Remove cover and OK takes it away.
    select(2);
    main().EditRecond1->trigger();
    app->Form2->btnRemoveCoverf2->click();
    app->Form2->btnCANCELf2->click();
    EXPECT_TRUE(app->covers.Has(2));
    select(2);
    main().EditRecond1->trigger();
    app->Form2->btnRemoveCoverf2->click();
    app->Form2->btnOKf2->click();
    EXPECT_FALSE(app->covers.Has(2));
}

TEST_F(Covers, LentListsShowThemSmall)
{
    giveCover(3, picture("red.png", Qt::red));
    activateMain();
    main().Alllent1->trigger();
    const auto* m = app->Form4->StringGrid1->gridModel();
    const QVariant icon = m->data(m->index(0, 1), Qt::DecorationRole);
    ASSERT_EQ(icon.typeId(), QMetaType::QPixmap);
    EXPECT_LE(icon.value<QPixmap>().height(), app->Form4->StringGrid1->fontMetrics().height());
    EXPECT_FALSE(m->data(m->index(0, 2), Qt::DecorationRole).isValid());
}

TEST_F(Covers, ACoverTheDiskWouldNotTakeWaitsForTheNextSave)
{
    giveCover(1, picture("red.png", Qt::red));
    activateMain();
    dialogs.clear();
    // The catalogue's few hundred bytes fit; the picture does not.
    SetWriteFaultsForTesting({.failAfterBytes = 600});
    main().Save1->trigger();
    SetWriteFaultsForTesting({});
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains("No space left on device")) << dialogs.messages()[0].toStdString();
    EXPECT_TRUE(dialogs.messages()[0].contains("the covers not written are kept until a save succeeds"));
    EXPECT_TRUE(app->cat.Modified());
    EXPECT_FALSE(fs::exists(coverFile("films.fmd", 1)));
    EXPECT_TRUE(Near(coverColour(1), Qt::red));
    save();
    EXPECT_TRUE(fs::exists(coverFile("films.fmd", 1)));
}

// A save that changes only covers keeps a backup even though its catalogue
// file is the one the newest backup holds; a save that changes nothing keeps none.
TEST_F(Covers, ACoverChangeAloneIsBackedUp)
{
    save();
    giveCover(1, picture("red.png", Qt::red));
    save();
    ASSERT_EQ(ListBackups(file("films.fmd")).size(), 2u);
    giveCover(1, picture("blue.png", Qt::blue));
    save();
    const auto kept = ListBackups(file("films.fmd"));
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_TRUE(fs::exists(CoverStore::FolderFor(kept[2].Path) + "/1.jpg"));  // the red one
    EXPECT_FALSE(fs::exists(CoverStore::FolderFor(kept[1].Path)));
    activateMain();
    main().EditRecond1->trigger();  // marks the catalogue changed, changes nothing
    app->Form2->btnOKf2->click();
    save();
    EXPECT_EQ(ListBackups(file("films.fmd")).size(), 3u);
}
