#pragma once
#include "sk_form.h"

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace skelvora {

class TCD;
struct Loan;

// "Record information": everything the catalogue knows about one record.
class TForm11 : public SkForm {
    Q_OBJECT
    // The lent record shown, to find it again for a reminder.
    int32_t shownId_ = 0, shownRentTime_ = 0;
    bool shownLent_ = false;
    const TCD* shownRecord() const;
    QString dueBackText(const TCD& record) const;

public:
    explicit TForm11(KorvantApp& app);

    void btnOKf11Click() { Close(); }
    void btnReminderf11Click();
    void btnDueDatef11Click();
    void btnSlipf11Click();
    // Fills the rows from record, the two title rows captioned with the
    // catalogue's titles. The picture comes from pictureFolder; when it cannot
    // be read, the text rows are filled all the same and FileError follows.
    void ShowRecord(const TCD& record, const QString& primaryLabel, const QString& secondaryLabel,
                    const std::string& pictureFolder);
    // The "History" tab: every loan of the record, oldest first.
    void ShowHistory(const std::vector<Loan>& loans, const QString& unavailable = {});
    // Loads the media-type picture; a missing or unreadable file throws.
    void LoadPicture(const std::string& path);

    QTabWidget* PageControl1;
    QLabel *Label3, *Label4, *Label5, *Label6, *Label7, *Label9, *Label11, *Label13, *Label15, *Label17;
    QLabel* DueBackLabel;
    QLabel* Image3;
    QLabel* CoverImage;  // the item's cover, when it has one
    QPushButton* btnOKf11;
    QPushButton* btnReminderf11;  // to the borrower of the record shown, while it is lent
    QPushButton* btnDueDatef11;   // of the record shown, while it is lent
    QPushButton* btnSlipf11;      // a loan slip for it, while it is lent
    QTableWidget* HistoryGrid;
};

// The media-type texts and picture files of this window, by MediaType.
const char* InfoTypeText(int mediaType);
const char* InfoPictureFile(int mediaType);

}  // namespace skelvora
