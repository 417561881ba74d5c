#pragma once
#include "sk_form.h"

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
    void EscapePressed() override { btnCANCELf2Click(); }
    bool FormKeyPress(QWidget* target, QKeyEvent* event) override;

    // Add: empty names, the media type of the last time, "Add Record".
    void OpenForAdd(const QString& primaryLabel, const QString& secondaryLabel);
    // Edit: the record's names and media type, "Edit Record".
    void OpenForEdit(TCD& record, const QString& primaryLabel, const QString& secondaryLabel);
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

private:
    void open(const QString& caption, const QString& primaryLabel, const QString& secondaryLabel);
    // True while the dialog edits a record, false while it adds one.
    bool EditMode = false;
    TCD* target_ = nullptr;
};

}  // namespace skelvora
