// TCursor: a one-pixel marker line over the waveform picture; also where the area's clicks land.
#pragma once

#include "display/TCursorSet.h"

#include <QWidget>

class TViewModel;

class TCursor : public QWidget {
    Q_OBJECT
public:
    // A user cursor can be grabbed this many pixels either side of its marker.
    static constexpr int GrabMargin = 3;

    TCursor(TViewModel& model, TCursorId id, QWidget* parent);
    // Takes place, shape, colour and visibility from the view model.
    void Sync();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Pixels of the widget left of the marker's own rectangle.
    [[nodiscard]] int Margin() const;

    TViewModel& FModel;
    TCursorId FId;
};
