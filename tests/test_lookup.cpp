// Filling an item from online sources, against a server of the tests' own:
// the requests each source makes, the matches it reads, the record dialog
// they fill, and every failure ending in a message with nothing changed.
#include "app_fixture.h"
#include "disc_id.h"
#include "http_server.h"
#include "lookup_window.h"
#include "main_window.h"
#include "record_dialog.h"
#include "sources.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrlQuery>

#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

using namespace skelvora;

namespace {

QByteArray Fixture(const char* name)
{
    QFile f(QStringLiteral(SKELVORA_TEST_DATA "/lookup/") + name);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray Png(QColor colour)
{
    QImage image(60, 90, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The query's value of name, decoded.
QString Param(const HttpRequest& r, const QString& name)
{
    return QUrlQuery(QUrl(QString::fromLatin1(r.target)).query()).queryItemValue(name, QUrl::FullyDecoded);
}

}  // namespace

class Lookup : public AppFixture {
protected:
    void SetUp() override
    {
        server.route("/ws/2/release/", {200, Fixture("musicbrainz-release-search.json")});
        server.route("/ws/2/discid/", {200, Fixture("musicbrainz-discid.json")});
        server.route("/release/5f1c2a9e-0d4b-4c7e-9a61-2b8e3f7d4c10/front-250", {200, Png(Qt::red), "image/png"});
        server.route("/3/search/movie", {200, Fixture("tmdb-search-movie.json")});
        server.route("/t/p/w185/lk4Wq.jpg", {200, Png(Qt::blue), "image/png"});
        Settings s;
        s.LookupServer = server.base().toStdString();
        s.TmdbApiKey = key;
        writeSettings(s);
        writeCatalogue("films.fmd", {TCD{.ID = 1, .PrimaryName = "Harbor Lites", .MediaType = 4},
                                     TCD{.ID = 2, .PrimaryName = "Lighthouse", .MediaType = 2}});
        start();
        openCatalogue("films.fmd");
    }

    LookupWindow& window() { return *app->Lookup; }
    // Action > Look up on a row: the record's edit, with the lookup over it.
    void lookUp(int row)
    {
        activateMain();
        select(row);
        main().LookUp1->trigger();
        ASSERT_TRUE(window().isVisible());
    }
    void search(const QString& text)
    {
        window().SearchEdit->setText(text);
        QTest::keyClick(window().SearchEdit, Qt::Key_Return);
    }
    bool waitForMatches()
    {
        return QTest::qWaitFor([&] { return window().Matches->topLevelItemCount() > 0; });
    }
    bool waitForMessage()
    {
        return QTest::qWaitFor([&] { return !dialogs.messages().empty() && !window().Client.busy(); });
    }
    void use(int row)
    {
        window().Matches->setCurrentItem(window().Matches->topLevelItem(row));
        window().btnUse->click();
    }

    // The searches the server was sent, covers left out.
    size_t searches() const
    {
        return std::count_if(server.requests.begin(), server.requests.end(), [](const HttpRequest& r) {
            return r.target.startsWith("/ws/2/") || r.target.startsWith("/3/");
        });
    }

    LocalHttpServer server;
    std::string key;
};

// The disc ID MusicBrainz documents for a four-track disc, and what is no
// table of contents at all.
TEST(DiscId, FromTheTableOfContents)
{
    const auto toc = ParseToc(" 1 4 55370 150 11563 25174  45863 ");
    ASSERT_TRUE(toc);
    EXPECT_EQ(DiscIdOf(*toc), "nljDXdC8B_pDwbdY1vZJvdrAZI4-");
    EXPECT_EQ(TocText(*toc), "1 4 55370 150 11563 25174 45863");
    for (const char* bad : {"", "1 4 55370", "1 4 55370 150 11563 25174", "1 2 5000 150 100", "1 2 5000 150 6000",
                            "0 1 5000 150", "1 100 5000 150", "1 1 5000 x", "1 1 5000 -150"})
        EXPECT_FALSE(ParseToc(bad)) << bad;
}

TEST_F(Lookup, ByTitleFillsTheRecordDialogAndOkKeepsIt)
{
    lookUp(1);
    EXPECT_EQ(app->Form2->windowTitle(), "Edit Record");
    EXPECT_EQ(window().SearchEdit->text(), "Harbor Lites");
    EXPECT_EQ(window().SourceBox->currentText(), "MusicBrainz (records)");  // the record is an audio CD
    EXPECT_TRUE(server.requests.empty());                                   // nothing until the user searches

    search("Harbour \"Lights\"");
    ASSERT_TRUE(waitForMatches());
    ASSERT_EQ(window().Matches->topLevelItemCount(), 3);
    const HttpRequest& r = server.requests.at(0);
    EXPECT_TRUE(r.target.startsWith("/ws/2/release/?")) << r.target.constData();
    EXPECT_EQ(Param(r, "query"), "release:\"Harbour \\\"Lights\\\"\"");
    EXPECT_EQ(Param(r, "fmt"), "json");
    EXPECT_TRUE(r.headers.value("user-agent").startsWith("Korvant/" SKELVORA_VERSION_TEXT " ( https://"))
        << r.headers.value("user-agent").constData();
    auto* second = window().Matches->topLevelItem(1);
    EXPECT_EQ(second->text(1), "The Quiet Ferns");
    EXPECT_EQ(second->text(2), "2018");
    EXPECT_EQ(second->text(3), QString::fromUtf8("2\u00d712\" Vinyl"));
    EXPECT_EQ(window().Matches->topLevelItem(2)->text(3), "Cassette");
    // The first match's cover arrives; the second has none on the server, and
    // the third's ID is no ID, so no address is made of it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window().CoverShown(0); }));
    QTest::qWait(100);
    for (const HttpRequest& each : server.requests)
        EXPECT_FALSE(each.target.contains("admin")) << each.target.constData();

    const std::string stored = app->cat.Table().at(1)->PrimaryName;
    use(1);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(app->Form2->Edit1->text(), "Harbour Lights");
    EXPECT_EQ(app->Form2->Edit2->text(), "The Quiet Ferns");
    EXPECT_EQ(app->Form2->MediaTypeIndex(), 7);              // LP
    EXPECT_EQ(app->cat.Table().at(1)->PrimaryName, stored);  // not before OK
    app->Form2->btnOKf2->click();
    EXPECT_EQ(app->cat.Table().at(1)->PrimaryName, "Harbour Lights");
    EXPECT_EQ(app->cat.Table().at(1)->SecondaryName, "The Quiet Ferns");
    EXPECT_EQ(app->cat.Table().at(1)->MediaType, 7);
    EXPECT_EQ(app->history.UndoText(), "Edit Record");
}

TEST_F(Lookup, ByBarcodeImageAndByDisc)
{
    // A photo of the box: an EAN-13 drawn by ZXing's own writer, with a margin.
    const ZXing::BitMatrix bars = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::EAN13)
                                      .setMargin(20)
                                      .encode(std::string("4006381333931"), 400, 160);
    QImage photo(bars.width(), bars.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < bars.height(); ++y)
        for (int x = 0; x < bars.width(); ++x)
            photo.setPixel(x, y, bars.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    ASSERT_TRUE(photo.save(qfile("box.png")));

    lookUp(2);
    dialogs.files.push_back(qfile("box.png"));
    window().btnReadBarcode->click();
    ASSERT_TRUE(waitForMatches());
    EXPECT_EQ(window().SearchEdit->text(), "4006381333931");
    EXPECT_EQ(Param(server.requests.at(0), "query"), "barcode:\"4006381333931\"");
    use(0);
    EXPECT_EQ(app->Form2->Edit1->text(), "Harbour Lights");
    EXPECT_EQ(app->Form2->MediaTypeIndex(), 4);  // audio CD

    // A picture without a barcode, and no picture at all, say so.
    QImage blank(200, 100, QImage::Format_Grayscale8);
    blank.fill(Qt::white);
    blank.save(qfile("blank.png"));
    testsupport::WriteBytes(file("notes.png"), "not a picture");
    app->Form2->btnLookUpf2->click();
    for (const char* name : {"blank.png", "notes.png"}) {
        dialogs.clear();
        dialogs.files.push_back(qfile(name));
        window().btnReadBarcode->click();
        ASSERT_EQ(dialogs.messages().size(), 1) << name;
        EXPECT_TRUE(dialogs.messages()[0].contains(name)) << dialogs.messages()[0].toStdString();
    }
    EXPECT_EQ(searches(), 1u);

    // The disc: its table of contents, the ID MusicBrainz knows it by.
    window().ByBox->setCurrentIndex(window().ByBox->findText("Disc (table of contents)"));
    search("1 4 55370 150 11563 25174 45863");
    ASSERT_TRUE(waitForMatches());
    const HttpRequest& disc = server.requests.back();
    EXPECT_TRUE(disc.target.startsWith("/ws/2/discid/nljDXdC8B_pDwbdY1vZJvdrAZI4-?")) << disc.target.constData();
    EXPECT_EQ(Param(disc, "toc"), "1+4+55370+150+11563+25174+45863");
    EXPECT_EQ(window().Matches->topLevelItem(0)->text(1), "Ana Lind & The Quiet Ferns");
    use(0);
    EXPECT_EQ(app->Form2->Edit1->text(), "Night Ferry");

    // Without a disc in a drive (as on a build machine), the reader says so and nothing is sent.
    app->Form2->btnLookUpf2->click();
    size_t sent = searches();
    dialogs.clear();
    window().btnReadDisc->click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith("No audio CD could be read: ")) << dialogs.messages()[0].toStdString();
    EXPECT_EQ(searches(), sent);

    // A text that is no table of contents is not sent.
    app->Form2->btnLookUpf2->click();
    window().ByBox->setCurrentIndex(window().ByBox->findText("Disc (table of contents)"));
    const size_t before = searches();
    dialogs.clear();
    search("1 4 55370");
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(searches(), before);
}

class FilmLookup : public Lookup {
protected:
    FilmLookup() { key = "k3y"; }
};

// Closing the catalogue ends a search that waits and closes the window with
// the record dialog it was to fill.
TEST_F(Lookup, GoesWithTheCatalogue)
{
    server.route("/ws/2/release/", {200, {}, "application/json", {}, true});
    lookUp(1);
    search("Harbour Lights");
    ASSERT_TRUE(QTest::qWaitFor([&] { return searches() == 1; }));
    activateMain();
    main().CloseStep();
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(window().Client.busy());
    EXPECT_FALSE(app->Form2->isVisible());
}

TEST_F(Lookup, FilmsAreOfferedOnlyWithAKey)
{
    lookUp(2);
    EXPECT_EQ(window().SourceBox->count(), 1);
    EXPECT_EQ(window().SourceBox->currentText(), "MusicBrainz (records)");
}

TEST_F(FilmLookup, ByTitleAtTmdb)
{
    lookUp(2);  // a DVD: the film source is chosen
    EXPECT_EQ(window().SourceBox->currentText(), "TMDb (films)");
    EXPECT_EQ(window().ByBox->count(), 1);  // by title only
    search("lighthouse keeper");
    ASSERT_TRUE(waitForMatches());
    const HttpRequest& r = server.requests.at(0);
    EXPECT_TRUE(r.target.startsWith("/3/search/movie?")) << r.target.constData();
    EXPECT_EQ(Param(r, "api_key"), "k3y");
    EXPECT_EQ(Param(r, "query"), "lighthouse keeper");
    EXPECT_EQ(window().Matches->topLevelItem(0)->text(2), "2003");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window().CoverShown(0); }));
    // A poster named by a whole address elsewhere is not fetched.
    for (const HttpRequest& each : server.requests)
        EXPECT_FALSE(each.target.contains("elsewhere")) << each.target.constData();
    use(0);
    EXPECT_EQ(app->Form2->Edit1->text(), "The Lighthouse Keeper");
    EXPECT_EQ(app->Form2->Edit2->text(), QString::fromUtf8("Der Leuchtturmw\u00e4rter"));
    EXPECT_EQ(app->Form2->MediaTypeIndex(), 2);             // stays a DVD
    EXPECT_TRUE(app->Form2->CoverLabel->text().isEmpty());  // the poster came along
    EXPECT_FALSE(app->covers.Has(2));                       // but is kept only with OK
    app->Form2->btnOKf2->click();
    EXPECT_EQ(app->cat.Table().at(2)->SecondaryName, "Der Leuchtturmw\xe4rter");  // in the catalogue's code page
    ASSERT_TRUE(app->covers.Has(2));
    const QImage poster = QImage::fromData(QByteArray::fromStdString(app->covers.CoverOf(2)->Bytes));
    const QColor middle = poster.pixelColor(poster.width() / 2, poster.height() / 2);
    EXPECT_TRUE(middle.blue() > 240 && middle.red() < 15 && middle.green() < 15) << middle.name().toStdString();
}

