// TStatusPanels: the status bar's panel widths fitted to their widest texts, and the panels drawn in the
// cursors' colours.
#pragma once

class QPainter;
class QRect;
class QWidget;
class TStatusBar;
class TViewModel;

class TStatusPanels {
public:
    // colours: the widget whose palette gives the panels' background and text.
    TStatusPanels(TStatusBar& bar, const QWidget& colours);

    // The Wave view's model, whose cursors the panels show; none until the windows exist.
    void SetView(TViewModel* view) { FView = view; }
    // Panels as wide as the texts they can show for the record in view, in the bar's font.
    void Fit();
    void DrawPanel(QPainter& painter, int panel, const QRect& rect) const;

private:
    TStatusBar& FBar;
    const QWidget& FColours;
    TViewModel* FView = nullptr;
};
