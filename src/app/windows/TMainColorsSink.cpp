// TMainColorsSink: applies edited colours to the cursors, their marks, the renderer and the columns.
#include "TMainColorsSink.h"
#include "qtsupport/uQtColor.h"

#include "core/TDisplayList.h"
#include "core/TStatusSink.h"
#include "display/TLogRenderer.h"
#include "display/TViewModel.h"
#include "display/windows/TQPainterCanvas.h"
#include "display/windows/TWOwnrScrllBar.h"
#include "display/windows/TfrmWave.h"
#include "listview/windows/TfrmList.h"

#include <QTableWidget>

// Carries colours between the colours dialog and the views. CurrentColors reads them from the view
// model's cursors and renderer, and ApplyViewColors writes them to those and to the scroll bar,
// the Text view and the two signal tables. ColorsApplied then refreshes the cursors and requests
// the repaints.
TViewColors TMainColorsSink::CurrentColors() const {
    const TViewModel& v = FWave.Model();
    const TLogRenderer& r = v.Renderer();
    TViewColors c;
    c.Cursor1 = v.Cursor(0).Color;
    c.Cursor2 = v.Cursor(1).Color;
    c.Trigger = v.Cursor(2).Color;
    c.Cross = v.Cursor(3).Color;
    c.Groups = r.GroupColor;
    c.Background = r.BackgroundColor;
    c.Scale = r.ScaleColor;
    c.Grid = r.GridColor;
    return c;
}

void TMainColorsSink::ApplyViewColors(const TViewColors& c) {
    TViewModel& v = FWave.Model();
    // Cursors 3 and 4 share the cross colour, which is why CurrentColors reads it from cursor 3
    // alone.
    const uint32_t cursors[5] = {c.Cursor1, c.Cursor2, c.Trigger, c.Cross, c.Cross};
    for (int i = 0; i < 5; ++i)
        v.SetCursorColor(i, cursors[i]);
    // Only the first three entries have marks here: both cursors and the trigger, not the cross.
    for (int i = 0; i < 3; ++i)
        FWave.Scrollbar()->SetCursorColor(i, cursors[i]);
    if (FList)
        for (int i = 0; i < 3; ++i)
            FList->SetCursorColor(i, cursors[i]);
    v.Renderer().SetColors(c.Background, c.Groups, c.Grid, c.Scale);
    for (QTableWidget* grid : {FWave.sgSigNames(), FWave.sgSigValues()}) {
        QPalette p = grid->palette();
        p.setColor(QPalette::Base, ToQColor(c.Background));
        grid->setPalette(p);
    }
}

void TMainColorsSink::ChannelColorsChanged() {
    TViewModel& v = FWave.Model();
    // Handing back the present position and zoom keeps the user's place in the record.
    v.ResetView(v.Position(), v.Zoom());
}

void TMainColorsSink::ColorsApplied() {
    FWave.Model().RefreshCursors();
    FWave.sgSigNames()->viewport()->update();
    FWave.sgSigValues()->viewport()->update();
    FWave.Scrollbar()->update();
    FStatus.RepaintStatus();
}
