#pragma once
// "Export as web page": the page's title and whether it names the borrowers,
// then the file to write.
#include "sk_form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace skelvora {

class WebPageWindow : public SkForm {
    Q_OBJECT
public:
    explicit WebPageWindow(KorvantApp& app);

    // Opens with the catalogue's name as the title; borrowers not shown.
    void OpenFor(const QString& title);
    void btnExportClick();
    bool FormKeyPress(QWidget* target, QKeyEvent* event) override;

    QLineEdit* TitleEdit;
    QCheckBox* BorrowersBox;
    QPushButton *btnExport, *btnCancel;
};

}  // namespace skelvora
