// TMainMenu: captions, shortcuts, separators, hints and pictures of the main window's commands.
#include "TMainMenu.h"

#include "decoders/TDecoderInfo.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {
// Describes the main window's menus, tool bar and view keys as constant tables and hands them out
// as spans. Row order carries the structure of the menus: an item belongs to the nearest row above
// it with a lower level, so moving a row can move it to another menu. MainMenuEntries() copies the
// menu rows once and inserts the decoders' items behind two of them, while the other two tables
// are returned as they stand. A decoder's item carries its index in the table from Decoders(),
// which ties the command back to the right decoder.
constexpr auto Menu = std::to_array<TMenuEntry>({
    {0, "File1", "&File", "", false, TCommand::None},
    {1, "Open1", "&Open...", "", false, TCommand::Open},
    {1, "Save1", "&Save", "Ctrl+S", false, TCommand::Save},
    {1, "SaveAs1", "Save &As...", "", true, TCommand::SaveAs},
    {1, "OpenSession1", "Open Sessio&n...", "", false, TCommand::OpenSession},
    {1, "SaveSession1", "Sa&ve Session...", "Ctrl+Shift+S", true, TCommand::SaveSession},
    {1, "Print1", "&Print...", "Ctrl+P", false, TCommand::Print},
    {1, "PrinterSetup1", "P&rinter Setup...", "", true, TCommand::PrinterSetup},
    {1, "OpenLayout1", "Open &Layout...", "Ctrl+L", false, TCommand::OpenLayout},
    {1, "SaveLayout1", "Save La&yout As...", "", true, TCommand::SaveLayout},
    {1, "ImportData1", "&Import Data", "", false, TCommand::None},
    {2, "BINImport", "BIN file ...", "", false, TCommand::ImportBin},
    {2, "VCDImport", "VCD...", "", false, TCommand::ImportVcd},
    {2, "SigrokImport", "sigrok session...", "", false, TCommand::ImportSigrok},
    {1, "ExportData1", "&Export Data", "", true, TCommand::None},
    {2, "INIExport", "&BIN + INI file ...", "", false, TCommand::ExportBinIni},
    {2, "VCDExport", "&VCD file ...", "", false, TCommand::ExportVcd},
    {2, "VCDGroupsAsVectors", "Groups as vectors", "", false, TCommand::VcdGroupsAsVectors},
    {2, "SigrokExport", "sigrok session...", "", false, TCommand::ExportSigrok},
    {2, "ImageExport", "Image...", "", false, TCommand::ExportImage},
    {1, "Exit1", "E&xit", "Ctrl+X", false, TCommand::Exit},
    {0, "Trigger1", "&Trigger", "", false, TCommand::Trigger},
    {0, "Go1", "&Go!", "F9", false, TCommand::Go},
    {0, "Repeat1", "&Repeat", "Shift+F9", false, TCommand::Repeat},
    {0, "Records1", "Re&cords", "", false, TCommand::None},
    {1, "Stop1", "&Stop!", "F10", true, TCommand::Stop},
    {1, "StopConditions1", "Stop &Conditions...", "", true, TCommand::StopConditions},
    {1, "PreviousRecord1", "&Previous Record", "F7", false, TCommand::PreviousRecord},
    {1, "NextRecord1", "&Next Record", "F8", false, TCommand::NextRecord},
    {0, "Decoders1", "Decoders", "", false, TCommand::None},
    {0, "Tools1", "T&ools", "", false, TCommand::None},
    {0, "Setup1", "&Setup", "", false, TCommand::None},
    {1, "General1", "&General...", "", false, TCommand::General},
    {1, "Colors1", "C&olors...", "", true, TCommand::Colors},
    {1, "Channel1", "&Channels...", "Ctrl+C", false, TCommand::Channel},
    {1, "Hardware1", "&Hardware...", "Ctrl+H", false, TCommand::Hardware},
    {0, "Window1", "&Window", "", false, TCommand::None},
    {1, "Cascade1", "&Cascade", "", false, TCommand::Cascade},
    {1, "HorizontalTile1", "&Horizontal Tile", "", false, TCommand::HorizontalTile},
    {1, "VerticalTile1", "&Vertical Tile", "", false, TCommand::VerticalTile},
    {1, "ArrangeIcons1", "&Arrange Icons", "", true, TCommand::ArrangeIcons},
    {1, "ViewPort1", "Port Values Window", "Ctrl+V", false, TCommand::ViewPort},
    {0, "Help1", "&Help", "", false, TCommand::None},
    {1, "KeyboardShortcuts1", "&Keyboard Shortcuts", "", false, TCommand::KeyboardShortcuts},
    {1, "License1", "&License", "", true, TCommand::License},
    {1, "About1", "&About", "", false, TCommand::About},
});

