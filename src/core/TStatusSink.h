// TStatusSink: the main window's status panels and zoom track bar, as the views and decoders reach them.
#pragma once

#include <string>

class TStatusSink {
public:
    virtual ~TStatusSink() = default;
    // Panels: 0 device state, 1 trigger, 2 cursor 1, 3 cursor 2, 4 distance, 5 progress of long operations.
    virtual void SetStatusText(int panel, const std::string& text) = 0;
    // Paint the status bar now, before a long operation blocks the GUI thread.
    virtual void RepaintStatus() = 0;
    // The texts changed: paint the status bar with the window's next paint. The view calls this while
    // the window is being resized, where painting at once would leave parts of the window unpainted.
    virtual void StatusChanged() { RepaintStatus(); }
    // The zoom track bar's range and position (see the view model's zoom arithmetic).
    virtual void SetZoomTrackBar(int maximum, int position, int lineSize, int tickFrequency,
                                 int pageSize) = 0;
};
