// The main window's menus, tool bar and status bar.
#include "korvant_app.h"
#include "main_window.h"
#include "panel_strip.h"
#include "svg_icon.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace skelvora {

void TForm1::buildMenus()
{
    auto& rep = app.reporter;
    auto item = [&](QMenu* menu, const QString& caption, QKeySequence key, auto handler) {
        auto* a = new QAction(caption, this);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::ApplicationShortcut);
        }
        menu->addAction(a);
        rep.connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };

    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    New1 = item(File1, "&New...", QKeySequence(Qt::CTRL | Qt::Key_N), &TForm1::Newdatabase1Click);
    Open1 = item(File1, "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), &TForm1::Open1Click);
    Closedatabase1 = item(File1, "&Close...", {}, &TForm1::Closedatabase1Click);
    Save1 = item(File1, "&Save...", QKeySequence(Qt::CTRL | Qt::Key_S), &TForm1::Save1Click);
    SaveAs1 = item(File1, "S&ave As...", {}, &TForm1::SaveAs1Click);
    File1->addSeparator();
    Printlist1 = item(File1, "&Print...", QKeySequence(Qt::CTRL | Qt::Key_P), &TForm1::Printlist1Click);
    PrintSetup1 = item(File1, "P&rint Setup", {}, &TForm1::PrintSetup1Click);
    PrintSetup1->setToolTip(QStringLiteral("Print setup"));
    File1->addSeparator();
    Properties1 = item(File1, "Prop&erties", QKeySequence(Qt::ALT | Qt::Key_Return), &TForm1::Properties1Click);
    Properties1->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
    Properties1->setToolTip(QStringLiteral("Database properties"));
    File1->addSeparator();
    Exit1 = item(File1, "E&xit", QKeySequence(Qt::ALT | Qt::Key_F4), &TForm1::Exit1Click);
    // Our own commands follow the menu's own.
    File1->addSeparator();
    Import1 = item(File1, "&Import...", {}, &TForm1::Import1Click);
    Export1 = item(File1, "Expor&t...", {}, &TForm1::Export1Click);
    ExportWebPage1 = item(File1, "Export as &web page...", {}, &TForm1::ExportWebPage1Click);
    Printpreview1 = item(File1, "Print pre&view...", {}, &TForm1::Printpreview1Click);
    RestoreBackup1 = item(File1, "Restore from &backup...", {}, &TForm1::RestoreBackup1Click);

    Database1 = menuBar()->addMenu(QStringLiteral("&Edit"));
    InsertItem1 = item(Database1, "&Add Record", QKeySequence(Qt::ALT | Qt::Key_A), &TForm1::InsertItem1Click);
    EditRecond1 = item(Database1, "&Edit Record", QKeySequence(Qt::ALT | Qt::Key_E), &TForm1::EditRecond1Click);
    RemoveRecord1 = item(Database1, "&Remove Record", QKeySequence(Qt::ALT | Qt::Key_R), &TForm1::RemoveRecord1Click);
    // Alt and a letter is the main window's only while it is active: in a
    // dialog, the dialog's own letters ("&Add occ", "&Restore") win.
    for (QAction* a : {InsertItem1, EditRecond1, RemoveRecord1})
        a->setShortcutContext(Qt::WindowShortcut);
    Database1->addSeparator();
    SortTitle1 = Database1->addMenu(QStringLiteral("&Sort Title"));
    ByOrigName1 = item(SortTitle1, "By &Primary Name", QKeySequence(Qt::CTRL | Qt::Key_1), &TForm1::ByOrigName1Click);
    BySlovakName1 =
        item(SortTitle1, "By &Secondary Name", QKeySequence(Qt::CTRL | Qt::Key_2), &TForm1::BySlovakName1Click);
    ByOccupier1 = item(SortTitle1, "By &ID", QKeySequence(Qt::CTRL | Qt::Key_3), &TForm1::ByOccupier1Click);
    // The two columns a header click sorts, from the keyboard too.
    SortByOccupier1 = item(SortTitle1, "By &Occupier", {}, &TForm1::SortByOccupier1Click);
    SortByRentTime1 = item(SortTitle1, "By &Rent Time", {}, &TForm1::SortByRentTime1Click);
    ViewLentFilms1 = Database1->addMenu(QStringLiteral("&View Lent Films"));
    Alllent1 = item(ViewLentFilms1, "A&ll Lent Flims", QKeySequence(Qt::Key_F11), &TForm1::Alllent1Click);
    Occupierslist1 = item(ViewLentFilms1, "&Occupiers List", QKeySequence(Qt::Key_F12), &TForm1::Occupierslist1Click);
    Overdueitems1 =
        item(ViewLentFilms1, "Over&due items", QKeySequence(Qt::SHIFT | Qt::Key_F11), &TForm1::Overdueitems1Click);
    Database1->addSeparator();
    Recordinformation1 =
        item(Database1, "Record &Information", QKeySequence(Qt::CTRL | Qt::Key_I), &TForm1::ToolButton19Click);
    // Our own commands follow the menu's own.
    Database1->addSeparator();
    Find1 = item(Database1, "&Find...", QKeySequence(Qt::CTRL | Qt::Key_F), &TForm1::Find1Click);
    FindNext1 = item(Database1, "Find &next", QKeySequence(Qt::Key_F3), &TForm1::FindNext1Click);
    FindPrevious1 =
        item(Database1, "Find previ&ous", QKeySequence(Qt::SHIFT | Qt::Key_F3), &TForm1::FindPrevious1Click);
    Database1->addSeparator();
    Undo1 = item(Database1, "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), &TForm1::Undo1Click);
    Redo1 = item(Database1, "Re&do", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &TForm1::Redo1Click);
    Redo1->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});

    RentRevert1 = menuBar()->addMenu(QStringLiteral("&Action"));
    Rent1 = item(RentRevert1, "R&ent", QKeySequence(Qt::Key_F9), &TForm1::Rent1Click);
    Revert1 = item(RentRevert1, "Re&vert", QKeySequence(Qt::Key_F10), &TForm1::Revert1Click);
    RentRevert1->addSeparator();
    LoanHistory1 =
        item(RentRevert1, "Loan &history...", QKeySequence(Qt::CTRL | Qt::Key_H), &TForm1::LoanHistory1Click);
    ExportDueDates1 = item(RentRevert1, "Export &due dates...", {}, &TForm1::ExportDueDates1Click);
    ChangeDueDate1 = item(RentRevert1, "&Change due date...", {}, &TForm1::ChangeDueDate1Click);
    Borrowers1 = item(RentRevert1, "B&orrowers...", {}, &TForm1::Borrowers1Click);
    RentRevert1->addSeparator();
    LookUp1 = item(RentRevert1, "Look &up...", QKeySequence(Qt::CTRL | Qt::Key_L), &TForm1::LookUp1Click);

    Program1 = menuBar()->addMenu(QStringLiteral("&Program"));
    Settings1 = item(Program1, "&Settings", QKeySequence(Qt::Key_F2), &TForm1::Settings1Click);
    About1 = item(Program1, "&About...", QKeySequence(Qt::Key_F1), &TForm1::About1Click);
    // F1 is About, as it always was; the manual has no key.
    Manual1 = item(Program1, "&Manual", {}, &TForm1::Manual1Click);

    // The pop-up menu names the shortcuts; the main menu owns them.
    PopupMenu1 = new QMenu(this);
    auto pop = [&](QMenu* menu, const QString& caption, const QString& key, auto handler) {
        auto* a = new QAction(key.isEmpty() ? caption : caption + "\t" + key, this);
        menu->addAction(a);
        rep.connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    AddRecond1 = pop(PopupMenu1, "&Add Record", "Alt+A", &TForm1::InsertItem1Click);
    EditRecord1 = pop(PopupMenu1, "&Edit Record", "Alt+E", &TForm1::EditRecond1Click);
    RemoveRecord3 = pop(PopupMenu1, "&Remove Record", "Alt+R", &TForm1::RemoveRecord1Click);
    PopupMenu1->addSeparator();
    SortTitle3 = PopupMenu1->addMenu(QStringLiteral("&Sort Title"));
    ByOrigName2 = pop(SortTitle3, "By &Orig Name", "Ctrl+1", &TForm1::ByOrigName1Click);
    BySlovakName2 = pop(SortTitle3, "By &Slovak Name", "Ctrl+2", &TForm1::BySlovakName1Click);
    ByID2 = pop(SortTitle3, "By &ID", "Ctrl+3", &TForm1::ByOccupier1Click);
    PopupMenu1->addSeparator();
    Rent3 = pop(PopupMenu1, "R&ent", "F9", &TForm1::Rent1Click);
    Revert3 = pop(PopupMenu1, "Re&vert", "F10", &TForm1::Revert1Click);
    PopupMenu1->addSeparator();
    Viewlentfilms2 = PopupMenu1->addMenu(QStringLiteral("&View lent films"));
    Alllentflims1 = pop(Viewlentfilms2, "A&ll lent flims", "F11", &TForm1::Alllent1Click);
    Occupierslist2 = pop(Viewlentfilms2, "&Occupiers list", "F12", &TForm1::Occupierslist1Click);
    Overdueitems2 = pop(Viewlentfilms2, "Over&due items", "Shift+F11", &TForm1::Overdueitems1Click);
    PopupMenu1->addSeparator();
    Recordinformation2 = pop(PopupMenu1, "Record &information", "Ctrl+I", &TForm1::ToolButton19Click);
    // Our own commands follow the menu's own.
    PopupMenu1->addSeparator();
    ChangeDueDate2 = pop(PopupMenu1, "Change d&ue date...", {}, &TForm1::ChangeDueDate1Click);
}

