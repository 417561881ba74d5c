#include "record_info_window.h"
#include "cover_image.h"
#include "due_date_window.h"
#include "errors.h"
#include "info_widgets.h"
#include "korvant_app.h"
#include "loan_texts.h"
#include "main_window.h"
#include "reminder.h"

#include <QBitmap>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace skelvora {

const char* InfoTypeText(int t)
{
    // The record dialog's names, but for the first, which this window names
    // without its "CD".
    return t == 0 ? "DivX" : MediaTypeName(t);
}

const char* InfoPictureFile(int t)
{
    static const char* const files[kMediaTypeCount] = {"icons/divx.bmp",    "icons/vcd3.bmp",     "icons/dvd.bmp",
                                                       "icons/vhs.bmp",     "icons/audiocd3.bmp", "icons/datacd.bmp",
                                                       "icons/valkman.bmp", "icons/lp3.bmp",      "icons/mp3.bmp"};
    return unsigned(t) < unsigned(kMediaTypeCount) ? files[t] : "";
}

TForm11::TForm11(KorvantApp& a) : SkForm(a, QStringLiteral("Record information"), true)
{
    PageControl1 = new QTabWidget(this);
    InfoPage general(PageControl1, QStringLiteral("General"));
    Label3 = general.value();
    Label4 = new QLabel(general.page());
    Label5 = general.value();
    Label6 = new QLabel(general.page());
    Label7 = general.value();
    Label9 = new QLabel(general.page());
    Image3 = new QLabel(general.page());
    Image3->setFixedSize(33, 33);
    CoverImage = new QLabel(general.page());
    CoverImage->setAccessibleName(QStringLiteral("Cover"));
    CoverImage->hide();
    Label11 = general.value();
    Label13 = general.value();
    Label15 = general.value();
    Label17 = general.value();
    for (QLabel* l : {Label3, Label5, Label7, Label11, Label13, Label15, Label17})
        l->setMinimumWidth(240);
    // The longest rent time shows whole.
    Label13->setMinimumWidth(std::max(240, Label13->fontMetrics().horizontalAdvance(app.longestRentTimeText()) + 8));
    general.row(QStringLiteral("ID:"), Label3);
    general.row(Label4, Label5);
    general.row(Label6, Label7);
    auto* type = new QWidget(general.page());
    auto* typeRow = new QHBoxLayout(type);
    typeRow->setContentsMargins(0, 0, 0, 0);
    typeRow->addWidget(Image3);
    typeRow->addWidget(CoverImage);
    typeRow->addWidget(Label9, 1);
    general.row(QStringLiteral("Type:"), type);
    general.rule();
    general.row(QStringLiteral("Current occupier:"), Label11);
    general.row(QStringLiteral("Rent time:"), Label13);
    general.row(QStringLiteral("Last occupier:"), Label15);
    general.row(QStringLiteral("Rent times:"), Label17);
    // Below the lines the tab always had: when the item is due back.
    DueBackLabel = general.value();
    general.row(QStringLiteral("Due back:"), DueBackLabel);

    // Every loan the journal knows of, beside what the catalogue file keeps.
    auto* history = new QWidget;
    auto* hv = new QVBoxLayout(history);
    HistoryGrid = new QTableWidget(0, 5, history);
    HistoryGrid->setAccessibleName(QStringLiteral("Loans of this item"));
    HistoryGrid->setHorizontalHeaderLabels({QStringLiteral("Occupier"), QStringLiteral("Lent"),
                                            QStringLiteral("Returned"), QStringLiteral("Days"),
                                            QStringLiteral("Due back")});
    HistoryGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    HistoryGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    HistoryGrid->verticalHeader()->hide();
    HistoryGrid->horizontalHeader()->setStretchLastSection(true);
    HistoryGrid->setWordWrap(false);
    HistoryGrid->setMinimumWidth(HistoryGrid->fontMetrics().horizontalAdvance(
                                     QStringLiteral("Occupier name  28. September 2023, 22:55:58  ") +
                                     QStringLiteral("back, moment unknown (noticed 28. September 2023)  999")) +
                                 40);
    hv->addWidget(HistoryGrid);
    PageControl1->addTab(history, QStringLiteral("History"));

    btnOKf11 = NewButton(QStringLiteral("&OK"), this);
    btnReminderf11 = NewButton(QStringLiteral("Send &reminder..."), this);
    btnReminderf11->setEnabled(false);
    btnDueDatef11 = NewButton(QStringLiteral("Change d&ue date..."), this);
    btnDueDatef11->setEnabled(false);
    btnSlipf11 = NewButton(QStringLiteral("Print &slip..."), this);
    btnSlipf11->setEnabled(false);
    auto* v = new QVBoxLayout(this);
    v->addWidget(PageControl1);
    auto* buttons = ButtonRow({btnOKf11});
    buttons->insertWidget(0, btnReminderf11);
    buttons->insertWidget(1, btnDueDatef11);
    buttons->insertWidget(2, btnSlipf11);
    setTabOrder(btnReminderf11, btnDueDatef11);
    setTabOrder(btnDueDatef11, btnSlipf11);
    setTabOrder(btnSlipf11, btnOKf11);
    v->addLayout(buttons);
    app.reporter.connect(btnReminderf11, &QPushButton::clicked, this, [this] { btnReminderf11Click(); });
    app.reporter.connect(btnDueDatef11, &QPushButton::clicked, this, [this] { btnDueDatef11Click(); });
    app.reporter.connect(btnSlipf11, &QPushButton::clicked, this, [this] { btnSlipf11Click(); });
    app.reporter.connect(btnOKf11, &QPushButton::clicked, this, [this] { btnOKf11Click(); });
}

