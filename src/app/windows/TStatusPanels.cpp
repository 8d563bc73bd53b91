// TStatusPanels: the device panel's possible texts, the cursor panels' texts and colours.
#include "TStatusPanels.h"
#include "qtsupport/uQtColor.h"

#include "TStatusBar.h"
#include "app/TCommandStates.h"
#include "display/TViewModel.h"
#include "qtsupport/uQtText.h"

#include <QPainter>

#include <array>

// Sizes and paints the status bar's panels. Fit gathers the candidate texts of each panel, partly
// from the view model, and hands them to the bar to be measured; DrawPanel paints one panel with
// the text the bar holds, in the colours of the same model's cursors. Until SetView has given a
// model, Fit does nothing and DrawPanel uses the palette's text colour.
TStatusPanels::TStatusPanels(TStatusBar& bar, const QWidget& colours) : FBar(bar), FColours(colours) {}

void TStatusPanels::Fit() {
    if (!FView) return;
    std::array<QStringList, TStatusBar::PanelCount> widest;
    widest[0] = QStringList{"HW Not Detected", "Capturing...", "Reading..."};
    for (uint16_t version = 0; version < 128; ++version)
        for (const bool sa : {false, true})
            widest[0] << ToQt(TCommandStates::ReadyText(version, sa));
    const auto cursors = FView->WidestStatusTexts();
    // Shifted by one, as panel 0 is the device's: list 0 goes to panel 1.
    for (std::size_t i = 0; i < cursors.size(); ++i)
        for (const auto& text : cursors[i])
            widest[i + 1] << ToQt(text);
    // A repeat counts its records in the last panel.
    widest[TStatusBar::PanelCount - 1] << "record 00000";
    FBar.FitPanels(widest);
}

void TStatusPanels::DrawPanel(QPainter& painter, int panel, const QRect& rect) const {
    const QPalette& palette = FColours.palette();
    painter.fillRect(rect, palette.color(QPalette::Base));
    QColor colour = palette.color(QPalette::Text);
    bool bold = false;
    if (panel >= 1 && panel <= 3 && FView) {
        // Panel 1 shows cursor 2; panels 2 and 3 show cursors 0 and 1, so panel 3 gives 3 - 2 = 1.
        const int cursor = panel == 1 ? 2 : panel - 2;
        colour = ToQColor(FView->Cursor(cursor).Color);
        bold = panel != 1 && FView->ActiveCursor() == cursor;
    }
    QFont font = painter.font();
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(rect.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     FBar.Text(panel));
}