void TForm1::buildToolBar()
{
    auto& rep = app.reporter;
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(24, 24));
    auto button = [&](const QIcon& icon, const QString& hint, QAction* twin, auto handler) {
        auto* a = ToolBar1->addAction(icon, hint);
        a->setToolTip(hint);
        rep.connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        toolHints_.push_back({a, twin});
        return a;
    };
    auto gap = [&] {
        auto* w = new QWidget(ToolBar1);
        w->setFixedWidth(8);
        ToolBar1->addWidget(w);
    };
    auto icon = [](const char* name) { return SvgIcon(QStringLiteral(":/toolbar/") + name + ".svg"); };
    ToolButton11 = button(icon("new"), "New database", New1, &TForm1::Newdatabase1Click);
    ToolButton12 = button(icon("open"), "Open database", Open1, &TForm1::Open1Click);
    ToolButton1 = button(icon("save"), "Save database", Save1, &TForm1::Save1Click);
    gap();
    ToolButton2 = button(icon("print"), "Print...", Printlist1, &TForm1::Printlist1Click);
    ToolBar1->addSeparator();
    ToolButton10 = button(icon("add"), "Add record", InsertItem1, &TForm1::InsertItem1Click);
    ToolButton14 = button(icon("remove"), "Remove record", RemoveRecord1, &TForm1::RemoveRecord1Click);
    ToolBar1->addSeparator();
    ToolButton5 = button(icon("sort-primary"), "Sort by primary name", ByOrigName1, &TForm1::ByOrigName1Click);
    ToolButton7 = button(icon("sort-secondary"), "Sort by secondary name", BySlovakName1, &TForm1::BySlovakName1Click);
    ToolButton9 = button(icon("sort-id"), "Sort by ID", ByOccupier1, &TForm1::ByOccupier1Click);
    ToolBar1->addSeparator();
    ToolButton15 = button(icon("rent"), "Rent film", Rent1, &TForm1::Rent1Click);
    ToolButton16 = button(icon("revert"), "Revert film", Revert1, &TForm1::Revert1Click);
    gap();
    ToolButton3 = button(icon("lent-list"), "All lent films", Alllent1, &TForm1::Alllent1Click);
    ToolButton19 = button(icon("information"), "Record information", Recordinformation1, &TForm1::ToolButton19Click);

    catalogueCommands_ = {ToolButton1,
                          ToolButton2,
                          ToolButton3,
                          ToolButton5,
                          ToolButton7,
                          ToolButton9,
                          ToolButton10,
                          ToolButton14,
                          ToolButton15,
                          ToolButton16,
                          ToolButton19,
                          Closedatabase1,
                          Save1,
                          SaveAs1,
                          Printlist1,
                          Database1->menuAction(),
                          RentRevert1->menuAction(),
                          Properties1,
                          Recordinformation1,
                          Import1,
                          Export1,
                          ExportWebPage1,
                          Printpreview1,
                          RestoreBackup1,
                          Recordinformation2,
                          ChangeDueDate2};
    // A disabled menu keeps its items' shortcuts from reaching them.
    for (QAction* a : Database1->actions())
        catalogueCommands_.push_back(a);
    for (QMenu* m : {SortTitle1, ViewLentFilms1})
        for (QAction* a : m->actions())
            catalogueCommands_.push_back(a);
    for (QAction* a : RentRevert1->actions())
        catalogueCommands_.push_back(a);
}

void TForm1::buildStatusBar()
{
    const int widths[kPanelCount] = {130, 130, 90, 180, 215, 35, 30, 40, 100, 50, 100};
    StatusBar1 = new PanelStrip(centralWidget());
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    centralWidget()->layout()->addWidget(StatusBar1);
    for (int i = 0; i < kPanelCount; ++i) {
        auto* l = new QLabel;
        l->setObjectName(QStringLiteral("Panel%1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment((i >= 5 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        StatusBar1->addPanel(l, widths[i]);
        Panels[size_t(i)] = l;
    }
    // "Overdue: N" shows only while something is overdue.
    Panels[size_t(Panel::Overdue)]->hide();
}

}  // namespace skelvora
