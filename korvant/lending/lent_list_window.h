#pragma once
#include "sk_form.h"

#include <QHash>
#include <QPixmap>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPushButton;

namespace skelvora {

class StringGrid;
class TCD;

// The lent-list window. Its table is also the working table from which the
// print-list dialog prints lent lists; hidden, it is always in its rest state
// (the title row and one empty data row).
class TForm4 : public SkForm {
    Q_OBJECT
public:
    static constexpr int kColumns = 6;
    explicit TForm4(KorvantApp& app);

    void FormCreate();
    void btnPrintf4Click();
    void btnClosef4Click();
    void EscapePressed() override { btnClosef4Click(); }

    // The two lent-list commands: shows the window with its caption and fills it.
    void ShowList(const QString& caption, const std::function<bool(const TCD&)>& take);
    // A list of chosen rows in their order (the overdue items), asked again
    // when the list is refreshed.
    // The overdue list offers reminders to every borrower in it.
    void ShowRows(const QString& caption, std::function<std::vector<int>()> rows, bool overdue = false);
    // Fills the shown list again, after a change of what it shows.
    void Refresh();
    // The print-list dialog's lists: caption and table, the window stays hidden.
    // Returns the number of rows appended.
    int FillList(const QString& caption, const std::function<bool(const TCD&)>& take);
    // Title row from the main grid, then one row per record taken, in table order.
    // Returns the number of rows appended.
    int Fill(const std::function<bool(const TCD&)>& take);
    int FillRows(const std::vector<int>& rows);
    // The table's data rows, as the printed lent list takes them.
    std::vector<std::array<std::string, kColumns>> Rows() const;
    void SetColors(int32_t gridColor, int32_t fontColor);
    void RestState();
    bool InRestState() const;

    // Set while a print job of this window runs: the print dialog over it
    // does not close it.
    bool HoldOpen = false;

    StringGrid* StringGrid1;
    QPushButton *btnPrintf4, *btnClosef4;
    QPushButton* btnReminderf4;   // to the borrower of the selected row
    QPushButton* btnDueDatef4;    // of the selected row's loan
    QPushButton* btnRemindersf4;  // the overdue list's: one to each borrower
    void btnReminderf4Click();
    void btnRemindersf4Click();
    void btnDueDatef4Click();

protected:
    void FormActivate() override;
    void FormDeactivate() override;
    void hideEvent(QHideEvent* event) override;

private:
    void fitToColumns();
    // The lent record of the selected row (or the first); says so when there is none.
    const TCD* selectedRecord(const QString& caption);
    // The catalogue's rows take accepts, in table order.
    std::vector<int> rowsTaken(const std::function<bool(const TCD&)>& take) const;
    std::function<std::vector<int>()> rows_;
    bool closing_ = false;
    // The small covers shown so far, by ID; made again for each list.
    mutable QHash<int32_t, QPixmap> coverIcons_;
};

}  // namespace skelvora