void TForm11::ShowHistory(const std::vector<Loan>& loans, const QString& unavailable)
{
    HistoryGrid->setRowCount(0);
    // A table with nothing in it says why.
    if (!unavailable.isEmpty() || loans.empty()) {
        HistoryGrid->setRowCount(1);
        HistoryGrid->setItem(
            0, 0, new QTableWidgetItem(unavailable.isEmpty() ? QStringLiteral("No loans yet") : unavailable));
        HistoryGrid->setSpan(0, 0, 1, 5);
        return;
    }
    HistoryGrid->clearSpans();
    HistoryGrid->setRowCount(int(loans.size()));
    for (int i = 0; i < int(loans.size()); ++i) {
        const LoanTexts t = TextsOf(app, loans[size_t(i)]);
        const QString cells[5] = {t.Occupier, t.Lent, t.Returned, t.Days, t.DueBack};
        for (int c = 0; c < 5; ++c)
            HistoryGrid->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    HistoryGrid->resizeColumnsToContents();
}

const TCD* TForm11::shownRecord() const
{
    const TCD* record = nullptr;
    app.cat.ForEachWithId(shownId_, [&](const TCD& r) {
        if (IsLent(r) && r.RentTime == shownRentTime_)
            record = &r;
    });
    return record;
}

void TForm11::btnReminderf11Click()
{
    const TCD* record = shownRecord();
    if (!record) {
        app.svc.dialogs.notify(this, QStringLiteral("This item is no longer lent."), QStringLiteral("Send reminder"),
                               MsgIcon::Information);
        return;
    }
    SendReminder(app, this, *record);
}

void TForm11::btnDueDatef11Click()
{
    const TCD* record = shownRecord();
    if (!record) {
        app.svc.dialogs.notify(this, QStringLiteral("This item is no longer lent."), QStringLiteral("Change due date"),
                               MsgIcon::Information);
        return;
    }
    const int32_t id = shownId_;
    ChangeDueDate(app, this, *record, [this, id] {
        // The window shows the new date, if it still shows that record.
        if (!isVisible() || shownId_ != id)
            return;
        if (const TCD* r = shownRecord())
            DueBackLabel->setText(dueBackText(*r));
        if (app.journal.status() == LoanJournal::Status::Ready)
            ShowHistory(app.journal.LoansOf(id));
    });
}

void TForm11::btnSlipf11Click()
{
    const TCD* record = shownRecord();
    const Loan* loan =
        record && app.journal.status() == LoanJournal::Status::Ready ? app.journal.OpenLoanOf(*record) : nullptr;
    if (!record) {
        app.svc.dialogs.notify(this, QStringLiteral("This item is no longer lent."), QStringLiteral("Print slip"),
                               MsgIcon::Information);
        return;
    }
    // Without the journal the slip has what the catalogue knows: no due date.
    app.Form1->PrintLoanSlips(this, {loan ? *loan : LoanOf(*record)});
}

QString TForm11::dueBackText(const TCD& r) const
{
    const Loan* loan =
        IsLent(r) && app.journal.status() == LoanJournal::Status::Ready ? app.journal.OpenLoanOf(r) : nullptr;
    return !IsLent(r)                   ? QStringLiteral("not lent")
           : loan && loan->DueDate != 0 ? TextsOf(app, *loan).DueBack
                                        : QStringLiteral("no due date");
}

void TForm11::ShowRecord(const TCD& r, const QString& primaryLabel, const QString& secondaryLabel,
                         const std::string& pictureFolder)
{
    std::string pictureError;
    Label3->setText(QString::number(r.ID));
    Label4->setText(primaryLabel);
    Label5->setText(app.ui(r.PrimaryName));
    Label6->setText(secondaryLabel);
    Label7->setText(app.ui(r.SecondaryName));
    // Any other media type leaves the type text and picture as they were.
    if (unsigned(r.MediaType) < unsigned(kMediaTypeCount)) {
        Label9->setText(QString::fromLatin1(InfoTypeText(r.MediaType)));
        try {
            LoadPicture(pictureFolder + InfoPictureFile(r.MediaType));
        } catch (const std::exception& e) {
            pictureError = e.what();
            Image3->clear();
        }
    }
    const CoverPtr cover = app.covers.CoverOf(r.ID);
    const QImage image = cover ? ImageOf(*cover) : QImage();
    CoverImage->setVisible(!image.isNull());
    CoverImage->setPixmap(
        image.isNull() ? QPixmap()
                       : QPixmap::fromImage(image.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    if (!IsLent(r)) {
        Label11->setText(QStringLiteral("Film is no lent"));
        Label13->setText(QStringLiteral("Film is no lent"));
    } else {
        Label11->setText(app.ui(r.Occupier));
        Label13->setText(app.ui(RentTimeTextOrEmpty(r.RentTime, app.svc.names)));
    }
    Label15->setText(r.RentCount == 0 ? QStringLiteral("Film was not lent yet") : app.ui(r.LastOccupier));
    Label17->setText(QString::number(r.RentCount));
    DueBackLabel->setText(dueBackText(r));
    shownId_ = r.ID;
    shownRentTime_ = r.RentTime;
    shownLent_ = IsLent(r);
    btnReminderf11->setEnabled(shownLent_);
    btnDueDatef11->setEnabled(shownLent_);
    btnSlipf11->setEnabled(shownLent_);
    // The text rows are filled even when the picture cannot be read.
    if (!pictureError.empty())
        throw FileError(pictureError);
}

void TForm11::LoadPicture(const std::string& path)
{
    QImage img(KorvantApp::pathText(path));
    if (img.isNull())
        throw FileError("Cannot open the picture " + path);
    // The colour of the bottom-left pixel is the picture's background.
    QPixmap pm = QPixmap::fromImage(img.scaled(33, 33, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const QColor background = img.pixelColor(0, img.height() - 1);
    QImage scaled = img.scaled(33, 33, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    pm.setMask(QBitmap::fromImage(scaled.createMaskFromColor(background.rgb(), Qt::MaskInColor)));
    Image3->setPixmap(pm);
}

}  // namespace skelvora
