#include "lookup_window.h"
#include "barcode_image.h"
#include "disc_drive.h"
#include "disc_id.h"
#include "korvant_app.h"
#include "record_dialog.h"
#include "sources.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace skelvora {

namespace {

const QString kCaption = QStringLiteral("Look Up");
constexpr int kCoverSize = 40;

LookupServers ServersOf(const Settings& s)
{
    LookupServers servers;
    if (!s.LookupServer.empty()) {
        const QUrl one(QString::fromStdString(s.LookupServer));
        servers = {one, one, one, one};
    }
    return servers;
}

QString WayName(LookupBy by)
{
    switch (by) {
    case LookupBy::Title: return QStringLiteral("Title");
    case LookupBy::Barcode: return QStringLiteral("Barcode (EAN or UPC)");
    case LookupBy::DiscId: return QStringLiteral("Disc (table of contents)");
    }
    return {};
}

}  // namespace

FileDialogOptions PictureFileDialog(const QString& title)
{
    FileDialogOptions options;
    options.title = title;
    options.filter = QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp *.gif *.webp);;All files (*)");
    return options;
}

LookupWindow::LookupWindow(KorvantApp& a) : SkForm(a, kCaption, true)
{
    SearchEdit = new QLineEdit(this);
    SearchEdit->setMinimumWidth(SearchEdit->fontMetrics().averageCharWidth() * 40);
    Explain(SearchEdit, QStringLiteral("A title, the digits under a barcode, or an audio CD's table of contents."));
    btnSearch = NewButton(QStringLiteral("&Search"), this);
    ByBox = new QComboBox(this);
    Explain(ByBox, QStringLiteral("What the text above is."));
    SourceBox = new QComboBox(this);
    Explain(SourceBox, QStringLiteral("Where to look: MusicBrainz for records, TMDb for films (with an API key "
                                      "in the settings)."));
    btnReadDisc = NewButton(QStringLiteral("Read &disc in drive"), this);
    Explain(btnReadDisc, QStringLiteral("Reads the table of contents of the audio CD in the drive and searches "
                                        "MusicBrainz for it."));
    btnReadBarcode = NewButton(QStringLiteral("Read barcode from &image..."), this);
    Explain(btnReadBarcode, QStringLiteral("Reads the EAN or UPC barcode in a photo of the box and searches by it."));
    Matches = new QTreeWidget(this);
    Matches->setRootIsDecorated(false);
    Matches->setUniformRowHeights(true);
    Matches->setIconSize(QSize(kCoverSize, kCoverSize));
    Matches->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Original title or artist"),
                              QStringLiteral("Year"), QStringLiteral("Format")});
    Matches->setAccessibleName(QStringLiteral("Matches"));
    Matches->header()->setStretchLastSection(false);
    Matches->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    Matches->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    Matches->setMinimumSize(Matches->fontMetrics().averageCharWidth() * 90, (kCoverSize + 4) * 6);
    StatusLabel = new QLabel(this);
    StatusLabel->setWordWrap(true);
    Busy = new QProgressBar(this);
    Busy->setRange(0, 0);
    Busy->setMaximumWidth(120);
    Busy->setTextVisible(false);
    Busy->setAccessibleName(QStringLiteral("Searching"));
    Busy->hide();
    btnUse = NewButton(QStringLiteral("&Use"), this);
    Explain(btnUse, QStringLiteral("Fills the record's names and type with the chosen match; OK in the record "
                                   "dialog keeps them."));
    btnClose = NewButton(QStringLiteral("&Close"), this);

    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    auto* searchLabel = new QLabel(QStringLiteral("Search &for:"), this);
    searchLabel->setBuddy(SearchEdit);
    g->addWidget(searchLabel, 0, 0);
    g->addWidget(SearchEdit, 0, 1, 1, 3);
    g->addWidget(btnSearch, 0, 4);
    auto* byLabel = new QLabel(QStringLiteral("&By:"), this);
    byLabel->setBuddy(ByBox);
    auto* sourceLabel = new QLabel(QStringLiteral("S&ource:"), this);
    sourceLabel->setBuddy(SourceBox);
    g->addWidget(byLabel, 1, 0);
    g->addWidget(ByBox, 1, 1);
    g->addWidget(sourceLabel, 1, 2, Qt::AlignRight);
    g->addWidget(SourceBox, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    v->addLayout(g);
    auto* readers = new QHBoxLayout;
    readers->addWidget(btnReadDisc);
    readers->addWidget(btnReadBarcode);
    readers->addStretch();
    v->addLayout(readers);
    v->addWidget(Matches, 1);
    auto* status = new QHBoxLayout;
    status->addWidget(StatusLabel, 1);
    status->addWidget(Busy);
    v->addLayout(status);
    v->addLayout(ButtonRow({btnUse, btnClose}));
    setTabOrder(SearchEdit, btnSearch);
    setTabOrder(btnSearch, ByBox);
    setTabOrder(ByBox, SourceBox);
    setTabOrder(SourceBox, btnReadDisc);
    setTabOrder(btnReadDisc, btnReadBarcode);
    setTabOrder(btnReadBarcode, Matches);
    setTabOrder(Matches, btnUse);
    setTabOrder(btnUse, btnClose);

    auto& rep = app.reporter;
    rep.connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    rep.connect(btnUse, &QPushButton::clicked, this, [this] { btnUseClick(); });
    rep.connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    rep.connect(btnReadDisc, &QPushButton::clicked, this, [this] { btnReadDiscClick(); });
    rep.connect(btnReadBarcode, &QPushButton::clicked, this, [this] { btnReadBarcodeClick(); });
    rep.connect(Matches, &QTreeWidget::itemDoubleClicked, this, [this] { btnUseClick(); });
    connect(SourceBox, &QComboBox::currentIndexChanged, this, [this] { fillWays(); });
    connect(Matches, &QTreeWidget::currentItemChanged, this,
            [this] { btnUse->setEnabled(Matches->currentItem() != nullptr); });
    connect(&Client, &LookupClient::waiting, this, [this](int seconds) {
        StatusLabel->setText(
            QStringLiteral("Waiting %1 s before asking %2 again...").arg(seconds).arg(SourceBox->currentText()));
    });
    connect(&Client, &LookupClient::found, this, [this](const auto& matches) { showFound(matches); });
    connect(&Client, &LookupClient::failed, this, [this](const QString& message) { showFailure(message); });
    connect(&Client, &LookupClient::coverArrived, this, [this](int index, const QImage& image) {
        covers_[index] = image;
        if (QTreeWidgetItem* item = Matches->topLevelItem(index))
            item->setIcon(0, QPixmap::fromImage(
                                 image.scaled(kCoverSize, kCoverSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    });
    btnUse->setEnabled(false);
}

void LookupWindow::fillSources(int mediaType)
{
    Client.cancel();
    sources_.clear();
    const LookupServers servers = ServersOf(app.settings);
    sources_.push_back(MakeMusicBrainz(servers));
    // Without a key of the user's own, TMDb answers nothing: it is not offered.
    if (!app.settings.TmdbApiKey.empty())
        sources_.push_back(MakeTmdb(servers, QString::fromStdString(app.settings.TmdbApiKey).trimmed()));
    const QSignalBlocker quiet(SourceBox);
    SourceBox->clear();
    int chosen = 0;
    for (size_t i = 0; i < sources_.size(); ++i) {
        SourceBox->addItem(sources_[i]->Name() +
                           (sources_[i]->Serves(4) ? QStringLiteral(" (records)") : QStringLiteral(" (films)")));
        if (sources_[i]->Serves(mediaType) && chosen == 0)
            chosen = int(i);
    }
    SourceBox->setCurrentIndex(chosen);
    fillWays();
}

void LookupWindow::fillWays()
{
    const LookupSource* s = source();
    const QVariant before = ByBox->currentData();
    const QSignalBlocker quiet(ByBox);
    ByBox->clear();
    for (LookupBy by : {LookupBy::Title, LookupBy::Barcode, LookupBy::DiscId})
        if (s && s->Offers(by))
            ByBox->addItem(WayName(by), int(by));
    const int again = ByBox->findData(before);
    ByBox->setCurrentIndex(again >= 0 ? again : 0);
}

const LookupSource* LookupWindow::source() const
{
    const int i = SourceBox->currentIndex();
    return i >= 0 && size_t(i) < sources_.size() ? sources_[size_t(i)].get() : nullptr;
}

void LookupWindow::OpenFor(const QString& text, int mediaType)
{
    fillSources(mediaType);
    SearchEdit->setText(text.trimmed());
    Matches->clear();
    found_.clear();
    covers_.clear();
    btnUse->setEnabled(false);
    setBusy(false);
    StatusLabel->setText(QStringLiteral("Nothing is sent until you search."));
    ShowModeless();
    SearchEdit->setFocus();
    SearchEdit->selectAll();
}

void LookupWindow::btnSearchClick()
{
    if (Client.busy()) {
        Client.cancel();
        setBusy(false);
        StatusLabel->setText(QStringLiteral("Search stopped."));
        return;
    }
    searchBy(LookupBy(ByBox->currentData().toInt()), SearchEdit->text());
}

void LookupWindow::searchBy(LookupBy by, const QString& typed)
{
    const LookupSource* s = source();
    if (!s)
        return;
    QString text = typed.simplified();
    QString problem;
    if (text.isEmpty())
        problem = QStringLiteral("Type what to search for.");
    else if (by == LookupBy::Barcode) {
        text.remove(u' ').remove(u'-');
        static const QRegularExpression digits(QStringLiteral("^[0-9]{8,14}$"));
        if (!digits.match(text).hasMatch())
            problem = QStringLiteral("A barcode is 8 to 14 digits; \"%1\" is none.").arg(typed.simplified());
    } else if (by == LookupBy::DiscId && !ParseToc(text))
        problem = QStringLiteral("\"%1\" is no table of contents of an audio CD: the first and last track, the "
                                 "lead-out and each track's start, in frames.")
                      .arg(typed.simplified());
    if (!problem.isEmpty()) {
        app.svc.dialogs.notify(this, problem, kCaption, MsgIcon::Information);
        SearchEdit->setFocus();
        return;
    }
    Matches->clear();
    found_.clear();
    covers_.clear();
    btnUse->setEnabled(false);
    setBusy(true);
    StatusLabel->setText(QStringLiteral("Asking %1...").arg(s->Name()));
    Client.search(*s, {by, text});
}

void LookupWindow::showFound(const std::vector<LookupMatch>& matches)
{
    setBusy(false);
    found_ = matches;
    // Until its cover comes, or without one, a match keeps the cover's room:
    // the titles stay in line.
    QPixmap room(kCoverSize, kCoverSize);
    room.fill(Qt::transparent);
    for (size_t i = 0; i < found_.size(); ++i) {
        const LookupMatch& m = found_[i];
        auto* item = new QTreeWidgetItem(Matches, {m.Title, m.OriginalTitle, m.Year, m.Format});
        item->setIcon(0, room);
        item->setSizeHint(0, QSize(kCoverSize, kCoverSize + 2));
        Client.fetchCover(int(i), m.Cover);
    }
    StatusLabel->setText(found_.empty() ? QStringLiteral("Nothing was found.")
                         : found_.size() == 1
                             ? QStringLiteral("One match. Choose it and press Use.")
                             : QStringLiteral("%1 matches. Choose one and press Use.").arg(found_.size()));
    if (!found_.empty()) {
        Matches->setCurrentItem(Matches->topLevelItem(0));
        Matches->setFocus();
    }
}

void LookupWindow::showFailure(const QString& message)
{
    setBusy(false);
    StatusLabel->setText(message);
    app.svc.dialogs.notify(this, message, kCaption, MsgIcon::Exclamation);
}

void LookupWindow::setBusy(bool busy)
{
    Busy->setVisible(busy);
    btnSearch->setText(busy ? QStringLiteral("&Stop") : QStringLiteral("&Search"));
}

void LookupWindow::btnUseClick()
{
    const int row = Matches->indexOfTopLevelItem(Matches->currentItem());
    if (row < 0 || size_t(row) >= found_.size())
        return;
    TForm2* record = app.Form2.made();
    if (!record || !record->isVisible()) {
        app.svc.dialogs.notify(this, QStringLiteral("The record dialog was closed, so there is nothing to fill."),
                               kCaption, MsgIcon::Information);
        return;
    }
    const LookupMatch& m = found_[size_t(row)];
    record->Edit1->setText(m.Title);
    record->Edit2->setText(m.OriginalTitle);
    if (m.MediaType >= 0)
        record->SetMediaTypeIndex(m.MediaType);
    if (const auto cover = covers_.find(row); cover != covers_.end())
        record->SetCoverImage(cover->second);
    btnCloseClick();
    record->ShowModeless();
    record->Edit1->setFocus();
}

void LookupWindow::btnCloseClick()
{
    Client.cancel();
    setBusy(false);
    Close();
}

void LookupWindow::EscapePressed()
{
    // Escape stops a search first, and closes the window the next time.
    if (Client.busy())
        btnSearchClick();
    else
        btnCloseClick();
}

bool LookupWindow::FormKeyPress(QWidget* target, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Enter presses a focused button, takes a match in the list, and
    // searches from anywhere else.
    if (auto* button = qobject_cast<QPushButton*>(target))
        button->click();
    else if (target == Matches)
        btnUseClick();
    else
        btnSearchClick();
    return true;
}

void LookupWindow::btnReadDiscClick()
{
    const DriveReading reading = ReadDiscInDrive();
    if (reading.Toc.isEmpty()) {
        app.svc.dialogs.notify(this, reading.Problem, kCaption, MsgIcon::Information);
        return;
    }
    searchRead(LookupBy::DiscId, reading.Toc);
}

void LookupWindow::btnReadBarcodeClick()
{
    const auto path = app.svc.dialogs.openFile(this, PictureFileDialog(QStringLiteral("Read barcode from image")));
    if (!path)
        return;
    const BarcodeReading reading = ReadBarcodeImage(*path);
    if (reading.Digits.isEmpty()) {
        app.svc.dialogs.notify(this, reading.Problem, kCaption, MsgIcon::Information);
        return;
    }
    searchRead(LookupBy::Barcode, reading.Digits);
}

void LookupWindow::searchRead(LookupBy by, const QString& text)
{
    SourceBox->setCurrentIndex(0);  // MusicBrainz, the source that knows discs and barcodes
    ByBox->setCurrentIndex(ByBox->findData(int(by)));
    SearchEdit->setText(text);
    searchBy(by, text);
}

}  // namespace skelvora
