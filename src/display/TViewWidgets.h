// TViewWidgets: what the view model asks of the widgets around it (picture, markers, label, grids).
#pragma once

#include <string>

class TViewWidgets {
public:
    virtual ~TViewWidgets() = default;
    // Render the off-screen waveform picture and show it.
    virtual void RenderDisplay() {}
    // Marker index has a new place, shape or visibility, or must be painted again.
    virtual void CursorChanged(int /*index*/) {}
    virtual void SetInfoText(const std::string& /*text*/) {}
    // The wave window's value column must be computed again.
    virtual void RefreshValues() {}
    // The name and value grids must be painted again (row selection).
    virtual void RowSelectionChanged() {}
    virtual void TakeFocus() {}
    // Right press in the waveform area: the waveform popup menu at the pointer.
    virtual void ShowDisplayPopup() {}
};
