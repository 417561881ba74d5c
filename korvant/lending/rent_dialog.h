#pragma once
#include "sk_form.h"

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace skelvora {

class TCD;

// "Rent film": lends one item to an occupier. It also owns the main
// window's 100 ms status timer.
class TForm3 : public SkForm {
    Q_OBJECT
public:
    explicit TForm3(KorvantApp& app);

    void FormCreate();
    void btnOKf3Click();
    void btnADDOCf3Click();
    void btnREMOCCf3Click();
    void RadioButton1Click();
    void RadioButton2Click();
    bool Edit1KeyPress(int key);
    bool ComboBox1KeyPress(int key);
    bool FormKeyPress(QWidget* target, QKeyEvent* event) override;

    // The Rent command: record becomes the target, remembered until the next
    // Rent command; the first choice names it and is offered while it is not lent.
    void OpenForRent(const TCD& record);
    const TCD* Target() const { return target_; }
    // A record that left the table is no longer the target (null: all went).
    void Forget(const TCD* record);

    // The program's occupier list (app.occupiers), read from path and shown
    // in the combo box, which follows it as names come and go.
    void LoadOccupiers(const std::string& path);
    // The status bar's clock stops while the main window is minimized, where
    // no one sees it, so that the program does not wake for it.
    void SetClockRunning(bool running);
    void AddOccupier(const std::string& name);
    int PickedIndex() const { return picked_; }
    // The due date the dialog gives a loan: packed, 0 for none.
    int32_t DueDate() const;
    void btnDetailsf3Click();

    QRadioButton *RadioButton1, *RadioButton2;
    QLineEdit* Edit1;
    QLabel* Label2;
    QComboBox* ComboBox1;
    QPushButton *btnOKf3, *btnADDOCf3, *btnREMOCCf3;
    QPushButton* btnDetailsf3;  // the borrower's details
    QLabel* DueLabel;
    QDateEdit* DueDateEdit;
    QCheckBox* NoDueDateBox;
    QCheckBox* PrintSlipBox;  // a loan slip for each item lent, after OK
    QTimer* Timer1;

private:
    void finish();
    const TCD* target_ = nullptr;
    int picked_ = -1;  // the entry last picked from the list
};

}  // namespace skelvora
