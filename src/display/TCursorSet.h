// TCursorSet: the Wave view's five cursors (place, shape, colour, visibility), the active user cursor,
// edge snapping, the jumps to a row's changes and what the cursors read of the record.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class TDataHold;
class TViewport;
struct TDisplayList;

// The cursors by their index in the settings keys, the marker names and the navigator's calls.
enum class TCursorId : int { Cursor1 = 0, Cursor2 = 1, Trigger = 2, CrossVertical = 3, CrossHorizontal = 4 };

struct TCursorState {
    int64_t Sample = 0;
    uint32_t Color = 0;
    bool Horizontal = false;
    bool Visible = true;
    int Left = 0;
    int Top = 2;
    int Width = 1;
    int Height = 1;
};

class TCursorSet {
public:
    static constexpr int CursorCount = 5;
    static constexpr std::array<TCursorId, CursorCount> All{TCursorId::Cursor1, TCursorId::Cursor2,
                                                            TCursorId::Trigger, TCursorId::CrossVertical,
                                                            TCursorId::CrossHorizontal};
    // Vertical markers start below the picture's top border and end above the information strip.
    static constexpr int MarkerTop = 2;
    static constexpr int VerticalMarkerMargin = 27;
    // The horizontal cross line keeps 2 pixels off either side of the panel.
    static constexpr int HorizontalMarkerInset = 2;
    // The user cursors are 3 pixels wide so they can be grabbed.
    static constexpr int UserMarkerWidth = 3;
    // Snapping looks for an edge this many pixels either side of the dropped cursor.
    static constexpr int SnapRadius = 7;

    // Index of a cursor id, and the id of an index 0..4 (nothing otherwise).
    [[nodiscard]] static constexpr int Index(TCursorId id) { return static_cast<int>(id); }
    [[nodiscard]] static std::optional<TCursorId> IdOf(int index);
    // The three cursors that have a place in the record (the user cursors and the trigger cursor).
    [[nodiscard]] static constexpr bool IsRecordCursor(TCursorId id) {
        return Index(id) <= Index(TCursorId::Trigger);
    }
    [[nodiscard]] static constexpr bool IsUserCursor(TCursorId id) {
        return id == TCursorId::Cursor1 || id == TCursorId::Cursor2;
    }
    [[nodiscard]] static uint32_t DefaultColor(TCursorId id);
    // The GUI key of the cursor's colour.
    [[nodiscard]] static std::string ColorKey(TCursorId id);

    TCursorSet(TDataHold& store, const TViewport& view);

    [[nodiscard]] const TCursorState& operator[](TCursorId id) const { return FCursors[Slot(id)]; }
    [[nodiscard]] TCursorState& operator[](TCursorId id) { return FCursors[Slot(id)]; }
    [[nodiscard]] int64_t Sample(TCursorId id) const { return (*this)[id].Sample; }
    [[nodiscard]] TCursorId Active() const { return FActive; }
    // True when the active user cursor changed.
    bool SetActive(TCursorId id);

    // New place of a cursor: a record cursor stops at the record's end and is shown only inside the view;
    // a shown vertical marker is centred on its pixel.
    void Place(TCursorId id, int64_t sample);
    // Marker lengths after the panel's size changed.
    void FitToPanel();
    // The horizontal cross line becomes a copy of the vertical one while a zoom area is chosen, and
    // turns back into a horizontal line at top when the choice ends.
    void OpenZoomMark();
    void CloseZoomMark(int top);

    // Where a user cursor dropped at sample lands: the nearest change of the row's mask within the
    // snap radius, unless the pixel lies at the drawing's borders.
    [[nodiscard]] int64_t Snapped(int64_t sample, uint32_t mask) const;
    // The next (or previous) change of the mask from the active cursor, if there is one.
    [[nodiscard]] std::optional<int64_t> ChangeFromActive(uint32_t mask, bool forward) const;
    // Changes of the row between the user cursors: mode 1 rising, 2 falling, 3 all.
    [[nodiscard]] int64_t CountChanges(const TDisplayList& list, int row, int mode) const;
    // The value column: the text of row k (value at the active cursor or change counts).
    [[nodiscard]] std::string ValueCell(const TDisplayList& list, int row) const;

private:
    [[nodiscard]] static std::size_t Slot(TCursorId id) { return static_cast<std::size_t>(id); }

    TDataHold& FStore;
    const TViewport& FView;
    std::array<TCursorState, CursorCount> FCursors{};
    TCursorId FActive = TCursorId::Cursor1;
};
