/*
 * Lets the user map a CSV file's columns onto new records: which column gives the primary name,
 * the secondary name and the media type. OpenFor keeps the file's bytes and the reader's summary,
 * turns the summary's first rows into text, fills the column combos, guesses the mapping from the
 * header and shows a preview. MappedRows reads the text again only on import, so the bytes must
 * still be held then. hideEvent frees them, which is why btnImportClick maps the rows before it
 * closes the window.
 */
#include "import_window.h"
#include "korvant_app.h"
#include "main_window.h"
#include "record_info_window.h"
#include "tcd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace skelvora {

namespace {
constexpr int kPreviewRows = 5;

// Words other collection managers write for the columns we need, lower case.
const char* const kPrimaryNames[] = {"title", "name", "titel", "film", "primary name"};
const char* const kSecondaryNames[] = {"original title", "original", "orig. title", "originaltitel", "secondary name"};
const char* const kTypeNames[] = {"type", "medium", "media", "media type", "format"};

// Collapses runs of whitespace and folds case, so "  Original   Title" and "original title"
// compare equal.
QString Simplified(QString s)
{
    return s.simplified().toCaseFolded();
}
}  // namespace

// Tries each type index against both of its names first, then the fixed word list; an empty or
// unrecognised text gives otherwise. Example: " Vinyl " becomes "vinyl", and if no type name
// matches, the word list decides.
int ImportWindow::MediaTypeOf(const QString& text, int otherwise)
{
    const QString t = Simplified(text);
    if (t.isEmpty())
        return otherwise;
    for (int i = 0; i < kMediaTypeCount; ++i)
        if (t == Simplified(QString::fromLatin1(MediaTypeName(i))) ||
            t == Simplified(QString::fromLatin1(InfoTypeText(i))))
            return i;
    // The text is compared after Simplified, so every word here has to be lower case with single
    // spaces to be matchable.
    static const std::pair<const char*, int> words[] = {
        {"dvd", 2},      {"vhs", 3},     {"vcd", 1},    {"video cd", 1}, {"divx", 0}, {"cd", 4},
        {"audio cd", 4}, {"data cd", 5}, {"cd-rom", 5}, {"cassette", 6}, {"mc", 6},   {"lp", 7},
        {"vinyl", 7},    {"record", 7},  {"mp3", 8},    {"mp3 cd", 8},
    };
    for (const auto& [word, type] : words)
        if (t == QLatin1String(word))
            return type;
    return otherwise;
}

ImportWindow::ImportWindow(KorvantApp& a) : SkForm(a, QStringLiteral("Import from CSV"), true)
{
    FileLabel = new QLabel(this);
    FileLabel->setWordWrap(true);
    HeaderBox = new QCheckBox(QStringLiteral("The first line holds the column &names"), this);
    PrimaryCombo = new QComboBox(this);
    SecondaryCombo = new QComboBox(this);
    TypeCombo = new QComboBox(this);
    OtherTypeCombo = new QComboBox(this);
    Explain(HeaderBox, QStringLiteral("The file's first line names its columns and is no item."));
    Explain(PrimaryCombo, QStringLiteral("The column that gives each item's primary name."));
    Explain(SecondaryCombo, QStringLiteral("The column that gives each item's secondary name, or none."));
    Explain(TypeCombo, QStringLiteral("The column that gives each item's media type, or none."));
    Explain(OtherTypeCombo,
            QStringLiteral("The media type of the items whose type the file does not give or Korvant does not know."));
    for (int i = 0; i < kMediaTypeCount; ++i)
        OtherTypeCombo->addItem(QString::fromLatin1(MediaTypeName(i)));
    OtherTypeCombo->setCurrentIndex(2);  // DVD
    Preview = new QTableWidget(this);
    Preview->setAccessibleName(QStringLiteral("The file's first rows"));
    Preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Preview->verticalHeader()->hide();
    Preview->setMinimumSize(620, 180);
    Preview->setWordWrap(false);
    btnImport = NewButton(QStringLiteral("&Import"), this);
    btnCancel = NewButton(QStringLiteral("&Cancel"), this);

    auto* v = new QVBoxLayout(this);
    v->addWidget(FileLabel);
    v->addWidget(HeaderBox);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("&Primary name from:"), PrimaryCombo);
    f->addRow(QStringLiteral("&Secondary name from:"), SecondaryCombo);
    f->addRow(QStringLiteral("&Type from:"), TypeCombo);
    f->addRow(QStringLiteral("&Other types become:"), OtherTypeCombo);
    v->addLayout(f);
    v->addWidget(Preview, 1);
    v->addLayout(ButtonRow({btnImport, btnCancel}));

    connect(HeaderBox, &QCheckBox::toggled, this, [this] { showPreview(); });
    app.reporter.connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    app.reporter.connect(btnCancel, &QPushButton::clicked, this, [this] { Close(); });
}

