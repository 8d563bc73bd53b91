// TCommandBars: the main window's menu bar and tool bar, built from the command tables.
#pragma once

#include "app/TMainMenu.h"

#include <functional>
#include <map>
#include <string>

class QAction;
class QComboBox;
class QMainWindow;
class QMenu;
class QSlider;
class QToolBar;
class QToolButton;

class TCommandBars {
public:
    // run: the one handler of every command, for its menu item and its tool button alike; a decoder's
    // item gives its place in the table of decoders too.
    using TRun = std::function<void(TCommand, int decoder)>;
    TCommandBars(QMainWindow& main, TRun run);

    [[nodiscard]] QAction* Action(const std::string& name) const;
    [[nodiscard]] QMenu* Menu(const std::string& name) const;
    [[nodiscard]] QToolButton* Button(const std::string& name) const;
    [[nodiscard]] QComboBox* Timebase() const { return FTimebase; }
    [[nodiscard]] QSlider* Zoom() const { return FZoom; }

private:
    void BuildMenus();
    void BuildToolBar();

    QMainWindow& FMain;
    TRun FRun;
    QToolBar* FToolBar = nullptr;
    QComboBox* FTimebase = nullptr;
    QSlider* FZoom = nullptr;
    std::map<std::string, QAction*> FActions;
    std::map<std::string, QMenu*> FMenus;
    std::map<std::string, QToolButton*> FButtons;
};
