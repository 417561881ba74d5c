#pragma once
#include "sk_form.h"
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

namespace skelvora {

struct LoansChartApi;

struct LendingFigures;

// What the properties window shows of the open catalogue.
struct CatalogueFacts {
    QString FileName;
    QString Location;     // with its trailing separator
    long long Bytes = 0;  // as the file system reports it now
    QString Created;      // empty for a stamp that is no valid moment
    QString Modified;
    int Records = 0;
    int Lent = 0;
};

// "Skelvora Properties": the open catalogue as a file and as a collection.
class TForm9 : public SkForm {
    Q_OBJECT
public:
    explicit TForm9(KorvantApp& app);

    void FormCreate();
    void ShowProperties(const CatalogueFacts& facts);
    // The "Lending" tab, from the loan journal; or why there is nothing to show.
    void ShowLending(const LendingFigures& figures);
    void ShowLendingUnavailable(const QString& why);
    void btnOKf9Click() { Close(); }
    // The "Accessed:" value, written by the reader and by New too.
    void SetAccessed(const QString& text);

    QTabWidget* PageControl1;
    QLabel *Label5, *Label9, *Label10, *Label12, *Label13, *Label25;
    QLabel *Label16, *Label18, *Label20, *Label23;
    QPushButton* btnOKf9;
    QLabel *LoansLabel, *OutLabel, *AverageLabel, *LongestLabel;
    QTableWidget *TopItems, *TopBorrowers;
    // Made the first time it is needed, by the chart module; a label that
    // says why when the module cannot be loaded.
    QWidget* Chart = nullptr;
    // The chart's bars, one a month (empty without a chart).
    std::vector<int> ChartBars() const;

private:
    void makeChart();
    const LoansChartApi* chartApi_ = nullptr;
    QWidget* lendingPage_ = nullptr;
    QVBoxLayout* chartLayout_ = nullptr;
};

// "K KB (B bytes)" and "F/1999 (P%)".
QString SizeText(long long bytes);
QString FreeCapacityText(int records);

}  // namespace skelvora
