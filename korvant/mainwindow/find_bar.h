#pragma once
#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;

namespace skelvora {

class KorvantApp;

// The bar below the grid that finds an item as the user types: ID, both
// names and occupier, without regard to case. Going to a match selects its
// cell as a click would; nothing else changes.
class FindBar : public QWidget {
    Q_OBJECT
public:
    FindBar(KorvantApp& app, QWidget* parent);

    void Open();
    void CloseBar();
    void Next();
    void Previous();
    // The catalogue's texts changed: the matches are found again.
    void Refresh();
    int MatchCount() const { return int(matches_.size()); }

    // Made when the bar is first opened.
    QLineEdit* FindEdit = nullptr;
    QLabel* CountLabel = nullptr;
    QToolButton *PreviousButton = nullptr, *NextButton = nullptr, *CloseButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Match {
        int row, column;
    };
    void build();
    void findAll();
    void go(int index);
    void showCount();
    KorvantApp& app;
    std::vector<Match> matches_;
    int current_ = -1;
};

}  // namespace skelvora
