#include "properties_window.h"
#include "info_widgets.h"
#include "korvant_app.h"
#include "lending_figures.h"
#include "loans_chart.h"
#include "main_window.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLibrary>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

namespace skelvora {

QString SizeText(long long bytes)
{
    return QString::number(bytes / 1024) + " KB" + " (" + QString::number(bytes) + " bytes)";
}

QString FreeCapacityText(int records)
{
    const int free = kCapacity - records;
    return QString::number(free) + "/1999 (" + QString::number(free * 100 / kCapacity) + "%)";
}

TForm9::TForm9(KorvantApp& a) : SkForm(a, QStringLiteral("Skelvora Properties"), true)
{
    PageControl1 = new QTabWidget(this);
    InfoPage general(PageControl1, QStringLiteral("General"));
    Label5 = general.value();
    Label9 = general.value();
    Label10 = general.value();
    Label12 = general.value();
    Label13 = general.value();
    Label25 = general.value();
    general.text(QStringLiteral("Type of file:              Skelvora file"));
    general.row(QStringLiteral("File name:"), Label5);
    general.text(QStringLiteral("Description:             Skelvora"));
    general.rule();
    general.row(QStringLiteral("Location:"), Label9);
    general.row(QStringLiteral("Size:"), Label10);
    general.rule();
    general.row(QStringLiteral("Created:"), Label12);
    general.row(QStringLiteral("Modified:"), Label13);
    general.row(QStringLiteral("Accessed:"), Label25);

    InfoPage summary(PageControl1, QStringLiteral("Summary"));
    Label16 = summary.value();
    Label23 = summary.value();
    Label18 = summary.value();
    Label20 = summary.value();
    summary.row(QStringLiteral("Database name:"), Label16);
    summary.text(QStringLiteral("Database capacity: 1999 items"));
    summary.row(QStringLiteral("Free capacity:"), Label23);
    summary.rule();
    summary.row(QStringLiteral("CD in database:"), Label18);
    summary.row(QStringLiteral("Loan CD:"), Label20);

    InfoPage lending(PageControl1, QStringLiteral("Lending"));
    lendingPage_ = lending.page();
    LoansLabel = lending.value();
    OutLabel = lending.value();
    AverageLabel = lending.value();
    LongestLabel = lending.value();
    lending.row(QStringLiteral("Loans so far:"), LoansLabel);
    lending.row(QStringLiteral("Items out now:"), OutLabel);
    lending.row(QStringLiteral("Average loan:"), AverageLabel);
    lending.row(QStringLiteral("Longest loan:"), LongestLabel);
    auto top = [&](const QString& what) {
        auto* t = new QTableWidget(0, 2, lendingPage_);
        t->setAccessibleName(what);
        t->setHorizontalHeaderLabels({what, QStringLiteral("Loans")});
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->verticalHeader()->hide();
        t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        // Five rows show without a scroll bar, whatever the font.
        t->setMinimumHeight(t->horizontalHeader()->sizeHint().height() + 5 * t->verticalHeader()->defaultSectionSize() +
                            2 * t->frameWidth() + 2);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        return t;
    };
    TopItems = top(QStringLiteral("Most lent items"));
    TopBorrowers = top(QStringLiteral("Most frequent borrowers"));
    auto* tops = new QHBoxLayout;
    tops->addWidget(TopItems);
    tops->addWidget(TopBorrowers);
    chartLayout_ = static_cast<QVBoxLayout*>(lendingPage_->layout());
    chartLayout_->insertLayout(chartLayout_->count() - 1, tops);

    btnOKf9 = NewButton(QStringLiteral("&OK"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(PageControl1);
    v->addLayout(ButtonRow({btnOKf9}));
    setMinimumWidth(420);
    app.reporter.connect(btnOKf9, &QPushButton::clicked, this, [this] { btnOKf9Click(); });
}

namespace {

// The chart module: beside the program in a build, in its library folder
// when installed; $SKELVORA_MODULE_DIR first when set. Loaded once, kept.
const LoansChartApi* LoadLoansChart(QString& why)
{
    static const LoansChartApi* api = nullptr;
    static QString failure;
    if (api || !failure.isEmpty()) {
        why = failure;
        return api;
    }
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList folders{programDir, programDir + QStringLiteral("/" SKELVORA_MODULE_RELDIR)};
    if (const QString dir = qEnvironmentVariable("SKELVORA_MODULE_DIR"); !dir.isEmpty())
        folders.prepend(dir);
    for (const QString& folder : folders) {
        QLibrary module(folder + "/" + QLatin1String(kLoansChartModule));
        if (!module.load()) {
            if (failure.isEmpty())
                failure = module.errorString();
            continue;
        }
        using Entry = const LoansChartApi* (*)();
        auto entry = reinterpret_cast<Entry>(module.resolve(kLoansChartEntry));
        if (entry && entry() && entry()->version == LoansChartApi::kVersion) {
            failure.clear();
            return api = entry();
        }
        failure = module.fileName() + " is not this program's chart module";
    }
    why = failure;
    return nullptr;
}

}  // namespace

void TForm9::makeChart()
{
    QString why;
    chartApi_ = LoadLoansChart(why);
    if (chartApi_) {
        Chart = chartApi_->make(lendingPage_);
    } else {
        auto* label = new QLabel("The chart cannot be shown: " + why, lendingPage_);
        label->setWordWrap(true);
        Chart = label;
    }
    chartLayout_->insertWidget(chartLayout_->count() - 1, Chart, 1);
}

std::vector<int> TForm9::ChartBars() const
{
    return chartApi_ && Chart ? chartApi_->bars(Chart) : std::vector<int>{};
}

void TForm9::ShowLendingUnavailable(const QString& why)
{
    LoansLabel->setText(why);
    for (QLabel* l : {OutLabel, AverageLabel, LongestLabel})
        l->clear();
    TopItems->setRowCount(0);
    TopBorrowers->setRowCount(0);
    if (chartApi_ && Chart)
        chartApi_->show(Chart, {}, {});
}

void TForm9::ShowLending(const LendingFigures& f)
{
    if (!Chart)
        makeChart();
    LoansLabel->setText(QString::number(f.LoansSoFar));
    OutLabel->setText(QString::number(f.OutNow));
    auto days = [](double d, int decimals) {
        return QString::number(d, 'f', decimals) + (decimals == 0 && d == 1 ? " day" : " days");
    };
    AverageLabel->setText(f.Finished ? days(f.AverageDays, 1) : QStringLiteral("none returned yet"));
    LongestLabel->setText(f.Finished ? days(f.LongestDays, 0) : QStringLiteral("none returned yet"));
    auto fill = [this](QTableWidget* t, const std::vector<LendingFigures::Count>& counts) {
        t->clearSpans();
        if (counts.empty()) {
            t->setRowCount(1);
            t->setItem(0, 0, new QTableWidgetItem(QStringLiteral("No loans yet")));
            t->setSpan(0, 0, 1, 2);
            return;
        }
        t->setRowCount(int(counts.size()));
        for (int i = 0; i < int(counts.size()); ++i) {
            t->setItem(i, 0, new QTableWidgetItem(app.ui(counts[size_t(i)].Name)));
            auto* n = new QTableWidgetItem(QString::number(counts[size_t(i)].Loans));
            n->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(i, 1, n);
        }
    };
    fill(TopItems, f.MostLentItems);
    fill(TopBorrowers, f.MostFrequentBorrowers);

    const QLocale locale = QLocale::system();
    std::vector<std::pair<QString, double>> labels;
    for (size_t i = 0; i < f.PerMonth.size(); i += 3) {
        const int m = (f.FirstMonth - 1 + int(i)) % 12 + 1;
        const int y = f.FirstYear + (f.FirstMonth - 1 + int(i)) / 12;
        labels.emplace_back(locale.standaloneMonthName(m, QLocale::ShortFormat) + QStringLiteral(" \u2019") +
                                QString::number(y % 100).rightJustified(2, QLatin1Char('0')),
                            double(i) + 2.5);
    }
    if (chartApi_)
        chartApi_->show(Chart, f.PerMonth, labels);
}

void TForm9::ShowProperties(const CatalogueFacts& f)
{
    Label5->setText(f.FileName);
    Label9->setText(f.Location);
    Label10->setText(SizeText(f.Bytes));
    Label12->setText(f.Created);
    Label13->setText(f.Modified);
    Label16->setText(f.FileName);
    Label18->setText(QString::number(f.Records));
    Label20->setText(QString::number(f.Lent));
    Label23->setText(FreeCapacityText(f.Records));
    ShowModeless();
}

void TForm9::FormCreate()
{
    // Made when first wanted: the catalogue may have been opened long before.
    SetAccessed(app.AccessedText);
}

void TForm9::SetAccessed(const QString& text)
{
    Label25->setText(text);
}

}  // namespace skelvora
