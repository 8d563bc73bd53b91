// TStatusBar: the main window's status bar of six panels, each drawn by the owner.
#pragma once

#include <QStatusBar>

#include <array>
#include <functional>

class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int PanelCount = 6;
    static constexpr std::array<int, PanelCount> Widths{135, 160, 140, 140, 145, 50};

    explicit TStatusBar(QWidget* parent = nullptr);

    void SetText(int panel, const QString& text);
    [[nodiscard]] QString Text(int panel) const;
    // The panel's rectangle; the last panel takes the rest of the bar.
    [[nodiscard]] QRect PanelRect(int panel) const;

    // A progress bar in the last panel (total <= 0 removes it).
    void SetProgress(qint64 done, qint64 total);
    [[nodiscard]] int ProgressPercent() const { return FProgressPercent; }

    // Draws one panel's content; given the painter, the panel and its inner rectangle.
    std::function<void(QPainter&, int, const QRect&)> OnDrawPanel;

protected:
    void paintEvent(QPaintEvent* event) override;
    [[nodiscard]] QSize sizeHint() const override;

private:
    std::array<QString, PanelCount> FTexts;
    int FProgressPercent = -1; // -1: no progress bar
};
