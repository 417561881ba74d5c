// Finding an item, sorting by a column header, CSV out and in, and the print
// preview, through the real windows.
#include "app_fixture.h"
#include "catalogue_file.h"
#include "find_bar.h"
#include "import_window.h"
#include "main_window.h"
#include "print_canvas.h"
#include "print_list_dialog.h"
#include "record_dialog.h"
#include "string_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

using namespace skelvora;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {
// The rent time of the record with ID 5. The export test expects this exact moment in the Rent
// time column as 2003-03-15T09:41:30, so changing the value changes that expectation.
const int kLoan = 779046191;  // 15 March 2003, 9:41:30

// Writes down what a printout draws.
struct Recorder : PrintCanvas {
    // Keeps a reference to the caller's list rather than a copy, so the list must outlive every
    // Recorder. The preview test builds the list before the factory that makes Recorders and keeps
    // it for the whole test.
    explicit Recorder(QStringList& into) : calls(into) {}
    QStringList& calls;
    void setTitle(const QString& t) override { calls << "title " + t; }
    void beginDoc() override { calls << "begin"; }
    void endDoc() override { calls << "end"; }
    void newPage() override { calls << "page"; }
    // Fixed page number and page size give the printout and the preview the same geometry, so
    // their recorded calls can be compared line for line.
    int pageNumber() const override { return 1; }
    int pageWidth() const override { return 4800; }
    int pageHeight() const override { return 6800; }
    void setPenWidth(int w) override { calls << "pen " + QString::number(w); }
    void textOut(int x, int y, const QString& t) override
    {
        calls << "text " + QString::number(x) + "," + QString::number(y) + " " + t;
    }
    void hLine(int a, int b, int y) override
    {
        calls << "line " + QString::number(a) + "-" + QString::number(b) + "," + QString::number(y);
    }
    // Every character is 40 units wide whatever the glyph, so "Alien" measures 200 and layout
    // positions stay predictable.
    int textWidth(const QString& t) const override { return int(t.size()) * 40; }
};
}  // namespace

class Exchange : public AppFixture {
protected:
    // The five records go in with IDs in the order 5, 2, 9, 3, 4, and the other tests check orders
    // against that sequence.
    void SetUp() override
    {
        // The "\xC9" and "clair" literals are split because a hex escape swallows every following
        // hex digit, and 'c' is one. The occupier names carry trailing spaces that the export
        // trims. The rent time of 1 on ID 3 is the damaged date that the export writes as empty
        // and that the rent-time sort puts first.
        writeCatalogue("films.fmd",
                       {TCD{.ID = 5,
                            .PrimaryName = "Casablanca",
                            .SecondaryName = "Casablanca",
                            .Occupier = "Eva ",
                            .RentTime = kLoan,
                            .LastOccupier = "Eva ",
                            .MediaType = 2,
                            .RentCount = 1},
                        TCD{.ID = 2, .PrimaryName = "alien", .SecondaryName = "Vetrelec"},
                        TCD{.ID = 9,
                            .PrimaryName = "\xC9"
                                           "clair",
                            .SecondaryName = "Lightning",
                            .MediaType = 7},
                        TCD{.ID = 3,
                            .PrimaryName = "Brazil",
                            .Occupier = "bob ",
                            .RentTime = 1,
                            .LastOccupier = "bob ",
                            .MediaType = 3,
                            .RentCount = 2},
                        TCD{.ID = 4, .PrimaryName = "Alien", .SecondaryName = "Aliens"}},
                       "Film", "Original");
        // The main window is activated last because sorting and header clicks do nothing while
        // another window is active, as the end of the header test shows.
        start();
        openCatalogue("films.fmd");
        activateMain();
    }
    FindBar& bar() { return *main().FindBar1; }
    // Table row 0 is not a record, so records run from 1 to RowCount - 1. Straight after setup
    // this gives {5, 2, 9, 3, 4}.
    std::vector<int> ids() const
    {
        std::vector<int> out;
        for (int k = 1; k < app->cat.Header().RowCount; ++k)
            out.push_back(app->cat.Table().at(k)->ID);
        return out;
    }
    // Rows whose names are drawn as found.
    std::vector<int> highlightedRows() const
    {
        // The grid model has no row for table row 0, so catalogue row k is model row k - 1. A row
        // counts as found when its column 1 background is anything but white. The returned numbers
        // are catalogue rows.
        const auto* m = main().StringGrid1->gridModel();
        const QVariant plain = QColor(Qt::white);
        std::vector<int> out;
        for (int k = 1; k < app->cat.Header().RowCount; ++k)
            if (m->data(m->index(k - 1, 1), Qt::BackgroundRole) != plain)
                out.push_back(k);
        return out;
    }
};

