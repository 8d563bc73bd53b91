// TMarkedListBar: handing the line model's scroll values and cursor lines to the marked bar.
#include "TMarkedListBar.h"

#include "display/windows/TWOwnrScrllBar.h"
#include "listview/TListScrollRange.h"

#include <QStyle>

#include <algorithm>

TMarkedListBar::TMarkedListBar(QWidget* parent) : FBar(new TWOwnrScrllBar(parent, osbVertical)) {
    FBar->setObjectName(QStringLiteral("sbrList"));
    const int extent = FBar->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    FBar->setFixedWidth(extent);
    // A record has many thousand lines: the thumb keeps a size one can see and grab, and stands out from
    // the track.
    FBar->Model().MinThumb = std::max(20, extent);
    FBar->SetThumbRole(QPalette::Mid);
    QObject::connect(FBar, &TWOwnrScrllBar::Change, FBar, [this] {
        if (!FShowing && OnMoved) OnMoved(FBar->Position());
    });
}

QWidget* TMarkedListBar::Widget() {
    return FBar;
}

void TMarkedListBar::Show(const TListScrollRange& range) {
    // Values set by the program never raise the bar's change event.
    FShowing = true;
    TScrollBarModel& m = FBar->Model();
    m.SetParams(range.PageSize(), range.Max(), range.Min(), range.Position(), false);
    m.SmallChange = range.SmallChange;
    m.LargeChange = range.LargeChange;
    FBar->setEnabled(range.Enabled);
    for (int k = 0; k < TListScrollRange::MarkCount; ++k)
        m.SetCursorPosition(k, range.Marks[static_cast<std::size_t>(k)]);
    FShowing = false;
}

void TMarkedListBar::SetMarkColor(int mark, uint32_t color) {
    FBar->SetCursorColor(mark, color);
}
