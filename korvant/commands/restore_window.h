#pragma once
#include "sk_form.h"

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace skelvora {

// "Restore from backup": the backups of the open catalogue, newest first,
// with the moment each was kept, its items and how many of them were lent.
class RestoreWindow : public SkForm {
    Q_OBJECT
public:
    explicit RestoreWindow(KorvantApp& app);

    // Lists the backups of the catalogue at cataloguePath. False, with a
    // word to the user, when there are none.
    bool OpenFor(const std::string& cataloguePath);
    void btnRestoreClick();

    QLabel* FolderLabel;
    QTableWidget* List;
    QPushButton *btnRestore, *btnCancel;

private:
    void selectionChanged();
    std::string cataloguePath_;
    std::vector<std::string> paths_;            // a row's backup; "" when it cannot be read
    std::vector<std::string> journalProblems_;  // why a row's loan journal cannot be restored
};

}  // namespace skelvora
