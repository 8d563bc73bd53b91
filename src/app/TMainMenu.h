// TMainMenu: the main window's menu bar and tool bar as tables, shared by the window and the help page.
#pragma once

#include <span>

// Level 0: a top-level menu (a command itself when no items follow); 1: an item; 2: an item of a submenu.
struct TMenuEntry {
    int Level;
    const char* Name;     // objectName of the action
    const char* Caption;  // "&" marks the access key
    const char* Shortcut; // portable key sequence text, "" for none
    bool SeparatorAfter;
};

struct TToolEntry {
    int Tag;          // 0: a divider or a control that is no button
    const char* Name; // objectName; "" for a divider
    const char* Hint;
    int Picture; // index into the tool pictures, -1 for none
};

std::span<const TMenuEntry> MainMenuEntries();
std::span<const TToolEntry> ToolBarEntries();

// Keys of the Wave window, the Wave view and the Text view (the menus' shortcuts come from the table
// above), as the help page lists them.
struct TKeyHelp {
    const char* Key;
    const char* Action;
};
std::span<const TKeyHelp> ViewKeys();