void ImportWindow::OpenFor(const QString& fileName, std::string bytes, size_t textBegin, TextEncoding encoding,
                           const QString& encodingName, CsvSummary summary)
{
    bytes_ = std::move(bytes);
    // text_ is a view into bytes_ and is valid only while bytes_ keeps this content. Clamping
    // textBegin makes a start past the end give an empty view rather than throw.
    text_ = std::string_view(bytes_).substr(std::min(textBegin, bytes_.size()));
    encoding_ = encoding;
    fileName_ = fileName;
    encodingName_ = encodingName;
    summary_ = std::move(summary);
    first_.clear();
    for (const auto& row : summary_.First) {
        std::vector<QString> cells;
        for (const std::string& cell : row)
            cells.push_back(cellText(cell));
        first_.push_back(std::move(cells));
    }
    // Relies on summary_.First holding at least one row; the header names come from it.
    const auto& head = first_.front();
    for (QComboBox* c : {PrimaryCombo, SecondaryCombo, TypeCombo})
        c->clear();
    SecondaryCombo->addItem(QStringLiteral("(none)"));
    TypeCombo->addItem(QStringLiteral("(none)"));
    // PrimaryCombo's index equals the column, while SecondaryCombo and TypeCombo are shifted by
    // one for their "(none)" entry. A non-blank header cell is added to the label, so "Title" in
    // the first column gives "Column 1: Title".
    for (size_t i = 0; i < size_t(summary_.Columns); ++i) {
        const QString name = "Column " + QString::number(i + 1) +
                             (i < head.size() && !head[i].trimmed().isEmpty() ? ": " + head[i].trimmed() : QString());
        for (QComboBox* c : {PrimaryCombo, SecondaryCombo, TypeCombo})
            c->addItem(name);
    }
    guessColumns();
    showPreview();
    ShowModeless();
}

QString ImportWindow::cellText(std::string_view cell) const
{
    // A cell written as text for spreadsheets ("'=1+1") is read as what it stands for.
    cell = FromSpreadsheetText(cell);
    // Text that is not UTF-8 is decoded by the application's own conversion.
    return encoding_ == TextEncoding::Utf8 ? QString::fromUtf8(cell.data(), qsizetype(cell.size())) : app.ui(cell);
}

int ImportWindow::DataRows() const
{
    // Takes the header off only when there is a row to take. With a header, 10 rows give 9; with 0
    // rows the result stays 0.
    return summary_.Rows - (HeaderBox->isChecked() && summary_.Rows > 0 ? 1 : 0);
}

void ImportWindow::hideEvent(QHideEvent* event)
{
    // The file's bytes are not kept once the window is done with them.
    std::string().swap(bytes_);
    text_ = {};
    first_.clear();
    summary_ = {};
    SkForm::hideEvent(event);
}

void ImportWindow::guessColumns()
{
    const auto& head = first_.front();
    const auto titles = app.Form1->TitleRow();
    // The current catalogue's own headings for columns 1 and 2, so a file whose header uses the
    // same headings maps to them.
    auto ours = [&](int column) { return Simplified(app.ui(titles[size_t(column)])); };
    // The leftmost header cell that matches either the catalogue's own heading or any listed word
    // wins; -1 if none does.
    auto find = [&](const auto& words, const QString& own) {
        for (size_t i = 0; i < head.size(); ++i) {
            const QString h = Simplified(head[i]);
            if (!own.isEmpty() && h == own)
                return int(i);
            for (const char* w : words)
                if (h == QLatin1String(w))
                    return int(i);
        }
        return -1;
    };
    const int primary = find(kPrimaryNames, ours(1));
    const int secondary = find(kSecondaryNames, ours(2));
    const int type = find(kTypeNames, QString());
    // A first line that names a column we know is a header.
    HeaderBox->setChecked(primary >= 0 || secondary >= 0 || type >= 0);
    PrimaryCombo->setCurrentIndex(primary >= 0 ? primary : 0);
    // If no primary column was found, the primary defaults to column 1 and, when there are at
    // least two header cells, the secondary defaults to index 2, the second column.
    SecondaryCombo->setCurrentIndex(secondary >= 0 ? secondary + 1 : (primary < 0 && head.size() > 1 ? 2 : 0));
    TypeCombo->setCurrentIndex(type >= 0 ? type + 1 : 0);
}