// Typing in the find bar moves the current row to the first match at once, and Return, F3 and
// Shift+F3 step through the matches and wrap at either end. "ALI" matches rows 2 and 5 on their
// primary names, giving "1 of 2". Row 5 counts once, though its second name "Aliens" matches too.
TEST_F(Exchange, FindGoesFromMatchToMatchWithoutChangingAnything)
{
    main().Find1->trigger();
    ASSERT_TRUE(bar().isVisible());
    EXPECT_EQ(main().Find1->shortcut().toString(), "Ctrl+F");
    // Incremental and without regard to case, in the user's language.
    QTest::keyClicks(bar().FindEdit, "ALI");
    EXPECT_EQ(bar().CountLabel->text(), "1 of 2");
    EXPECT_EQ(app->CurrentRow, 2);
    EXPECT_EQ(main().panel(1), "Current Position 2/5");
    EXPECT_EQ(highlightedRows(), std::vector<int>({2, 5}));
    QTest::keyClick(bar().FindEdit, Qt::Key_Return);  // the next one
    EXPECT_EQ(app->CurrentRow, 5);
    EXPECT_EQ(bar().CountLabel->text(), "2 of 2");
    main().FindNext1->trigger();  // F3 goes round to the top
    EXPECT_EQ(app->CurrentRow, 2);
    main().FindPrevious1->trigger();  // Shift+F3
    EXPECT_EQ(app->CurrentRow, 5);

    // The ID, the second name and the occupier count too; é matches É.
    struct Case {
        const char* text;
        const char* count;
        int row;
    } cases[] = {{"9", "1 of 1", 3},
                 {"vetre", "1 of 1", 2},
                 {"EVA", "1 of 1", 1},
                 {"\u00E9CLAIR", "1 of 1", 3},
                 {"nothing like it", "No match", 3}};
    for (const auto& c : cases) {
        bar().FindEdit->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(bar().CountLabel->text(), c.count) << c.text;
        EXPECT_EQ(app->CurrentRow, c.row) << c.text;
    }
    QTest::keyClick(bar().FindEdit, Qt::Key_Escape);
    EXPECT_FALSE(bar().isVisible());
    EXPECT_TRUE(highlightedRows().empty());
    EXPECT_FALSE(app->cat.Modified());
    EXPECT_EQ(ids(), std::vector<int>({5, 2, 9, 3, 4}));
}

// Reopening the bar with Ctrl+F must keep counting the selected match rather than restarting from
// the first. A sort that changes nothing must keep both the selection and the count.
TEST_F(Exchange, TheSelectedMatchIsCountedAfterTheBarIsOpenedAgainOrTheGridChanges)
{
    main().Find1->trigger();
    QTest::keyClicks(bar().FindEdit, "ali");
    main().FindNext1->trigger();
    ASSERT_EQ(app->CurrentRow, 5);
    EXPECT_EQ(bar().CountLabel->text(), "2 of 2");
    main().Find1->trigger();  // Ctrl+F on the open bar
    EXPECT_EQ(bar().CountLabel->text(), "2 of 2");
    // A sort while the bar is open: the selected match is still counted.
    main().ByOrigName1->trigger();
    main().FindNext1->trigger();
    const int selected = app->CurrentRow;
    const QString count = bar().CountLabel->text();
    main().ByOrigName1->trigger();  // sorted already: the same match stays selected
    ASSERT_EQ(app->CurrentRow, selected);
    EXPECT_EQ(bar().CountLabel->text(), count);
    // "0 of 2" would mean the selected row is no longer recognised as one of the matches.
    EXPECT_NE(count, "0 of 2");
}

TEST_F(Exchange, FindLeavesTheCatalogueAsItWas)
{
    main().Find1->trigger();
    QTest::keyClicks(bar().FindEdit, "ali");
    QTest::keyClick(bar().FindEdit, Qt::Key_Escape);
    EXPECT_FALSE(app->cat.Modified());
    EXPECT_EQ(ids(), std::vector<int>({5, 2, 9, 3, 4}));
}

