// The main window's exchange with other programs: CSV export and import,
// and the shelf as a web page.
#include "cover_image.h"
#include "csv.h"
#include "due_dates.h"
#include "import_window.h"
#include "korvant_app.h"
#include "loan_journal.h"
#include "loan_texts.h"
#include "main_window.h"
#include "web_page.h"
#include "web_page_window.h"

#include <QProgressDialog>

namespace skelvora {

namespace {

// A text as the catalogue shows it, in UTF-8: without the blank a catalogue
// file leaves after every text.
std::string Utf8(const KorvantApp& app, const std::string& bytes)
{
    std::string_view text = bytes;
    if (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return app.ui(text).toStdString();
}

QString ReportOf(int imported, int full, const QStringList& refused)
{
    QString text = imported == 0   ? QStringLiteral("No item was imported.")
                   : imported == 1 ? QStringLiteral("1 item was imported.")
                                   : QString::number(imported) + " items were imported.";
    if (full > 0)
        text += "\n\n" + QString::number(full) + (full == 1 ? " row was" : " rows were") +
                " not imported: a catalogue holds at most 1999 items.";
    if (!refused.isEmpty()) {
        text += "\n\n" + QString::number(refused.size()) + (refused.size() == 1 ? " row" : " rows") +
                " could not be stored:";
        const int shown = std::min<int>(int(refused.size()), 15);
        for (int i = 0; i < shown; ++i)
            text += "\n" + refused[i];
        if (refused.size() > shown)
            text += "\nand " + QString::number(refused.size() - shown) + " more.";
    }
    return text;
}

}  // namespace

void TForm1::Export1Click()
{
    const auto& cat = app.cat;
    const int which = app.svc.dialogs.choice(
        this, QStringLiteral("Export which items to a CSV file?"), QStringLiteral("Export"), MsgIcon::Information,
        {QStringLiteral("Whole catalogue"), QStringLiteral("Lent items"), QStringLiteral("Cancel")});
    if (which != 0 && which != 1)
        return;
    FileDialogOptions o;
    o.filter = QStringLiteral("CSV files (*.csv)");
    o.defaultSuffix = QStringLiteral("csv");
    o.initialName = KorvantApp::pathText(cat.DatabaseName()).section('.', 0, 0) + (which == 1 ? " lent" : "") + ".csv";
    o.confirmOverwrite = true;
    o.directory = DialogFolder();
    const auto chosen = app.svc.dialogs.saveFile(this, o);
    if (!chosen)
        return;

    const bool withDue = app.journal.status() == LoanJournal::Status::Ready;
    const std::vector<int32_t> due = withDue ? DueDatesByRow(cat, app.journal) : std::vector<int32_t>{};
    const auto titles = TitleRow();
    std::vector<std::string> header = {"ID",
                                       SpreadsheetText(Utf8(app, titles[1])),
                                       SpreadsheetText(Utf8(app, titles[2])),
                                       "Type",
                                       "Occupier",
                                       "Rent time",
                                       "Last occupier",
                                       "Times lent"};
    if (withDue)
        header.push_back("Due back");
    // UTF-8 with its byte order mark, so spreadsheets read it as such.
    std::string out = "\xEF\xBB\xBF" + CsvLine(header);
    for (int k = 1; k < cat.Header().RowCount; ++k) {
        const TCD* r = cat.Table().at(k);
        if (!r || (which == 1 && !IsLent(*r)))
            continue;
        const bool lent = IsLent(*r);
        // Texts a spreadsheet would run as formulas are written as text.
        std::vector<std::string> row = {
            std::to_string(r->ID),
            SpreadsheetText(Utf8(app, r->PrimaryName)),
            SpreadsheetText(Utf8(app, r->SecondaryName)),
            MediaTypeName(r->MediaType),
            lent ? SpreadsheetText(Utf8(app, r->Occupier)) : std::string(),
            lent ? IsoMoment(r->RentTime) : std::string(),
            SpreadsheetText(Utf8(app, IsEmptyText(r->LastOccupier) ? std::string() : r->LastOccupier)),
            std::to_string(r->RentCount)};
        if (withDue)
            row.push_back(size_t(k) < due.size() ? IsoDate(due[size_t(k)]) : std::string());
        out += CsvLine(row);
    }
    WriteFileAtomically(KorvantApp::pathBytes(*chosen), out);
}

void TForm1::ExportWebPage1Click()
{
    if (!app.MainWindowActive || !app.cat.DatabaseOpen())
        return;
    app.WebPage->OpenFor(KorvantApp::pathText(app.cat.DatabaseName()).section('.', 0, 0));
}

bool TForm1::ExportWebPage(const QString& title, bool showBorrowers)
{
    const auto& cat = app.cat;
    FileDialogOptions o;
    o.filter = QStringLiteral("Web pages (*.html *.htm)");
    o.defaultSuffix = QStringLiteral("html");
    o.initialName = KorvantApp::pathText(cat.DatabaseName()).section('.', 0, 0) + ".html";
    o.confirmOverwrite = true;
    o.directory = DialogFolder();
    const auto chosen = app.svc.dialogs.saveFile(app.WebPage.get(), o);
    if (!chosen)
        return false;

    const Moment today = app.svc.clock.now();
    const std::vector<int32_t> due =
        app.journal.status() == LoanJournal::Status::Ready ? DueDatesByRow(cat, app.journal) : std::vector<int32_t>{};
    ShelfPage page;
    page.Title = (title.isEmpty() ? KorvantApp::pathText(cat.DatabaseName()) : title).toStdString();
    page.Made = DateText(app, PackMoment(today)).toStdString();
    page.ShowBorrowers = showBorrowers;
    for (int k = 1; k < cat.Header().RowCount && !cat.HoldsOnlyThePlaceholder(); ++k) {
        const TCD* r = cat.Table().at(k);
        if (!r)
            continue;
        ShelfItem item;
        item.Name = Utf8(app, r->PrimaryName);
        item.Original = IsEmptyText(r->SecondaryName) ? std::string() : Utf8(app, r->SecondaryName);
        item.Type = MediaTypeName(r->MediaType);
        if (IsLent(*r)) {
            const int32_t dueDate = size_t(k) < due.size() ? due[size_t(k)] : 0;
            item.Now = DaysOverdue(dueDate, today) > 0 ? ShelfItem::State::Overdue : ShelfItem::State::Lent;
            item.Borrower = Utf8(app, r->Occupier);
            if (dueDate != 0)
                item.DueBack = DateText(app, dueDate).toStdString();
        }
        // Small, as the page shows them: a page of many items stays light.
        if (const CoverPtr cover = app.covers.CoverOf(r->ID))
            item.Cover = CoverDataUrl(*cover, 128).toStdString();
        page.Items.push_back(std::move(item));
    }
    WriteFileAtomically(KorvantApp::pathBytes(*chosen), WebPageOf(page));
    return true;
}

void TForm1::Import1Click()
{
    FileDialogOptions o;
    o.title = QStringLiteral("Import from CSV");
    o.filter = QStringLiteral("CSV files (*.csv *.txt);;All files (*)");
    o.directory = DialogFolder();
    const auto chosen = app.svc.dialogs.openFile(this, o);
    if (!chosen)
        return;
    std::string bytes = ReadWholeFile(KorvantApp::pathBytes(*chosen));
    std::string_view text = bytes;
    const TextEncoding encoding = DetectEncoding(text);
    const QString name = chosen->section('/', -1);
    // One look through the whole file, which a large one shows and can cancel.
    QProgressDialog progress("Reading " + name + "...", QStringLiteral("&Cancel"), 0, 1000, this);
    progress.setWindowTitle(QStringLiteral("Import"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    std::optional<CsvSummary> summary;
    try {
        summary = SummariseCsv(text, 6, [&](size_t done, size_t total) {
            progress.setValue(int(double(done) / double(std::max<size_t>(total, 1)) * 999));
            return !progress.wasCanceled();
        });
    } catch (const CsvError& e) {
        app.svc.dialogs.notify(this,
                               "Cannot import " + name + ": " + QString::fromUtf8(e.what()) + ". Nothing was imported.",
                               QStringLiteral("Import"), MsgIcon::Stop);
        return;
    }
    progress.reset();
    if (!summary)
        return;  // cancelled: nothing was imported
    if (summary->Rows == 0) {
        app.svc.dialogs.notify(this, name + " holds no rows to import.", QStringLiteral("Import"),
                               MsgIcon::Information);
        return;
    }
    const size_t textBegin = size_t(text.data() - bytes.data());
    const QString encodingName =
        encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8") : QString::fromStdString(app.svc.codePage.name());
    app.Import->OpenFor(name, std::move(bytes), textBegin, encoding, encodingName, std::move(*summary));
}

void TForm1::ImportRecords(const std::vector<ImportRow>& rows, const QString& note)
{
    auto& cat = app.cat;
    if (!cat.DatabaseOpen())
        return;
    int imported = 0, full = 0;
    QStringList refused;
    {
        UndoHistory::Step step(app.history, UndoStepOf(&TForm1::Import1Click));
        for (const ImportRow& row : rows) {
            if (row.Primary.isEmpty() && row.Secondary.isEmpty())
                continue;  // an empty line of a spreadsheet is no item
            const auto primary = app.svc.codePage.fromUnicode(row.Primary);
            const auto secondary = app.svc.codePage.fromUnicode(row.Secondary);
            const QString line = "line " + QString::number(row.Line) + ": ";
            if (!primary || !secondary) {
                const QString bad = app.svc.codePage.firstUnrepresentable(primary ? row.Secondary : row.Primary);
                refused << line + "the character \"" + bad + "\" cannot be held in the code page " +
                               QString::fromStdString(app.svc.codePage.name());
                continue;
            }
            if (!CanStoreText(*primary) || !CanStoreText(*secondary)) {
                refused << line + "the sign \u00A4 stands alone as a word, which a catalogue file cannot hold";
                continue;
            }
            if (!cat.AddRecord(*primary, *secondary, row.MediaType)) {
                ++full;
                continue;
            }
            ++imported;
        }
    }
    if (imported > 0)
        SetFillGauge(cat.RecordCount());
    app.svc.dialogs.notify(this, ReportOf(imported, full, refused) + note, QStringLiteral("Import"),
                           refused.isEmpty() && full == 0 && note.isEmpty() ? MsgIcon::Information
                                                                            : MsgIcon::Exclamation);
}

}  // namespace skelvora
