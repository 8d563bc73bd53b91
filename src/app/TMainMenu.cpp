// TMainMenu: captions, shortcuts, separators, hints and pictures of the main window's commands.
#include "TMainMenu.h"

#include <array>

namespace {
constexpr auto Menu = std::to_array<TMenuEntry>({
    {0, "File1", "&File", "", false},
    {1, "Open1", "&Open...", "", false},
    {1, "Save1", "&Save", "Ctrl+S", false},
    {1, "SaveAs1", "Save &As...", "", true},
    {1, "Print1", "&Print...", "Ctrl+P", false},
    {1, "PrinterSetup1", "P&rinter Setup...", "", true},
    {1, "OpenLayout1", "Open &Layout...", "Ctrl+L", false},
    {1, "SaveLayout1", "Save La&yout As...", "", true},
    {1, "ImportData1", "&Import Data", "", false},
    {2, "BINImport", "BIN file ...", "", false},
    {1, "ExportData1", "&Export Data", "", true},
    {2, "INIExport", "&BIN + INI file ...", "", false},
    {2, "VCDExport", "&VCD file ...", "", false},
    {1, "Exit1", "E&xit", "Ctrl+X", false},
    {0, "Trigger1", "&Trigger", "", false},
    {0, "Go1", "&Go!", "", false},
    {0, "Decoders1", "Decoders", "", false},
    {1, "I2CDecoder", "&I2C Decoder", "", false},
    {1, "PWMDecoder1", "&PWM Decoder", "", false},
    {1, "RS232Decoder", "&RS-232 Decoder", "", false},
    {1, "SPIDecoder", "&SPI Decoder", "", false},
    {0, "Tools1", "T&ools", "", false},
    {1, "FrequencyMeasurement1", "&Frequency Measurement", "", false},
    {0, "Setup1", "&Setup", "", false},
    {1, "General1", "&General...", "", false},
    {1, "Colors1", "C&olors...", "", true},
    {1, "Channel1", "&Channels...", "Ctrl+C", false},
    {1, "Hardware1", "&Hardware...", "Ctrl+H", false},
    {0, "Window1", "&Window", "", false},
    {1, "Cascade1", "&Cascade", "", false},
    {1, "HorizontalTile1", "&Horizontal Tile", "", false},
    {1, "VerticalTile1", "&Vertical Tile", "", false},
    {1, "ArrangeIcons1", "&Arrange Icons", "", true},
    {1, "ViewPort1", "Port Values Window", "Ctrl+V", false},
    {0, "Help1", "&Help", "", false},
    {1, "KeyboardShortcuts1", "&Keyboard Shortcuts", "", false},
    {1, "License1", "&License", "", true},
    {1, "About1", "&About", "", false},
});

constexpr auto Tools = std::to_array<TToolEntry>({
    {1, "btnOpen", "Open data ...", 0},
    {2, "btnSave", "Save data", 1},
    {3, "btnPrint", "Print screen", 2},
    {0, "", "", -1},
    {4, "btnTimeBaseDec", "Decrease time", 12},
    {0, "cbTimebase", "Select timebase", -1},
    {5, "btnTimeBaseInc", "Increase Time", 11},
    {0, "", "", -1},
    {6, "btnStart", "Start/Stop sampling", 14},
    {0, "", "", -1},
    {7, "btnLeftCursor", "Wave - View cursor 1", 8},
    {8, "btnRightCursor", "Wave - View cursor 2", 9},
    {9, "btnTrigCursor", "Wave - View trigger cursor", 10},
    {10, "btnZoomCursor", "Wave - View between cursors", 13},
    {0, "", "", -1},
    {13, "btnPrevChange", "Move cursor to previous change", 19},
    {14, "btnNextChange", "Move cursor to next change", 20},
    {0, "", "", -1},
    {12, "btnZoomOut", "Zoom out", 3},
    {0, "tbZoom", "Select zoom", -1},
    {11, "btnZoomIn", "Zoom in", 5},
});

constexpr auto Keys = std::to_array<TKeyHelp>({
    {"I", "Wave view: zoom in"},
    {"O", "Wave view: zoom out"},
    {"A", "Wave view: view all"},
    {"C", "Wave view: view between the cursors"},
    {"F", "Wave view: view full detail"},
    {"1", "Wave view: center to cursor 1; Text view: show the line of cursor 1"},
    {"2", "Wave view: center to cursor 2; Text view: show the line of cursor 2"},
    {"T", "Wave view: center to the trigger cursor; Text view: show the trigger line"},
    {"Left / Right", "Wave view: scroll by a tenth of the view"},
    {"Ctrl+Left / Ctrl+Right", "Wave view: scroll by eight tenths of the view"},
    {"Alt+Left / Alt+Right", "Wave view: scroll by one sample"},
    {"Home / End", "Wave view: go to the start or the end of the record; Text view: first or last line"},
    {"Alt+1 / Alt+2",
     "Wave view: place cursor 1 or 2 under the mouse pointer; Text view: at the selected line"},
    {", (comma)", "Wave view: move the active cursor to the previous change"},
    {". (period)", "Wave view: move the active cursor to the next change"},
    {"Mouse wheel", "Wave view: zoom in or out, or scroll (General setup); Text view: scroll one line"},
    {"Left button", "Wave view: drag a cursor, or move the waveforms left and right"},
    {"Middle button drag", "Wave view: select an area to zoom into"},
    {"Up / Down / Page Up / Page Down", "Text view: move through the lines"},
    {"Double click", "Text view and decoded data: center the Wave view on the line's sample"},
});
} // namespace

std::span<const TMenuEntry> MainMenuEntries() {
    return Menu;
}
std::span<const TToolEntry> ToolBarEntries() {
    return Tools;
}
std::span<const TKeyHelp> ViewKeys() {
    return Keys;
}
