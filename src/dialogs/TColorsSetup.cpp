// TColorsSetup: swatches, defaults and the OK of the colours dialog.
#include "TColorsSetup.h"

#include "core/TChannelModel.h"

// Keeps the swatches of the colours dialog and carries them between the optional sink and the
// channel model. Open loads the view colours from the sink, or from FLast without one, and takes
// the AllChannels swatch from the model. Edits and SetDefaults change only the swatches until
// Apply hands them on along the same split.
std::string TColorsSetup::RowName(int row) {
    static const char* const names[RowCount] = {"Cursor 1",       "Cursor 2", "Trigger Position",
                                                "Cross Cursor",   "Groups",   "Background",
                                                " All channels ", "Scale",    "Grid"};
    return (row >= 0 && row < RowCount) ? names[row] : "";
}

uint32_t TColorsSetup::DefaultColor(int row) {
    // In 0x00BBGGRR order 16711680 is 0xFF0000, full blue, and 255 is full red. The entries must
    // follow the order of TRow.
    static const uint32_t defaults[RowCount] = {16711680, 16711680, 255,      16776960, 3389781,
                                                0,        3389781,  16777215, 4473924};
    // A row out of range gives 0, which is also the Background default, so the result cannot tell
    // a bad row.
    return (row >= 0 && row < RowCount) ? defaults[row] : 0;
}

void TColorsSetup::SetViewColors(const TViewColors& c) {
    FSwatches[Cursor1] = c.Cursor1;
    FSwatches[Cursor2] = c.Cursor2;
    FSwatches[Trigger] = c.Trigger;
    FSwatches[Cross] = c.Cross;
    FSwatches[Groups] = c.Groups;
    FSwatches[Background] = c.Background;
    FSwatches[Scale] = c.Scale;
    FSwatches[Grid] = c.Grid;
}

TViewColors TColorsSetup::ViewColors() const {
    TViewColors c;
    c.Cursor1 = FSwatches[Cursor1];
    c.Cursor2 = FSwatches[Cursor2];
    c.Trigger = FSwatches[Trigger];
    c.Cross = FSwatches[Cross];
    c.Groups = FSwatches[Groups];
    c.Background = FSwatches[Background];
    c.Scale = FSwatches[Scale];
    c.Grid = FSwatches[Grid];
    return c;
}

void TColorsSetup::Open(const TColorsSink* sink, const TChannelModel& model) {
    SetViewColors(sink ? sink->CurrentColors() : FLast);
    FSwatches[AllChannels] = model.DefaultColor();
}

void TColorsSetup::SetDefaults() {
    for (int r = 0; r < RowCount; ++r)
        FSwatches[static_cast<std::size_t>(r)] = DefaultColor(r);
}

void TColorsSetup::Apply(TColorsSink* sink, TChannelModel& model) {
    const TViewColors view = ViewColors();
    // Kept even without a sink, so that the next Open without one starts from these colours.
    FLast = view;
    if (sink) sink->ApplyViewColors(view);
    model.SetDefaultColor(FSwatches[AllChannels]);
    if (ApplyToAll) {
        for (int i = 0; i < TChannelModel::ChannelCount; ++i)
            model.SetColor(i, FSwatches[AllChannels]);
        // Must precede ChannelColorsChanged, which expects the new channel colours to be applied
        // already.
        model.ApplyChannelSetup();
        if (sink) sink->ChannelColorsChanged();
    }
    if (sink) sink->ColorsApplied();
}
