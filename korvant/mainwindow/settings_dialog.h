#pragma once
#include "sk_form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

namespace skelvora {

// "Settings": autosave, hints, auto open and the grid colours. It owns the
// autosave timer. It does not preview keys.
class TForm6 : public SkForm {
    Q_OBJECT
public:
    explicit TForm6(KorvantApp& app);

    void FormCreate();
    // Program > Settings: the spin edit follows AutoSave; the rest stays as left.
    void OpenSettings(bool autoSave);
    // A catalogue was read or written, so LastUsed names one now.
    void EnableAutoOpen();
    void CheckBox1Click();
    void CheckBox2Click();
    void btnChangef6Click();
    void btnOKf6Click();
    void btnCANCELf6Click();
    void EscapePressed() override { btnCANCELf6Click(); }
    void Timer1Timer();

    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4;
    QSpinBox* CSpinEdit1;
    QLabel* MinutesLabel;
    QGroupBox* RadioGroup1;
    QRadioButton *BackgroundItem, *ForegroundItem;
    QPushButton *btnChangef6, *btnOKf6, *btnCANCELf6;
    QTimer* Timer1;
    QGroupBox* LoansGroup;
    QSpinBox* LoanPeriodEdit;  // days; 0: no due date
    QCheckBox* OverdueNoticeBox;
    QGroupBox* BackupsGroup;
    QSpinBox* BackupsEdit;  // how many to keep; 0: none
    // The text of the reminders sent together, with their fields.
    QGroupBox* RemindersGroup;
    QLineEdit* ReminderSubjectEdit;
    QPlainTextEdit* ReminderBodyEdit;
    // The user's key for TMDb, the film source of Look Up.
    QGroupBox* LookupGroup;
    QLineEdit* TmdbKeyEdit;

private:
    bool autosaveFailing_ = false;
    bool autosaveSkipping_ = false;
};

}  // namespace skelvora