// The menu lists five sorts, and only the first three have shortcuts.
TEST_F(Exchange, TheOccupierAndRentTimeSortsAreInTheSortMenuToo)
{
    QStringList items;
    for (QAction* a : main().SortTitle1->actions())
        items << a->text() + "|" + a->shortcut().toString();
    EXPECT_EQ(items, QStringList({"By &Primary Name|Ctrl+1", "By &Secondary Name|Ctrl+2", "By &ID|Ctrl+3",
                                  "By &Occupier|", "By &Rent Time|"}));
    QHeaderView* header = main().StringGrid1->horizontalHeader();
    // Records with an occupier come first: ID 5 before ID 3 because an upper-case occupier sorts
    // before a lower-case one. The unlent 2, 9, 4 keep their order.
    main().SortByOccupier1->trigger();  // lent items first, the others as they were
    EXPECT_EQ(ids(), std::vector<int>({5, 3, 2, 9, 4}));
    EXPECT_EQ(header->sortIndicatorSection(), 3);
    main().SortByOccupier1->trigger();  // again: still ascending, unlike a second header click
    EXPECT_EQ(ids(), std::vector<int>({5, 3, 2, 9, 4}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    main().SortByRentTime1->trigger();
    // ID 3's rent time of 1 is earlier than kLoan, so ID 3 leads. The three unlent records keep
    // their previous order.
    EXPECT_EQ(ids(), std::vector<int>({3, 5, 2, 9, 4}));
    EXPECT_EQ(header->sortIndicatorSection(), 4);
    main().Undo1->trigger();
    EXPECT_EQ(ids(), std::vector<int>({5, 3, 2, 9, 4}));
}

// The first click on a column sorts it ascending with the indicator shown, and a second click on
// the same column reverses it. The catalogue is marked modified because the stored order changes.
TEST_F(Exchange, AHeaderClickSortsThatColumnAndASecondOneTheOtherWay)
{
    QHeaderView* header = main().StringGrid1->horizontalHeader();
    auto click = [&](int column) {
        activateMain();
        main().HeaderSort(column);
    };
    click(1);
    // Bytes compare as stored: "Alien" < "Brazil" < "Casablanca" < "alien" < 0xC9 "clair".
    EXPECT_EQ(ids(), std::vector<int>({4, 3, 5, 2, 9}));  // byte order: upper case first, É last
    EXPECT_TRUE(app->cat.Modified());
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    click(1);
    EXPECT_EQ(ids(), std::vector<int>({9, 2, 5, 3, 4}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    click(0);
    // The numeric sort by ID column 0 ignores the previous descending name order entirely.
    EXPECT_EQ(ids(), std::vector<int>({2, 3, 4, 5, 9}));
    click(3);  // by occupier: lent items first
    // From the ID order, the lent IDs 5 and 3 come first by occupier, and 2, 4, 9 keep their ID
    // order.
    EXPECT_EQ(ids(), std::vector<int>({5, 3, 2, 4, 9}));
    click(4);  // by the moment the loan began
    EXPECT_EQ(ids(), std::vector<int>({3, 5, 2, 4, 9}));
    EXPECT_EQ(header->sortIndicatorSection(), 4);

    // Another sort takes the indicator away; so does an appended record.
    main().ByOccupier1->trigger();
    EXPECT_FALSE(header->isSortIndicatorShown());
    click(2);
    EXPECT_TRUE(header->isSortIndicatorShown());
    // An appended record lands after the sorted rows, so the indicator would no longer describe
    // the table.
    app->cat.AddRecord("Zulu", "", 0);
    EXPECT_FALSE(header->isSortIndicatorShown());

    // Not while another window is active: the same guard as the sort commands.
    activate(app->Form7.get());
    const auto before = ids();
    main().HeaderSort(1);
    EXPECT_EQ(ids(), before);
}

// An export read back by a real CSV reader (Python's csv module) gives the
// catalogue's columns and texts.
TEST_F(Exchange, ExportReadBackByARealCsvReaderEqualsTheCatalogue)
{
    // The test is skipped rather than failed when no python3 is on the path, since the reader is
    // only used to check the output.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    // The scripted dialogs answer in queue order: choice 0 for the export scope, then the path for
    // the save dialog.
    dialogs.choices.push_back(0);  // the whole catalogue
    dialogs.files.push_back(qfile("films.csv"));
    main().Export1->trigger();
    const auto& save = dialogs.shown.back();
    EXPECT_EQ(save.file.filter, "CSV files (*.csv)");
    EXPECT_EQ(save.file.initialName, "films.csv");
    QProcess p;
    // Reading with utf-8-sig drops the byte order mark the export writes (checked further down),
    // so the first header cell reads "ID" and not the mark followed by ID.
    p.start(python, {"-c",
                     "import csv, json, sys\n"
                     "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                     "    print(json.dumps(list(csv.reader(f))))\n",
                     qfile("films.csv")});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    // One header row plus the five records.
    ASSERT_EQ(rows.size(), 6);
    auto row = [&](int i) {
        QStringList out;
        for (const auto& v : rows[i].toArray())
            out << v.toString();
        return out;
    };
    EXPECT_EQ(row(0), QStringList({"ID", "Film", "Original", "Type", "Occupier", "Rent time", "Last occupier",
                                   "Times lent", "Due back"}));
    EXPECT_EQ(row(1),
              QStringList({"5", "Casablanca", "Casablanca", "DVD", "Eva", "2003-03-15T09:41:30", "Eva", "1", ""}));
    EXPECT_EQ(row(3), QStringList({"9", "\u00C9clair", "Lightning", "LP desk", "", "", "", "0", ""}));
    // A damaged stored date is exported as none.
    EXPECT_EQ(row(4), QStringList({"3", "Brazil", "", "VHS casette", "bob", "", "bob", "2", ""}));

    // The lent list only, and atomically: no temporary file is left.
    dialogs.choices.push_back(1);
    dialogs.files.push_back(qfile("lent.csv"));
    main().Export1->trigger();
    const std::string lent = ReadBytes(file("lent.csv"));
    // rfind with start 0 can only match at position 0, so this is a prefix test: byte order mark,
    // then "ID,".
    EXPECT_EQ(lent.rfind("\xEF\xBB\xBFID,", 0), 0u);
    EXPECT_NE(lent.find("5,Casablanca"), std::string::npos);
    EXPECT_NE(lent.find("3,Brazil"), std::string::npos);
    EXPECT_EQ(lent.find("Lightning"), std::string::npos);
    // Any leftover .tmp file would mean the write went through a temporary file that was not
    // renamed or removed.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

TEST_F(Exchange, ImportFromAnotherCollectionManagersCsv)
{
    dialogs.files.push_back(QStringLiteral(SKELVORA_TEST_DATA "/tellico_videos.csv"));
    main().Import1->trigger();
    ImportWindow& w = *app->Import;
    ASSERT_TRUE(w.isVisible());
    // The label reports the detected encoding, the separator, and the number of data rows, not
    // counting the header.
    EXPECT_EQ(w.FileLabel->text(), "tellico_videos.csv: UTF-8, fields separated by commas, 4 rows below the header.");
    EXPECT_TRUE(w.HeaderBox->isChecked());
    EXPECT_EQ(w.PrimaryCombo->currentText(), "Column 1: Title");
    EXPECT_EQ(w.SecondaryCombo->currentText(), "Column 6: Original Title");
    EXPECT_EQ(w.TypeCombo->currentText(), "Column 2: Medium");
    const int lastId = app->cat.Header().LastID;
    // Clearing the modified flag first makes the later Modified() check show that the import
    // itself set it.
    app->cat.MarkSaved();
    w.btnImport->click();
    // Six rows before the import plus four imported, so the new records sit at rows 6 to 9.
    ASSERT_EQ(app->cat.Header().RowCount, 10);
    auto rec = [&](int row) { return *app->cat.Table().at(row); };
    EXPECT_EQ(rec(6).PrimaryName, "Kolja");
    EXPECT_EQ(rec(6).SecondaryName, "Kolja");
    EXPECT_EQ(rec(6).MediaType, 2);              // DVD
    EXPECT_EQ(rec(7).PrimaryName, "Am\xE9lie");  // in the catalogue's code page
    EXPECT_EQ(rec(7).SecondaryName, "Le Fabuleux Destin d'Am\xE9lie Poulain");
    EXPECT_EQ(rec(7).MediaType, 2);  // Blu-ray: the type chosen for the others
    EXPECT_EQ(rec(8).MediaType, 3);  // VHS
    EXPECT_EQ(rec(9).MediaType, 1);  // VCD
    // New IDs continue consecutively from the catalogue's LastID: the first import gets lastId + 1
    // and the fourth gets lastId + 4.
    EXPECT_EQ(rec(6).ID, lastId + 1);
    EXPECT_EQ(rec(9).ID, lastId + 4);
    EXPECT_TRUE(app->cat.Modified());
    EXPECT_EQ(dialogs.lastMessage()->text, "4 items were imported.");
    EXPECT_EQ(cell(1, 9), "Blade Runner");  // shown at once
}

TEST_F(Exchange, FormulasGoOutAsTextAndComeBackAsTheyWere)
{
    // The record with ID 2 is edited so that both names begin with a formula sign.
    select(2);
    main().EditRecond1->trigger();
    app->Form2->Edit1->setText("=1+1");
    app->Form2->Edit2->setText("@SUM(A1)");
    app->Form2->btnOKf2->click();
    activateMain();
    dialogs.choices.push_back(0);
    dialogs.files.push_back(qfile("films.csv"));
    main().Export1->trigger();
    const std::string out = ReadBytes(file("films.csv"));
    // The export puts an apostrophe before a cell beginning with = or @. The leading newline
    // anchors the match to the start of ID 2's line.
    EXPECT_NE(out.find("\n2,'=1+1,'@SUM(A1),"), std::string::npos) << out;

    dialogs.files.push_back(qfile("films.csv"));
    main().Import1->trigger();
    app->Import->btnImport->click();
    // The record and its copy read back from the file, with nothing added.
    int same = 0;
    for (int k = 1; k < app->cat.Header().RowCount; ++k)
        same += app->cat.Table().at(k)->PrimaryName == "=1+1" && app->cat.Table().at(k)->SecondaryName == "@SUM(A1)";
    // The import removes the apostrophe again, so the edited record and its imported copy both
    // hold the exact texts. Any extra character on import would make this zero matches.
    EXPECT_EQ(same, 2);
}

TEST_F(Exchange, TheHeaderIsNoRowAndAHostileFileIsReadOnlyInPart)
{
    dialogs.files.push_back(QStringLiteral(SKELVORA_TEST_DATA "/tellico_videos.csv"));
    main().Import1->trigger();
    ImportWindow& w = *app->Import;
    w.HeaderBox->setChecked(false);
    // With the header box unchecked the header line counts as data, so four rows below the header
    // become five rows.
    EXPECT_EQ(w.FileLabel->text(), "tellico_videos.csv: UTF-8, fields separated by commas, 5 rows.");
    w.btnCancel->click();

    // A line of commas far wider than any catalogue, and far more lines than one holds.
    std::string hostile = std::string(3000, ',') + "\n";
    for (int i = 0; i < CsvReader::kMaxRows + 500; ++i)
        hostile += "x\n";
    WriteBytes(file("hostile.csv"), hostile);
    dialogs.files.push_back(qfile("hostile.csv"));
    main().Import1->trigger();
    ASSERT_TRUE(w.isVisible());
    // The column choices stop at kMaxColumns however wide the line is.
    EXPECT_EQ(w.PrimaryCombo->count(), CsvReader::kMaxColumns);
    EXPECT_TRUE(
        w.FileLabel->text().endsWith("rows. Only the first 100000 rows are read. Cells past column 1000 are left out."))
        << w.FileLabel->text().toStdString();
    w.btnImport->click();
    EXPECT_TRUE(dialogs.lastMessage()->text.endsWith(
        "\n\nOnly the first 100000 rows of the file were read.\n\nCells past column 1000 were left out."))
        << dialogs.lastMessage()->text.toStdString();
    // The catalogue fills to its 1999-item limit, and the rest of the rows are not stored.
    EXPECT_EQ(app->cat.RecordCount(), 1999);
}

TEST_F(Exchange, ImportRefusesWhatCannotBeStoredAndWhatDoesNotFit)
{
    // Semicolons, the code page, a text the code page cannot hold, a lone ¤.
    WriteBytes(file("mixed.csv"), "Name;Type\r\nKolja;DVD\r\nHana;LP\r\n;\r\nA \xA4 B;CD\r\n");
    dialogs.files.push_back(qfile("mixed.csv"));
    main().Import1->trigger();
    EXPECT_EQ(app->Import->FileLabel->text(),
              "mixed.csv: WINDOWS-1252, fields separated by semicolons, 4 rows below the header.");
    app->Import->btnImport->click();
    EXPECT_EQ(app->cat.Header().RowCount, 8);
    // "LP" maps to media type 7, the same type the export shows as "LP desk".
    EXPECT_EQ(app->cat.Table().at(7)->MediaType, 7);
    EXPECT_EQ(dialogs.lastMessage()->text, "2 items were imported.\n\n1 row could not be stored:\nline 5: the sign "
                                           "\u00A4 stands alone as a word, which a catalogue file cannot hold");
    // A partial import is reported with the exclamation icon.
    EXPECT_EQ(dialogs.lastMessage()->icon, MsgIcon::Exclamation);

    // These bytes decode as UTF-8 to characters outside WINDOWS-1252, the catalogue's code page,
    // so the single row cannot be stored.
    WriteBytes(file("far.csv"), "Title\n\xE6\x97\xA5\xE6\x9C\xAC\n");  // UTF-8 Japanese
    dialogs.files.push_back(qfile("far.csv"));
    main().Import1->trigger();
    app->Import->btnImport->click();
    EXPECT_EQ(dialogs.lastMessage()->text, "No item was imported.\n\n1 row could not be stored:\nline 2: the "
                                           "character \"\u65E5\" cannot be held in the code page WINDOWS-1252");

    // Beyond 1999 items: counted, not imported.
    std::vector<TCD> many;
    for (int i = 1; i <= kCapacity - 1; ++i)
        many.push_back(TCD{.ID = i, .PrimaryName = "Item"});
    writeCatalogue("many.fmd", many);
    // Queues the No answer for the question the openCatalogue call below raises, leaving the
    // catalogue changed by the imports above unsaved.
    dialogs.answers.push_back(MsgAnswer::No);
    openCatalogue("many.fmd");
    WriteBytes(file("three.csv"), "Title\nOne\nTwo\nThree\n");
    dialogs.files.push_back(qfile("three.csv"));
    activateMain();
    main().Import1->trigger();
    app->Import->btnImport->click();
    // One free place, so the first of the three rows fits and the other two are counted in the
    // message.
    EXPECT_EQ(app->cat.Header().RowCount, kMaxRowCount);
    EXPECT_EQ(dialogs.lastMessage()->text,
              "1 item was imported.\n\n2 rows were not imported: a catalogue holds at most 1999 items.");
}

TEST_F(Exchange, ADamagedCsvImportsNothing)
{
    struct Case {
        std::string bytes;
        const char* message;
    } cases[] = {
        {"Title\nAlien\n\"Brazil\n",
         "Cannot import bad.csv: line 3: a quoted field is not closed. Nothing was imported."},
        {std::string("Title\nAl\x00ien\n", 12),
         "Cannot import bad.csv: line 2: it holds binary data, not text. Nothing "
         "was imported."},
    };
    // A damaged file is refused before the import window opens, and the catalogue keeps its six
    // rows each time.
    for (const auto& c : cases) {
        WriteBytes(file("bad.csv"), c.bytes);
        dialogs.files.push_back(qfile("bad.csv"));
        main().Import1->trigger();
        EXPECT_EQ(dialogs.lastMessage()->text, c.message);
        EXPECT_FALSE(app->Import->isVisible());
        EXPECT_EQ(app->cat.Header().RowCount, 6);
    }
}

// The preview draws the list through the same layout the printer gets.
TEST_F(Exchange, ThePreviewShowsWhatThePrinterGets)
{
    QStringList calls;
    // Printing and preview both get a Recorder that writes into the same list, so the two runs can
    // be compared call for call.
    app->canvasFactory = [&](QPrinter&) { return std::make_unique<Recorder>(calls); };
    // Each of the two list choices is printed first, with the scripted print dialog accepted, and
    // then previewed. The main window is activated before each command because the menu commands
    // are guarded on it.
    for (QRadioButton* choice : {app->Form7->RadioButton3, app->Form7->RadioButton1}) {
        calls.clear();
        activateMain();
        main().Printlist1->trigger();
        choice->setChecked(true);
        dialogs.prints.push_back(true);
        app->Form7->btnPrintf7->click();
        const QStringList printed = calls;
        ASSERT_FALSE(printed.isEmpty());

        calls.clear();
        activateMain();
        main().Printpreview1->trigger();
        // The preview button is the default when the dialog is opened from the preview command.
        EXPECT_TRUE(app->Form7->btnPreviewf7->isDefault());
        choice->setChecked(true);
        app->Form7->btnPreviewf7->click();
        EXPECT_EQ(dialogs.shown.back().kind, ScriptedDialogs::Kind::Preview);
        // The preview must draw exactly the calls the printer received, in the same order.
        EXPECT_EQ(calls, printed);
    }
    EXPECT_EQ(main().Printpreview1->text(), "Print pre&view...");
}
