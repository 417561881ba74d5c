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
#include <array>

namespace skelvora {

namespace {

using Handler = void (TForm1::*)();

// One row of the command table: a menu item with its handler and keys, a
// separator, or the start or end of a (sub)menu. The table is the menus in
// the order they show.
struct MenuRow {
    enum Kind { Item, Separator, Menu, EndMenu } kind = Item;
    // buildMenus stores the QAction it creates in this member. RowOf finds a row by this same
    // member pointer, which is how pop-up rows reach their command.
    QAction* TForm1::*action = nullptr;  // Item: the member that holds it
    QMenu* TForm1::*menu = nullptr;      // Menu: the member that holds it
    const char* text = nullptr;
    Handler handler = nullptr;
    // An entry left out is a default QKeyCombination, whose key is Qt::Key_unknown. So
    // {Ctrl(Qt::Key_N)} gives Ctrl+N and a second entry that buildMenus skips. With two keys, as
    // for Redo, both trigger the action and the menu shows the first.
    std::array<QKeyCombination, 2> keys = {};  // the first is shown; Qt::Key_unknown: none
    const char* tip = nullptr;
    // Alt and a letter is the main window's only while it is active: in a
    // dialog, the dialog's own letters ("&Add occ", "&Restore") win.
    bool windowOnly = false;
    // Off while no catalogue is open; a whole menu with its items.
    bool needsCatalogue = false;
    // What undo and redo call the changes the command makes, in its own
    // window too ("Undo Rent"); none for a command that changes nothing.
    const char* undoStep = nullptr;
};

// Joins the Ctrl modifier to a key, so Ctrl(Qt::Key_O) is Ctrl+O. It is constexpr so the constant
// table below can use it.
constexpr QKeyCombination Ctrl(Qt::Key key)
{
    return Qt::CTRL | key;
}
constexpr QKeyCombination Alt(Qt::Key key)
{
    return Qt::ALT | key;
}

// Short names let table rows read {.kind = Separator} or {.kind = EndMenu}. Menu rows spell out
// MenuRow::Menu, because Menu alone would clash with the table's own field naming.
const MenuRow::Kind Separator = MenuRow::Separator, EndMenu = MenuRow::EndMenu;

// Our own commands follow each menu's own.
const MenuRow kMenus[] = {
    {.kind = MenuRow::Menu, .menu = &TForm1::File1, .text = "&File"},
    {.action = &TForm1::New1, .text = "&New...", .handler = &TForm1::Newdatabase1Click, .keys = {Ctrl(Qt::Key_N)}},
    {.action = &TForm1::Open1, .text = "&Open...", .handler = &TForm1::Open1Click, .keys = {Ctrl(Qt::Key_O)}},
    {.action = &TForm1::Closedatabase1,
     .text = "&Close...",
     .handler = &TForm1::Closedatabase1Click,
     .needsCatalogue = true},
    {.action = &TForm1::Save1,
     .text = "&Save...",
     .handler = &TForm1::Save1Click,
     .keys = {Ctrl(Qt::Key_S)},
     .needsCatalogue = true},
    {.action = &TForm1::SaveAs1, .text = "S&ave As...", .handler = &TForm1::SaveAs1Click, .needsCatalogue = true},
    {.kind = Separator},
    {.action = &TForm1::Printlist1,
     .text = "&Print...",
     .handler = &TForm1::Printlist1Click,
     .keys = {Ctrl(Qt::Key_P)},
     .needsCatalogue = true},
    {.action = &TForm1::PrintSetup1,
     .text = "P&rint Setup",
     .handler = &TForm1::PrintSetup1Click,
     .tip = "Print setup"},
    {.kind = Separator},
    {.action = &TForm1::Properties1,
     .text = "Prop&erties",
     .handler = &TForm1::Properties1Click,
     .keys = {Alt(Qt::Key_Return), Alt(Qt::Key_Enter)},
     .tip = "Database properties",
     .needsCatalogue = true},
    {.kind = Separator},
    {.action = &TForm1::Exit1, .text = "E&xit", .handler = &TForm1::Exit1Click, .keys = {Alt(Qt::Key_F4)}},
    {.kind = Separator},
    {.action = &TForm1::Import1,
     .text = "&Import...",
     .handler = &TForm1::Import1Click,
     .needsCatalogue = true,
     .undoStep = "Import"},
    {.action = &TForm1::Export1, .text = "Expor&t...", .handler = &TForm1::Export1Click, .needsCatalogue = true},
    {.action = &TForm1::ExportWebPage1,
     .text = "Export as &web page...",
     .handler = &TForm1::ExportWebPage1Click,
     .needsCatalogue = true},
    {.action = &TForm1::Printpreview1,
     .text = "Print pre&view...",
     .handler = &TForm1::Printpreview1Click,
     .needsCatalogue = true},
    {.action = &TForm1::RestoreBackup1,
     .text = "Restore from &backup...",
     .handler = &TForm1::RestoreBackup1Click,
     .needsCatalogue = true,
     .undoStep = "Restore from Backup"},
    {.kind = EndMenu},

    {.kind = MenuRow::Menu, .menu = &TForm1::Database1, .text = "&Edit", .needsCatalogue = true},
    {.action = &TForm1::InsertItem1,
     .text = "&Add Record",
     .handler = &TForm1::InsertItem1Click,
     .keys = {Alt(Qt::Key_A)},
     .windowOnly = true,
     .undoStep = "Add Record"},
    {.action = &TForm1::EditRecond1,
     .text = "&Edit Record",
     .handler = &TForm1::EditRecond1Click,
     .keys = {Alt(Qt::Key_E)},
     .windowOnly = true,
     .undoStep = "Edit Record"},
    {.action = &TForm1::RemoveRecord1,
     .text = "&Remove Record",
     .handler = &TForm1::RemoveRecord1Click,
     .keys = {Alt(Qt::Key_R)},
     .windowOnly = true,
     .undoStep = "Remove Record"},
    {.kind = Separator},
    {.kind = MenuRow::Menu, .menu = &TForm1::SortTitle1, .text = "&Sort Title"},
    {.action = &TForm1::ByOrigName1,
     .text = "By &Primary Name",
     .handler = &TForm1::ByOrigName1Click,
     .keys = {Ctrl(Qt::Key_1)},
     .undoStep = "Sort by Primary Name"},
    {.action = &TForm1::BySlovakName1,
     .text = "By &Secondary Name",
     .handler = &TForm1::BySlovakName1Click,
     .keys = {Ctrl(Qt::Key_2)},
     .undoStep = "Sort by Secondary Name"},
    {.action = &TForm1::ByOccupier1,
     .text = "By &ID",
     .handler = &TForm1::ByOccupier1Click,
     .keys = {Ctrl(Qt::Key_3)},
     .undoStep = "Sort by ID"},
    // The two columns a header click sorts, from the keyboard too.
    {.action = &TForm1::SortByOccupier1,
     .text = "By &Occupier",
     .handler = &TForm1::SortByOccupier1Click,
     .undoStep = "Sort by Occupier"},
    {.action = &TForm1::SortByRentTime1,
     .text = "By &Rent Time",
     .handler = &TForm1::SortByRentTime1Click,
     .undoStep = "Sort by Rent Time"},
    {.kind = EndMenu},
    {.kind = MenuRow::Menu, .menu = &TForm1::ViewLentFilms1, .text = "&View Lent Films"},
    {.action = &TForm1::Alllent1, .text = "A&ll Lent Flims", .handler = &TForm1::Alllent1Click, .keys = {Qt::Key_F11}},
    {.action = &TForm1::Occupierslist1,
     .text = "&Occupiers List",
     .handler = &TForm1::Occupierslist1Click,
     .keys = {Qt::Key_F12}},
    {.action = &TForm1::Overdueitems1,
     .text = "Over&due items",
     .handler = &TForm1::Overdueitems1Click,
     .keys = {Qt::SHIFT | Qt::Key_F11}},
    {.kind = EndMenu},
    {.kind = Separator},
    {.action = &TForm1::Recordinformation1,
     .text = "Record &Information",
     .handler = &TForm1::ToolButton19Click,
     .keys = {Ctrl(Qt::Key_I)}},
    {.kind = Separator},
    {.action = &TForm1::Find1, .text = "&Find...", .handler = &TForm1::Find1Click, .keys = {Ctrl(Qt::Key_F)}},
    {.action = &TForm1::FindNext1, .text = "Find &next", .handler = &TForm1::FindNext1Click, .keys = {Qt::Key_F3}},
    {.action = &TForm1::FindPrevious1,
     .text = "Find previ&ous",
     .handler = &TForm1::FindPrevious1Click,
     .keys = {Qt::SHIFT | Qt::Key_F3}},
    {.kind = Separator},
    {.action = &TForm1::Undo1, .text = "&Undo", .handler = &TForm1::Undo1Click, .keys = {Ctrl(Qt::Key_Z)}},
    {.action = &TForm1::Redo1,
     .text = "Re&do",
     .handler = &TForm1::Redo1Click,
     .keys = {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Ctrl(Qt::Key_Y)}},
    {.kind = EndMenu},

    {.kind = MenuRow::Menu, .menu = &TForm1::RentRevert1, .text = "&Action", .needsCatalogue = true},
    {.action = &TForm1::Rent1,
     .text = "R&ent",
     .handler = &TForm1::Rent1Click,
     .keys = {Qt::Key_F9},
     .undoStep = "Rent"},
    {.action = &TForm1::Revert1,
     .text = "Re&vert",
     .handler = &TForm1::Revert1Click,
     .keys = {Qt::Key_F10},
     .undoStep = "Return"},
    {.kind = Separator},
    {.action = &TForm1::LoanHistory1,
     .text = "Loan &history...",
     .handler = &TForm1::LoanHistory1Click,
     .keys = {Ctrl(Qt::Key_H)}},
    {.action = &TForm1::ExportDueDates1, .text = "Export &due dates...", .handler = &TForm1::ExportDueDates1Click},
    {.action = &TForm1::ChangeDueDate1,
     .text = "&Change due date...",
     .handler = &TForm1::ChangeDueDate1Click,
     .undoStep = "Change due date"},
    {.action = &TForm1::Borrowers1, .text = "B&orrowers...", .handler = &TForm1::Borrowers1Click},
    {.kind = Separator},
    {.action = &TForm1::LookUp1, .text = "Look &up...", .handler = &TForm1::LookUp1Click, .keys = {Ctrl(Qt::Key_L)}},
    {.kind = EndMenu},

    {.kind = MenuRow::Menu, .menu = &TForm1::Program1, .text = "&Program"},
    {.action = &TForm1::Settings1,
     .text = "&Settings",
     .handler = &TForm1::Settings1Click,
     .keys = {Qt::Key_F2},
     .undoStep = "Color Change"},
    // F1 is About, as it always was; the manual has no key.
    {.action = &TForm1::About1, .text = "&About...", .handler = &TForm1::About1Click, .keys = {Qt::Key_F1}},
    {.action = &TForm1::Manual1, .text = "&Manual", .handler = &TForm1::Manual1Click},
    {.kind = EndMenu},
};

}  // namespace

// Scans kMenus in order and returns the undoStep of the first row whose handler is this command
// and that has one. A command with no undoStep gets "Change": Open1Click gives "Change",
// Settings1Click gives "Color Change". The settings dialog's colour button takes its undo name
// from here, so the names live only in the table.
std::string UndoStepOf(void (TForm1::*command)())
{
    // A linear scan over the whole table on each call. Several rows sharing a handler would return
    // the first one that has a name.
    for (const MenuRow& row : kMenus)
        if (row.handler == command && row.undoStep)
            return row.undoStep;
    return "Change";
}

// Gives a sort its undo name from the same rows the Sort Title menu uses, so a sort from the
// keyboard or a header click is named like the menu command. For example, SortKey::RentTime
// becomes "Sort by Rent Time".
std::string SortStepName(SortKey key)
{
    switch (key) {
    case SortKey::PrimaryName: return UndoStepOf(&TForm1::ByOrigName1Click);
    case SortKey::SecondaryName: return UndoStepOf(&TForm1::BySlovakName1Click);
    case SortKey::ID: return UndoStepOf(&TForm1::ByOccupier1Click);
    case SortKey::Occupier: return UndoStepOf(&TForm1::SortByOccupier1Click);
    case SortKey::RentTime: return UndoStepOf(&TForm1::SortByRentTime1Click);
    }
    // Reached only for a SortKey outside the five cases, because the switch has no default.
    return "Sort";
}

namespace {

// The pop-up menu: commands of the menus under texts of their own, naming
// the keys the menu item owns. All of it is off without a catalogue.
struct PopupRow {
    // Reuses MenuRow's kinds with the same bracket rule. Here Menu and EndMenu push and pop the
    // pop-up's own submenu stack.
    MenuRow::Kind kind = MenuRow::Item;
    QAction* TForm1::*action = nullptr;
    QMenu* TForm1::*menu = nullptr;
    const char* text = nullptr;
    // RowOf looks this up in kMenus. The pop-up action borrows that row's handler and shows its
    // first key in its text, but it gets no shortcut, so each key still triggers only the menu
    // bar's action.
    QAction* TForm1::*item = nullptr;  // the menu item whose command and keys it has
    // Off as soon as the catalogue closes; the others follow it when the pop-up opens.
    bool offWithCatalogue = false;
};

// Every item named here must be an action that kMenus creates, or RowOf aborts. Rows without
// offWithCatalogue, and the submenus' own actions, go into popupCommands_ instead of
// catalogueCommands_.
const PopupRow kPopup[] = {
    {.action = &TForm1::AddRecond1, .text = "&Add Record", .item = &TForm1::InsertItem1},
    {.action = &TForm1::EditRecord1, .text = "&Edit Record", .item = &TForm1::EditRecond1},
    {.action = &TForm1::RemoveRecord3, .text = "&Remove Record", .item = &TForm1::RemoveRecord1},
    {.kind = Separator},
    {.kind = MenuRow::Menu, .menu = &TForm1::SortTitle3, .text = "&Sort Title"},
    {.action = &TForm1::ByOrigName2, .text = "By &Orig Name", .item = &TForm1::ByOrigName1},
    {.action = &TForm1::BySlovakName2, .text = "By &Slovak Name", .item = &TForm1::BySlovakName1},
    {.action = &TForm1::ByID2, .text = "By &ID", .item = &TForm1::ByOccupier1},
    {.kind = EndMenu},
    {.kind = Separator},
    {.action = &TForm1::Rent3, .text = "R&ent", .item = &TForm1::Rent1},
    {.action = &TForm1::Revert3, .text = "Re&vert", .item = &TForm1::Revert1},
    {.kind = Separator},
    {.kind = MenuRow::Menu, .menu = &TForm1::Viewlentfilms2, .text = "&View lent films"},
    {.action = &TForm1::Alllentflims1, .text = "A&ll lent flims", .item = &TForm1::Alllent1},
    {.action = &TForm1::Occupierslist2, .text = "&Occupiers list", .item = &TForm1::Occupierslist1},
    {.action = &TForm1::Overdueitems2, .text = "Over&due items", .item = &TForm1::Overdueitems1},
    {.kind = EndMenu},
    {.kind = Separator},
    {.action = &TForm1::Recordinformation2,
     .text = "Record &information",
     .item = &TForm1::Recordinformation1,
     .offWithCatalogue = true},
    // Ours, after the menu's own; on only for an item that is lent.
    {.kind = Separator},
    {.action = &TForm1::ChangeDueDate2,
     .text = "Change d&ue date...",
     .item = &TForm1::ChangeDueDate1,
     .offWithCatalogue = true},
};

// The tool bar: buttons that are the menu items themselves, with a picture
// and a hint of their own, and gaps and separators between groups.
struct ToolRow {
    // A Gap becomes an empty 8-pixel widget and a Separator becomes the tool bar's separator line.
    // Either only spaces out the groups of buttons.
    enum Kind { Button, Gap, Separator } kind = Button;
    // After buildToolBar this holds the very same QAction as item, not a copy.
    QAction* TForm1::*button = nullptr;  // the member that names it
    QAction* TForm1::*item = nullptr;    // the menu item it is
    // A base name only: buildToolBar makes the resource path from it, so "save" becomes
    // ":/toolbar/save.svg".
    const char* icon = nullptr;
    const char* hint = nullptr;
};

// buildToolBar reads this->*row.item without a check, so buildMenus must have run first and every
// item here must be one that kMenus fills.
const ToolRow kTools[] = {
    {.button = &TForm1::ToolButton11, .item = &TForm1::New1, .icon = "new", .hint = "New database"},
    {.button = &TForm1::ToolButton12, .item = &TForm1::Open1, .icon = "open", .hint = "Open database"},
    {.button = &TForm1::ToolButton1, .item = &TForm1::Save1, .icon = "save", .hint = "Save database"},
    {.kind = ToolRow::Gap},
    {.button = &TForm1::ToolButton2, .item = &TForm1::Printlist1, .icon = "print", .hint = "Print..."},
    {.kind = ToolRow::Separator},
    {.button = &TForm1::ToolButton10, .item = &TForm1::InsertItem1, .icon = "add", .hint = "Add record"},
    {.button = &TForm1::ToolButton14, .item = &TForm1::RemoveRecord1, .icon = "remove", .hint = "Remove record"},
    {.kind = ToolRow::Separator},
    {.button = &TForm1::ToolButton5,
     .item = &TForm1::ByOrigName1,
     .icon = "sort-primary",
     .hint = "Sort by primary name"},
    {.button = &TForm1::ToolButton7,
     .item = &TForm1::BySlovakName1,
     .icon = "sort-secondary",
     .hint = "Sort by secondary name"},
    {.button = &TForm1::ToolButton9, .item = &TForm1::ByOccupier1, .icon = "sort-id", .hint = "Sort by ID"},
    {.kind = ToolRow::Separator},
    {.button = &TForm1::ToolButton15, .item = &TForm1::Rent1, .icon = "rent", .hint = "Rent film"},
    {.button = &TForm1::ToolButton16, .item = &TForm1::Revert1, .icon = "revert", .hint = "Revert film"},
    {.kind = ToolRow::Gap},
    {.button = &TForm1::ToolButton3, .item = &TForm1::Alllent1, .icon = "lent-list", .hint = "All lent films"},
    {.button = &TForm1::ToolButton19,
     .item = &TForm1::Recordinformation1,
     .icon = "information",
     .hint = "Record information"},
};

// Finds the kMenus row that creates the given action member by a linear search. It is used to give
// a pop-up item the command and keys of its menu item.
const MenuRow& RowOf(QAction* TForm1::*item)
{
    for (const MenuRow& row : kMenus)
        if (row.action == item)
            return row;
    std::abort();  // a pop-up row names no menu item: the tables disagree
}

}  // namespace

// Builds in two passes. kMenus makes the menu bar and its actions, and kPopup then makes
// PopupMenu1 from actions the first pass already created, so the order of the passes matters.
// Commands to switch off without a catalogue are collected in catalogueCommands_, and the pop-up's
// others in popupCommands_.
void TForm1::buildMenus()
{
    auto& rep = app.reporter;
    // The lambda copies the member-function pointer and calls it on this window. The connection
    // goes through app.reporter's connect and not through QObject::connect directly.
    auto connectTo = [&](QAction* a, Handler handler) {
        rep.connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    // The menus as the table lists them; a disabled menu keeps its items'
    // shortcuts from reaching them, so its items go off with it.
    std::vector<std::pair<QMenu*, bool>> open;  // the menus being filled, and whether they need a catalogue
    for (const MenuRow& row : kMenus) {
        // into is null only at top level, where a Menu row goes to the menu bar. An Item or
        // Separator row there would dereference null.
        QMenu* into = open.empty() ? nullptr : open.back().first;
        // A submenu inherits its parent's need: Sort Title has no needsCatalogue of its own, but
        // it sits inside Edit, which has one. So its menu action and all five sort items join
        // catalogueCommands_.
        const bool inCatalogueMenu = !open.empty() && open.back().second;
        switch (row.kind) {
        case MenuRow::Menu: {
            QMenu* m =
                into ? into->addMenu(QString::fromLatin1(row.text)) : menuBar()->addMenu(QString::fromLatin1(row.text));
            this->*row.menu = m;
            const bool needs = row.needsCatalogue || inCatalogueMenu;
            if (needs)
                catalogueCommands_.push_back(m->menuAction());
            open.emplace_back(m, needs);
            break;
        }
        // Pops the menu that the matching Menu row pushed. An unbalanced table would pop an empty
        // vector.
        case MenuRow::EndMenu: open.pop_back(); break;
        case MenuRow::Separator: into->addSeparator(); break;
        case MenuRow::Item: {
            auto* a = new QAction(QString::fromLatin1(row.text), this);
            QList<QKeySequence> keys;
            // Drops the unset Key_unknown entries. Properties keeps both Alt+Return and Alt+Enter,
            // while New keeps only Ctrl+N.
            for (QKeyCombination k : row.keys)
                if (k.key() != Qt::Key_unknown)
                    keys << QKeySequence(k);
            // A row with no keys gets neither shortcuts nor a context, so it keeps Qt's default
            // context.
            if (!keys.isEmpty()) {
                a->setShortcuts(keys);
                // WindowShortcut makes Alt+letter work only while the main window is active. Every
                // other key is an ApplicationShortcut, which works while any window of the program
                // is active.
                a->setShortcutContext(row.windowOnly ? Qt::WindowShortcut : Qt::ApplicationShortcut);
            }
            if (row.tip)
                a->setToolTip(QString::fromLatin1(row.tip));
            into->addAction(a);
            connectTo(a, row.handler);
            // Filled only after the action is in its menu and connected. The tool bar and pop-up
            // passes read this member later.
            this->*row.action = a;
            if (row.needsCatalogue || inCatalogueMenu)
                catalogueCommands_.push_back(a);
            break;
        }
        }
    }

    // PopupMenu1 is the bottom of the stack and has no EndMenu, so it is never popped and rows
    // outside any submenu go straight into it.
    PopupMenu1 = new QMenu(this);
    std::vector<QMenu*> popupMenus{PopupMenu1};
    for (const PopupRow& row : kPopup) {
        switch (row.kind) {
        case MenuRow::Menu:
            this->*row.menu = popupMenus.back()->addMenu(QString::fromLatin1(row.text));
            popupMenus.push_back(this->*row.menu);
            // A submenu's own action goes into popupCommands_, so enabling or disabling it covers
            // the whole submenu.
            popupCommands_.push_back((this->*row.menu)->menuAction());
            break;
        case MenuRow::EndMenu: popupMenus.pop_back(); break;
        case MenuRow::Separator: popupMenus.back()->addSeparator(); break;
        case MenuRow::Item: {
            const MenuRow& command = RowOf(row.item);
            QString text = QString::fromLatin1(row.text);
            // Only the label names the key: Rent's pop-up item reads "R&ent\tF9". The key itself
            // stays with the Rent menu item, so F9 does not trigger two actions.
            if (command.keys[0].key() != Qt::Key_unknown)
                text += "\t" + QKeySequence(command.keys[0]).toString(QKeySequence::PortableText);
            auto* a = new QAction(text, this);
            popupMenus.back()->addAction(a);
            connectTo(a, command.handler);
            this->*row.action = a;
            // Record information and Change due date go into catalogueCommands_ and switch off
            // when the catalogue closes. Every other pop-up action goes into popupCommands_.
            if (row.offWithCatalogue)
                catalogueCommands_.push_back(a);
            else
                popupCommands_.push_back(a);
            break;
        }
        }
    }
}

// Puts the menu items' own actions on a fixed tool bar, so a button and its menu item share one
// handler and one enabled state. buildMenus must run before this.
void TForm1::buildToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    // All pictures are drawn at 24 by 24 pixels.
    ToolBar1->setIconSize(QSize(24, 24));
    for (const ToolRow& row : kTools) {
        switch (row.kind) {
        case ToolRow::Gap: {
            auto* w = new QWidget(ToolBar1);
            // An 8-pixel empty widget spaces groups apart more lightly than a separator line.
            w->setFixedWidth(8);
            ToolBar1->addWidget(w);
            break;
        }
        case ToolRow::Separator: ToolBar1->addSeparator(); break;
        case ToolRow::Button: {
            // The button is the menu item: one action, one handler, one state.
            QAction* a = this->*row.item;
            // Sets the icon on the shared action itself, which is why the next line has to hide it
            // in the menu.
            a->setIcon(SvgIcon(QStringLiteral(":/toolbar/") + row.icon + ".svg"));
            // The same action is also the menu item. Without this the menu would show the tool bar
            // picture beside its text.
            a->setIconVisibleInMenu(false);
            a->setIconText(QString::fromLatin1(row.hint));
            a->setToolTip(QString::fromLatin1(row.hint));
            ToolBar1->addAction(a);
            this->*row.button = a;
            // Records each button's action together with the hint text given in the table.
            toolHints_.push_back({a, QString::fromLatin1(row.hint)});
            break;
        }
        }
    }
}

// Puts a PanelStrip under the central widget's existing layout, which must exist, and fills it
// with kPanelCount sunken labels that the window reaches through Panels.
void TForm1::buildStatusBar()
{
    // One given width per panel, in pixels, in panel order. PanelStrip uses them when there is
    // room and shrinks towards each text's width when there is not.
    const int widths[kPanelCount] = {130, 130, 90, 180, 215, 35, 30, 40, 100, 50, 100};
    StatusBar1 = new PanelStrip(centralWidget());
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    centralWidget()->layout()->addWidget(StatusBar1);
    for (int i = 0; i < kPanelCount; ++i) {
        auto* l = new QLabel;
        l->setObjectName(QStringLiteral("Panel%1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // Opaque: the clock repaints its panel each second, and only that.
        l->setAutoFillBackground(true);
        // Panels 0 to 4 are left-aligned and panels 5 onward are centred; panel 5, for example, is
        // 35 pixels wide and centred.
        l->setAlignment((i >= 5 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        StatusBar1->addPanel(l, widths[i]);
        // Panels is indexed by the same i as widths, so Panel enum values pick out labels by
        // position.
        Panels[size_t(i)] = l;
    }
    // "Overdue: N" shows only while something is overdue.
    Panels[size_t(Panel::Overdue)]->hide();
}

}  // namespace skelvora
