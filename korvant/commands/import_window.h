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

    // The file read and parsed; texts already in Unicode.
    void OpenFor(const QString& fileName, std::vector<std::vector<QString>> rows, std::vector<int> lines,
                 const QString& description);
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

private:
    void guessColumns();
    void showPreview();
    std::vector<std::vector<QString>> rows_;
    std::vector<int> lines_;
};

}  // namespace skelvora
