// TCommandBars: menus, items, tool buttons, the timebase list and the zoom track bar from the tables.
#include "TCommandBars.h"

#include "TToolPictures.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

#include <cstring>

namespace {
// The 27 entries of the window design; the capture control replaces them before anyone sees them.
constexpr const char* DesignTimebases[] = {
    " 20 ns", " 50 ns", "100 ns", "200 ns", "500 ns", "  1 us", "  2 us", "  5 us", " 10 us",
    " 20 us", " 50 us", "100 us", "200 us", "500 us", "  1 ms", "  2 ms", "  5 ms", " 10 ms",
    " 20 ms", " 50 ms", "100 ms", "200 ms", "500 ms", "   1 s", "   2 s", "   5 s", "  10 s"};
} // namespace

// The handlers connected here capture this and call FRun when a command is given, so this object
// must stay alive as long as the actions and buttons of the main window can fire.
TCommandBars::TCommandBars(QMainWindow& main, TRun run) : FMain(main), FRun(std::move(run)) {
    BuildMenus();
    BuildToolBar();
}

// Returns null for an unknown name. Unlike the index operator, find adds no empty entry to the
// map.
QAction* TCommandBars::Action(const std::string& name) const {
    const auto it = FActions.find(name);
    return it == FActions.end() ? nullptr : it->second;
}

QMenu* TCommandBars::Menu(const std::string& name) const {
    const auto it = FMenus.find(name);
    return it == FMenus.end() ? nullptr : it->second;
}

QToolButton* TCommandBars::Button(const std::string& name) const {
    const auto it = FButtons.find(name);
    return it == FButtons.end() ? nullptr : it->second;
}

void TCommandBars::BuildMenus() {
    const auto entries = MainMenuEntries();
    QMenuBar* bar = FMain.menuBar();
    // The menu opened last at each level; an entry of level n goes into menus[n - 1]. The table
    // must therefore list a parent before its items, and only levels 0 to 2 can open a menu.
    QMenu* menus[3] = {nullptr, nullptr, nullptr};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        // The table does not mark submenus: an entry is one when the next entry lies deeper. With
        // levels 0, 1, 1, 0 only the first opens a menu; the final entry never does.
        const bool hasItems = i + 1 < entries.size() && entries[i + 1].Level > e.Level;
        QAction* action = nullptr;
        if (hasItems) {
            QMenu* menu = e.Level == 0 ? bar->addMenu(e.Caption) : menus[e.Level - 1]->addMenu(e.Caption);
            menu->setObjectName(QString(e.Name) + "Menu");
            menus[e.Level] = menu;
            FMenus[e.Name] = menu;
            // A submenu is represented by its menu action, so Action finds it by name like a plain
            // item, and the naming and shortcut steps below serve both kinds.
            action = menu->menuAction();
        } else {
            action = new QAction(e.Caption, &FMain);
            if (e.Level == 0)
                bar->addAction(action);
            else
                menus[e.Level - 1]->addAction(action);
            QObject::connect(action, &QAction::triggered, &FMain,
                             [this, c = e.Command, d = e.Decoder] { FRun(c, d); });
        }
        action->setObjectName(e.Name);
        if (e.Command == TCommand::Decoder) action->setData(e.Decoder);
        if (e.Command == TCommand::VcdGroupsAsVectors) {
            action->setCheckable(true);
            // Setting the check mark emits toggled but not triggered, so the command does not run
            // while the menus are built.
            action->setChecked(true); // today's dump, as the export writes it unless told otherwise
        }
        if (*e.Shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(e.Shortcut)));
        FActions[e.Name] = action;
        // The separator belongs in the parent menu, behind the entry just added; on level 0 the
        // flag has no effect.
        if (e.SeparatorAfter && e.Level > 0) menus[e.Level - 1]->addSeparator();
    }
    // The table must contain Go1: for a missing name the index operator would insert a null
    // pointer, which is then dereferenced. The same holds for btnStart in BuildToolBar.
    FActions["Go1"]->setEnabled(false);
}

void TCommandBars::BuildToolBar() {
    FToolBar = FMain.addToolBar("ToolBar1");
    FToolBar->setObjectName("ToolBar1");
    FToolBar->setMovable(false);
    FToolBar->setIconSize(QSize(20, 20));
    for (const auto& e : ToolBarEntries()) {
        // An entry without a name stands for a separator.
        if (*e.Name == 0) {
            FToolBar->addSeparator();
        } else if (std::strcmp(e.Name, "cbTimebase") == 0) {
            FTimebase = new QComboBox(FToolBar);
            FTimebase->setObjectName(e.Name);
            FTimebase->setToolTip(e.Hint);
            FTimebase->setEditable(false); // an entry is always selected when Go! is given
            QFont bold = FTimebase->font();
            bold.setBold(true);
            FTimebase->setFont(bold);
            FTimebase->setMinimumContentsLength(9);
            // Filled before any handler is connected here, so the first entry becomes current
            // without running a command.
            for (const char* t : DesignTimebases)
                FTimebase->addItem(t);
            FToolBar->addWidget(FTimebase);
        } else if (std::strcmp(e.Name, "tbZoom") == 0) {
            FZoom = new QSlider(Qt::Horizontal, FToolBar);
            FZoom->setObjectName(e.Name);
            FZoom->setToolTip(e.Hint);
            // Set before the value, since a slider clamps its value to the range in force.
            FZoom->setRange(0, 100);
            FZoom->setSingleStep(5);
            FZoom->setPageStep(10);
            FZoom->setTickInterval(10);
            FZoom->setTickPosition(QSlider::TicksAbove);
            FZoom->setValue(1);
            FZoom->setFixedWidth(150);
            FToolBar->addWidget(FZoom);
        } else {
            auto* button = new QToolButton(FToolBar);
            button->setObjectName(e.Name);
            button->setToolTip(e.Hint);
            button->setProperty("Tag", e.Tag);
            button->setIcon(TToolPictures::Picture(e.Picture));
            // The icon cannot tell which picture it was made from, so the picture's identifier is
            // kept beside it as a property.
            button->setProperty("Picture", e.Picture);
            button->setAutoRaise(true);
            if (e.Command == TCommand::Open) button->setText("Open ...");
            // Tool buttons carry no decoder, so -1 is passed in its place.
            QObject::connect(button, &QToolButton::clicked, &FMain, [this, c = e.Command] { FRun(c, -1); });
            FToolBar->addWidget(button);
            // Only plain buttons are registered; Button returns null for the timebase list and the
            // zoom slider, which have their own members.
            FButtons[e.Name] = button;
        }
    }
    // Starts disabled like the menu item Go1, so neither way of giving the command is open at
    // first.
    FButtons["btnStart"]->setEnabled(false);
}