// Every way a lookup fails ends in one message that names the cause, with
// the record dialog and the catalogue as they were.
TEST_F(FilmLookup, FailuresEndInAMessageWithNothingChanged)
{
    window().Client.setTimeout(300);
    const QByteArray huge = "{\"results\": [" + QByteArray(6 * 1024 * 1024, ' ') + "]}";
    const struct {
        HttpReply reply;
        const char* expected;
    } cases[] = {
        {{401, Fixture("tmdb-401.json")}, "TMDb refused the API key (HTTP 401)"},
        {{429, "{}", "application/json", {{"Retry-After", "0"}}}, "TMDb is busy or is asked too often (HTTP 429)"},
        {{500, "{}"}, "TMDb answered with an error (HTTP 500 Error)"},
        {{200, "{\"results\": [1, 2"}, "The answer of TMDb could not be read"},
        {{200, "[]"}, "The answer of TMDb could not be read: it holds no list of results"},
        {{200, huge}, "The answer of TMDb is larger than 5 MiB and was not read"},
        {{200, {}, "application/json", {}, true}, "TMDb did not answer within 0.3 seconds"},
    };
    lookUp(2);
    const QString typed = app->Form2->Edit1->text();
    const std::string stored = app->cat.Table().at(2)->PrimaryName;
    app->Form2->Edit2->setText("kept");
    for (const auto& c : cases) {
        server.route("/3/search/movie", c.reply);
        dialogs.clear();
        search("lighthouse");
        ASSERT_TRUE(waitForMessage()) << c.expected;
        EXPECT_TRUE(dialogs.shown[0].text.startsWith(c.expected)) << dialogs.shown[0].text.toStdString();
        EXPECT_EQ(window().StatusLabel->text(), dialogs.shown[0].text);
        EXPECT_EQ(window().Matches->topLevelItemCount(), 0);
        EXPECT_EQ(window().btnSearch->text(), "&Search");
    }
    EXPECT_EQ(app->Form2->Edit1->text(), typed);
    EXPECT_EQ(app->Form2->Edit2->text(), "kept");
    EXPECT_EQ(app->cat.Table().at(2)->PrimaryName, stored);

    // No server at all.
    const quint16 port = server.serverPort();
    server.close();
    dialogs.clear();
    search("lighthouse");
    ASSERT_TRUE(waitForMessage());
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("Korvant could not reach TMDb"))
        << dialogs.shown[0].text.toStdString();
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, port));

    // Escape stops a search that waits, without a message, and closes the window the next time.
    server.route("/3/search/movie", {200, {}, "application/json", {}, true});
    window().Client.setTimeout(15000);
    dialogs.clear();
    search("lighthouse");
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() > 0 && window().Client.busy(); }));
    EXPECT_EQ(window().btnSearch->text(), "&Stop");
    QTest::keyClick(window().SearchEdit, Qt::Key_Escape);
    EXPECT_FALSE(window().Client.busy());
    EXPECT_TRUE(window().isVisible());
    QTest::keyClick(window().SearchEdit, Qt::Key_Escape);
    EXPECT_FALSE(window().isVisible());
    QTest::qWait(50);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(app->Form2->isVisible());
}

