#include "record_dialog.h"
#include "cover_image.h"
#include "korvant_app.h"
#include "lookup_window.h"
#include "main_window.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>

namespace skelvora {

TForm2::TForm2(KorvantApp& a) : SkForm(a, QString(), true)
{
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    // The labels carry the catalogue's own titles and name the fields.
    Label1->setBuddy(Edit1);
    Explain(Edit1, QStringLiteral("The item's name in the catalogue's first name column."));
    Explain(Edit2, QStringLiteral("The item's name in the second name column; it may stay empty."));
    Label2->setBuddy(Edit2);
    Edit1->setMinimumWidth(320);
    RadioGroup1 = new QGroupBox(QStringLiteral("Type"), this);
    RadioItems = new QButtonGroup(this);
    auto* rg = new QGridLayout(RadioGroup1);
    for (int i = 0; i < kMediaTypeCount; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(MediaTypeName(i)), RadioGroup1);
        RadioItems->addButton(b, i);
        // Three columns, filled column by column.
        rg->addWidget(b, i % 3, i / 3);
    }
    RadioItems->button(0)->setChecked(true);
    btnLookUpf2 = NewButton(QStringLiteral("&Look up..."), this);
    Explain(btnLookUpf2, QStringLiteral("Finds the item at MusicBrainz or TMDb and fills its names and type "
                                        "with the match you choose."));
    CoverLabel = new QLabel(this);
    CoverLabel->setFixedSize(96, 96);
    CoverLabel->setFrameShape(QFrame::StyledPanel);
    CoverLabel->setAlignment(Qt::AlignCenter);
    CoverLabel->setAccessibleName(QStringLiteral("Cover"));
    btnCoverf2 = NewButton(QStringLiteral("Co&ver..."), this);
    Explain(btnCoverf2, QStringLiteral("Chooses a picture file as the item's cover (JPEG, PNG, ...; at most 20 MB)."));
    btnPasteCoverf2 = NewButton(QStringLiteral("&Paste cover"), this);
    Explain(btnPasteCoverf2, QStringLiteral("Takes the picture on the clipboard as the item's cover."));
    btnRemoveCoverf2 = NewButton(QStringLiteral("Re&move cover"), this);
    Explain(btnRemoveCoverf2, QStringLiteral("The item keeps no cover."));
    MakeOkCancel(this, btnOKf2, btnCANCELf2);

    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(btnLookUpf2, 0, 2);
    g->addWidget(Label2, 1, 0);
    g->addWidget(Edit2, 1, 1, 1, 2);
    g->addWidget(RadioGroup1, 2, 0, 1, 3);
    auto* cover = new QHBoxLayout;
    cover->addWidget(CoverLabel);
    auto* coverButtons = new QVBoxLayout;
    coverButtons->addWidget(btnCoverf2);
    coverButtons->addWidget(btnPasteCoverf2);
    coverButtons->addWidget(btnRemoveCoverf2);
    coverButtons->addStretch();
    cover->addLayout(coverButtons);
    cover->addStretch();
    g->addLayout(cover, 3, 0, 1, 3);
    g->addLayout(ButtonRow({btnOKf2, btnCANCELf2}), 4, 0, 1, 3);
    setTabOrder(Edit1, btnLookUpf2);
    setTabOrder(btnLookUpf2, Edit2);
    app.reporter.connect(btnOKf2, &QPushButton::clicked, this, [this] { btnOKf2Click(); });
    app.reporter.connect(btnCANCELf2, &QPushButton::clicked, this, [this] { btnCANCELf2Click(); });
    app.reporter.connect(btnLookUpf2, &QPushButton::clicked, this, [this] { btnLookUpf2Click(); });
    app.reporter.connect(btnCoverf2, &QPushButton::clicked, this, [this] { btnCoverf2Click(); });
    app.reporter.connect(btnPasteCoverf2, &QPushButton::clicked, this, [this] { btnPasteCoverf2Click(); });
    app.reporter.connect(btnRemoveCoverf2, &QPushButton::clicked, this, [this] { btnRemoveCoverf2Click(); });
}

int TForm2::MediaTypeIndex() const
{
    return RadioItems->checkedId();
}

void TForm2::SetMediaTypeIndex(int index)
{
    if (auto* b = RadioItems->button(index))
        b->setChecked(true);
}

bool TForm2::FormKeyPress(QWidget*, QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        btnCANCELf2Click();
        return true;
    }
    return false;
}

