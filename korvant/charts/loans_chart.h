#pragma once
// The lending tab's bar chart lives in a module of its own, so that Qt Charts
// (and the OpenGL libraries it brings) is loaded only when a chart is first
// shown, not with every start of the program.
#include <QString>
#include <utility>
#include <vector>

class QWidget;

namespace skelvora {

struct LoansChartApi {
    static constexpr int kVersion = 1;
    int version;
    // A chart view of loans begun per month, empty, as a child of parent.
    QWidget* (*make)(QWidget* parent);
    // One bar a month; the labels under them, each at its position on the
    // month axis (0 is the first bar).
    void (*show)(QWidget* chart, const std::vector<int>& perMonth,
                 const std::vector<std::pair<QString, double>>& labels);
    // The bars shown, one a month.
    std::vector<int> (*bars)(QWidget* chart);
};

// The module's file name, and the function that gives its interface.
constexpr const char* kLoansChartModule = "skelvora_charts";
constexpr const char* kLoansChartEntry = "skelvora_loans_chart";

}  // namespace skelvora
