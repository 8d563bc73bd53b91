// TLogDisplay: the drawing control of the waveform area; paints a copy of its off-screen picture.
#pragma once

#include <QImage>
#include <QWidget>

class TViewModel;

class TLogDisplay : public QWidget {
    Q_OBJECT
public:
    TLogDisplay(TViewModel& model, QWidget* parent);

    // Render the whole picture into the off-screen image at its own size, then show it.
    void RenderPicture();
    [[nodiscard]] const QImage& Picture() const { return FPicture; }

    // Where a mouse button last went down on the picture.
    [[nodiscard]] QPoint LastPress() const { return FLastPress; }

signals:
    // A left click (press and release in place) on item of decoder row.
    void DecoderItemClicked(int row, int item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TViewModel& FModel;
    QImage FPicture;
    QPoint FPressAt{-1, -1}; // where the left button went down
    QPoint FLastPress{-1, -1};
};
