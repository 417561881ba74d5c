#include "tform9.h"
#include "info_widgets.h"
#include "korvant_app.h"
#include "tform1.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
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

    btnOKf9 = NewButton(QStringLiteral("&OK"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(PageControl1);
    v->addLayout(ButtonRow({btnOKf9}));
    setMinimumWidth(420);
    app.reporter.connect(btnOKf9, &QPushButton::clicked, this, [this] { btnOKf9Click(); });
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
    if (app.settings.AutoOpen)
        SetAccessed(app.ui(app.nowText(kShortMomentPattern)));
}

void TForm9::SetAccessed(const QString& text)
{
    Label25->setText(text);
}

void TForm1::Properties1Click()
{
    auto& cat = app.cat;
    struct stat st;
    if (::stat(cat.DatabasePath.c_str(), &st) != 0)
        throw FileError("Cannot read the properties of " + cat.DatabasePath + ": " + std::strerror(errno));
    auto moment = [&](int32_t packed) {
        // A stamp that is no valid moment shows as nothing; the rest still shows.
        try {
            return app.ui(FormatMoment(UnpackMoment(packed), kShortMomentPattern, app.svc.names));
        } catch (const InvalidMoment&) {
            return QString();
        }
    };
    std::tm tm{};
    localtime_r(&st.st_mtime, &tm);
    CatalogueFacts f;
    f.FileName = KorvantApp::pathText(FileNamePart(cat.DatabasePath));
    f.Location = KorvantApp::pathText(DirectoryPart(cat.DatabasePath));
    f.Bytes = st.st_size;
    f.Created = moment(cat.Header.CreatedTime);
    f.Modified = moment(PackMoment({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec}));
    f.Records = StringGrid1->RowCount() - 1;
    f.Lent = cat.LentCount;
    app.Form9->ShowProperties(f);
}

}  // namespace skelvora