void ImportWindow::showPreview()
{
    const size_t first = HeaderBox->isChecked() ? 1 : 0;
    const int rows = DataRows();
    const QString separator = summary_.Delimiter == ';'    ? QStringLiteral("semicolons")
                              : summary_.Delimiter == '\t' ? QStringLiteral("tabs")
                                                           : QStringLiteral("commas");
    QString description = fileName_ + ": " + encodingName_ + ", fields separated by " + separator + ", " +
                          QString::number(rows) + (rows == 1 ? " row" : " rows") +
                          (first ? QStringLiteral(" below the header.") : QStringLiteral("."));
    if (summary_.StoppedEarly)
        description += " Only the first " + QString::number(CsvReader::kMaxRows) + " rows are read.";
    if (summary_.RowsCut > 0)
        description += " Cells past column " + QString::number(CsvReader::kMaxColumns) + " are left out.";
    FileLabel->setText(description);

    const int columns = PrimaryCombo->count();
    Preview->clear();
    Preview->setColumnCount(columns);
    QStringList headers;
    for (int c = 0; c < columns; ++c)
        headers << PrimaryCombo->itemText(c);
    Preview->setHorizontalHeaderLabels(headers);
    // At most kPreviewRows rows are shown, starting after the header. The inner min keeps the
    // subtraction from wrapping when first_ is shorter than the header offset; for example, 3 rows
    // with a header give 2 shown.
    const int shown = int(std::min(first_.size() - std::min(first, first_.size()), size_t(kPreviewRows)));
    Preview->setRowCount(shown);
    for (int r = 0; r < shown; ++r) {
        const auto& row = first_[first + size_t(r)];
        for (int c = 0; c < int(row.size()); ++c)
            Preview->setItem(r, c, new QTableWidgetItem(row[size_t(c)]));
    }
    Preview->resizeColumnsToContents();
}

std::vector<ImportRow> ImportWindow::MappedRows() const
{
    std::vector<ImportRow> out;
    const int primary = PrimaryCombo->currentIndex();
    // "(none)" turns into -1, which the cell lambda treats as a missing cell. A row shorter than
    // the chosen column gives an empty name the same way.
    const int secondary = SecondaryCombo->currentIndex() - 1;
    const int type = TypeCombo->currentIndex() - 1;
    const int other = OtherTypeCombo->currentIndex();
    CsvRow row;
    auto cell = [&](int c) {
        return c >= 0 && c < int(row.Cells.size()) ? cellText(row.Cells[size_t(c)]).trimmed() : QString();
    };
    // Read again as the rows are imported: only the three cells of each are kept.
    CsvReader reader(text_, summary_.Delimiter);
    // Drops the header line so it does not become a record.
    if (HeaderBox->isChecked())
        reader.next(row);
    out.reserve(size_t(std::max(DataRows(), 0)));
    while (reader.next(row)) {
        ImportRow r;
        r.Line = row.Line;
        r.Primary = cell(primary);
        r.Secondary = cell(secondary);
        // An empty or unknown type cell, or no type column at all, gives the type chosen in
        // OtherTypeCombo.
        r.MediaType = MediaTypeOf(cell(type), other);
        out.push_back(std::move(r));
    }
    return out;
}

void ImportWindow::btnImportClick()
{
    const auto rows = MappedRows();
    QString note;
    if (summary_.StoppedEarly)
        note += "\n\nOnly the first " + QString::number(CsvReader::kMaxRows) + " rows of the file were read.";
    if (summary_.RowsCut > 0)
        note += "\n\nCells past column " + QString::number(CsvReader::kMaxColumns) + " were left out.";
    // The rows and the note are built before closing, because hiding the window frees the bytes
    // they are read from.
    Close();
    app.Form1->ImportRecords(rows, note);
}

}  // namespace skelvora