// MusicBrainz is asked at most once a second, and not again before a
// Retry-After it sent has passed.
TEST_F(Lookup, MusicBrainzIsAskedAtMostOnceASecond)
{
    lookUp(1);
    search("Harbour Lights");
    ASSERT_TRUE(waitForMatches());
    search("Harbour Lights");
    EXPECT_TRUE(window().StatusLabel->text().startsWith("Waiting 1 s")) << window().StatusLabel->text().toStdString();
    ASSERT_TRUE(waitForMatches());
    auto searches = [&] {
        std::vector<qint64> at;
        for (const HttpRequest& r : server.requests)
            if (r.target.startsWith("/ws/2/"))
                at.push_back(r.at);
        return at;
    };
    ASSERT_EQ(searches().size(), 2u);
    EXPECT_GE(searches()[1] - searches()[0], 1000);

    server.route("/ws/2/release/", {503, Fixture("musicbrainz-503.json"), "application/json", {{"Retry-After", "2"}}});
    QTest::qWait(1000);
    dialogs.clear();
    search("Harbour Lights");
    ASSERT_TRUE(waitForMessage());
    EXPECT_TRUE(dialogs.shown[0].text.endsWith("Try again in 2 seconds.")) << dialogs.shown[0].text.toStdString();
    server.route("/ws/2/release/", {200, Fixture("musicbrainz-release-search.json")});
    search("Harbour Lights");
    EXPECT_TRUE(window().StatusLabel->text().startsWith("Waiting 2 s")) << window().StatusLabel->text().toStdString();
    ASSERT_TRUE(waitForMatches());
    ASSERT_EQ(searches().size(), 4u);
    EXPECT_GE(searches()[3] - searches()[2], 2000);
}
