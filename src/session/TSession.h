// TSession: what a session file keeps beside the record: layout, decodings, markers, view and find bar.
#pragma once

#include "core/TMarkerList.h"
#include "decoders/TDecSetup.h"
#include "files/uLayoutFile.h"
#include "find/TFindFields.h"

#include <cstdint>
#include <optional>
#include <vector>

struct TSessionView {
    int64_t Position = 0; // the Wave view's first sample
    double Zoom = 100;
    int64_t Cursor1 = 0, Cursor2 = 0;
    bool TextView = true; // the Text view's window is shown
    bool Results = false; // the decoded-data window is shown
};

struct TSession {
    std::optional<TLayout> Layout;   // none: the channels stay as they are
    std::vector<TDecSetup> Decoders; // one per decoder row, in the rows' order
    std::vector<TMarker> Markers;
    TSessionView View;
    std::optional<TFindFields> Find; // none: no search was made
};
