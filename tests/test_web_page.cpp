// The shelf as a web page, checked in a real browser (headless Chromium):
// a driver page types into the exported page's search box, key by key, and
// writes down which items are still to be seen.
#include "app_fixture.h"
#include "main_window.h"
#include "record_dialog.h"
#include "web_page.h"
#include "web_page_window.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace skelvora;
using testsupport::ReadBytes;

namespace {

const char* const kDriver = R"(<!DOCTYPE html>
<html><body><pre id="out">not loaded</pre>
<iframe id="shelf" src="shelf.html" style="width:1000px;height:700px"></iframe>
<script>
document.getElementById('shelf').addEventListener('load', function () {
  var doc = this.contentDocument, out = document.getElementById('out');
  if (!doc) { out.textContent = 'no access'; return; }
  var box = doc.getElementById('search');
  function visible() {
    return Array.prototype.filter.call(doc.querySelectorAll('#shelf > li'), function (li) {
      return li.getClientRects().length > 0;
    }).map(function (li) { return li.querySelector('.name').textContent; }).join('|');
  }
  function type(text) {
    box.focus();
    for (var i = 0; i < text.length; i++) {
      box.value += text[i];
      box.dispatchEvent(new InputEvent('input', {bubbles: true, data: text[i], inputType: 'insertText'}));
    }
  }
  var lines = ['all: ' + visible(), 'count: ' + doc.getElementById('count').textContent];
  type('LIGHT');
  lines.push('light: ' + visible(), 'count: ' + doc.getElementById('count').textContent);
  box.value = ''; type('leuchtturmwarter');
  lines.push('accents: ' + visible());
  box.value = ''; type('dvd eva');
  lines.push('dvd eva: ' + visible());
  box.value = ''; type('zzz');
  lines.push('none: ' + visible(), 'count: ' + doc.getElementById('count').textContent);
  lines.push('states: ' + Array.prototype.map.call(doc.querySelectorAll('.state'), function (s) {
    return s.textContent; }).join('|'));
  lines.push('images: ' + Array.prototype.filter.call(doc.images, function (i) {
    return i.complete && i.naturalWidth > 0; }).length);
  out.textContent = lines.join('\n');
});
</script></body></html>)";

