/*
 * Builds the settings window and keeps the program's settings in step with it. The constructor
 * creates the controls with default values, and FormCreate then loads app.settings into them and
 * starts the autosave timer if autosave is on. OK writes every control back into app.settings,
 * prunes backups, resets the timer and applies colours and hints to the main window and lent list.
 * The colour button instead changes the open catalogue's colours at once, as an undo step. The
 * timer's ticks write the catalogue and report a failure only once per run of failures.
 */
#include "settings_dialog.h"
#include "backups.h"
#include "korvant_app.h"
#include "lent_list_window.h"
#include "main_window.h"
#include "reminder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

namespace skelvora {

// Creates every control, lays them out in two columns and connects the buttons. The controls hold
// only defaults until FormCreate loads the saved settings.
TForm6::TForm6(KorvantApp& a) : SkForm(a, QStringLiteral("Settings"), false)
{
    CheckBox1 = new QCheckBox(QStringLiteral("Auto save database"), this);
    CSpinEdit1 = new QSpinBox(this);
    // Autosave runs every 1 to 60 minutes. FormCreate and btnOKf6Click turn the value into
    // milliseconds by multiplying it by 60000.
    CSpinEdit1->setRange(1, 60);
    CSpinEdit1->setValue(10);
    // Off until autosave is ticked; CheckBox1Click, FormCreate and OpenSettings switch it.
    CSpinEdit1->setEnabled(false);
    Explain(CSpinEdit1, QStringLiteral("How often autosave writes the open catalogue, in minutes."));
    CSpinEdit1->setAccessibleName(QStringLiteral("Autosave every so many minutes"));
    MinutesLabel = new QLabel(QStringLiteral("minutes"), this);
    CheckBox4 = new QCheckBox(QStringLiteral("Auto open last used database"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("Show hint"), this);
    CheckBox3 = new QCheckBox(QStringLiteral("Show hint with shortcut"), this);
    // Off until hints are shown, because CheckBox2Click ties it to CheckBox2.
    CheckBox3->setEnabled(false);
    RadioGroup1 = new QGroupBox(QStringLiteral("Change color"), this);
    BackgroundItem = new QRadioButton(QStringLiteral("Background Color"), RadioGroup1);
    ForegroundItem = new QRadioButton(QStringLiteral("Foreground Color"), RadioGroup1);
    BackgroundItem->setChecked(true);
    btnChangef6 = new QPushButton(QStringLiteral("Change"), RadioGroup1);
    Explain(CheckBox4, QStringLiteral("Opens the catalogue used last when Korvant starts."));
    Explain(CheckBox2, QStringLiteral("Shows a short explanation when the mouse rests on a control."));
    Explain(CheckBox3, QStringLiteral("The tool bar's explanations name the keys of their commands too."));
    Explain(btnChangef6,
            QStringLiteral("Chooses the colour picked above for the catalogue; it is kept in the catalogue file."));
    LoansGroup = new QGroupBox(QStringLiteral("Loans"), this);
    LoanPeriodEdit = new QSpinBox(LoansGroup);
    Explain(LoanPeriodEdit, QStringLiteral("The days until a new loan is due back; 0 gives new loans no due date."));
    LoanPeriodEdit->setRange(0, 365);
    LoanPeriodEdit->setSuffix(QStringLiteral(" days"));
    // At 0, the minimum, the box shows "no due date" instead of "0 days".
    LoanPeriodEdit->setSpecialValueText(QStringLiteral("no due date"));
    // A default-constructed Settings supplies the starting value. FormCreate later replaces it
    // with the saved one.
    LoanPeriodEdit->setValue(Settings{}.LoanPeriod);
    OverdueNoticeBox = new QCheckBox(QStringLiteral("Tell me about overdue items when a catalogue opens"), LoansGroup);
    OverdueNoticeBox->setChecked(Settings{}.OverdueNotice);
    BackupsGroup = new QGroupBox(QStringLiteral("Backups"), this);
    BackupsEdit = new QSpinBox(BackupsGroup);
    Explain(BackupsEdit, QStringLiteral("How many of the files a save replaces are kept beside the catalogue; "
                                        "0 makes no more and leaves those there are."));
    BackupsEdit->setRange(0, 99);
    // At 0 the box shows "none"; OK then prunes nothing.
    BackupsEdit->setSpecialValueText(QStringLiteral("none"));
    BackupsEdit->setValue(Settings{}.BackupsToKeep);
    RemindersGroup = new QGroupBox(QStringLiteral("Reminders of overdue items"), this);
    ReminderSubjectEdit = new QLineEdit(QString::fromUtf8(kDefaultReminderSubject), RemindersGroup);
    ReminderBodyEdit = new QPlainTextEdit(QString::fromUtf8(kDefaultReminderBody), RemindersGroup);
    ReminderBodyEdit->setTabChangesFocus(true);
    // Room for about 36 average characters across and 7 lines plus 12 pixels down, so the template
    // is readable without scrolling.
    ReminderBodyEdit->setMinimumSize(ReminderBodyEdit->fontMetrics().averageCharWidth() * 36,
                                     ReminderBodyEdit->fontMetrics().lineSpacing() * 7 + 12);
    const QString fields = QStringLiteral(" {name} becomes the borrower's name, {items} a line for each overdue item "
                                          "with its dates, and {today} today's date.");
    Explain(ReminderSubjectEdit, "The subject of each reminder." + fields);
    Explain(ReminderBodyEdit, "The text of each reminder, one to each borrower with overdue items." + fields);
    LookupGroup = new QGroupBox(QStringLiteral("Online lookup"), this);
    TmdbKeyEdit = new QLineEdit(LookupGroup);
    Explain(TmdbKeyEdit, QStringLiteral("Your own key for TMDb's API (version 3). With it, Look Up finds films at "
                                        "TMDb; without it, only MusicBrainz is offered, for records."));
    MakeOkCancel(this, btnOKf6, btnCANCELf6);
    // The casts give the initializer list a single element type, and each box's tool tip repeats
    // its own text.
    for (QWidget* w : {static_cast<QWidget*>(CheckBox1), static_cast<QWidget*>(CheckBox2),
                       static_cast<QWidget*>(CheckBox3), static_cast<QWidget*>(CheckBox4)})
        w->setToolTip(static_cast<QCheckBox*>(w)->text());
    RadioGroup1->setToolTip(RadioGroup1->title());

    // The program's settings on the left, the reminders' text beside them:
    // the window stays low enough for a small or magnified screen.
    auto* whole = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    whole->addLayout(columns);
    auto* v = new QVBoxLayout;
    columns->addLayout(v);
    auto* save = new QHBoxLayout;
    save->addWidget(CheckBox1);
    save->addStretch();
    save->addWidget(CSpinEdit1);
    save->addWidget(MinutesLabel);
    v->addLayout(save);
    v->addWidget(CheckBox4);
    v->addWidget(CheckBox2);
    v->addWidget(CheckBox3);
    auto* rg = new QGridLayout(RadioGroup1);
    rg->addWidget(BackgroundItem, 0, 0);
    rg->addWidget(ForegroundItem, 1, 0);
    // The Change button spans both radio rows in column 1 and is centred vertically between them.
    rg->addWidget(btnChangef6, 0, 1, 2, 1, Qt::AlignVCenter);
    v->addWidget(RadioGroup1);
    auto* loans = new QGridLayout(LoansGroup);
    auto* periodLabel = new QLabel(QStringLiteral("Default loan &period:"), LoansGroup);
    periodLabel->setBuddy(LoanPeriodEdit);
    loans->addWidget(periodLabel, 0, 0);
    loans->addWidget(LoanPeriodEdit, 0, 1);
    loans->addWidget(OverdueNoticeBox, 1, 0, 1, 2);
    v->addWidget(LoansGroup);
    auto* backups = new QGridLayout(BackupsGroup);
    auto* keepLabel = new QLabel(QStringLiteral("&Backups to keep:"), BackupsGroup);
    keepLabel->setBuddy(BackupsEdit);
    backups->addWidget(keepLabel, 0, 0);
    backups->addWidget(BackupsEdit, 0, 1);
    auto* autosaveNote = new QLabel(QStringLiteral("Autosave keeps at most one backup an hour."), BackupsGroup);
    autosaveNote->setWordWrap(true);
    backups->addWidget(autosaveNote, 1, 0, 1, 2);
    v->addWidget(BackupsGroup);
    auto* reminders = new QGridLayout(RemindersGroup);
    auto* subjectLabel = new QLabel(QStringLiteral("&Subject:"), RemindersGroup);
    subjectLabel->setBuddy(ReminderSubjectEdit);
    auto* bodyLabel = new QLabel(QStringLiteral("&Text:"), RemindersGroup);
    bodyLabel->setBuddy(ReminderBodyEdit);
    reminders->addWidget(subjectLabel, 0, 0);
    reminders->addWidget(ReminderSubjectEdit, 0, 1);
    reminders->addWidget(bodyLabel, 1, 0, Qt::AlignTop);
    reminders->addWidget(ReminderBodyEdit, 1, 1);
    auto* fieldsNote =
        new QLabel(QStringLiteral("{name}, {items} and {today} are filled in for each borrower."), RemindersGroup);
    fieldsNote->setWordWrap(true);
    reminders->addWidget(fieldsNote, 2, 1);
    // Row 1, the body text, takes any extra height in the reminders group.
    reminders->setRowStretch(1, 1);
    v->addStretch();
    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    // Stretch 1 lets the reminders group take the right column's spare height, and the lookup
    // group sits below it.
    right->addWidget(RemindersGroup, 1);
    auto* lookup = new QGridLayout(LookupGroup);
    auto* keyLabel = new QLabel(QStringLiteral("TMDb &API key:"), LookupGroup);
    keyLabel->setBuddy(TmdbKeyEdit);
    lookup->addWidget(keyLabel, 0, 0);
    lookup->addWidget(TmdbKeyEdit, 0, 1);
    auto* keyLink = new QLabel(QStringLiteral("<a href=\"https://www.themoviedb.org/settings/api\">Make a key at "
                                              "themoviedb.org</a>. Nothing is sent anywhere until you search."),
                               LookupGroup);
    keyLink->setWordWrap(true);
    keyLink->setOpenExternalLinks(true);
    keyLink->setTextInteractionFlags(Qt::TextBrowserInteraction);
    lookup->addWidget(keyLink, 1, 0, 1, 2);
    right->addWidget(LookupGroup);
    // The link is reached by Tab too, after the key it is about.
    setTabOrder(TmdbKeyEdit, keyLink);
    // After the link, Tab goes on to OK.
    setTabOrder(keyLink, btnOKf6);
    whole->addLayout(ButtonRow({btnOKf6, btnCANCELf6}));
    fixSize();

    // Created stopped; only FormCreate and btnOKf6Click start it.
    Timer1 = new QTimer(this);
    auto& rep = app.reporter;
    rep.connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    rep.connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    rep.connect(btnChangef6, &QPushButton::clicked, this, [this] { btnChangef6Click(); });
    rep.connect(btnOKf6, &QPushButton::clicked, this, [this] { btnOKf6Click(); });
    rep.connect(btnCANCELf6, &QPushButton::clicked, this, [this] { btnCANCELf6Click(); });
    // The autosave reports its own failures, once per streak.
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

// Loads the saved settings into the controls and must run after the constructor. With autosave on
// and Time 10, the timer interval becomes 600000 ms and the timer starts. It also applies the
// saved hint settings to the main window.
void TForm6::FormCreate()
{
    const Settings& s = app.settings;
    if (s.AutoSave) {
        CSpinEdit1->setEnabled(true);
        CheckBox1->setChecked(true);
        Timer1->setInterval(s.Time * 60000);
        CSpinEdit1->setValue(s.Time);
        Timer1->start();
    }
    app.Form1->ApplyHints(s.Hint, s.ShortCut);
    CheckBox3->setChecked(s.ShortCut);
    if (s.Hint) {
        CheckBox2->setChecked(true);
        CheckBox3->setEnabled(true);
    }
    // Without a last-used catalogue there is nothing to open, so the box stays off until
    // EnableAutoOpen.
    if (s.LastUsed.empty())
        CheckBox4->setEnabled(false);
    else
        CheckBox4->setChecked(s.AutoOpen);
    LoanPeriodEdit->setValue(s.LoanPeriod);
    OverdueNoticeBox->setChecked(s.OverdueNotice);
    BackupsEdit->setValue(s.BackupsToKeep);
    // An empty setting means the default text, which the constructor already put in. This pairs
    // with btnOKf6Click storing the default as empty.
    if (!s.ReminderSubject.empty())
        ReminderSubjectEdit->setText(QString::fromStdString(s.ReminderSubject));
    if (!s.ReminderBody.empty())
        ReminderBodyEdit->setPlainText(QString::fromStdString(s.ReminderBody));
    TmdbKeyEdit->setText(QString::fromStdString(s.TmdbApiKey));
}

// Only matches the minutes box to autoSave and shows the window without blocking. Every other
// control keeps what it last held.
void TForm6::OpenSettings(bool autoSave)
{
    CSpinEdit1->setEnabled(autoSave);
    ShowModeless();
}

void TForm6::EnableAutoOpen()
{
    CheckBox4->setEnabled(true);
}

void TForm6::CheckBox1Click()
{
    CSpinEdit1->setEnabled(CheckBox1->isChecked());
}

void TForm6::CheckBox2Click()
{
    CheckBox3->setEnabled(CheckBox2->isChecked());
}

// Changes the catalogue's colours at once, not on OK. The picker starts at the current colour, and
// a cancelled picker changes nothing. Choosing the background keeps FontColor, and choosing the
// foreground keeps GridColor.
void TForm6::btnChangef6Click()
{
    auto& cat = app.cat;
    const bool background = BackgroundItem->isChecked();
    QColor initial = ColorFromWindows(background ? cat.Header().GridColor : cat.Header().FontColor);
    auto chosen = app.svc.dialogs.chooseColor(this, initial);
    if (!chosen)
        return;
    const int32_t color = ColorToWindows(*chosen);
    // Without a catalogue the colours are no change to take back.
    std::optional<UndoHistory::Step> step;
    if (cat.DatabaseOpen())
        step.emplace(app.history, UndoStepOf(&TForm1::Settings1Click));
    cat.SetColors(background ? color : cat.Header().GridColor, background ? cat.Header().FontColor : color);
}

// Copies every control into app.settings and then applies them. Blank reminder fields are put back
// to the default text. With a catalogue open, lowering Backups to keep (say from 5 to 3) prunes at
// once; 0 prunes nothing.
void TForm6::btnOKf6Click()
{
    Settings& s = app.settings;
    s.AutoSave = CheckBox1->isChecked();
    s.Time = CSpinEdit1->value();
    s.Hint = CheckBox2->isChecked();
    s.ShortCut = CheckBox3->isChecked();
    s.AutoOpen = CheckBox4->isChecked();
    s.LoanPeriod = LoanPeriodEdit->value();
    s.OverdueNotice = OverdueNoticeBox->isChecked();
    // The default text is kept as none, so that a later version's default reaches it.
    const QString subject = ReminderSubjectEdit->text(), body = ReminderBodyEdit->toPlainText();
    // Blank or unchanged text is stored empty. With the default subject left as it is,
    // ReminderSubject becomes "" and FormCreate shows the default again.
    s.ReminderSubject = subject.trimmed().isEmpty() || subject == QString::fromUtf8(kDefaultReminderSubject)
                            ? std::string()
                            : subject.toStdString();
    s.ReminderBody = body.trimmed().isEmpty() || body == QString::fromUtf8(kDefaultReminderBody) ? std::string()
                                                                                                 : body.toStdString();
    // Refills a blank field so that reopening the window shows the text that will be used.
    if (subject.trimmed().isEmpty())
        ReminderSubjectEdit->setText(QString::fromUtf8(kDefaultReminderSubject));
    if (body.trimmed().isEmpty())
        ReminderBodyEdit->setPlainText(QString::fromUtf8(kDefaultReminderBody));
    s.TmdbApiKey = TmdbKeyEdit->text().trimmed().toStdString();
    const int keptBefore = s.BackupsToKeep;
    s.BackupsToKeep = BackupsEdit->value();
    // Fewer to keep takes effect now, not with the next backup.
    if (s.BackupsToKeep > 0 && s.BackupsToKeep < keptBefore && app.cat.DatabaseOpen())
        PruneBackups(app.cat.DatabasePath(), s.BackupsToKeep, app.journal.savedLoansFile());
    // The interval is reset even with autosave off, so a later start uses the new minutes. start()
    // also restarts a running timer's count.
    Timer1->setInterval(s.Time * 60000);
    if (s.AutoSave)
        Timer1->start();
    else
        Timer1->stop();
    // Closes first, then applies the catalogue's current colours to the main window and lent list,
    // and the new hint and autosave settings.
    Close();
    app.Form1->ApplyColors(app.cat.Header().GridColor, app.cat.Header().FontColor);
    app.SetLentListColors(app.cat.Header().GridColor, app.cat.Header().FontColor);
    app.Form1->ApplyHints(s.Hint, s.ShortCut);
    app.Form1->ShowAutosave(s.AutoSave);
}

void TForm6::btnCANCELf6Click()
{
    Close();
}

// Runs on each timer tick. It writes nothing while no catalogue is open.
void TForm6::Timer1Timer()
{
    if (!app.cat.DatabaseOpen())
        return;
    // Written on every tick, changed or not. A failure, or a file another
    // program changed, is shown once until a tick writes again, not every
    // few minutes.
    const bool modifiedBefore = app.cat.Modified();
    try {
        // A false return means the file was changed by another program. autosaveSkipping_ shows
        // that notice only on the first such tick.
        if (app.Form1->WriteCatalogue(WriteMode::Autosave)) {
            // A write that succeeds clears both flags, so the next failure is shown again.
            autosaveFailing_ = autosaveSkipping_ = false;
        } else {
            if (!autosaveSkipping_)
                app.svc.dialogs.notify(app.Form1.get(),
                                       "The file " + KorvantApp::pathText(app.cat.DatabaseName()) +
                                           " was changed by another program since it was opened or saved. "
                                           "Autosave leaves it alone; save the catalogue yourself to choose "
                                           "whether to overwrite it.",
                                       kProgramCaption, MsgIcon::Exclamation);
            autosaveSkipping_ = true;
        }
    } catch (const std::exception& e) {
        // After a failed write the catalogue stays marked modified if it was modified before the
        // write.
        if (modifiedBefore)
            app.cat.MarkModified();
        // autosaveFailing_ keeps repeated failures from reporting on every tick; only the first of
        // a run is reported.
        if (!autosaveFailing_)
            app.reporter.report(e);
        autosaveFailing_ = true;
    }
}

}  // namespace skelvora