void TForm2::open(const QString& caption, const QString& primaryLabel, const QString& secondaryLabel)
{
    Label1->setText(primaryLabel);
    Label2->setText(secondaryLabel);
    setWindowTitle(caption);
    ShowModeless();
    Edit1->setFocus();
}

void TForm2::OpenForAdd(const QString& primaryLabel, const QString& secondaryLabel)
{
    EditMode = false;
    target_ = nullptr;
    Edit1->clear();
    Edit2->clear();
    coverChange_.reset();
    showCover(nullptr);
    open(QStringLiteral("Add Record"), primaryLabel, secondaryLabel);
}

void TForm2::OpenForEdit(const TCD& record, const QString& primaryLabel, const QString& secondaryLabel)
{
    EditMode = true;
    target_ = &record;
    Edit1->setText(app.ui(record.PrimaryName));
    Edit2->setText(app.ui(record.SecondaryName));
    SetMediaTypeIndex(record.MediaType);
    coverChange_.reset();
    showCover(app.covers.CoverOf(record.ID));
    open(QStringLiteral("Edit Record"), primaryLabel, secondaryLabel);
}

void TForm2::Forget(const TCD* record)
{
    if (!record || target_ == record)
        target_ = nullptr;
}

void TForm2::btnOKf2Click()
{
    auto& cat = app.cat;
    auto primary = app.storableText(this, Edit1->text(), Label1->text().chopped(1));
    if (!primary)
        return;
    auto secondary = app.storableText(this, Edit2->text(), Label2->text().chopped(1));
    if (!secondary)
        return;
    // The edit follows its record wherever sorting or removing moved it, and
    // lands nowhere when the record or its catalogue went.
    if (!cat.DatabaseOpen() || (EditMode && !cat.Shows(target_))) {
        Close();
        return;
    }
    UndoHistory::Step step(app.history, UndoStepOf(EditMode ? &TForm1::EditRecond1Click : &TForm1::InsertItem1Click));
    if (EditMode) {
        cat.EditRecord(*target_, *primary, *secondary, MediaTypeIndex());
        if (coverChange_)
            app.covers.Set(target_->ID, *coverChange_);
    } else {
        const bool fillsPlaceholder = cat.HoldsOnlyThePlaceholder();
        const auto row = cat.AddRecord(*primary, *secondary, MediaTypeIndex());
        if (!row) {
            app.sayCatalogueFull(this);
            return;
        }
        if (!fillsPlaceholder)
            app.Form1->SetFillGauge(*row);
        if (coverChange_)
            app.covers.Set(cat.Table().at(*row)->ID, *coverChange_);
    }
    Close();
}

void TForm2::showCover(const CoverPtr& cover)
{
    const QImage image = cover ? ImageOf(*cover) : QImage();
    if (image.isNull()) {
        CoverLabel->setPixmap({});
        CoverLabel->setText(QStringLiteral("No cover"));
    } else {
        const int side = CoverLabel->width() - 4;
        CoverLabel->setPixmap(
            QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    btnRemoveCoverf2->setEnabled(cover != nullptr);
}

void TForm2::setCover(CoverPtr cover)
{
    showCover(cover);
    coverChange_ = std::move(cover);
}

void TForm2::SetCoverImage(const QImage& image)
{
    if (CoverPtr cover = CoverFromImage(image))
        setCover(cover);
}

void TForm2::btnCoverf2Click()
{
    const auto path = app.svc.dialogs.openFile(this, PictureFileDialog(QStringLiteral("Cover")));
    if (!path)
        return;
    const CoverReading reading = ReadCoverFile(*path);
    if (!reading.Picture) {
        app.svc.dialogs.notify(this, reading.Problem, kProgramCaption, MsgIcon::Exclamation);
        return;
    }
    setCover(reading.Picture);
}

void TForm2::btnPasteCoverf2Click()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    CoverPtr cover = data && data->hasImage() ? CoverFromImage(qvariant_cast<QImage>(data->imageData())) : nullptr;
    if (!cover) {
        app.svc.dialogs.notify(this, QStringLiteral("The clipboard holds no picture."), kProgramCaption,
                               MsgIcon::Information);
        return;
    }
    setCover(cover);
}

void TForm2::btnRemoveCoverf2Click()
{
    setCover(nullptr);
}

void TForm2::btnCANCELf2Click()
{
    if (auto* lookup = app.Lookup.made())
        lookup->btnCloseClick();
    Close();
}

void TForm2::btnLookUpf2Click()
{
    app.Lookup->OpenFor(Edit1->text(), MediaTypeIndex());
}

}  // namespace skelvora
