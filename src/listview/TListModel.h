// TListModel: the Text view's lines: columns, header, virtual line list, state lines, cursor lines and
// commands.
#pragma once

#include "TListScrollRange.h"
#include "TStateLineIndex.h"
#include "TStateListing.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TDataHold;
class TRecord;
class TSettingsFile;
class TViewNavigator;
struct TDisplayList;

class TListModel {
public:
    static constexpr int LineHeight = 13;       // pixels of a line of the line list
    static constexpr int HeaderLineHeight = 16; // pixels of a line of the header list
    static constexpr int FirstColumnStart = 27;
    static constexpr int CursorCount = 3; // cursor 1, cursor 2, the trigger cursor

    // How a line is drawn; a cursor's colour wins over the selection's text colour.
    enum class TLineRole { Normal, Selected, Cursor1, Cursor2, Trigger };
    enum class TListKey { Home, End, PageUp, PageDown, Up, Down };

    // The lines of record, with its rate and trigger.
    explicit TListModel(TRecord& record);

    // The rows to show (none until set) and the view model the commands reach (none until set).
    void SetDisplayList(const TDisplayList* list) { FDisplayList = list; }
    void SetNavigator(TViewNavigator* navigator) { FNavigator = navigator; }

    // GUI/LV_STATEVIEW and GUI/LV_RELTIMES.
    void ReadSettings(const TSettingsFile& settings);
    void WriteSettings(TSettingsFile& settings) const;

    // Rebuilds columns, scroll range, header and lines for lists of these heights in pixels.
    void RefreshList(int listHeight, int headerHeight);
    void RefreshList() { RefreshList(FListHeight, FHeaderHeight); }
    // Heights for the next RefreshList without arguments.
    void SetListHeights(int listHeight, int headerHeight) {
        FListHeight = listHeight;
        FHeaderHeight = headerHeight;
    }
    void FillNames();
    void FillLines();
    int64_t PositionOfStateLine(int64_t n);
    int64_t StateLineOfPosition(int64_t t);
    // Returns true when the line list must be repainted (the old or the new line is shown).
    bool MarkCursorLine(int cursor, int64_t position);

    // Commands of the menu, the pop-up menu, the keys and the mouse.
    void ViewCursor(int cursor);
    void ToggleStateView();
    void ToggleRelativeTimes();
    // The parallel decoder's sampled values in place of the record's lines, while its row exists.
    void ToggleStateListing();
    [[nodiscard]] bool CanListStates() const;
    void PlaceCursor(int cursor); // cursor 0 or 1
    void DoubleClickLine();
    // Returns true when the key was handled here; otherwise the list moves its selection itself.
    bool KeyDown(TListKey key);
    void Wheel(int delta);
    // The scroll bar moved by the user (its own clamping already applied).
    void ScrollBarMoved(int64_t position);

    [[nodiscard]] bool StateView() const { return FStateView; }
    [[nodiscard]] bool RelativeTimes() const { return FRelativeTimes; }
    [[nodiscard]] bool StateListing() const { return FStateListing; }
    [[nodiscard]] uint32_t ChannelMask() const { return FChannelMask; }
    [[nodiscard]] int RowCount() const;
    [[nodiscard]] int ColumnWidth(int row) const { return FColumnWidth.at(static_cast<std::size_t>(row)); }
    [[nodiscard]] int ColumnStart(int row) const { return FColumnStart.at(static_cast<std::size_t>(row)); }
    [[nodiscard]] int VisibleLines() const { return FVisibleLines; }
    [[nodiscard]] int HeaderLines() const { return FHeaderLines; }
    [[nodiscard]] int64_t CursorLine(int cursor) const {
        return FCursorLine.at(static_cast<std::size_t>(cursor));
    }
    [[nodiscard]] const TListScrollRange& Scroll() const { return FScroll; }
    [[nodiscard]] int64_t ScrollPosition() const { return FScroll.Position(); }
    [[nodiscard]] const std::vector<std::string>& Names() const { return FNames; }
    [[nodiscard]] const std::vector<std::string>& Lines() const { return FLines; }
    [[nodiscard]] bool ListFull() const {
        return FVisibleLines > 0 && static_cast<int>(FLines.size()) == FVisibleLines;
    }

    // The selected line on screen, -1 when none; at most one.
    [[nodiscard]] int Selected() const { return FSelected; }
    void SetSelected(int line);
    [[nodiscard]] TLineRole LineRole(int line) const;
    // Sample position of line j on screen (or of the first line for j < 0).
    int64_t LinePosition(int line);

    [[nodiscard]] uint32_t CursorColor(int cursor) const {
        return FCursorColor.at(static_cast<std::size_t>(cursor));
    }
    void SetCursorColor(int cursor, uint32_t color) {
        FCursorColor.at(static_cast<std::size_t>(cursor)) = color;
    }

private:
    [[nodiscard]] double SampleRate() const;
    [[nodiscard]] int64_t CursorPosition(int cursor) const;
    [[nodiscard]] int64_t LineOfPosition(int64_t position);
    // Scroll position set by a command: clamped by the bar, without its change event.
    void SetScroll(int64_t position);
    void SelectLast();
    void FillListingLines();

    TRecord& FRecord;
    TDataHold& FStore;
    const TDisplayList* FDisplayList = nullptr;
    TViewNavigator* FNavigator = nullptr;
    TStateLineIndex FStateLines;
    TListScrollRange FScroll;
    TStateListing FListing;

    bool FStateView = true;
    bool FRelativeTimes = false;
    bool FStateListing = false;
    uint32_t FChannelMask = 0;
    std::array<uint16_t, 32> FColumnWidth{};
    std::array<uint16_t, 32> FColumnStart{};
    int FVisibleLines = 0;
    int FHeaderLines = 0;
    int FListHeight = 0;
    int FHeaderHeight = 0;
    std::array<int64_t, CursorCount> FCursorLine{};
    std::array<int64_t, CursorCount> FMarkedPosition{}; // positions last given to MarkCursorLine
    std::array<uint32_t, CursorCount> FCursorColor{0xFF0000, 0xFF0000, 0x0000FF};
    std::vector<std::string> FNames;
    std::vector<std::string> FLines;
    int FSelected = -1;
};