// Rows stand in display order, and tags are independent of it: 15 to 17 come between 6 and 7.
// Nonzero tags and picture numbers are each used once, so a new button needs a free tag. A tag of
// 0 with a name marks a control, as for cbTimebase and tbZoom, and with an empty name a divider.
// Commands such as Open and Go also appear in the menu table, so button and menu item share one
// command.
constexpr auto Tools = std::to_array<TToolEntry>({
    {1, "btnOpen", "Open data ...", 0, TCommand::Open},
    {2, "btnSave", "Save data", 1, TCommand::Save},
    {3, "btnPrint", "Print screen", 2, TCommand::Print},
    {0, "", "", -1, TCommand::None},
    {4, "btnTimeBaseDec", "Decrease time", 12, TCommand::TimeBaseDec},
    {0, "cbTimebase", "Select timebase", -1, TCommand::None},
    {5, "btnTimeBaseInc", "Increase Time", 11, TCommand::TimeBaseInc},
    {0, "", "", -1, TCommand::None},
    {6, "btnStart", "Start/Stop sampling", 14, TCommand::Go},
    {15, "btnRepeat", "Repeat sampling until a stop condition", 21, TCommand::Repeat},
    {16, "btnPrevRecord", "Previous record", 22, TCommand::PreviousRecord},
    {17, "btnNextRecord", "Next record", 23, TCommand::NextRecord},
    {0, "", "", -1, TCommand::None},
    {7, "btnLeftCursor", "Wave - View cursor 1", 8, TCommand::LeftCursor},
    {8, "btnRightCursor", "Wave - View cursor 2", 9, TCommand::RightCursor},
    {9, "btnTrigCursor", "Wave - View trigger cursor", 10, TCommand::TrigCursor},
    {10, "btnZoomCursor", "Wave - View between cursors", 13, TCommand::ZoomCursor},
    {0, "", "", -1, TCommand::None},
    {13, "btnPrevChange", "Move cursor to previous change", 19, TCommand::PrevChange},
    {14, "btnNextChange", "Move cursor to next change", 20, TCommand::NextChange},
    {0, "", "", -1, TCommand::None},
    {12, "btnZoomOut", "Zoom out", 3, TCommand::ZoomOut},
    {0, "tbZoom", "Select zoom", -1, TCommand::None},
    {11, "btnZoomIn", "Zoom in", 5, TCommand::ZoomIn},
});

// These rows are descriptive text: one such as "Left / Right" names two keys and is no key
// sequence. When a key's behaviour changes, its row has to be edited by hand.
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
    {"M", "Wave view: add a marker at the mouse pointer"},
    {"N / Shift+N", "Wave view: move cursor 1 to the next or previous marker"},
    {"Ctrl+F", "Wave view: open the find bar"},
    {"F3 / Shift+F3", "Wave view: move cursor 1 to the next or previous match"},
    {"Mouse wheel", "Wave view: zoom in or out, or scroll (General setup); Text view: scroll one line"},
    {"Left button", "Wave view: drag a cursor, or move the waveforms left and right"},
    {"Middle button drag", "Wave view: select an area to zoom into"},
    {"Up / Down / Page Up / Page Down", "Text view: move through the lines"},
    {"Double click", "Text view and decoded data: center the Wave view on the line's sample"},
});
// The items of the decoders that menu lists, by their captions.
std::vector<TMenuEntry> DecoderItems(TDecMenu menu) {
    // Filters the decoder table by menu, then sorts by visible caption. The result is empty when
    // no decoder names this menu, and the caller has to allow for that.
    std::vector<TMenuEntry> items;
    const auto decoders = Decoders();
    // The index counts through the whole table, not just the matches, and is stored in the item
    // before sorting. If the decoders at 0 and 3 match, their items carry 0 and 3 wherever the
    // sort puts them.
    for (std::size_t i = 0; i < decoders.size(); ++i) {
        const TDecoderInfo& d = decoders[i];
        if (d.Menu == menu)
            items.push_back({1, d.MenuName, d.MenuText, d.Shortcut, false, TCommand::Decoder, int(i)});
    }
    // Access key marks are dropped for comparing only; the item keeps its caption. Since '&' sorts
    // before letters, "&UART" would otherwise come ahead of "I2C", although the user reads U after
    // I.
    const auto plain = [](const char* caption) {
        std::string s(caption);
        std::erase(s, '&');
        return s;
    };
    // Captions that are equal without their marks keep the order of the decoder table. The
    // comparison goes by character code, so capitals come before small letters.
    std::stable_sort(items.begin(), items.end(), [&](const TMenuEntry& a, const TMenuEntry& b) {
        return plain(a.Caption) < plain(b.Caption);
    });
    return items;
}
} // namespace

// The list is built on the first call and kept for the rest of the program, so returned spans stay
// valid and later calls do not ask for the decoders again. The entries hold pointers to the
// decoders' texts, which therefore have to live as long.
std::span<const TMenuEntry> MainMenuEntries() {
    static const std::vector<TMenuEntry> entries = [] {
        std::vector<TMenuEntry> all;
        for (const TMenuEntry& e : Menu) {
            all.push_back(e);
            // Copied into a std::string so that == compares the text; on two plain char pointers
            // it would compare addresses.
            const std::string name = e.Name;
            std::vector<TMenuEntry> items;
            // The match is by row name, so renaming "Decoders1" or "Tools1" in the table alone
            // would leave that menu without its decoder items.
            if (name == "Decoders1") {
                items = DecoderItems(TDecMenu::Decoders);
                // Set after sorting, when it is known which item is last. The test is needed
                // because back() on an empty vector is undefined.
                if (!items.empty()) items.back().SeparatorAfter = true;
                // Added after the sort, so it stays at the end whatever its caption, and it is
                // there even when no decoder was found. Its Decoder field keeps the default -1, as
                // it stands for no single decoder.
                items.push_back(
                    {1, "SigrokDecoders1", "sigrok decoders...", "", false, TCommand::PluginDecoders});
            }
            if (name == "Tools1") items = DecoderItems(TDecMenu::Tools);
            // Placed directly after their menu's row, so these level 1 items fall under it. For
            // other rows items is empty and nothing is inserted.
            all.insert(all.end(), items.begin(), items.end());
        }
        return all;
    }();
    return entries;
}
// The span refers to an array with static storage, so it can be kept without copying; the same
// holds for ViewKeys().
std::span<const TToolEntry> ToolBarEntries() {
    return Tools;
}
std::span<const TKeyHelp> ViewKeys() {
    return Keys;
}
