// TMainMenu: the main window's menu bar and tool bar as tables, shared by the window and the help page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Every command of the menus and the tool bar; the main window gives each exactly one handler.
enum class TCommand : uint8_t {
    None, // a menu that opens items, a divider, or a control that is no button
    Open,
    Save,
    SaveAs,
    OpenSession,
    SaveSession,
    Print,
    PrinterSetup,
    OpenLayout,
    SaveLayout,
    ImportBin,
    ImportVcd,
    ImportSigrok,
    ExportBinIni,
    ExportVcd,
    VcdGroupsAsVectors, // a check mark: the option of the VCD export
    ExportSigrok,
    ExportImage,
    Exit,
    Trigger,
    Go,
    Repeat,         // captures one after the other until a stop condition
    Stop,           // Stop! of a capture or a repeat
    StopConditions, // the dialog of the stop conditions and the history's limit
    PreviousRecord, // the history: the record before the one shown
    NextRecord,
    Decoder,        // opens the dialog of the entry's decoder
    PluginDecoders, // the sigrok decoders of the plugin, or how to get it
    General,
    Colors,
    Channel,
    Hardware,
    Cascade,
    HorizontalTile,
    VerticalTile,
    ArrangeIcons,
    ViewPort,
    KeyboardShortcuts,
    License,
    About,
    TimeBaseDec,
    TimeBaseInc,
    LeftCursor,
    RightCursor,
    TrigCursor,
    ZoomCursor,
    PrevChange,
    NextChange,
    ZoomOut,
    ZoomIn,
};
inline constexpr std::size_t CommandCount = std::size_t(TCommand::ZoomIn) + 1;

// Level 0: a top-level menu (a command itself when no items follow); 1: an item; 2: an item of a submenu.
struct TMenuEntry {
    int Level;
    const char* Name;     // objectName of the action
    const char* Caption;  // "&" marks the access key
    const char* Shortcut; // portable key sequence text, "" for none
    bool SeparatorAfter;
    TCommand Command; // None for a menu with items
    int Decoder = -1; // Decoder: the decoder's place in the table of decoders
};

struct TToolEntry {
    int Tag;          // the button's design tag; 0: a divider or a control that is no button
    const char* Name; // objectName; "" for a divider
    const char* Hint;
    int Picture;      // index into the tool pictures, -1 for none
    TCommand Command; // None for a divider or a control
};

// The menus, the decoders' items from the table of decoders.
std::span<const TMenuEntry> MainMenuEntries();
std::span<const TToolEntry> ToolBarEntries();

// Keys of the Wave window, the Wave view and the Text view (the menus' shortcuts come from the table
// above), as the help page lists them.
struct TKeyHelp {
    const char* Key;
    const char* Action;
};
std::span<const TKeyHelp> ViewKeys();
