#pragma once
// "Look Up": finds the item of the record dialog at an online source and
// fills the dialog's fields with the match the user picks. Nothing is asked
// of any server until the user starts a search.
#include "lookup_client.h"
#include "sk_form.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace skelvora {

struct FileDialogOptions;

// The open dialog for a picture: a cover, a photo of a barcode.
FileDialogOptions PictureFileDialog(const QString& title);

class LookupWindow : public SkForm {
    Q_OBJECT
public:
    explicit LookupWindow(KorvantApp& app);

    // Opens over the record dialog with its primary name to search for.
    void OpenFor(const QString& text, int mediaType);

    void btnSearchClick();
    void btnUseClick();
    void btnCloseClick();
    void btnReadDiscClick();
    void btnReadBarcodeClick();
    void EscapePressed() override;
    // Whether the cover of the match in row came and is shown.
    bool CoverShown(int row) const { return covers_.count(row) > 0; }
    bool FormKeyPress(QWidget* target, QKeyEvent* event) override;

    QLineEdit* SearchEdit;
    QComboBox *ByBox, *SourceBox;
    QPushButton *btnSearch, *btnReadDisc, *btnReadBarcode;
    QTreeWidget* Matches;
    QLabel* StatusLabel;
    QProgressBar* Busy;
    QPushButton *btnUse, *btnClose;
    LookupClient Client;

private:
    void fillSources(int mediaType);
    void fillWays();
    void searchBy(LookupBy by, const QString& text);
    // A search by what was read from a disc or a photo, shown as if typed.
    void searchRead(LookupBy by, const QString& text);
    void showFound(const std::vector<LookupMatch>& matches);
    void showFailure(const QString& message);
    void setBusy(bool busy);
    const LookupSource* source() const;

    std::vector<std::unique_ptr<LookupSource>> sources_;
    std::vector<LookupMatch> found_;
    std::map<int, QImage> covers_;  // the matches' covers that arrived
};

}  // namespace skelvora
