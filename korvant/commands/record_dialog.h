#pragma once
#include "cover_store.h"
#include "sk_form.h"

#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace skelvora {

class TCD;

// The add/edit record dialog.
class TForm2 : public SkForm {
    Q_OBJECT
public:
    explicit TForm2(KorvantApp& app);

    void btnOKf2Click();
    void btnCANCELf2Click();
    // Look up: finds the item online with its primary name.
    void btnLookUpf2Click();
    // The cover: a picture file, the clipboard's picture, or none. It is
    // kept with OK, as the names are.
    void btnCoverf2Click();
    void btnPasteCoverf2Click();
    void btnRemoveCoverf2Click();
    // A picture from elsewhere (a lookup's match) as the new cover.
    void SetCoverImage(const QImage& image);
    void EscapePressed() override { btnCANCELf2Click(); }
    bool FormKeyPress(QWidget* target, QKeyEvent* event) override;

    // Add: empty names, the media type of the last time, "Add Record".
    void OpenForAdd(const QString& primaryLabel, const QString& secondaryLabel);
    // Edit: the record's names and media type, "Edit Record".
    void OpenForEdit(const TCD& record, const QString& primaryLabel, const QString& secondaryLabel);
    // A record that left the table is no longer the dialog's target
    // (null: the whole catalogue went).
    void Forget(const TCD* record);
    int MediaTypeIndex() const;
    void SetMediaTypeIndex(int index);

    QLabel *Label1, *Label2;
    QLineEdit *Edit1, *Edit2;
    QGroupBox* RadioGroup1;
    QButtonGroup* RadioItems;
    QPushButton *btnOKf2, *btnCANCELf2;
    QPushButton* btnLookUpf2;
    QLabel* CoverLabel;
    QPushButton *btnCoverf2, *btnPasteCoverf2, *btnRemoveCoverf2;

private:
    void open(const QString& caption, const QString& primaryLabel, const QString& secondaryLabel);
    // True while the dialog edits a record, false while it adds one.
    bool EditMode = false;
    const TCD* target_ = nullptr;
    void setCover(CoverPtr cover);
    void showCover(const CoverPtr& cover);
    // The new cover when OK is pressed: nothing when it stays, null when it goes.
    std::optional<CoverPtr> coverChange_;
};

}  // namespace skelvora
