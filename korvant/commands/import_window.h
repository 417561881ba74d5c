#pragma once
#include "csv.h"
#include "sk_form.h"

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace skelvora {

// One row of a CSV file as it would become a record.
struct ImportRow {
    int Line = 0;
    QString Primary, Secondary;
    int MediaType = 0;
};

// "Import from CSV": which column of the file gives the primary name, the
// secondary name and the type, guessed from the header's names, with a look
// at the first rows.
class ImportWindow : public SkForm {
    Q_OBJECT
public:
    explicit ImportWindow(KorvantApp& app);

    // The file read and looked through once: its bytes (text begins at
    // textBegin, after any byte order mark), how they are encoded, and what
    // the look found. The rows are read again only as they are imported.
    void OpenFor(const QString& fileName, std::string bytes, size_t textBegin, TextEncoding encoding,
                 const QString& encodingName, CsvSummary summary);
    // The rows as the mapping makes them, the header left out.
    std::vector<ImportRow> MappedRows() const;
    void btnImportClick();

    QLabel* FileLabel;
    QCheckBox* HeaderBox;  // the first line holds the column names
    QComboBox *PrimaryCombo, *SecondaryCombo, *TypeCombo, *OtherTypeCombo;
    QTableWidget* Preview;
    QPushButton *btnImport, *btnCancel;

    // What a type text means: our names, the record window's, and the usual words.
    static int MediaTypeOf(const QString& text, int otherwise);

    // Rows below the header that the file has (or the most that are read).
    int DataRows() const;

private:
    void guessColumns();
    void showPreview();
    void hideEvent(QHideEvent* event) override;
    QString cellText(std::string_view cell) const;
    std::string bytes_;
    std::string_view text_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    QString fileName_, encodingName_;
    CsvSummary summary_;
    std::vector<std::vector<QString>> first_;  // the first rows, for the names and the preview
};

}  // namespace skelvora