// A cover of two colours washing into each other.
QImage Wash(QColor from, QColor to)
{
    QImage image(300, 300, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient wash(0, 0, 300, 300);
    wash.setColorAt(0, from);
    wash.setColorAt(1, to);
    p.fillRect(image.rect(), wash);
    return image;
}

QString Chromium()
{
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"})
        if (QString path = QStandardPaths::findExecutable(QString::fromLatin1(name)); !path.isEmpty())
            return path;
    return {};
}

// Runs the browser headless on page with args; its standard output.
QString RunBrowser(const QString& page, QStringList args)
{
    QTemporaryDir profile;
    args = QStringList{"--headless",
                       "--no-sandbox",
                       "--disable-gpu",
                       "--no-first-run",
                       "--user-data-dir=" + profile.path(),
                       "--allow-file-access-from-files"} +
           args + QStringList{QUrl::fromLocalFile(page).toString()};
    QProcess p;
    p.start(Chromium(), args);
    if (!p.waitForFinished(90000)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class WebPage : public AppFixture {
protected:
    void SetUp() override
    {
        // Eva has the DVD, overdue since 10 December; Ana the LP, due on the 20th.
        writeCatalogue("films.fmd", {TCD{.ID = 1,
                                         .PrimaryName = "The Lighthouse Keeper",
                                         .SecondaryName = "Der Leuchtturmw\xe4rter",
                                         .Occupier = "Eva",
                                         .RentTime = PackMoment({2026, 11, 26, 10, 0, 0}),
                                         .MediaType = 2},
                                     TCD{.ID = 2,
                                         .PrimaryName = "Harbour Lights",
                                         .Occupier = "Ana",
                                         .RentTime = PackMoment({2026, 12, 6, 10, 0, 0}),
                                         .MediaType = 7},
                                     TCD{.ID = 3, .PrimaryName = "Brazil <script>", .MediaType = 2}});
        start();
        openCatalogue("films.fmd");
        app->journal.SetDueDate(*app->journal.OpenLoanOf(*app->cat.Table().at(1)), PackMoment({2026, 12, 10, 0, 0, 0}));
        app->journal.SetDueDate(*app->journal.OpenLoanOf(*app->cat.Table().at(2)), PackMoment({2026, 12, 20, 0, 0, 0}));
    }
    // File > Export as web page, the title and the borrowers box as given.
    std::string exportPage(const QString& title, bool borrowers)
    {
        activateMain();
        main().ExportWebPage1->trigger();
        WebPageWindow& w = *app->WebPage;
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.TitleEdit->text(), "films");
        w.TitleEdit->setText(title);
        w.BorrowersBox->setChecked(borrowers);
        dialogs.files.push_back(qfile("shelf.html"));
        w.btnExport->click();
        EXPECT_FALSE(w.isVisible());
        return ReadBytes(file("shelf.html"));
    }
};

TEST_F(WebPage, IsWholeInItselfAndNamesBorrowersOnlyWhenAsked)
{
    // A cover for the first item, inlined small.
    select(1);
    main().EditRecond1->trigger();
    QImage red(300, 400, QImage::Format_RGB32);
    red.fill(Qt::red);
    app->Form2->SetCoverImage(red);
    app->Form2->btnOKf2->click();

    const std::string page = exportPage("Our <films> & more", false);
    EXPECT_NE(page.find("<title>Our &lt;films&gt; &amp; more</title>"), std::string::npos);
    EXPECT_NE(page.find("Brazil &lt;script&gt;"), std::string::npos);
    EXPECT_EQ(page.find("Eva"), std::string::npos);
    EXPECT_EQ(page.find("Ana"), std::string::npos);
    EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
    // Nothing is fetched from anywhere: no address in the page at all.
    EXPECT_EQ(page.find("http:"), std::string::npos);
    EXPECT_EQ(page.find("https:"), std::string::npos);
    EXPECT_EQ(page.find("src=\"data:image/jpeg;base64,"), page.rfind("src=\"data:image/jpeg;base64,"));
    EXPECT_NE(page.find("src=\"data:image/jpeg;base64,"), std::string::npos);

    const std::string named = exportPage("Our films", true);
    EXPECT_NE(named.find("overdue: Eva, due back 10. December 2026"), std::string::npos);
    EXPECT_NE(named.find("lent to Ana, due back 20. December 2026"), std::string::npos);

    // Cancelled at the file dialog, the window stays for another try.
    main().ExportWebPage1->trigger();
    app->WebPage->btnExport->click();
    EXPECT_TRUE(app->WebPage->isVisible());
}

TEST_F(WebPage, SearchesAsYouTypeInARealBrowser)
{
    if (Chromium().isEmpty())
        GTEST_SKIP() << "no Chromium here (scripts/deps.sh installs it)";
    for (int row : {1, 2}) {
        activateMain();
        select(row);
        main().EditRecond1->trigger();
        app->Form2->SetCoverImage(row == 1 ? Wash(QColor(20, 60, 110), QColor(140, 200, 220))
                                           : Wash(QColor(150, 60, 40), QColor(235, 180, 100)));
        app->Form2->btnOKf2->click();
    }
    exportPage("Our films", true);
    testsupport::WriteBytes(file("driver.html"), kDriver);

    const QString dom = RunBrowser(qfile("driver.html"), {"--virtual-time-budget=5000", "--dump-dom"});
    const int from = dom.indexOf("<pre id=\"out\">"), to = dom.indexOf("</pre>");
    ASSERT_TRUE(from >= 0 && to > from) << dom.toStdString();
    const QStringList lines = dom.mid(from + 14, to - from - 14).split('\n');
    EXPECT_EQ(lines, QStringList({"all: The Lighthouse Keeper|Harbour Lights|Brazil &lt;script&gt;", "count: 3 items",
                                  "light: The Lighthouse Keeper|Harbour Lights", "count: 2 of 3 items",
                                  "accents: The Lighthouse Keeper", "dvd eva: The Lighthouse Keeper",
                                  "none: ", "count: 0 of 3 items",
                                  "states: overdue: Eva, due back 10. December 2026|lent to Ana, due back 20. "
                                  "December 2026|available",
                                  "images: 2"}))
        << dom.toStdString();

    // A picture of the page for the README.
    const QString shot = QDir(QStringLiteral(SKELVORA_BIN_DIR)).filePath("web-page.png");
    QFile::remove(shot);
    RunBrowser(qfile("shelf.html"), {"--hide-scrollbars", "--window-size=1000,560", "--screenshot=" + shot});
    EXPECT_GT(QImage(shot).width(), 0);
}
