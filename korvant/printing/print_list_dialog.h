#pragma once
#include "page_layout.h"
#include "sk_form.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace skelvora {

// "Print list": the whole catalogue, all lent items or one occupier's items.
class TForm7 : public SkForm {
    Q_OBJECT
public:
    explicit TForm7(KorvantApp& app);

    // File > Print and Print preview: the first lent-list choice, the occupier field off.
    void OpenForPrint(Output output);
    void RadioButton1Click();
    void RadioButton2Click();
    void btnPrintf7Click();
    void btnPreviewf7Click();
    // The whole catalogue as a printed list.
    PrintedList CatalogueList() const;
    void btnClosef7Click() { Close(); }
    void EscapePressed() override { btnClosef7Click(); }

    QGroupBox* GroupBox1;
    QRadioButton *RadioButton3, *RadioButton1, *RadioButton2;
    QComboBox* ComboBox1;
    QPushButton *btnPrintf7, *btnClosef7, *btnPreviewf7;

private:
    void Run(Output output);
};

}  // namespace skelvora
