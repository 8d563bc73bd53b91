// TStatusBar: the main window's status bar of six panels, each drawn by the owner.
#pragma once

#include <QStatusBar>
#include <QStringList>

#include <array>
#include <functional>

class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int PanelCount = 6;
    // The widths of the window design; a panel is narrower only where the window is too narrow for all.
    static constexpr std::array<int, PanelCount> Widths{135, 160, 140, 140, 145, 50};

    explicit TStatusBar(QWidget* parent = nullptr);

    void SetText(int panel, const QString& text);
    [[nodiscard]] QString Text(int panel) const;
    // The panel's rectangle; the last panel takes the rest of the bar.
    [[nodiscard]] QRect PanelRect(int panel) const;

    // Each panel as wide as the widest of its texts in the bar's font (panels 2 and 3 bold, as the active
    // cursor's),
    // at least its design width; an empty list keeps the panel's width.
    void FitPanels(const std::array<QStringList, PanelCount>& widest);
    [[nodiscard]] int PanelWidth(int panel) const { return FWidths[static_cast<std::size_t>(panel)]; }

    // A progress bar in the last panel (total <= 0 removes it).
    void SetProgress(qint64 done, qint64 total);
    [[nodiscard]] int ProgressPercent() const { return FProgressPercent; }

    // Draws one panel's content; given the painter, the panel and its inner rectangle.
    std::function<void(QPainter&, int, const QRect&)> OnDrawPanel;

protected:
    void paintEvent(QPaintEvent* event) override;
    [[nodiscard]] QSize sizeHint() const override;

private:
    // The text stands 2 pixels into the inner rectangle, which lies inside a bevel and a gap on each side.
    static constexpr int Frame = 7;
    static constexpr int Spare = 4;
    // The device panel elided in a narrow window keeps at least this width.
    static constexpr int MinimumDevicePanel = 60;
    // The width panel's current text needs.
    [[nodiscard]] int TextNeed(int panel) const;
    // The panels' widths in the bar as it is now (the last one takes the rest).
    [[nodiscard]] std::array<int, PanelCount> ShownWidths() const;

    std::array<QString, PanelCount> FTexts;
    std::array<int, PanelCount> FWidths = Widths;
    int FProgressPercent = -1; // -1: no progress bar
};
